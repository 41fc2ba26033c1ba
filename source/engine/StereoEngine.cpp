#include "StereoEngine.h"

#include "EngineMaths.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    constexpr auto relaxed = std::memory_order_relaxed;
    constexpr float epsilon = 1.0e-12f;
    constexpr int noActiveRequest = -1;

    // Calls run (ringPosition, framePosition, count) for the one or two contiguous runs that
    // `length` positions from `start` cover in a ring of `ringSize`, so that the loops inside
    // are straight array passes.
    template <typename Run>
    void forEachRun (int start, int length, int ringSize, Run&& run) noexcept
    {
        const int first = std::min (length, ringSize - start);
        run (start, 0, first);

        if (first < length)
            run (0, first, length - first);
    }
} // namespace

StereoEngine::StereoEngine (Owner& ownerToUse)
    : owner (ownerToUse)
{
    const auto allocate = [] (std::vector<float>& table, int size) { table.assign ((size_t) size, 0.0f); };

    for (int c = 0; c < 2; ++c)
    {
        allocate (inputRing[c], 2 * maxFrameSize);
        allocate (bypassRing[c], 2 * maxFrameSize);
        allocate (outputRing[c], 2 * maxFrameSize);
        allocate (workBuffer[c], maxFrameSize + 1);
        allocate (magnitudes[c], maxBins);
        allocate (unitSpectra[c], maxFrameSize);
    }

    allocate (analysisWindow, maxFrameSize);
    allocate (previousSum, maxBins);
    allocate (punchWeights, maxBins);
    allocate (sizzleWeights, maxBins);
    allocate (shapedMagnitudes, maxBins);
    steadyFrames.assign ((size_t) maxBins, 0);
    allocate (eqCurve, maxBins);
    allocate (warpTable, maxBins);
    allocate (binGains, maxBins);

    for (auto& spectrum : displaySpectra)
        for (auto& value : spectrum)
            value.store (0.0f, relaxed);

    // 44410 Hz, not 44100: the engine can process at once, with a frame of 2048 samples. The
    // owner's rebuild cannot reach this engine yet, so the curve stays all zero (with a warp
    // table for this rate) until the owner hands it its points.
    prepare (44410.0f);
}

StereoEngine::~StereoEngine() = default;

//==============================================================================
void StereoEngine::prepare (float newSampleRate)
{
    // Every length below follows from the rate, and the band curves and the fade step divide
    // by it or scale with it: a rate that is not above 0 (or not a number) is taken as 44.1 kHz.
    if (! (newSampleRate > 0.0f))
        newSampleRate = 44100.0f;

    sampleRate = newSampleRate;

    const int previousBins = numBins;
    frameSize = sampleRate >= 96000.0f ? 8192 : (sampleRate >= 48000.0f ? 4096 : 2048);
    outputMask = inputMask = 2 * frameSize - 1;
    numBins = frameSize / 2;

    // The onset history survives a prepare at the same frame size; bins that a larger frame
    // adds start from zero.
    if (numBins > previousBins)
    {
        std::fill (previousSum.begin() + previousBins, previousSum.begin() + numBins, 0.0f);
        std::fill (steadyFrames.begin() + previousBins, steadyFrames.begin() + numBins, 0);
    }

    {
        auto newTransform = std::make_unique<HartleyTransform> (frameSize);
        transform = std::move (newTransform);
    }

    samplesSinceFrame = 0;
    writeIndex = readIndex = 0;
    activeLevel = 1.0f;
    fadeStep = 2.2675737e-9f * sampleRate;
    displayIndex.exchange (0);
    displayState.store (((displayState.load (relaxed) >> 2) + 1) << 2 | (numDisplaySpectra - 1), std::memory_order_release);
    punchLevel.store (0.0f, relaxed);
    sizzleLevel.store (0.0f, relaxed);

    hopSize = frameSize / 4;
    overlapSplit = frameSize - hopSize;
    binWidth = sampleRate / (float) frameSize;
    synthesisScale = (float) (2 * hopSize) / ((float) frameSize * (float) frameSize);

    buildBandCurves();
    computeWindow (analysisWindow.data(), frameSize);
    buildDisplayPoints();

    refitEQCurve (previousBins);
    eqCurveStale.store (false, relaxed);
    owner.rebuildEQ();

    clearBuffers();
}

void StereoEngine::computeWindow (float* table, int length) noexcept
{
    std::fill (table, table + length, 0.0f);
    const double angleStep = 2.0 * 3.141592653589793 / (double) length;

    for (int i = 0; i < length; ++i)
        table[i] = (float) std::sqrt (0.5 - 0.5 * std::cos ((double) i * angleStep));
}

void StereoEngine::buildDisplayPoints() noexcept
{
    // Display point i stands for 40 + 20000 (i/512)^4 Hz and reads the two bins around it,
    // weighted linearly; from bin 511 on it reads its lower bin twice. Points at or above half
    // the sample rate read nothing; as the frequency rises with i, they are the last ones.
    const float binsPerHertz = 1.0f / binWidth;
    displayPointCount = displaySize;

    for (int i = 0; i < displaySize; ++i)
    {
        float x = (float) i * (1.0f / 512.0f);
        x = x * x;
        x = x * x;
        const float position = (x * 20000.0f + 40.0f) * binsPerHertz;
        const int bin = (int) position;

        if (bin >= numBins)
        {
            displayPointCount = i;
            break;
        }

        const float fraction = position - (float) bin;
        displayLowBin[(size_t) i] = bin;
        displayLowWeight[(size_t) i] = 1.0f - fraction;

        if (bin > 510)
        {
            displayHighBin[(size_t) i] = bin;
            displayHighWeight[(size_t) i] = 1.0f - fraction;
        }
        else
        {
            displayHighBin[(size_t) i] = bin + 1;
            displayHighWeight[(size_t) i] = fraction;
        }
    }
}

void StereoEngine::clearBuffers() noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        std::fill (inputRing[c].begin(), inputRing[c].end(), 0.0f);
        std::fill (bypassRing[c].begin(), bypassRing[c].end(), 0.0f);
        std::fill (outputRing[c].begin(), outputRing[c].end(), 0.0f);
    }

    samplesSinceFrame = 0;
    punchLevel.store (0.0f, relaxed);
    sizzleLevel.store (0.0f, relaxed);
}

//==============================================================================
void StereoEngine::setActive (bool on) noexcept
{
    // Only the request crosses threads: the audio thread owns the level and the ramp, and
    // applies the latest request before its next processed sample, so that toggling twice
    // before a sample still ends in the state asked for last.
    activeRequest.store (on ? 1 : 0, relaxed);
}

void StereoEngine::applyActiveRequest() noexcept
{
    if (activeRequest.load (relaxed) == noActiveRequest)
        return;

    const int request = activeRequest.exchange (noActiveRequest, relaxed);

    // A fade heads for the state asked for: it starts, reverses, or stops where the level
    // already is there.
    if (request == 1)
        rampStep = activeLevel >= 1.0f ? 0.0f : fadeStep;
    else if (request == 0)
        rampStep = activeLevel <= 0.0f ? 0.0f : -fadeStep;
}

void StereoEngine::process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        processSample (inLeft[i], inRight[i], outLeft + i, outRight + i);
}

void StereoEngine::processBypassed (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        processBypassed (inLeft[i], inRight[i], outLeft + i, outRight + i);
}

void StereoEngine::processSample (float left, float right, float* outLeft, float* outRight) noexcept
{
    applyActiveRequest();

    writeIndex = (writeIndex + 1) & inputMask;
    readIndex = (readIndex + 1) & outputMask;
    const int position = writeIndex;

    bypassRing[0][(size_t) position] = left;
    bypassRing[1][(size_t) position] = right;

    const float width = stereoWidth.load (relaxed);

    // Algorithm 2 widens before the samples are stored, so the dry tap carries it too.
    if (algorithm.load (relaxed) == 2 && width > 1.0f)
    {
        const float mid = (left + right) * 0.5f;
        const float side = (left - right) * (width - 1.0f);
        const float k = (1.45f - 0.3f * width) * outputGain.load (relaxed);
        left = (mid + side) * k;
        right = (mid - side) * k;
    }

    // The offsets keep stored silence off zero (and off denormals) in the frames.
    inputRing[0][(size_t) position] = left + epsilon;
    inputRing[1][(size_t) position] = right - epsilon;

    const auto wetTap = (size_t) ((readIndex - frameSize) & outputMask);
    float wetLeft = outputRing[0][wetTap];
    float wetRight = outputRing[1][wetTap];

    shapeSmoothed = shapeTarget.load (relaxed) * 0.001f + shapeSmoothed * 0.999f;
    const float level = activeLevel;

    if (level > 0.0f)
    {
        if (width < 1.0f)
        {
            const float a = 0.5f + 0.5f * width;
            const float b = 0.5f - 0.5f * width;
            const float narrowedLeft = a * wetLeft + b * wetRight;
            wetRight = a * wetRight + b * wetLeft;
            wetLeft = narrowedLeft;
        }

        wetLeft = EngineMaths::shapeOutputSample (wetLeft, shapeSmoothed);
        wetRight = EngineMaths::shapeOutputSample (wetRight, shapeSmoothed);
    }

    const auto dryTap = (size_t) ((writeIndex - frameSize) & inputMask);
    const float dryLeft = inputRing[0][dryTap];
    const float dryRight = inputRing[1][dryTap];
    *outLeft = (wetLeft - dryLeft) * level + dryLeft;
    *outRight = (wetRight - dryRight) * level + dryRight;

    if (rampStep != 0.0f)
    {
        activeLevel += rampStep;

        if (activeLevel >= 1.0f)
        {
            activeLevel = 1.0f;
            rampStep = 0.0f;
        }
        else if (! (activeLevel > 0.0f))
        {
            activeLevel = 0.0f;
            rampStep = 0.0f;
        }
    }

    if (++samplesSinceFrame >= hopSize)
    {
        samplesSinceFrame = 0;
        runFrame (position);
    }
}

void StereoEngine::processBypassed (float left, float right, float* outLeft, float* outRight) noexcept
{
    // Clearing as the read position passes means processing resumes from silence after a
    // bypass of a frame or more.
    outputRing[0][(size_t) readIndex] = 0.0f;
    outputRing[1][(size_t) readIndex] = 0.0f;

    writeIndex = (writeIndex + 1) & inputMask;
    readIndex = (readIndex + 1) & outputMask;

    inputRing[0][(size_t) writeIndex] = left;
    inputRing[1][(size_t) writeIndex] = right;
    bypassRing[0][(size_t) writeIndex] = left;
    bypassRing[1][(size_t) writeIndex] = right;

    const auto tap = (size_t) ((writeIndex - frameSize) & inputMask);
    *outLeft = bypassRing[0][tap];
    *outRight = bypassRing[1][tap];
}

//==============================================================================
void StereoEngine::runFrame (int newestPosition) noexcept
{
    rebuildStaleEQCurve();

    // The frame holds the N samples stored before the newest one.
    const int start = (newestPosition - frameSize) & inputMask;
    const float* window = analysisWindow.data();

    for (int c = 0; c < 2; ++c)
    {
        const float* ring = inputRing[c].data();
        float* frame = workBuffer[c].data();

        forEachRun (start, frameSize, inputMask + 1, [=] (int ringPosition, int k, int count)
        {
            for (int i = 0; i < count; ++i)
                frame[k + i] = window[k + i] * ring[ringPosition + i];
        });
    }

    analyseFrame();

    float* magnitudePair[2] = { magnitudes[0].data(), magnitudes[1].data() };
    applyWidth (magnitudePair);

    std::fill (displayAccumulator.begin(), displayAccumulator.end(), 0.0f);

    for (int c = 0; c < 2; ++c)
    {
        synthesiseChannel (workBuffer[c].data(), unitSpectra[c].data(), magnitudes[c].data(), 0, numBins);
        overlapAdd (outputRing[c].data(), newestPosition, workBuffer[c].data());
    }

    publishDisplaySpectrum();
}

void StereoEngine::analyseFrame() noexcept
{
    transform->forward (workBuffer[0].data());
    transform->forward (workBuffer[1].data());

    const int half = numBins;
    const float* spectrumL = workBuffer[0].data();
    const float* spectrumR = workBuffer[1].data();
    float* magnitudeL = magnitudes[0].data();
    float* magnitudeR = magnitudes[1].data();
    float* unitL = unitSpectra[0].data();
    float* unitR = unitSpectra[1].data();
    float* previous = previousSum.data();
    std::int32_t* steady = steadyFrames.data();

    // Per bin: both magnitudes (a sum that is not a number gives 0), their sum against the
    // previous frame's (a rise above 1.5 times, or a ratio that is not a number, is an onset;
    // the steady count saturates instead of overflowing) and the unit spectra, formed from the
    // magnitudes before any widening. Four bins at a time; numBins is a multiple of four.
#if KARVELO_ENGINE_SSE2
    const auto eps = _mm_set1_ps (epsilon);
    const auto onsetRatio = _mm_set1_ps (1.5f);
    const auto one = _mm_set1_ps (1.0f);
    const auto largestCount = _mm_set1_epi32 (std::numeric_limits<std::int32_t>::max());
    const auto allBits = _mm_set1_epi32 (-1);

    for (int b = 0; b < half; b += 4)
    {
        const auto xL = _mm_loadu_ps (spectrumL + b);
        const auto yL = _mm_loadu_ps (spectrumL + half + b);
        const auto xR = _mm_loadu_ps (spectrumR + b);
        const auto yR = _mm_loadu_ps (spectrumR + half + b);

        const auto sumL = _mm_add_ps (_mm_add_ps (_mm_mul_ps (xL, xL), _mm_mul_ps (yL, yL)), eps);
        const auto sumR = _mm_add_ps (_mm_add_ps (_mm_mul_ps (xR, xR), _mm_mul_ps (yR, yR)), eps);
        const auto mL = _mm_and_ps (_mm_sqrt_ps (sumL), _mm_cmpord_ps (sumL, sumL));
        const auto mR = _mm_and_ps (_mm_sqrt_ps (sumR), _mm_cmpord_ps (sumR, sumR));
        _mm_storeu_ps (magnitudeL + b, mL);
        _mm_storeu_ps (magnitudeR + b, mR);

        const auto sum = _mm_add_ps (mL, mR);
        const auto ratio = _mm_div_ps (sum, _mm_add_ps (_mm_loadu_ps (previous + b), eps));
        _mm_storeu_ps (previous + b, sum);

        const auto count = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (steady + b));
        const auto notSaturated = _mm_xor_si128 (_mm_cmpeq_epi32 (count, largestCount), allBits);
        const auto counted = _mm_sub_epi32 (count, notSaturated);
        const auto isSteady = _mm_castps_si128 (_mm_cmple_ps (ratio, onsetRatio));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (steady + b), _mm_and_si128 (counted, isSteady));

        const auto rL = _mm_div_ps (one, _mm_add_ps (mL, eps));
        const auto rR = _mm_div_ps (one, _mm_add_ps (mR, eps));
        _mm_storeu_ps (unitL + b, _mm_mul_ps (xL, rL));
        _mm_storeu_ps (unitL + half + b, _mm_mul_ps (yL, rL));
        _mm_storeu_ps (unitR + b, _mm_mul_ps (xR, rR));
        _mm_storeu_ps (unitR + half + b, _mm_mul_ps (yR, rR));
    }
#else
    for (int b = 0; b < half; ++b)
    {
        const float xL = spectrumL[b], yL = spectrumL[half + b];
        const float xR = spectrumR[b], yR = spectrumR[half + b];
        const float sumL = xL * xL + yL * yL + epsilon;
        const float sumR = xR * xR + yR * yR + epsilon;
        const float mL = sumL == sumL ? std::sqrt (sumL) : 0.0f;
        const float mR = sumR == sumR ? std::sqrt (sumR) : 0.0f;
        magnitudeL[b] = mL;
        magnitudeR[b] = mR;

        const float sum = mL + mR;
        const float ratio = sum / (previous[b] + epsilon);
        previous[b] = sum;

        const std::int32_t count = steady[b];
        const std::int32_t counted = count == std::numeric_limits<std::int32_t>::max() ? count : count + 1;
        steady[b] = ratio <= 1.5f ? counted : 0;

        const float rL = 1.0f / (mL + epsilon);
        const float rR = 1.0f / (mR + epsilon);
        unitL[b] = xL * rL;
        unitL[half + b] = yL * rL;
        unitR[b] = xR * rR;
        unitR[half + b] = yR * rR;
    }
#endif
}

void StereoEngine::overlapAdd (float* ring, int newestPosition, const float* frame) noexcept
{
    // Frame sample k lands on the output position of the input it came from. The first 3N/4
    // samples add to what earlier frames left; the last N/4 reach positions no frame has
    // touched since they were last read, and replace them.
    const int ringSize = outputMask + 1;
    const int start = (newestPosition - frameSize) & outputMask;
    const float* window = analysisWindow.data();

    forEachRun (start, overlapSplit, ringSize, [=] (int ringPosition, int k, int count)
    {
        for (int i = 0; i < count; ++i)
            ring[ringPosition + i] += window[k + i] * frame[k + i];
    });

    const int tailStart = (start + overlapSplit) & outputMask;

    forEachRun (tailStart, frameSize - overlapSplit, ringSize, [=] (int ringPosition, int k, int count)
    {
        const int offset = overlapSplit + k;

        for (int i = 0; i < count; ++i)
            ring[ringPosition + i] = window[offset + i] * frame[offset + i];
    });
}

//==============================================================================
void StereoEngine::publishDisplaySpectrum() noexcept
{
    const int index = displayIndex.load (relaxed);
    auto& spectrum = displaySpectra[(size_t) index];

    // Release stores: a reader that sees any of them also sees every state published before
    // (see the copy below). On x86 they are plain stores.
    for (int i = 0; i < displaySize; ++i)
        spectrum[(size_t) i].store (displayAccumulator[(size_t) i], std::memory_order_release);

    displayIndex.exchange ((index + 1) & (numDisplaySpectra - 1));

    const auto count = displayState.load (relaxed) >> 2;
    displayState.store ((count + 1) << 2 | (std::uint32_t) index, std::memory_order_release);
}

bool StereoEngine::copyLatestDisplaySpectrum (float* destination) const noexcept
{
    // A sequence check: the copy stands if no frame completed (and no prepare ran) while it
    // was taken. The frame writes with release stores after its previous state change, and
    // the copy reads with acquire loads, so a copy that saw any value of a frame newer than
    // its state also sees the state move on, and is taken again.
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        const auto before = displayState.load (std::memory_order_acquire);
        const auto& spectrum = displaySpectra[(size_t) (before & (numDisplaySpectra - 1))];

        for (int i = 0; i < displaySize; ++i)
            destination[i] = spectrum[(size_t) i].load (std::memory_order_acquire);

        if (displayState.load (std::memory_order_relaxed) == before)
            return true;
    }

    return false;
}

#include "StereoEngine.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr auto relaxed = std::memory_order_relaxed;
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
        allocate (widenedMagnitudes[c], maxBins);
    }

    allocate (analysisWindow, maxFrameSize);
    allocate (previousSum, maxBins);
    allocate (punchWeights, maxBins);
    allocate (sizzleWeights, maxBins);
    allocate (shapedMagnitudes, maxBins);
    steadyFrames.assign ((size_t) maxBins, 0);
    allocate (runLevels, maxFrameSize / 4);
    allocate (runShapes, maxFrameSize / 4);
    allocate (eqCurve, maxBins);
    allocate (warpTable, maxBins);
    allocate (binGains, maxBins);
    allocate (binEnergy, maxBins);

    useKernel (bestSimdKernel());

    // 44410 Hz, not 44100: the engine can process at once, with a frame of 2048 samples. The
    // owner's rebuild cannot reach this engine yet, so the curve stays all zero (with a warp
    // table for this rate) until the owner hands it its points.
    prepare (44410.0f);
}

StereoEngine::~StereoEngine() = default;

void StereoEngine::useKernel (SimdKernel newKernel) noexcept
{
    kernel = newKernel;
    kernels = &EngineKernels::forKernel (newKernel);
}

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
    ringMask = 2 * frameSize - 1;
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
    writeIndex = 0;
    fadeStep = 2.2675737e-9f * sampleRate;

    // Hosts prepare again whenever they reactivate the plug-in, change the rate or the block
    // size, or load a session: the engine starts in the state asked for last, with no fade, so
    // a plug-in switched off stays dry from its first sample. A request made during or after
    // this prepare still fades.
    applyActiveRequest();
    activeLevel = activeWanted ? 1.0f : 0.0f;
    rampStep = 0.0f;
    displayIndex.store (0, relaxed);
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
    displayBinCount = 0;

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
        const float lowWeight = 1.0f - fraction;
        const bool lowBinTwice = bin > 510;
        const float highWeight = lowBinTwice ? lowWeight : fraction;
        displayLowBin[(size_t) i] = bin;
        displayHighBin[(size_t) i] = lowBinTwice ? bin : bin + 1;
        displayLowWeightSquared[(size_t) i] = lowWeight * lowWeight;
        displayHighWeightSquared[(size_t) i] = highWeight * highWeight;
        displayBinCount = displayHighBin[(size_t) i] + 1;
    }

    std::fill (framePoints.begin() + displayPointCount, framePoints.end(), 0.0f);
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
    // applies the latest request before its next processed block, so that toggling twice
    // between blocks still ends in the state asked for last.
    activeRequest.store (on ? 1 : 0, relaxed);
}

void StereoEngine::applyActiveRequest() noexcept
{
    if (activeRequest.load (relaxed) == noActiveRequest)
        return;

    // This thread alone takes requests, so the one it has just seen is still there.
    activeWanted = activeRequest.exchange (noActiveRequest, relaxed) == 1;

    // A fade heads for the state asked for: it starts, reverses, or stops where the level
    // already is there.

    if (activeWanted)
        rampStep = activeLevel >= 1.0f ? 0.0f : fadeStep;
    else
        rampStep = activeLevel <= 0.0f ? 0.0f : -fadeStep;
}

//==============================================================================
void StereoEngine::process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples) noexcept
{
    applyActiveRequest();

    // The samples between two frames run through the sample stage together; a frame runs at
    // the end of the sample that completes its hop.
    for (int done = 0; done < numSamples;)
    {
        const int count = std::min (numSamples - done, hopSize - samplesSinceFrame);
        processRun (inLeft + done, inRight + done, outLeft + done, outRight + done, count);
        done += count;
        samplesSinceFrame += count;

        if (samplesSinceFrame >= hopSize)
        {
            samplesSinceFrame = 0;
            runFrame (writeIndex);
        }
    }
}

void StereoEngine::processRun (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int count) noexcept
{
    // The working values hold for the run: the same automation at the same block positions
    // always renders the same samples.
    const float width = stereoWidth.load (relaxed);

    EngineKernels::SampleInput input {};
    input.widen = algorithm.load (relaxed) == 2 && width > 1.0f;
    input.width = width;
    input.widenGain = (1.45f - 0.3f * width) * outputGain.load (relaxed);

    EngineKernels::SampleOutput output {};
    output.processed = stepFade (count, output);
    stepShape (count, output);
    output.narrow = width < 1.0f;
    output.narrowSame = 0.5f + 0.5f * width;
    output.narrowOther = 0.5f - 0.5f * width;

    const float* levels = output.levels;
    const float* shapes = output.shapes;

    // Sample i goes to ring position writeIndex + 1 + i and comes out of the position one frame
    // before it; the run is cut where either position wraps.
    const int ringSize = ringMask + 1;

    for (int done = 0; done < count;)
    {
        const int position = (writeIndex + 1 + done) & ringMask;
        const int tap = (position - frameSize) & ringMask;
        const int length = std::min ({ count - done, ringSize - position, ringSize - tap });

        input.in[0] = inLeft + done;
        input.in[1] = inRight + done;
        output.out[0] = outLeft + done;
        output.out[1] = outRight + done;
        output.levels = levels != nullptr ? levels + done : nullptr;
        output.shapes = shapes != nullptr ? shapes + done : nullptr;

        for (int c = 0; c < 2; ++c)
        {
            input.bypassRing[c] = bypassRing[c].data() + position;
            input.frameRing[c] = inputRing[c].data() + position;
            output.wet[c] = outputRing[c].data() + tap;
            output.dry[c] = inputRing[c].data() + tap;
        }

        // All of the segment's input is stored before any of its output is written, so the
        // outputs may be the inputs.
        input.count = output.count = length;
        kernels->storeInput (input);
        kernels->renderOutput (output);
        done += length;
    }

    writeIndex = (writeIndex + count) & ringMask;
}

bool StereoEngine::stepFade (int count, EngineKernels::SampleOutput& output) noexcept
{
    // Each sample is faded with the level before its step; the fade ends at exactly 1 or 0.
    output.level = activeLevel;
    output.levels = nullptr;

    if (rampStep == 0.0f)
        return activeLevel > 0.0f;

    float* levels = runLevels.data();
    bool anyProcessed = false;

    for (int i = 0; i < count; ++i)
    {
        levels[i] = activeLevel;
        anyProcessed = anyProcessed || activeLevel > 0.0f;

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
    }

    output.levels = levels;
    return anyProcessed;
}

void StereoEngine::stepShape (int count, EngineKernels::SampleOutput& output) noexcept
{
    // The shape value follows its target by a one-pole step per sample; once it has settled
    // (a step leaves it where it is) it is one value for the whole run.
    const float pull = shapeTarget.load (relaxed) * 0.001f;
    float highest = shapeSmoothed;
    output.shape = shapeSmoothed;
    output.shapes = nullptr;

    if (pull + shapeSmoothed * 0.999f != shapeSmoothed)
    {
        float* shapes = runShapes.data();
        highest = -1.0f;

        for (int i = 0; i < count; ++i)
        {
            shapeSmoothed = pull + shapeSmoothed * 0.999f;
            shapes[i] = shapeSmoothed;
            highest = shapeSmoothed > highest ? shapeSmoothed : highest;
        }

        output.shapes = shapes;
    }

    // The shaper's later curves run only where some sample needs them.
    output.secondCurve = highest > 0.5f;
    output.thirdCurve = highest > 1.0f;
}

void StereoEngine::processBypassed (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples) noexcept
{
    // At most a frame at a time: a sample's delayed input is then never one that a later sample
    // of the same piece overwrites.
    for (int done = 0; done < numSamples;)
    {
        const int count = std::min (numSamples - done, frameSize);
        const int ringSize = ringMask + 1;

        // Clearing the output ring as the positions pass means processing resumes from silence
        // after a bypass of a frame or more.
        forEachRun (writeIndex, count, ringSize, [this] (int position, int, int length)
        {
            for (auto& ring : outputRing)
                std::fill_n (ring.data() + position, length, 0.0f);
        });

        // Every input of the piece is stored before any output is written, so the outputs may
        // be the inputs.
        const int first = (writeIndex + 1) & ringMask;
        const float* in[2] = { inLeft + done, inRight + done };
        float* out[2] = { outLeft + done, outRight + done };

        forEachRun (first, count, ringSize, [&] (int position, int sample, int length)
        {
            for (int c = 0; c < 2; ++c)
            {
                std::copy_n (in[c] + sample, length, inputRing[c].data() + position);
                std::copy_n (in[c] + sample, length, bypassRing[c].data() + position);
            }
        });

        forEachRun ((first - frameSize) & ringMask, count, ringSize, [&] (int position, int sample, int length)
        {
            for (int c = 0; c < 2; ++c)
                std::copy_n (bypassRing[c].data() + position, length, out[c] + sample);
        });

        writeIndex = (writeIndex + count) & ringMask;
        done += count;
    }
}

void StereoEngine::processSample (float left, float right, float* outLeft, float* outRight) noexcept
{
    process (&left, &right, outLeft, outRight, 1);
}

void StereoEngine::processBypassed (float left, float right, float* outLeft, float* outRight) noexcept
{
    processBypassed (&left, &right, outLeft, outRight, 1);
}

float StereoEngine::limitToFullScale (float* samples, int numSamples, float peak) const noexcept
{
    kernels->clampAndPeak ({ samples, numSamples, &peak });
    return peak;
}

//==============================================================================
void StereoEngine::runFrame (int newestPosition) noexcept
{
    rebuildStaleEQCurve();
    windowFrame (newestPosition);

    transform->forward (workBuffer[0].data(), kernel);
    transform->forward (workBuffer[1].data(), kernel);
    analyseFrame();

    const float* analysed[2] = { magnitudes[0].data(), magnitudes[1].data() };
    float* widened[2] = { widenedMagnitudes[0].data(), widenedMagnitudes[1].data() };
    const bool isWidened = applyWidth (analysed, widened);

    // The meters show the channel synthesised last, the right one.
    for (int c = 0; c < 2; ++c)
        synthesiseChannel (workBuffer[c].data(), analysed[c], isWidened ? widened[c] : analysed[c], c == 1);

    kernels->display ({ { workBuffer[0].data(), workBuffer[1].data() },
                        numBins,
                        binEnergy.data(),
                        displayBinCount,
                        displayLowBin.data(),
                        displayHighBin.data(),
                        displayLowWeightSquared.data(),
                        displayHighWeightSquared.data(),
                        framePoints.data(),
                        displayPointCount });
    displaySpectrum.publish (framePoints);
    displayIndex.store ((displayIndex.load (relaxed) + 1) & 3, relaxed);

    for (int c = 0; c < 2; ++c)
    {
        transform->inverse (workBuffer[c].data(), kernel);
        overlapAdd (outputRing[c].data(), newestPosition, workBuffer[c].data());
    }
}

void StereoEngine::windowFrame (int newestPosition) noexcept
{
    // The frame holds the N samples stored before the newest one.
    const int start = (newestPosition - frameSize) & ringMask;

    for (int c = 0; c < 2; ++c)
    {
        forEachRun (start, frameSize, ringMask + 1, [&] (int ringPosition, int k, int count)
        {
            kernels->windowFrame ({ workBuffer[c].data() + k, inputRing[c].data() + ringPosition, analysisWindow.data() + k, count });
        });
    }
}

void StereoEngine::analyseFrame() noexcept
{
    kernels->analyse ({ { workBuffer[0].data(), workBuffer[1].data() },
                        { magnitudes[0].data(), magnitudes[1].data() },
                        previousSum.data(),
                        steadyFrames.data(),
                        numBins });
}

void StereoEngine::overlapAdd (float* ring, int newestPosition, const float* frame) noexcept
{
    // Frame sample k lands on the output position of the input it came from. The first 3N/4
    // samples add to what earlier frames left; the last N/4 reach positions no frame has
    // touched since they were last read, and replace them.
    const int ringSize = ringMask + 1;
    const int start = (newestPosition - frameSize) & ringMask;
    const float* window = analysisWindow.data();

    forEachRun (start, overlapSplit, ringSize, [=] (int ringPosition, int k, int count)
    {
        kernels->overlapAdd ({ ring + ringPosition, frame + k, window + k, count, false });
    });

    const int tailStart = (start + overlapSplit) & ringMask;

    forEachRun (tailStart, frameSize - overlapSplit, ringSize, [=] (int ringPosition, int k, int count)
    {
        const int offset = overlapSplit + k;
        kernels->overlapAdd ({ ring + ringPosition, frame + offset, window + offset, count, true });
    });
}

//==============================================================================
bool StereoEngine::copyLatestDisplaySpectrum (DisplaySpectrum& destination) const noexcept
{
    return displaySpectrum.read (destination);
}

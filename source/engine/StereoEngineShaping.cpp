// What a frame does to the sound: band weights, the equaliser curve, widening and the
// synthesis of each channel's processed spectrum.

#include "StereoEngine.h"

#include "CatmullRom.h"
#include "EngineMaths.h"

#include <algorithm>
#include <cmath>

using EngineMaths::clamp01;
using EngineMaths::smoothStep;

namespace
{
    constexpr auto relaxed = std::memory_order_relaxed;
} // namespace

//==============================================================================
void StereoEngine::buildBandCurves() noexcept
{
    const float w = sampleRate / (float) frameSize;
    const float v = 1.0f / w;

    sizzleLowBin = (int) (11000.0f * v);
    sizzleHighBin = (int) (15000.0f * v);
    punchTopBin = (int) std::floor (240.0f * v);
    const float bin50 = std::floor (50.0f / w);
    const float edge7k = 7000.0f * v;
    const float edge20k = 20050.0f * v;
    const float top = (float) punchTopBin;
    const float low = (float) sizzleLowBin;
    const float high = (float) sizzleHighBin;

    // Punch: a bump from 0 at bin 0 to 1 at 50 Hz and back to 0 at 240 Hz. Sizzle: 0 up to
    // 7 kHz, 1 from 11 to 15 kHz, 0 again from 20.05 kHz.
    for (int i = 0; i < numBins; ++i)
    {
        const float bin = (float) i;
        punchWeights[(size_t) i] = smoothStep (clamp01 (bin / bin50)) * smoothStep (clamp01 ((bin - top) / (bin50 - top)));
        sizzleWeights[(size_t) i] = smoothStep (clamp01 ((bin - edge7k) / (low - edge7k))) * smoothStep (clamp01 ((bin - edge20k) / (high - edge20k)));
    }
}

//==============================================================================
void StereoEngine::markEQCurveStale() noexcept
{
    eqCurveStale.store (true, std::memory_order_release);
}

void StereoEngine::rebuildStaleEQCurve() noexcept
{
    // The flag is lowered before the owner reads its points: a change that lands during the
    // rebuild marks the curve again, for the next frame.
    if (eqCurveStale.load (relaxed) && eqCurveStale.exchange (false, std::memory_order_acquire))
        owner.rebuildEQ();
}

void StereoEngine::refitEQCurve (int previousBins) noexcept
{
    // A new frame geometry: the warp table follows it whatever the point count, so that every
    // bin's position stays inside the curve. Where a larger frame adds positions, they continue
    // the last gain: zeros there would silence the top of the spectrum after a rate change until
    // the points reach those positions again.
    if (numBins > previousBins)
        std::fill (eqCurve.begin() + previousBins, eqCurve.begin() + numBins, previousBins > 0 ? eqCurve[(size_t) previousBins - 1] : 0.0f);

    buildWarpTable();
    buildBinGains();
}

void StereoEngine::setEQCurve (const EQPoint* points, int numPoints) noexcept
{
    // Fewer than two points keep the curve; positions that the points do not reach keep their
    // values too.
    if (numPoints < 2)
        return;

    writeCurvePositions (points, numPoints);
    buildBinGains();
    ++eqCurveBuilds;
}

void StereoEngine::writeCurvePositions (const EQPoint* points, int numPoints) noexcept
{
    // Catmull-Rom through the points. Position k stands for x = (first point's x) + k / bins,
    // counted on across segments, while every segment starts again at its own first point.
    float* curve = eqCurve.data();
    const int bins = numBins;
    const float decibels = eqGain.load (relaxed);
    const float step = 1.0f / (float) bins;
    int k = 0;

    for (int j = 1; j < numPoints; ++j)
    {
        const float x0 = points[j - 1].x;
        const float x1 = points[j].x;
        const float inv = 1.0f / (x1 - x0 + 1.0e-7f);

        const CatmullRomSegment segment (points[j >= 2 ? j - 2 : 0].y,
                                         points[j - 1].y,
                                         points[j].y,
                                         points[j + 1 < numPoints ? j + 1 : numPoints - 1].y);

        for (float position = x0; position < x1 + 1.0e-7f && k < bins; position += step, ++k)
        {
            const float q = clamp01 (segment ((position - x0) * inv));
            curve[k] = std::exp2 (decibels * 0.3321928f * (q - 0.5f));
        }
    }
}

void StereoEngine::buildWarpTable() noexcept
{
    // A bin of frequency f sits at x = ((f - 40) / 20000)^(1/4) on the curve's axis.
    const float offset = 40.0f / binWidth;
    const float scale = binWidth * 5.0e-5f;
    const float last = (float) (numBins - 1);

    for (int b = 0; b < numBins; ++b)
    {
        const float u = clamp01 (((float) b - offset) * scale);
        warpTable[(size_t) b] = std::min (last * std::sqrt (std::sqrt (u)), last);
    }
}

void StereoEngine::buildBinGains() noexcept
{
    // The curve read at every bin's position, interpolated linearly; done here, once per
    // rebuild, so that a frame only multiplies.
    const int last = numBins - 1;

    for (int b = 0; b < numBins; ++b)
    {
        const float h = warpTable[(size_t) b];
        const int hi = (int) h;
        const float e0 = eqCurve[(size_t) hi];
        const float e1 = eqCurve[(size_t) std::min (hi + 1, last)];
        binGains[(size_t) b] = e0 + (e1 - e0) * (h - (float) hi);
    }
}

//==============================================================================
void StereoEngine::applyWidth (float* const* magnitudePair) noexcept
{
    const int algo = algorithm.load (relaxed);
    const float width = stereoWidth.load (relaxed);

    // Narrowing and algorithm 2 work on the samples; bins with an onset keep their magnitudes.
    if (algo == 2 || ! (width > 1.0f))
        return;

    float* left = magnitudePair[0];
    float* right = magnitudePair[1];
    const std::int32_t* steady = steadyFrames.data();
    const int bins = numBins;
    constexpr float halfPi = 1.5707964f;
    constexpr float pi = 3.1415927f;
    constexpr float ratioLimit = 0.999999f;

#if KARVELO_ENGINE_SSE2
    // Four bins at a time (numBins is a multiple of four), with the same arithmetic as the
    // plain loops below.
    using namespace EngineMaths;
    const auto zero = _mm_setzero_ps();
    const auto one = _mm_set1_ps (1.0f);
    const auto zeroCount = _mm_setzero_si128();

    // The ratio of the quieter to the louder magnitude, limited to [0, 0.999999].
    const auto balance = [=] (__m128 mL, __m128 mR)
    {
        const auto r = select4 (_mm_cmpgt_ps (mL, mR), _mm_div_ps (mR, mL), _mm_div_ps (mL, mR));
        return limit4 (r, zero, _mm_set1_ps (ratioLimit));
    };

    const auto isSteady = [=] (int b) { return _mm_castsi128_ps (_mm_cmpgt_epi32 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (steady + b)), zeroCount)); };

    if (algo == 0)
    {
        // Both channels rise where they differ, most where one is silent.
        const auto depth = _mm_set1_ps ((width - 1.0f) * 3.75f);
        const auto halfPi4 = _mm_set1_ps (halfPi);

        for (int b = 0; b < bins; b += 4)
        {
            const auto mL = _mm_loadu_ps (left + b), mR = _mm_loadu_ps (right + b);
            const auto theta = _mm_sub_ps (halfPi4, _mm_mul_ps (halfPi4, balance (mL, mR)));
            const auto g = _mm_add_ps (one, _mm_mul_ps (depth, sineUpToPi4 (theta)));
            const auto gain = select4 (isSteady (b), g, one);
            _mm_storeu_ps (left + b, _mm_mul_ps (mL, gain));
            _mm_storeu_ps (right + b, _mm_mul_ps (mR, gain));
        }
    }
    else if (algo == 1)
    {
        // The louder channel rises and the quieter falls, most where one is half the other.
        const auto depth = _mm_set1_ps (2.0f * (width - 1.0f));
        const auto pi4 = _mm_set1_ps (pi);

        for (int b = 0; b < bins; b += 4)
        {
            const auto mL = _mm_loadu_ps (left + b), mR = _mm_loadu_ps (right + b);
            const auto theta = _mm_sub_ps (pi4, _mm_mul_ps (pi4, balance (mL, mR)));
            const auto g = _mm_add_ps (one, _mm_mul_ps (depth, sineUpToPi4 (theta)));
            const auto leftLouder = _mm_cmpgt_ps (mL, mR), rightLouder = _mm_cmplt_ps (mL, mR);
            const auto newL = select4 (leftLouder, _mm_mul_ps (mL, g), select4 (rightLouder, _mm_div_ps (mL, g), mL));
            const auto newR = select4 (leftLouder, _mm_div_ps (mR, g), select4 (rightLouder, _mm_mul_ps (mR, g), mR));
            const auto widened = isSteady (b);
            _mm_storeu_ps (left + b, select4 (widened, newL, mL));
            _mm_storeu_ps (right + b, select4 (widened, newR, mR));
        }
    }
    else if (algo == 3)
    {
        // Alternating stripes, raised on one side and lowered on the other: 16 bins wide, with
        // narrower ones below bin 32 and none below bin 9, where the depth fades in.
        const auto depth = _mm_set1_ps (width - 1.0f);
        const auto bit16 = _mm_set1_epi32 (16), bit2 = _mm_set1_epi32 (2), bin32 = _mm_set1_epi32 (32);

        for (int b = 0; b < bins; b += 4)
        {
            const auto index = _mm_setr_epi32 (b, b + 1, b + 2, b + 3);
            const auto d = limit4 (_mm_sub_ps (_mm_mul_ps (_mm_cvtepi32_ps (index), _mm_set1_ps (0.0416667f)), _mm_set1_ps (0.333333f)), zero, one);
            const auto shape = _mm_mul_ps (_mm_mul_ps (d, d), _mm_sub_ps (_mm_set1_ps (3.0f), _mm_add_ps (d, d)));
            const auto g = _mm_add_ps (one, _mm_mul_ps (depth, shape));
            const auto inverse = _mm_div_ps (one, g);

            const auto stripe16 = _mm_cmpeq_epi32 (_mm_and_si128 (index, bit16), bit16);
            const auto stripe2 = _mm_and_si128 (_mm_cmplt_epi32 (index, bin32), _mm_cmpeq_epi32 (_mm_and_si128 (index, bit2), bit2));
            const auto leftRaised = _mm_castsi128_ps (_mm_or_si128 (stripe16, stripe2));
            const auto widened = isSteady (b);
            const auto gainL = select4 (widened, select4 (leftRaised, g, inverse), one);
            const auto gainR = select4 (widened, select4 (leftRaised, inverse, g), one);
            _mm_storeu_ps (left + b, _mm_mul_ps (_mm_loadu_ps (left + b), gainL));
            _mm_storeu_ps (right + b, _mm_mul_ps (_mm_loadu_ps (right + b), gainR));
        }
    }
#else
    // The ratio of the quieter to the louder magnitude, limited to [0, 0.999999].
    const auto balance = [] (float mL, float mR)
    {
        const float r = mL > mR ? mR / mL : mL / mR;
        return r > 0.0f ? (r < ratioLimit ? r : ratioLimit) : 0.0f;
    };

    if (algo == 0)
    {
        const float depth = (width - 1.0f) * 3.75f;

        for (int b = 0; b < bins; ++b)
        {
            const float mL = left[b], mR = right[b];
            const float g = 1.0f + depth * EngineMaths::sineUpToPi (halfPi - halfPi * balance (mL, mR));
            const float gain = steady[b] > 0 ? g : 1.0f;
            left[b] = mL * gain;
            right[b] = mR * gain;
        }
    }
    else if (algo == 1)
    {
        const float depth = 2.0f * (width - 1.0f);

        for (int b = 0; b < bins; ++b)
        {
            const float mL = left[b], mR = right[b];
            const float g = 1.0f + depth * EngineMaths::sineUpToPi (pi - pi * balance (mL, mR));
            const bool widened = steady[b] > 0;
            const float newL = mL > mR ? mL * g : (mL < mR ? mL / g : mL);
            const float newR = mL > mR ? mR / g : (mL < mR ? mR * g : mR);
            left[b] = widened ? newL : mL;
            right[b] = widened ? newR : mR;
        }
    }
    else if (algo == 3)
    {
        const float depth = width - 1.0f;

        for (int b = 0; b < bins; ++b)
        {
            const float d = clamp01 ((float) b * 0.0416667f - 0.333333f);
            const float g = 1.0f + depth * d * d * (3.0f - 2.0f * d);
            const float inverse = 1.0f / g;
            const bool leftRaised = (b & 16) != 0 || (b < 32 && (b & 2) != 0);
            const bool widened = steady[b] > 0;
            left[b] = widened ? left[b] * (leftRaised ? g : inverse) : left[b];
            right[b] = widened ? right[b] * (leftRaised ? inverse : g) : right[b];
        }
    }
#endif
}

//==============================================================================
void StereoEngine::synthesiseChannel (float* spectrum, const float* unitSpectrum, const float* magnitudeTable, int firstBin, int endBin) noexcept
{
    // While the fade is fully off the frame still runs (meters, display) but applies no
    // equaliser, punch, sizzle or gain.
    const bool on = activeLevel > 0.0f;
    const float punch = on ? punchAmount.load (relaxed) - 1.0f : 0.0f;
    const float sizzle = on ? sizzleAmount.load (relaxed) - 1.0f : 0.0f;
    const float gain = on ? outputGain.load (relaxed) : 1.0f;

    const int bins = numBins;
    const std::int32_t* steady = steadyFrames.data();
    const float* punchWeight = punchWeights.data();
    const float* sizzleWeight = sizzleWeights.data();
    float* shaped = shapedMagnitudes.data();

    // The equaliser: each bin's magnitude times the curve at the bin's position, precomputed as
    // one gain per bin.
    const float* binGain = on ? binGains.data() : nullptr;
    const float* source = magnitudeTable;

    // Then punch and sizzle: onset bins (count 0) get them, not limited in any way; steady
    // bins neither. The shaped magnitude is kept for the meters and, scaled, rebuilds the bin
    // from its unit spectrum.
    const float scale = synthesisScale * gain;
    int b = firstBin;

#if KARVELO_ENGINE_SSE2
    {
        const auto punch4 = _mm_set1_ps (punch), sizzle4 = _mm_set1_ps (sizzle), one = _mm_set1_ps (1.0f);
        const auto scale4 = _mm_set1_ps (scale);
        const auto zeroCount = _mm_setzero_si128();

        for (; b + 4 <= endBin; b += 4)
        {
            auto m = _mm_loadu_ps (source + b);

            if (binGain != nullptr)
                m = _mm_mul_ps (m, _mm_loadu_ps (binGain + b));

            const auto onsetGain = _mm_mul_ps (_mm_add_ps (_mm_mul_ps (_mm_loadu_ps (punchWeight + b), punch4), one),
                                               _mm_add_ps (_mm_mul_ps (_mm_loadu_ps (sizzleWeight + b), sizzle4), one));
            const auto onset = _mm_castsi128_ps (_mm_cmpeq_epi32 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (steady + b)), zeroCount));
            const auto value = _mm_mul_ps (EngineMaths::select4 (onset, onsetGain, one), m);
            _mm_storeu_ps (shaped + b, value);

            const auto scaled = _mm_mul_ps (value, scale4);
            _mm_storeu_ps (spectrum + b, _mm_mul_ps (_mm_loadu_ps (unitSpectrum + b), scaled));
            _mm_storeu_ps (spectrum + bins + b, _mm_mul_ps (_mm_loadu_ps (unitSpectrum + bins + b), scaled));
        }
    }
#endif

    for (; b < endBin; ++b)
    {
        const float m = binGain != nullptr ? source[b] * binGain[b] : source[b];
        const float onsetGain = (punchWeight[b] * punch + 1.0f) * (sizzleWeight[b] * sizzle + 1.0f);
        const float value = (steady[b] == 0 ? onsetGain : 1.0f) * m;
        shaped[b] = value;
        spectrum[b] = unitSpectrum[b] * (value * scale);
        spectrum[bins + b] = unitSpectrum[bins + b] * (value * scale);
    }

    // Meters: the punch band is the bins below 240 Hz, the sizzle band those strictly between
    // 11 and 15 kHz.
    float punchSum = 0.0f;
    float sizzleSum = 0.0f;

    for (int i = firstBin; i < std::min (endBin, punchTopBin); ++i)
        punchSum += shaped[i];

    for (int i = std::max ({ firstBin, sizzleLowBin + 1, punchTopBin }); i < std::min (endBin, sizzleHighBin); ++i)
        sizzleSum += shaped[i];

    addToDisplay (spectrum);
    transform->inverse (spectrum);

    punchLevel.store (punchSum / (float) frameSize, relaxed);
    sizzleLevel.store (sizzleSum / (0.3f * (float) frameSize), relaxed);
}

void StereoEngine::addToDisplay (const float* spectrum) noexcept
{
    const int bins = numBins;

    for (int i = 0; i < displayPointCount; ++i)
    {
        const int low = displayLowBin[(size_t) i];
        const int high = displayHighBin[(size_t) i];
        const float a = displayLowWeight[(size_t) i] * spectrum[low];
        const float b = displayLowWeight[(size_t) i] * spectrum[bins + low];
        const float c = displayHighWeight[(size_t) i] * spectrum[high];
        const float e = displayHighWeight[(size_t) i] * spectrum[bins + high];
        displayAccumulator[(size_t) i] += a * a + b * b + c * c + e * e;
    }
}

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

    const int written = writeCurveHeights (points, numPoints);
    kernels->curveGains ({ eqCurve.data(), written, eqGain.load (relaxed) });
    buildBinGains();
    ++eqCurveBuilds;
}

int StereoEngine::writeCurveHeights (const EQPoint* points, int numPoints) noexcept
{
    // Catmull-Rom through the points. Position k stands for x = (first point's x) + k / bins,
    // counted on across segments, while every segment starts again at its own first point.
    // Returns how many positions were written: the rest keep their gains.
    float* curve = eqCurve.data();
    const int bins = numBins;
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
            curve[k] = clamp01 (segment ((position - x0) * inv));
    }

    return k;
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
    // Once per rebuild, so that a frame only multiplies.
    kernels->binGains ({ warpTable.data(), eqCurve.data(), binGains.data(), numBins });
}

//==============================================================================
bool StereoEngine::applyWidth (const float* const* magnitudePair, float* const* widenedPair) noexcept
{
    // Narrowing and "Karvelo 1" widening work on the samples; any other algorithm number
    // changes nothing.
    const int algo = algorithm.load (relaxed);
    const float width = stereoWidth.load (relaxed);

    if (! (width > 1.0f) || algo < 0 || algo > 3 || algo == 2)
        return false;

    const EngineKernels::Widening widening { { magnitudePair[0], magnitudePair[1] },
                                             { widenedPair[0], widenedPair[1] },
                                             steadyFrames.data(),
                                             numBins,
                                             width };

    if (algo == 0)
        kernels->widenKarvelo (widening);
    else if (algo == 1)
        kernels->widenPanning (widening);
    else
        kernels->widenMonoSplit (widening);

    return true;
}

//==============================================================================
void StereoEngine::synthesiseChannel (float* spectrum, const float* analysedMagnitudes, const float* magnitudeTable, bool metered) noexcept
{
    // While the fade is fully off the frame still runs (meters, display) but applies no
    // equaliser, punch, sizzle or gain.
    const bool on = activeLevel > 0.0f;
    const float gain = on ? outputGain.load (relaxed) : 1.0f;

    kernels->synthesise ({ spectrum,
                           analysedMagnitudes,
                           magnitudeTable,
                           on ? binGains.data() : nullptr,
                           punchWeights.data(),
                           sizzleWeights.data(),
                           steadyFrames.data(),
                           shapedMagnitudes.data(),
                           on ? punchAmount.load (relaxed) - 1.0f : 0.0f,
                           on ? sizzleAmount.load (relaxed) - 1.0f : 0.0f,
                           synthesisScale * gain,
                           numBins });

    if (! metered)
        return;

    // Meters: the punch band is the bins below 240 Hz, the sizzle band those strictly between
    // 11 and 15 kHz. Summed in bin order, the same on every machine.
    const float* shaped = shapedMagnitudes.data();
    float punchSum = 0.0f;
    float sizzleSum = 0.0f;

    for (int i = 0; i < std::min (numBins, punchTopBin); ++i)
        punchSum += shaped[i];

    for (int i = std::max (sizzleLowBin + 1, punchTopBin); i < std::min (numBins, sizzleHighBin); ++i)
        sizzleSum += shaped[i];

    punchLevel.store (punchSum / (float) frameSize, relaxed);
    sizzleLevel.store (sizzleSum / (0.3f * (float) frameSize), relaxed);
}

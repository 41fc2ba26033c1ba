#pragma once

#include "engine/StereoEngine.h"

#include <cstdint>

// Reaches the engine's private tables and steps for the tests; declared a friend of StereoEngine.
struct StereoEngineTestAccess
{
    static int numBins (const StereoEngine& e) { return e.numBins; }
    static int hopSize (const StereoEngine& e) { return e.hopSize; }
    static float binWidth (const StereoEngine& e) { return e.binWidth; }
    static float synthesisScale (const StereoEngine& e) { return e.synthesisScale; }
    static float activeLevel (const StereoEngine& e) { return e.activeLevel; }
    static float rampStep (const StereoEngine& e) { return e.rampStep; }

    static int punchTopBin (const StereoEngine& e) { return e.punchTopBin; }
    static int sizzleLowBin (const StereoEngine& e) { return e.sizzleLowBin; }
    static int sizzleHighBin (const StereoEngine& e) { return e.sizzleHighBin; }
    static const float* punchWeights (const StereoEngine& e) { return e.punchWeights.data(); }
    static const float* sizzleWeights (const StereoEngine& e) { return e.sizzleWeights.data(); }
    static const float* window (const StereoEngine& e) { return e.analysisWindow.data(); }

    // The equaliser curve as the next frame reads it, and how many times the points rebuilt it.
    static const float* eqCurve (const StereoEngine& e) { return e.eqCurve.data(); }
    static const float* warpTable (const StereoEngine& e) { return e.warpTable.data(); }
    static int curveBins (const StereoEngine& e) { return e.numBins; }
    static int curveBuilds (const StereoEngine& e) { return e.eqCurveBuilds; }

    static std::int32_t* steadyFrames (StereoEngine& e) { return e.steadyFrames.data(); }
    static const HartleyTransform& transform (const StereoEngine& e) { return *e.transform; }

    // The display spectrum that the last frame made.
    static StereoEngine::DisplaySpectrum lastFramePoints (const StereoEngine& e) { return e.framePoints; }

    // Widens the magnitudes in place, as a frame would.
    static void applyWidth (StereoEngine& e, float* left, float* right)
    {
        float* pair[2] = { left, right };
        e.applyWidth (pair, pair);
    }

    // One channel's synthesis as a frame runs it: the spectrum in, the processed spectrum out,
    // time frame after the inverse transform.
    static void synthesiseChannel (StereoEngine& e, float* spectrum, const float* analysedMagnitudes, const float* magnitudes)
    {
        e.synthesiseChannel (spectrum, analysedMagnitudes, magnitudes, true);
        e.transform->inverse (spectrum, e.kernel);
    }

    // Runs every loop of the engine with the given instruction set's kernel.
    static void useKernel (StereoEngine& e, SimdKernel kernel) { e.useKernel (kernel); }
};

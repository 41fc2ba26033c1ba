#pragma once

#include "SimdKernel.h"

#include <cstdint>

/**
    The loops of the engine's sample and frame stages, compiled once per instruction set
    (SimdKernel). Every set performs the same IEEE operations lane by lane, with exact division
    and square root, so every set gives the same bits: the set only decides how many samples or
    bins one instruction handles.

    Each loop takes its arrays and settings in a small record. No loop allocates, locks or
    keeps state of its own.
*/
namespace EngineKernels
{
    // The N samples of one frame, windowed: frame[i] = window[i] * ring[i].
    struct Windowing
    {
        float* frame;
        const float* ring;
        const float* window;
        int count;
    };

    // A synthesised frame, windowed again, into the output ring: added to what the earlier
    // frames left there, or replacing it where no earlier frame reaches.
    struct OverlapAdd
    {
        float* ring;
        const float* frame;
        const float* window;
        int count;
        bool replace;
    };

    // Both channels' bin magnitudes from their spectra (bin b is the pair b, numBins + b), and
    // the onsets: the summed magnitude against the previous frame's.
    struct Analysis
    {
        const float* spectrum[2];
        float* magnitudes[2];
        float* previousSum;
        std::int32_t* steadyFrames;
        int numBins;
    };

    // One widening algorithm over the magnitudes of both channels; bins with an onset keep
    // theirs.
    struct Widening
    {
        const float* magnitudes[2];
        float* widened[2];
        const std::int32_t* steadyFrames;
        int numBins;
        float width;
    };

    // One channel's processed spectrum, in place: each bin rebuilt from its unit spectrum (the
    // bin divided by its analysed magnitude) and its new magnitude (widened, equalised, with
    // punch and sizzle on onsets), times `scale`. The new magnitudes are kept for the meters.
    struct Synthesis
    {
        float* spectrum;
        const float* analysedMagnitudes;
        const float* magnitudes;
        const float* binGains; // nullptr: no equaliser
        const float* punchWeights;
        const float* sizzleWeights;
        const std::int32_t* steadyFrames;
        float* shapedMagnitudes;
        float punch, sizzle, scale;
        int numBins;
    };

    // The display spectrum of a frame: each bin's energy, both channels summed, then for each
    // point the energy of the two bins around its frequency, weighted linearly (the squares of
    // the weights, as the weights apply to the bins' components).
    struct Display
    {
        const float* spectrum[2];
        int numBins;
        float* binEnergy;
        int energyBins; // the bins the points read: 0 .. energyBins - 1
        const std::int32_t* lowBin;
        const std::int32_t* highBin;
        const float* lowWeightSquared;
        const float* highWeightSquared;
        float* points;
        int count;
    };

    // Input samples into the rings: untouched into the bypass rings, and into the frames' rings
    // with the "Karvelo 1" widening (when `widen`) and the offsets that keep silence off zero.
    struct SampleInput
    {
        const float* in[2];
        float* bypassRing[2];
        float* frameRing[2];
        int count;
        bool widen;
        float width;
        float widenGain;
    };

    // The output stage: the processed samples narrowed and shaped where the fade level is above
    // 0, then faded against the dry samples. Levels and shape values come per sample while they
    // move (`levels`, `shapes`), otherwise as one value each.
    struct SampleOutput
    {
        const float* wet[2];
        const float* dry[2];
        float* out[2];
        const float* levels;
        const float* shapes;
        float level;
        float shape;
        int count;
        bool processed;     // some level above 0: narrowing and shaper run
        bool narrow;        // width below 1
        float narrowSame, narrowOther;
        bool secondCurve;   // some shape value above 0.5
        bool thirdCurve;    // some shape value above 1
    };

    // The processor's last step: every sample limited to [-1, 1] (a NaN becomes +1), and the
    // largest magnitude left in *peak.
    struct ClampAndPeak
    {
        float* samples;
        int count;
        float* peak;
    };

    // The equaliser curve's heights (0..1, 0 dB at 0.5) turned into linear gains in place:
    // 2^(decibels log2(10) / 10 (q - 0.5)), +decibels dB at the top and -decibels dB at the bottom.
    struct CurveGains
    {
        float* curve;
        int count;
        float decibels;
    };

    // The curve read at each bin's fractional position on it, interpolated linearly: the gain of
    // each bin.
    struct BinGains
    {
        const float* warpTable;
        const float* curve;
        float* gains;
        int numBins;
    };

    struct Set
    {
        void (*windowFrame) (const Windowing&) noexcept;
        void (*overlapAdd) (const OverlapAdd&) noexcept;
        void (*analyse) (const Analysis&) noexcept;
        void (*widenKarvelo) (const Widening&) noexcept;   // algorithm 0
        void (*widenPanning) (const Widening&) noexcept;   // algorithm 1
        void (*widenMonoSplit) (const Widening&) noexcept; // algorithm 3
        void (*synthesise) (const Synthesis&) noexcept;
        void (*display) (const Display&) noexcept;
        void (*storeInput) (const SampleInput&) noexcept;
        void (*renderOutput) (const SampleOutput&) noexcept;
        void (*clampAndPeak) (const ClampAndPeak&) noexcept;
        void (*curveGains) (const CurveGains&) noexcept;
        void (*binGains) (const BinGains&) noexcept;
    };

    /** The loops for a kernel that this processor runs (see isSimdKernelAvailable). */
    const Set& forKernel (SimdKernel kernel) noexcept;
} // namespace EngineKernels

#pragma once

#include "EQPoint.h"
#include "EngineKernels.h"
#include "HartleyTransform.h"
#include "SequenceLock.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

/**
    The whole signal path: every stereo sample goes in here and comes out exactly one frame
    (`frameSize` samples) later.

    Each channel is stored in an input ring; every quarter frame the last `frameSize` samples of
    both channels are windowed, transformed, measured (magnitudes, onsets from the frame-to-frame
    rise), widened, shaped bin by bin (equaliser curve, punch and sizzle on onsets, gain) and
    overlap-added into the output rings. Narrowing, the time-domain widening of algorithm 2, the
    output shaper and the on/off fade work on the samples. The samples between two frames pass
    through together, and every loop runs on the machine's widest vector unit (EngineKernels),
    with the same result on every machine.

    Threads:
    - `prepare` runs on the host's preparation thread and never while a sample is processed.
    - `process` and `processBypassed` run on the audio thread; they allocate nothing and take no
      lock.
    - The working values are atomics that any thread may store (relaxed); the audio thread reads
      them once per run of samples and once per frame. `setActive` may be called on any thread:
      the audio thread applies the latest request before its next processed block.
    - Any thread may mark the equaliser curve stale (`markEQCurveStale`, one atomic store). The
      audio thread then rebuilds it at most once per frame, just before the frame, through the
      owner's `rebuildEQ`; `prepare` rebuilds it directly. So `setEQCurve` only ever runs on the
      thread that processes (or prepares), and a frame reads a curve nobody is writing.
    - The display spectrum is read by the editor's drawing thread through
      `copyLatestDisplaySpectrum`.
*/
class StereoEngine
{
public:
    /** Whoever owns the engine rebuilds its equaliser curve on request, by calling `setEQCurve`
        with the points in use sorted by x: at the end of every `prepare`, and on the audio thread
        before a frame after the curve was marked stale. It must not allocate or lock. */
    struct Owner
    {
        virtual ~Owner() = default;
        virtual void rebuildEQ() = 0;
    };

    static constexpr int maxFrameSize = 8192;
    static constexpr int maxBins = maxFrameSize / 2;
    static constexpr int displaySize = 512;

    /** Value i stands for 40 + 20000 (i/512)^4 Hz and holds the energy of a frame's processed
        spectrum around it, both channels summed. */
    using DisplaySpectrum = std::array<float, displaySize>;

    explicit StereoEngine (Owner& owner);
    ~StereoEngine();

    StereoEngine (const StereoEngine&) = delete;
    StereoEngine& operator= (const StereoEngine&) = delete;

    /** Sizes everything for the rate (2048 samples per frame below 48 kHz, 4096 below 96 kHz,
        8192 from there); afterwards `frameSize` is the latency to report. A rate that is not
        above 0 is taken as 44100 Hz. */
    void prepare (float sampleRate);

    /** A block of stereo samples through the engine. The outputs may be the very arrays passed
        in; a mono input passes the same array twice. */
    void process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples) noexcept;

    /** The delay alone: no frame, no fade step, no shaper. The outputs may be the inputs. */
    void processBypassed (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples) noexcept;

    /** Limits a block of output samples to [-1, 1] (a sample that is not a number becomes +1) and
        returns the largest magnitude among them, or `peak` if that is larger. */
    float limitToFullScale (float* samples, int numSamples, float peak) const noexcept;

    /** One stereo sample; the same as a block of one. */
    void processSample (float left, float right, float* outLeft, float* outRight) noexcept;
    void processBypassed (float left, float right, float* outLeft, float* outRight) noexcept;

    /** Fades the processed path in or out over 441,000,000 / sampleRate processed samples. The
        fade always heads for the state asked for last, reversing one that runs the other way.
        `prepare` puts the engine straight into the state asked for last, with no fade. */
    void setActive (bool on) noexcept;

    /** Asks for the equaliser curve to be rebuilt from the owner's points before the next
        frame. Any thread; a burst of changes costs one rebuild. */
    void markEQCurveStale() noexcept;

    /** Points sorted by x (0..1, left to right), y in 0..1 with 1 at the top of the curve.
        Fewer than two points keep the curve as it is. Called through the owner's `rebuildEQ`, on
        the thread that processes or prepares the engine. */
    void setEQCurve (const EQPoint* sortedPoints, int numPoints) noexcept;

    /** Copies the display spectrum of the frame completed last into `destination`. Safe on any
        thread while the audio thread processes. Returns false, leaving `destination` as it was,
        only when frames kept completing during every attempt, which needs a copy slower than a
        frame. */
    bool copyLatestDisplaySpectrum (DisplaySpectrum& destination) const noexcept;

    // Working values, stored by the parameter handler on any thread.
    std::atomic<float> outputGain { 1.0f };
    std::atomic<float> stereoWidth { 1.0f };
    std::atomic<int> algorithm { 0 };
    std::atomic<float> punchAmount { 0.0f };
    std::atomic<float> sizzleAmount { 0.0f };
    std::atomic<float> shapeTarget { 0.0f };
    std::atomic<float> eqGain { 0.0f };

    /** The latency in samples; read after `prepare` on the same thread. */
    int frameSize = 2048;

    /** Punch and sizzle band meters left by the most recent frame (its right channel). */
    std::atomic<float> punchLevel { 0.0f };
    std::atomic<float> sizzleLevel { 0.0f };

    /** Counts the frames 0, 1, 2, 3, 0, ... from the last `prepare`: the number of the display
        spectrum that the next frame makes. For information: readers use
        `copyLatestDisplaySpectrum`. */
    std::atomic<int> displayIndex { 0 };

private:
    friend struct StereoEngineTestAccess;

    void computeWindow (float* table, int length) noexcept;
    void buildBandCurves() noexcept;
    void buildDisplayPoints() noexcept;
    void clearBuffers() noexcept;
    void useKernel (SimdKernel newKernel) noexcept;

    // The sample stage, over the samples between two frames.
    void applyActiveRequest() noexcept;
    void processRun (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int count) noexcept;
    bool stepFade (int count, EngineKernels::SampleOutput& output) noexcept;
    void stepShape (int count, EngineKernels::SampleOutput& output) noexcept;

    // The frame.
    void runFrame (int newestPosition) noexcept;
    void windowFrame (int newestPosition) noexcept;
    void analyseFrame() noexcept;
    bool applyWidth (const float* const* magnitudePair, float* const* widenedPair) noexcept;
    void synthesiseChannel (float* spectrum, const float* analysedMagnitudes, const float* magnitudes, bool metered) noexcept;
    void overlapAdd (float* ring, int newestPosition, const float* frame) noexcept;

    // The equaliser curve.
    void refitEQCurve (int previousBins) noexcept;
    int writeCurveHeights (const EQPoint* points, int numPoints) noexcept;
    void buildWarpTable() noexcept;
    void buildBinGains() noexcept;
    void rebuildStaleEQCurve() noexcept;

    Owner& owner;
    SimdKernel kernel = SimdKernel::scalar;
    const EngineKernels::Set* kernels = nullptr;

    // Fade and output stage (audio thread; `prepare` sets the level to the state asked for).
    float activeLevel = 1.0f;
    float rampStep = 0.0f;
    float fadeStep = 0.0f;
    float shapeSmoothed = 0.0f;
    bool activeWanted = true; // the state asked for last, once the request has been taken
    std::atomic<int> activeRequest { -1 }; // -1: none taken since; otherwise the last state asked for

    // Geometry, set by `prepare`.
    float sampleRate = 44410.0f;
    int ringMask = 0; // every ring holds two frames, indexed alike
    int numBins = 0;
    int hopSize = 0;
    int overlapSplit = 0;
    float synthesisScale = 0.0f;
    float binWidth = 0.0f;

    int writeIndex = 0; // the ring position of the newest sample stored
    int samplesSinceFrame = 0;

    // Every table is allocated once, for the largest frame, so that nothing moves after
    // construction.
    std::vector<float> inputRing[2], outputRing[2], workBuffer[2], magnitudes[2], widenedMagnitudes[2];

    // The input exactly as it arrived, for the bypassed path. The input ring holds what the
    // frames analyse, which "Karvelo 1" widening has already scaled by up to the output gain;
    // a bypass that read it would replay that louder, unclamped signal for a frame after the
    // switch instead of the untouched input.
    std::vector<float> bypassRing[2];
    std::vector<float> analysisWindow, previousSum, punchWeights, sizzleWeights, shapedMagnitudes;
    std::vector<std::int32_t> steadyFrames;

    // The fade level and the smoothed shape value of each sample of a run, while they move.
    std::vector<float> runLevels, runShapes;

    // The equaliser: gain at each curve position, each bin's fractional position on the curve,
    // and the curve read there, the gain of each bin.
    std::vector<float> eqCurve, warpTable, binGains;
    std::atomic<bool> eqCurveStale { false };
    int eqCurveBuilds = 0;

    std::unique_ptr<HartleyTransform> transform;

    int punchTopBin = 0;
    int sizzleLowBin = 0;
    int sizzleHighBin = 0;

    // The display points for the current geometry: the two bins each reads, with the squares of
    // their weights; the bins' energies; and the points of the frame being made.
    std::array<std::int32_t, displaySize> displayLowBin {}, displayHighBin {};
    std::array<float, displaySize> displayLowWeightSquared {}, displayHighWeightSquared {};
    int displayPointCount = 0;
    int displayBinCount = 0;
    std::vector<float> binEnergy;
    DisplaySpectrum framePoints {};

    // Each frame's display spectrum, handed to the editor's drawing thread.
    SequenceLock<DisplaySpectrum> displaySpectrum;
};

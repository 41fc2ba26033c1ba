#pragma once

#include "EQPoint.h"

#include <atomic>
#include <vector>

// The whole signal path: every stereo sample goes in here and comes out one frame later.
//
// Threads: `prepare` runs on the host's preparation thread, never during processing;
// `processSample` and `processBypassed` on the audio thread; the working values and
// `setActive`/`setEQCurve` are written by whichever thread changes a parameter.
class StereoEngine
{
public:
    // Whoever owns the engine rebuilds its equaliser curve on request (after every prepare).
    struct Owner
    {
        virtual ~Owner() = default;
        virtual void rebuildEQ() = 0;
    };

    explicit StereoEngine (Owner& owner);
    ~StereoEngine();

    StereoEngine (const StereoEngine&) = delete;
    StereoEngine& operator= (const StereoEngine&) = delete;

    void prepare (float sampleRate);

    void processSample (float left, float right, float* outLeft, float* outRight) noexcept;
    void processBypassed (float left, float right, float* outLeft, float* outRight) noexcept;

    void setActive (bool on) noexcept;

    // Points sorted by x, y = 1 at the top; fewer than two points keep the current curve.
    void setEQCurve (const EQPoint* points, int numPoints) noexcept;

    // Working values, written by the parameter handler on any thread.
    std::atomic<float> outputGain { 1.0f };
    std::atomic<float> stereoWidth { 1.0f };
    std::atomic<int> algorithm { 0 };
    std::atomic<float> punchAmount { 0.0f };
    std::atomic<float> sizzleAmount { 0.0f };
    std::atomic<float> shapeTarget { 0.0f };
    std::atomic<float> eqGain { 0.0f };

    // The latency in samples; read after `prepare` on the same thread.
    int frameSize = 2048;

    // Band meters left by the most recent frame.
    std::atomic<float> punchLevel { 0.0f };
    std::atomic<float> sizzleLevel { 0.0f };

private:
    Owner& owner;

    // Placeholder path until the spectral engine lands: a plain delay of one frame.
    std::vector<float> delayLeft, delayRight;
    int delayIndex = 0;
};

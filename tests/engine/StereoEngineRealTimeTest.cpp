// The audio thread's calls allocate nothing and take no lock: processing with frames in blocks
// of any size, bypass, fade requests, curve rebuilds and the display copy.

#include "AudioThreadGuard.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace EngineTest;

// For three rates, eight rounds vary the algorithm, width, shape, active state, curve point count
// (2 to 4) and block size, then make every audio-thread call. The guard's allocation and lock
// counts must both stay at zero.
TEST (StereoEngineRealTime, ProcessingAndParameterChangesAllocateNothing)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        DefaultEngine e;
        e.engine.prepare (rate);
        const auto input = noise (4096, 71);
        const EQPoint points[] = { { 0.0f, 0.3f }, { 0.2f, 0.9f }, { 0.6f, 0.1f }, { 1.0f, 0.5f } };
        std::array<float, StereoEngine::displaySize> display {};
        // The display and output buffers are allocated before the guard exists, so these
        // allocations are not counted.
        auto output = input;
        const int blockSizes[] = { 1, 64, 500, 2048, 4096 };
        float l, r;

        AudioThreadGuard guard;

        for (int round = 0; round < 8; ++round)
        {
            e.engine.algorithm = round % 4;
            e.engine.stereoWidth = 0.25f * (float) round;
            e.engine.shapeTarget = 0.3f * (float) round;
            e.engine.setActive (round % 3 != 1);
            // Point counts 2, 3 and 4 all come from the same four-point array.
            e.engine.setEQCurve (points, 2 + round % 3);
            e.engine.markEQCurveStale();

            const int block = blockSizes[round % 5];

            // Only whole blocks are processed: 4096 divides evenly for 1, 64, 2048 and 4096, but
            // with 500 the loop stops after 4000 samples.
            for (int at = 0; at + block <= (int) input.size(); at += block)
                e.engine.process (input.left.data() + at, input.right.data() + at, output.left.data() + at, output.right.data() + at, block);

            e.engine.processBypassed (input.left.data(), input.right.data(), output.left.data(), output.right.data(), (int) input.size());
            e.engine.processSample (input.left[0], input.right[0], &l, &r);
            e.engine.processBypassed (input.left[0], input.right[0], &l, &r);
            // A peak of 0 is passed, so any sample counts as above it.
            e.engine.limitToFullScale (output.left.data(), (int) output.size(), 0.0f);

            e.engine.copyLatestDisplaySpectrum (display);
        }

        EXPECT_EQ (guard.allocations(), 0) << rate;
        EXPECT_EQ (guard.lockAcquisitions(), 0) << rate;
    }
}

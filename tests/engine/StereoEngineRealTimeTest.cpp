// The audio thread's calls allocate nothing and take no lock: processing with frames, bypass,
// fade requests, curve rebuilds (automation runs them on the audio thread) and the display copy.

#include "AudioThreadGuard.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace EngineTest;

TEST (StereoEngineRealTime, ProcessingAndParameterChangesAllocateNothing)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        DefaultEngine e;
        e.engine.prepare (rate);
        const auto input = noise (4096, 71);
        const EQPoint points[] = { { 0.0f, 0.3f }, { 0.2f, 0.9f }, { 0.6f, 0.1f }, { 1.0f, 0.5f } };
        std::array<float, StereoEngine::displaySize> display {};
        float l, r;

        AudioThreadGuard guard;

        for (int round = 0; round < 8; ++round)
        {
            e.engine.algorithm = round % 4;
            e.engine.stereoWidth = 0.25f * (float) round;
            e.engine.shapeTarget = 0.3f * (float) round;
            e.engine.setActive (round % 3 != 1);
            e.engine.setEQCurve (points, 2 + round % 3);

            for (size_t i = 0; i < input.size(); ++i)
                e.engine.processSample (input.left[i], input.right[i], &l, &r);

            for (size_t i = 0; i < 300; ++i)
                e.engine.processBypassed (input.left[i], input.right[i], &l, &r);

            e.engine.copyLatestDisplaySpectrum (display.data());
        }

        EXPECT_EQ (guard.allocations(), 0) << rate;
        EXPECT_EQ (guard.lockAcquisitions(), 0) << rate;
    }
}

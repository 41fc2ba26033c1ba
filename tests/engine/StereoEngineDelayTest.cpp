// Every path through the engine lags its input by exactly one frame; at the defaults the
// processed path gives the input back.

#include "EngineTestSupport.h"
#include "StereoEngineTestAccess.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace EngineTest;
using Access = StereoEngineTestAccess;

// One engine is prepared again for every case, so each call to prepare has to recompute every
// derived size. The rates either side of 48000 and 96000 pin the switch points.
TEST (StereoEngineFrameSize, FollowsTheSampleRate)
{
    struct Case
    {
        float rate;
        int frameSize;
    };

    const Case cases[] = { { 22050.0f, 2048 }, { 44100.0f, 2048 }, { 47999.0f, 2048 }, { 48000.0f, 4096 }, { 95999.0f, 4096 }, { 96000.0f, 8192 }, { 192000.0f, 8192 } };
    DefaultEngine e;

    for (const auto& c : cases)
    {
        e.engine.prepare (c.rate);
        EXPECT_EQ (e.engine.frameSize, c.frameSize) << c.rate;
        // The hop is a quarter of the frame and there are half as many bins as samples. At 48000
        // Hz that gives a 1024 hop, 2048 bins and a bin width of 11.71875 Hz.
        EXPECT_EQ (Access::hopSize (e.engine), c.frameSize / 4) << c.rate;
        EXPECT_EQ (Access::numBins (e.engine), c.frameSize / 2) << c.rate;
        // The synthesis scale is exactly 1 / (2N), for example 1 / 4096 at 2048. N matches the
        // factor that the Hartley round trip leaves, and 2 is the sum the squared windows reach in
        // WindowSquaresOverlapToTwo.
        EXPECT_EQ (Access::synthesisScale (e.engine), 1.0f / (2.0f * (float) c.frameSize)) << c.rate;
        EXPECT_FLOAT_EQ (Access::binWidth (e.engine), c.rate / (float) c.frameSize) << c.rate;
    }
}

TEST (StereoEngineFrameSize, ConstructionPreparesFor44410Hz)
{
    CurveOwner owner;
    StereoEngine engine (owner);
    EXPECT_EQ (engine.frameSize, 2048);
    // 21.68457 Hz times 2048 gives 44410 Hz, the rate the constructor uses.
    EXPECT_NEAR (Access::binWidth (engine), 21.68457f, 1e-4f);
}

TEST (StereoEngineFrameSize, RateNotAboveZeroIsTakenAs44100)
{
    // NaN is included because it compares as not above zero. Preparing at 96000 first shows that
    // the fallback also shrinks the frame back to 2048.
    for (float rate : { 0.0f, -48000.0f, std::nanf ("") })
    {
        DefaultEngine e;
        e.engine.prepare (96000.0f);
        e.engine.prepare (rate);
        EXPECT_EQ (e.engine.frameSize, 2048);
        EXPECT_FLOAT_EQ (Access::binWidth (e.engine), 44100.0f / 2048.0f);

        // Still a working delay.
        const auto input = noise (6000, 5);
        EXPECT_LT (largestDelayError (input, process (e.engine, input), 2048), 1e-4f);
    }
}

TEST (StereoEngineFrameSize, WindowSquaresOverlapToTwo)
{
    DefaultEngine e;

    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        e.engine.prepare (rate);
        const int n = e.engine.frameSize;
        const float* w = Access::window (e.engine);
        EXPECT_EQ (w[0], 0.0f);

        // Every seventh sample of the first hop is checked. At each one, four windows overlap,
        // offset by a quarter frame each.
        for (int i = 0; i < n / 4; i += 7)
        {
            double sum = 0.0;

            for (int frame = 0; frame < 4; ++frame)
                sum += (double) w[i + frame * n / 4] * w[i + frame * n / 4];

            EXPECT_NEAR (sum, 2.0, 1e-6) << rate << " sample " << i;
        }
    }
}

class StereoEngineDelayAtRate : public ::testing::TestWithParam<float>
{
};

TEST_P (StereoEngineDelayAtRate, DefaultsGiveTheInputOneFrameLate)
{
    DefaultEngine e;
    e.engine.prepare (GetParam());
    const auto n = (size_t) e.engine.frameSize;
    EXPECT_EQ ((int) n, frameSizeFor (GetParam()));

    // The extra 123 samples end the run partway through a hop.
    const auto input = noise (6 * n + 123, 11);
    const auto output = process (e.engine, input);

    EXPECT_LT (largestMagnitude (output, 0, n), 1e-6f) << "the first frame of output is silence";
    EXPECT_LT (largestDelayError (input, output, n), 1e-4f);
}

TEST_P (StereoEngineDelayAtRate, BypassIsAnExactDelayWithoutOffsets)
{
    DefaultEngine e;
    e.engine.prepare (GetParam());
    const auto n = (size_t) e.engine.frameSize;
    const auto input = noise (3 * n, 12);
    const auto output = processBypassed (e.engine, input);

    // Bypass is compared with exact equality, with no tolerance, for the silent first frame and
    // the delayed input.
    for (size_t i = 0; i < n; ++i)
        ASSERT_TRUE (output.left[i] == 0.0f && output.right[i] == 0.0f) << i;

    for (size_t i = 0; i + n < input.size(); ++i)
        ASSERT_TRUE (output.left[i + n] == input.left[i] && output.right[i + n] == input.right[i]) << i;

    // Neither the display index nor the punch level moves, which shows that no frame was analysed.
    EXPECT_EQ (e.engine.displayIndex.load(), 0) << "no frame runs while bypassed";
    EXPECT_EQ (e.engine.punchLevel.load(), 0.0f);
}

// "Karvelo 1" widening scales the samples the frames analyse by up to the output gain; a bypass
// switched on mid-stream must still give the untouched input from its first sample on, never
// a frame of that louder signal.
TEST_P (StereoEngineDelayAtRate, BypassAfterWideningGivesTheUntouchedInput)
{
    DefaultEngine e;
    e.engine.prepare (GetParam());
    e.engine.algorithm.store (2);
    e.engine.stereoWidth.store (1.2f);
    e.engine.outputGain.store (4.0f);

    const auto n = (size_t) e.engine.frameSize;
    const auto input = noise (5 * n, 14, 0.5f);
    // Starting bypass 11 samples past a frame boundary puts the switch partway through a hop.
    const size_t bypassStart = 3 * n + 11;
    StereoSignal output (input.size());

    for (size_t i = 0; i < input.size(); ++i)
    {
        if (i < bypassStart)
            e.engine.processSample (input.left[i], input.right[i], &output.left[i], &output.right[i]);
        else
            e.engine.processBypassed (input.left[i], input.right[i], &output.left[i], &output.right[i]);
    }

    for (size_t i = bypassStart; i < input.size(); ++i)
        ASSERT_TRUE (output.left[i] == input.left[i - n] && output.right[i] == input.right[i - n]) << i - bypassStart;
}

TEST_P (StereoEngineDelayAtRate, ProcessingResumesFromSilenceAfterABypass)
{
    DefaultEngine e;
    e.engine.prepare (GetParam());
    const auto n = (size_t) e.engine.frameSize;

    // Processed, then bypassed for a little more than a frame (so the frame schedule stands
    // mid-hop), then processed again, all one continuous signal.
    const auto input = noise (6 * n, 13);
    // At 44100 Hz, bypass covers samples 4196 to 6280 and processing resumes at 6281.
    const size_t bypassStart = 2 * n + 100, resume = bypassStart + n + 37;
    StereoSignal output (input.size());

    for (size_t i = 0; i < input.size(); ++i)
    {
        if (i >= bypassStart && i < resume)
            e.engine.processBypassed (input.left[i], input.right[i], &output.left[i], &output.right[i]);
        else
            e.engine.processSample (input.left[i], input.right[i], &output.left[i], &output.right[i]);
    }

    // The first sample after resuming is silence, not the tail of the bypassed stream.
    EXPECT_EQ (output.left[resume], 0.0f);
    EXPECT_EQ (output.right[resume], 0.0f);

    float largest = 0.0f;

    // From one frame after resuming, the output is back to the input one frame late, within
    // tolerance.
    for (size_t i = resume + n - 1; i < input.size(); ++i)
        largest = std::max ({ largest, std::abs (output.left[i] - input.left[i - n]), std::abs (output.right[i] - input.right[i - n]) });

    EXPECT_LT (largest, 1e-4f) << "complete again within one frame";
}

INSTANTIATE_TEST_SUITE_P (Rates, StereoEngineDelayAtRate, ::testing::Values (44100.0f, 48000.0f, 96000.0f));

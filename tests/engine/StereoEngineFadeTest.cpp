// The on/off fade between the processed path and the dry tap, and the output stage.

#include "EngineTestSupport.h"
#include "StereoEngineTestAccess.h"
#include "engine/EngineMaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace EngineTest;
using Access = StereoEngineTestAccess;

namespace
{
    // Processes quiet noise until the level stops moving (or the limit); returns the samples taken.
    int samplesUntilFadeEnds (StereoEngine& engine, int limit = 30000)
    {
        // Both channels get constant quiet input of opposite sign, so the level can be watched
        // without a loud signal.
        float outL, outR;

        for (int i = 1; i <= limit; ++i)
        {
            engine.processSample (0.01f, -0.01f, &outL, &outR);

            // A ramp step of zero marks the end of the fade. The returned count includes the
            // sample on which it ended.
            if (Access::rampStep (engine) == 0.0f)
                return i;
        }

        // -1 means that the fade was still running when the limit was reached.
        return -1;
    }

    void processSamples (StereoEngine& engine, int count)
    {
        float outL, outR;

        for (int i = 0; i < count; ++i)
            engine.processSample (0.01f, -0.01f, &outL, &outR);
    }
} // namespace

TEST (StereoEngineFade, TakesTenThousandSamplesEachWayAt44100)
{
    DefaultEngine e;
    e.engine.prepare (44100.0f);

    e.engine.setActive (false);
    // At 44100 Hz a fade takes 10000 samples in either direction, ending at exactly 0 or 1.
    EXPECT_EQ (samplesUntilFadeEnds (e.engine), 10000);
    EXPECT_EQ (Access::activeLevel (e.engine), 0.0f);

    e.engine.setActive (true);
    EXPECT_EQ (samplesUntilFadeEnds (e.engine), 10000);
    EXPECT_EQ (Access::activeLevel (e.engine), 1.0f);
}

TEST (StereoEngineFade, DurationFallsWithTheRate)
{
    // The duration scales as 44100 / rate. 10000 * 44100 / 48000 is 9187.5 and 10000 * 44100 /
    // 96000 is 4593.75, so the comparison allows one sample either way.
    for (const auto& [rate, samples] : { std::pair { 48000.0f, 9188 }, std::pair { 96000.0f, 4594 } })
    {
        DefaultEngine e;
        e.engine.prepare (rate);
        e.engine.setActive (false);
        EXPECT_NEAR (samplesUntilFadeEnds (e.engine), samples, 1) << rate;
    }
}

TEST (StereoEngineFade, EndsInTheStateAskedForLast)
{
    struct Case
    {
        const char* name;
        bool startOn;
        std::vector<bool> requests; // all before the next processed sample
        float finalLevel;
    };

    const Case cases[] = {
        { "off then on, from on", true, { false, true }, 1.0f },
        { "on then off, from on", true, { true, false }, 0.0f },
        { "on then off, from off", false, { true, false }, 0.0f },
        { "off then on, from off", false, { false, true }, 1.0f },
        { "off, off, on, off, on", true, { false, false, true, false, true }, 1.0f },
    };

    for (const auto& c : cases)
    {
        DefaultEngine e;
        e.engine.prepare (44100.0f);

        if (! c.startOn)
        {
            e.engine.setActive (false);
            samplesUntilFadeEnds (e.engine);
        }

        // Every request is made before any sample is processed, so only the last one may decide
        // the result.
        for (bool on : c.requests)
            e.engine.setActive (on);

        // 20001 samples are more than two full fades at 44100 Hz, so any fade has finished by
        // then.
        processSamples (e.engine, 20001);
        EXPECT_EQ (Access::activeLevel (e.engine), c.finalLevel) << c.name;
        EXPECT_EQ (Access::rampStep (e.engine), 0.0f) << c.name;
    }
}

TEST (StereoEngineFade, RequestDuringAFadeReversesIt)
{
    DefaultEngine e;
    e.engine.prepare (44100.0f);

    e.engine.setActive (false);
    processSamples (e.engine, 3000);
    // After 3000 of 10000 samples of a fade down, the level is 1 - 3000 / 10000 = 0.7.
    EXPECT_NEAR (Access::activeLevel (e.engine), 0.7f, 1e-4f);

    e.engine.setActive (true);
    // A reversed fade retraces only the distance already covered, 3000 samples, instead of a full
    // fade.
    EXPECT_NEAR (samplesUntilFadeEnds (e.engine), 3000, 1);
    EXPECT_EQ (Access::activeLevel (e.engine), 1.0f);

    // The same way round from the off state.
    e.engine.setActive (false);
    samplesUntilFadeEnds (e.engine);
    e.engine.setActive (true);
    processSamples (e.engine, 2500);
    e.engine.setActive (false);
    EXPECT_NEAR (samplesUntilFadeEnds (e.engine), 2500, 1);
    EXPECT_EQ (Access::activeLevel (e.engine), 0.0f);
}

namespace
{
    // RMS of (output[i + delay] - input[i]) against the RMS of the input, over both channels.
    double relativeDelayError (const StereoSignal& input, const StereoSignal& output, size_t delay)
    {
        // Errors and input energy are summed in double precision before the ratio and square root.
        double error = 0.0, reference = 0.0;

        for (size_t i = 0; i + delay < output.size(); ++i)
        {
            const double dl = (double) output.left[i + delay] - (double) input.left[i];
            const double dr = (double) output.right[i + delay] - (double) input.right[i];
            error += dl * dl + dr * dr;
            reference += (double) input.left[i] * input.left[i] + (double) input.right[i] * input.right[i];
        }

        return std::sqrt (error / reference);
    }
} // namespace

TEST (StereoEngineFade, PrepareStartsInTheStateAskedForLastWithNoFade)
{
    // A host prepares again on every reactivation, rate or block-size change and session load.
    // Full width makes the processed path plainly differ from the dry tap.
    struct Case
    {
        const char* name;
        std::function<void (StereoEngine&)> before; // what happens between the first prepare and the next
        float rate;
        bool dry;
    };

    const auto fadeOff = [] (StereoEngine& engine)
    {
        engine.setActive (false);
        samplesUntilFadeEnds (engine);
    };

    const Case cases[] = {
        { "off before the first prepare", [] (StereoEngine& engine) { engine.setActive (false); }, 44100.0f, true },
        { "off, prepared again at the same rate", fadeOff, 44100.0f, true },
        { "off, prepared again at a new rate", fadeOff, 48000.0f, true },
        { "on, prepared again", [] (StereoEngine&) {}, 44100.0f, false },
        { "in the middle of a fade down", [] (StereoEngine& engine) { engine.setActive (false); processSamples (engine, 5000); }, 44100.0f, true },
        { "in the middle of a fade up",
          [&] (StereoEngine& engine)
          {
              fadeOff (engine);
              engine.setActive (true);
              processSamples (engine, 5000);
          },
          44100.0f,
          false },
        { "on, off asked for and not yet taken", [] (StereoEngine& engine) { engine.setActive (false); }, 96000.0f, true },
        { "off, on asked for and not yet taken",
          [&] (StereoEngine& engine)
          {
              fadeOff (engine);
              engine.setActive (true);
          },
          44100.0f,
          false },
        { "off and on again, not yet taken",
          [] (StereoEngine& engine)
          {
              engine.setActive (false);
              engine.setActive (true);
          },
          44100.0f,
          false },
    };

    for (const auto& c : cases)
    {
        DefaultEngine e;
        // A width of 2 gives a relative RMS error above 0.5 against the delayed input, which the
        // processed branch relies on.
        e.engine.stereoWidth = 2.0f;

        // The constructor prepared the engine at 44410 Hz; the first row asks before any other.
        if (c.before)
            c.before (e.engine);

        e.engine.prepare (c.rate);
        // After prepare, the level stands at 0 or 1 with no ramp, whatever fade was running or
        // request was waiting beforehand.
        EXPECT_EQ (Access::activeLevel (e.engine), c.dry ? 0.0f : 1.0f) << c.name;
        EXPECT_EQ (Access::rampStep (e.engine), 0.0f) << c.name;

        const auto frame = (size_t) e.engine.frameSize;
        const auto input = noise (frame * 4, 7);
        const auto output = process (e.engine, input);

        if (c.dry)
        {
            // The dry tap from the first sample on: silence for a frame, then the input.
            for (size_t i = 0; i < frame; ++i)
                ASSERT_TRUE (output.left[i] == 0.0f && output.right[i] == 0.0f) << c.name << ", sample " << i;

            for (size_t i = 0; i + frame < input.size(); ++i)
            {
                // The expected value adds the same float offset, so exact equality checks the dry
                // tap to the bit.
                ASSERT_EQ (output.left[i + frame], input.left[i] + 1.0e-12f) << c.name << ", sample " << i;
                ASSERT_EQ (output.right[i + frame], input.right[i] - 1.0e-12f) << c.name << ", sample " << i;
            }
        }
        else
        {
            EXPECT_GT (relativeDelayError (input, output, frame), 0.5) << c.name;
        }

        EXPECT_EQ (Access::activeLevel (e.engine), c.dry ? 0.0f : 1.0f) << c.name;
    }
}

TEST (StereoEngineFade, RequestAfterAPrepareFadesAsAlways)
{
    for (const bool startOn : { true, false })
    {
        DefaultEngine e;
        e.engine.setActive (startOn);
        e.engine.prepare (44100.0f);
        // 100 processed samples come between the prepare and the request.
        processSamples (e.engine, 100);

        e.engine.setActive (! startOn);
        // A request made after a prepare gets the full 10000-sample fade at 44100 Hz.
        EXPECT_EQ (samplesUntilFadeEnds (e.engine), 10000) << (startOn ? "from on" : "from off");
        EXPECT_EQ (Access::activeLevel (e.engine), startOn ? 0.0f : 1.0f);
    }
}

TEST (StereoEngineFade, OffGivesTheDryTapExactly)
{
    // Narrowing and a strong shaper change the processed path; none of it reaches the output
    // while the fade is off, and the dry tap carries the stored offsets.
    DefaultEngine e;
    e.engine.prepare (44100.0f);
    e.engine.stereoWidth = 0.2f;
    e.engine.shapeTarget = 2.0f;
    e.engine.setActive (false);
    samplesUntilFadeEnds (e.engine);

    const auto input = noise (2048 * 3, 31);
    const auto output = process (e.engine, input);

    // 2048 is the frame size at 44100 Hz. From there on the output is exactly the dry tap,
    // unchanged by the narrowing and the shaper setting.
    for (size_t i = 0; i + 2048 < input.size(); ++i)
    {
        ASSERT_EQ (output.left[i + 2048], input.left[i] + 1.0e-12f) << i;
        ASSERT_EQ (output.right[i + 2048], input.right[i] - 1.0e-12f) << i;
    }
}

//==============================================================================
TEST (StereoEngineOutputStage, WidthZeroGivesTheSameSignalOnBothSides)
{
    DefaultEngine e;
    e.engine.prepare (48000.0f);
    e.engine.stereoWidth = 0.0f;

    const auto input = noise (4096 * 4, 41);
    const auto output = process (e.engine, input);

    // The first 4096 samples, one frame at 48000 Hz, are skipped.
    for (size_t i = 4096; i < output.size(); ++i)
    {
        ASSERT_NEAR (output.left[i], output.right[i], 1e-6f) << i;
        // At width 0 each side is the mid signal, (L + R) / 2.
        ASSERT_NEAR (output.left[i], 0.5f * (input.left[i - 4096] + input.right[i - 4096]), 1e-4f) << i;
    }
}

TEST (StereoEngineOutputStage, PartialNarrowingMixesTheChannels)
{
    DefaultEngine e;
    e.engine.prepare (44100.0f);
    e.engine.stereoWidth = 0.5f;

    const auto input = noise (2048 * 4, 42);
    const auto output = process (e.engine, input);

    for (size_t i = 2048; i < output.size(); ++i)
    {
        const float l = input.left[i - 2048], r = input.right[i - 2048];
        // With mid M and side S, width 0.5 gives M + 0.5 S, which works out to 0.75 L + 0.25 R,
        // and mirrored on the right.
        ASSERT_NEAR (output.left[i], 0.75f * l + 0.25f * r, 1e-4f) << i;
        ASSERT_NEAR (output.right[i], 0.75f * r + 0.25f * l, 1e-4f) << i;
    }
}

TEST (StereoEngineOutputStage, Algorithm2AtWidthOneAndAHalfStoresTheInputUnchanged)
{
    DefaultEngine e;
    e.engine.prepare (44100.0f);
    e.engine.algorithm = 2;
    e.engine.stereoWidth = 1.5f;

    const auto input = noise (2048 * 4, 43);
    const auto output = process (e.engine, input);

    for (size_t i = 2048; i < output.size(); ++i)
    {
        // At width 1.5 under algorithm 2 the stored samples are expected back as they went in.
        ASSERT_NEAR (output.left[i], input.left[i - 2048], 1e-4f) << i;
        ASSERT_NEAR (output.right[i], input.right[i - 2048], 1e-4f) << i;
    }
}

TEST (StereoEngineOutputStage, Algorithm2WidensTheSideBeforeTheFrames)
{
    // At width 2: mid scaled by 0.85, side by 1.7 (times the output gain of 1).
    DefaultEngine e;
    e.engine.prepare (44100.0f);
    e.engine.algorithm = 2;
    e.engine.stereoWidth = 2.0f;

    const auto input = noise (2048 * 4, 44, 0.25f);
    const auto output = process (e.engine, input);

    for (size_t i = 2048; i < output.size(); ++i)
    {
        // Mid and side are rebuilt from the delayed input so the scaled sum can be compared with
        // each output sample.
        const float mid = 0.5f * (input.left[i - 2048] + input.right[i - 2048]);
        const float side = 0.5f * (input.left[i - 2048] - input.right[i - 2048]);
        ASSERT_NEAR (output.left[i], 0.85f * mid + 1.7f * side, 1e-4f) << i;
        ASSERT_NEAR (output.right[i], 0.85f * mid - 1.7f * side, 1e-4f) << i;
    }
}

namespace
{
    double shapeReference (double x, double s)
    {
        // Stage one blends x with the cubic (3x - x^3) / 2 by weight min(s, 1).
        const double c = std::min (s, 1.0);
        x = x * ((3.0 - x * x) * c / 2.0 + (1.0 - c));

        // Above 0.5, a second cubic pass is added with weight 2s - 1, capped at 1.
        if (s > 0.5)
        {
            const double g = s > 1.0 ? 1.0 : 2.0 * s - 1.0;
            x = x * ((3.0 - x * x) * g / 2.0 + (1.0 - g));
        }

        // Above 1, the result moves toward 3x / (2|x| + 1) with weight s - 1, reaching it fully at
        // s = 2.
        if (s > 1.0)
            x = x * (2.0 - s) + (3.0 * s - 3.0) * x / (2.0 * std::abs (x) + 1.0);

        return x;
    }
} // namespace

TEST (StereoEngineOutputStage, ShaperStages)
{
    for (float s : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f })
    {
        // The step 0.0625 is exact in binary, so x lands exactly on 1.5 and every grid point is
        // the same on each run.
        for (float x = -1.5f; x <= 1.5f; x += 0.0625f)
            ASSERT_NEAR (EngineMaths::shapeOutputSample (x, s), shapeReference (x, s), 2e-6) << "s " << s << " x " << x;

        // Every setting keeps the ends and the centre.
        EXPECT_NEAR (EngineMaths::shapeOutputSample (1.0f, s), 1.0f, 1e-6f) << s;
        EXPECT_NEAR (EngineMaths::shapeOutputSample (-1.0f, s), -1.0f, 1e-6f) << s;
        EXPECT_EQ (EngineMaths::shapeOutputSample (0.0f, s), 0.0f) << s;
    }

    // The stage shapes themselves: identity, half the cubic, the cubic twice, then 3x / (2|x| + 1).
    EXPECT_EQ (EngineMaths::shapeOutputSample (0.3f, 0.0f), 0.3f);
    // Worked example: s = 0.5 gives c = 0.5, so 0.5 * (2.75 * 0.5 / 2 + 0.5) = 0.59375.
    EXPECT_NEAR (EngineMaths::shapeOutputSample (0.5f, 0.5f), 0.5 * (2.75 * 0.25 + 0.5), 1e-7);
    const double once = 0.5 * 2.75 / 2.0, twice = once * (3.0 - once * once) / 2.0;
    EXPECT_NEAR (EngineMaths::shapeOutputSample (0.5f, 1.0f), twice, 1e-6);
    EXPECT_NEAR (EngineMaths::shapeOutputSample (0.5f, 2.0f), 3.0 * twice / (2.0 * twice + 1.0), 1e-6);
}

TEST (StereoEngineOutputStage, ShaperFollowsTheSmoothedShapeValue)
{
    DefaultEngine e;
    e.engine.prepare (44100.0f);
    e.engine.shapeTarget = 2.0f;

    // Constant input; after 30000 samples the smoothed value is within 2e-13 of 2.
    float outL = 0.0f, outR = 0.0f;

    // Constant input lets the output follow the smoothed shape value until it settles near 2.
    for (int i = 0; i < 30000; ++i)
        e.engine.processSample (0.5f, -0.25f, &outL, &outR);

    // With s = 2, the output should match all three stages applied in full to each channel's
    // constant.
    EXPECT_NEAR (outL, shapeReference (0.5, 2.0), 1e-4);
    EXPECT_NEAR (outR, shapeReference (-0.25, 2.0), 1e-4);
}

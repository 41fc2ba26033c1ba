// Band weights, equaliser curve and warp table, widening and the synthesis of a channel,
// against the formulas in double precision and the reference values they give.

#include "EngineTestSupport.h"
#include "StereoEngineTestAccess.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace EngineTest;
using Access = StereoEngineTestAccess;

// At each rate, prepare must choose the frame size and band edge bins listed, and the sizzle
// weights must turn on and off at the fractional edges. Frames are 2048 samples up to 44.1 kHz,
// 4096 at 48 and 88.2 kHz, and 8192 above.
TEST (StereoEngineBands, BinsAtEverySampleRate)
{
    struct Case
    {
        float rate;
        int frameSize, punchTop, sizzleLow, sizzleHigh;
        // Fractional bin positions of the sizzle edges: at 44.1 kHz a bin is 44100 / 2048 = 21.533
        // Hz wide, so 7 kHz lies at 325.08 and 20.05 kHz lies at 931.12.
        double edge7k, edge20k;
    };

    const Case cases[] = {
        { 22050.0f, 2048, 22, 1021, 1393, 650.16, 1862.24 },
        { 32000.0f, 2048, 15, 704, 960, 448.0, 1283.2 },
        { 44100.0f, 2048, 11, 510, 696, 325.08, 931.12 },
        { 48000.0f, 4096, 20, 938, 1280, 597.33, 1710.93 },
        { 88200.0f, 4096, 11, 510, 696, 325.08, 931.12 },
        { 96000.0f, 8192, 20, 938, 1280, 597.33, 1710.93 },
        { 192000.0f, 8192, 10, 469, 640, 298.67, 855.47 },
    };

    DefaultEngine e;

    for (const auto& c : cases)
    {
        e.engine.prepare (c.rate);
        EXPECT_EQ (e.engine.frameSize, c.frameSize) << c.rate;
        EXPECT_EQ (Access::punchTopBin (e.engine), c.punchTop) << c.rate;
        EXPECT_EQ (Access::sizzleLowBin (e.engine), c.sizzleLow) << c.rate;
        EXPECT_EQ (Access::sizzleHighBin (e.engine), c.sizzleHigh) << c.rate;

        // The fractional sizzle edges: the weight leaves 0 just above 7 kHz and reaches 0 again
        // just at 20.05 kHz.
        const int bins = Access::numBins (e.engine);
        const float* sizzle = Access::sizzleWeights (e.engine);
        const int first7k = (int) std::ceil (c.edge7k);
        // The bin below the first one past the 7 kHz edge must still be exactly 0.
        EXPECT_EQ (sizzle[first7k - 1], 0.0f) << c.rate;
        EXPECT_GT (sizzle[std::min (first7k + 1, bins - 1)], 0.0f) << c.rate;

        // At 22.05 kHz, 20.05 kHz lies beyond the last bin (1862 > 1024), so the upper edge is not
        // checked.
        if (c.edge20k < bins)
        {
            EXPECT_EQ (sizzle[(int) std::ceil (c.edge20k)], 0.0f) << c.rate;
            EXPECT_GT (sizzle[(int) c.edge20k - 1], 0.0f) << c.rate;
        }
    }
}

// At 44.1 kHz, punch weights rise to 1 at bin 2 and fall to 0 by bin 11. Sizzle weights are 0 up
// to bin 325, exactly 1 from 510 to 696, and 0 again from 932 on.
TEST (StereoEngineBands, WeightsAt44100)
{
    DefaultEngine e;
    e.engine.prepare (44100.0f);

    const float punch[] = { 0.0f, 0.5f, 1.0f, 0.9657f, 0.8738f, 0.7407f, 0.583f, 0.417f, 0.2593f, 0.1262f, 0.0343f, 0.0f };
    const float* p = Access::punchWeights (e.engine);

    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR (p[i], punch[i], 1e-4f) << i;

    for (int i = 12; i < 1024; ++i)
        ASSERT_EQ (p[i], 0.0f) << i;

    const float* s = Access::sizzleWeights (e.engine);

    for (int i = 0; i <= 325; ++i)
        ASSERT_EQ (s[i], 0.0f) << i;

    EXPECT_NEAR (s[400], 0.3594f, 1e-4f);

    for (int i = 510; i <= 696; ++i)
        ASSERT_EQ (s[i], 1.0f) << i;

    EXPECT_NEAR (s[800], 0.5861f, 1e-4f);

    EXPECT_LT (s[931], 1e-6f); // 931 lies just below the fractional edge 931.12

    for (int i = 932; i < 1024; ++i)
        ASSERT_EQ (s[i], 0.0f) << i;
}

//==============================================================================
TEST (StereoEngineCurve, WarpTableAt44100)
{
    // The warp table maps each bin to a position on the curve. Bins 0 and 1 map to 0, the map
    // never decreases, and every bin from the 20.05 kHz edge up is pinned to the last position,
    // 1023.
    DefaultEngine e;
    e.engine.prepare (44100.0f);
    const float* warp = Access::warpTable (e.engine);

    EXPECT_EQ (warp[0], 0.0f);
    EXPECT_EQ (warp[1], 0.0f);
    EXPECT_NEAR (warp[2], 113.835f, 2e-3f);
    EXPECT_NEAR (warp[100], 583.256f, 2e-3f);

    for (int b = 931; b < 1024; ++b)
        ASSERT_EQ (warp[b], 1023.0f) << b;

    for (int b = 1; b < 1024; ++b)
        ASSERT_GE (warp[b], warp[b - 1]) << b;
}

namespace
{
    // The gain that a curve through the points gives at curve parameter t of segment j, in double.
    double curveGain (const std::vector<EQPoint>& points, int j, double t, double decibels)
    {
        const int n = (int) points.size();
        // Neighbours past either end repeat the end point, so the first and last segments use
        // their own end heights as the outer control points.
        const double p0 = points[(size_t) std::max (j - 2, 0)].y, p1 = points[(size_t) j - 1].y;
        const double p2 = points[(size_t) j].y, p3 = points[(size_t) std::min (j + 1, n - 1)].y;
        // Catmull-Rom cubic coefficients for the segment between p1 and p2; at t = 0 the height is
        // p1, and at t = 1 it is p2.
        const double a1 = 0.5 * (p2 - p0), a2 = p0 - 2.5 * p1 + 2.0 * p2 - 0.5 * p3;
        const double a3 = -0.5 * p0 + 1.5 * p1 - 1.5 * p2 + 0.5 * p3;
        // The height is clamped to [0, 1], and q = 0.5 gives gain 1. With 12 dB at q = 1, the gain
        // is 10^0.6, about 3.981.
        const double q = std::clamp (p1 + t * (a1 + t * (a2 + t * a3)), 0.0, 1.0);
        return std::pow (10.0, decibels * (q - 0.5) / 10.0);
    }
} // namespace

// Right after prepare, the curve holds exactly 1 at every position for each rate.
TEST (StereoEngineCurve, FlatDefaultCurveIsUnity)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        DefaultEngine e;
        e.engine.prepare (rate);
        const float* curve = Access::eqCurve (e.engine);

        for (int k = 0; k < Access::numBins (e.engine); ++k)
            ASSERT_EQ (curve[k], 1.0f) << rate << " position " << k;
    }
}

// Each point pair makes a flat curve at height y, and curve[0] is checked against the exact gain
// for three gains and 41 heights.
TEST (StereoEngineCurve, GainsAreThePowersOfTwoOfTheHeightsToARoundingStep)
{
    // A curve starting at every height from the bottom to the top (position 0 is the first
    // point's own height), for the whole range of gains: 2^(gain log2(10)/10 (y - 0.5)) to
    // within two single-precision rounding steps.
    DefaultEngine e;
    e.engine.prepare (44100.0f);

    for (float decibels : { 2.0f, 11.5f, 24.0f })
    {
        e.engine.eqGain = decibels;

        for (int step = 0; step <= 40; ++step)
        {
            const float y = (float) step / 40.0f;
            e.setPoints ({ { 0.0f, y }, { 1.0f, y } });
            // 0.3321928 is log2(10) / 10, so this equals 10^(dB (y - 0.5) / 10) computed from the
            // same float-rounded factors. For example, 24 dB at y = 1 gives 10^1.2, about 15.85.
            const double exact = std::exp2 ((double) (decibels * 0.3321928f * (y - 0.5f)));
            const float* curve = Access::eqCurve (e.engine);

            ASSERT_NEAR (curve[0], exact, 2.4e-7 * exact) << decibels << " dB, height " << y;
        }
    }
}

// Two points make one segment stretched over all 1024 positions, with t = k / 1024, so the last
// position stops one step short of the second point.
TEST (StereoEngineCurve, TwoPointsSpanEveryPosition)
{
    DefaultEngine e;
    e.engine.prepare (44100.0f);
    e.engine.eqGain = 24.0f;
    const std::vector<EQPoint> points { { 0.0f, 0.9f }, { 1.0f, 0.2f } };
    e.setPoints (points);

    const float* curve = Access::eqCurve (e.engine);
    // Height 0.9 at 24 dB gives 10^(24 * 0.4 / 10) = 10^0.96, about 9.12.
    EXPECT_NEAR (curve[0], std::pow (10.0, 24.0 * 0.4 / 10.0), 1e-4);

    for (int k = 0; k < 1024; ++k)
        ASSERT_NEAR (curve[k], curveGain (points, 1, k / 1024.0, 24.0), 2e-5 * curve[k]) << k;
}

// With three points, each segment restarts its own parameter from t = 0, so the second segment
// begins at its first point instead of where the first segment's positions end.
TEST (StereoEngineCurve, EverySegmentStartsAgainAtItsOwnPoint)
{
    DefaultEngine e;
    e.engine.prepare (44100.0f);
    const std::vector<EQPoint> points { { 0.0f, 0.2f }, { 0.5f, 1.0f }, { 1.0f, 0.4f } };
    e.setPoints (points);
    const float* curve = Access::eqCurve (e.engine);

    // Positions 0 .. 512 are the first segment, x = 0 .. 0.5 included; 513 .. 1023 the second
    // from x = 0.5 again, so x = 1 is never reached.
    for (int k = 0; k <= 512; ++k)
        ASSERT_NEAR (curve[k], curveGain (points, 1, k / 512.0, 12.0), 2e-5 * curve[k]) << k;

    for (int k = 513; k < 1024; ++k)
        ASSERT_NEAR (curve[k], curveGain (points, 2, (k - 513) / 512.0, 12.0), 2e-5 * curve[k]) << k;

    // Position 512 is the first segment at t = 1 and position 513 is the second at t = 0, both at
    // the middle point's height, so the curve is continuous there.
    EXPECT_NEAR (curve[513], curve[512], 1e-6f);
    // Position 1023 is t = 510 / 512, not 1, so it falls measurably short of the last point's
    // gain.
    EXPECT_GT (std::abs (curve[1023] - curveGain (points, 2, 1.0, 12.0)), 1e-3);
}

// Points covering only x = 0.25 to 0.5, both at height 1, write positions 0 to 256 with 10^0.6 and
// leave the rest at their earlier value of 1.
TEST (StereoEngineCurve, PositionsNotReachedKeepTheirValues)
{
    DefaultEngine e;
    e.engine.prepare (44100.0f);
    e.setPoints ({ { 0.25f, 1.0f }, { 0.5f, 1.0f } });
    const float* curve = Access::eqCurve (e.engine);
    const float top = (float) std::pow (10.0, 12.0 * 0.5 / 10.0);

    // Position 0 holds the curve at the first point's x; the positions after the last point
    // keep the flat curve from before.
    for (int k = 0; k <= 256; ++k)
        ASSERT_NEAR (curve[k], top, 1e-5f) << k;

    for (int k = 257; k < 1024; ++k)
        ASSERT_EQ (curve[k], 1.0f) << k;

    // Fewer than two points change nothing.
    e.setPoints ({ { 0.0f, 0.0f } });
    EXPECT_NEAR (Access::eqCurve (e.engine)[0], top, 1e-5f);
    e.setPoints ({});
    EXPECT_NEAR (Access::eqCurve (e.engine)[0], top, 1e-5f);
}

// The number of curve positions follows the frame: 4096 after preparing at 96 kHz and 1024 after
// 44.1 kHz. This holds even when the last curve change had too few points to rebuild anything.
TEST (StereoEngineCurve, TablesFollowEveryPrepareWhateverThePointCount)
{
    DefaultEngine e;
    e.engine.prepare (96000.0f);
    e.setPoints ({ { 0.0f, 1.0f }, { 0.5f, 1.0f } });
    EXPECT_EQ (Access::curveBins (e.engine), 4096);

    // One point: the curve stays, but the warp table is rebuilt for the smaller frame, so every
    // position it holds lies inside the 1024-position curve.
    e.setPoints ({ { 0.5f, 0.5f } });
    e.engine.prepare (44100.0f);
    EXPECT_EQ (Access::curveBins (e.engine), 1024);
    const float* warp = Access::warpTable (e.engine);

    for (int b = 0; b < 1024; ++b)
        ASSERT_LE (warp[b], 1023.0f) << b;

    EXPECT_EQ (warp[1023], 1023.0f);
    // The value matches WarpTableAt44100, so the table does not depend on the earlier 96 kHz
    // prepare.
    EXPECT_NEAR (warp[100], 583.256f, 2e-3f);

}

// The first set leaves positions 513 to 1023 at 1, and the single point changes nothing. Growing
// to 4096 positions must then fill 1024 to 4095 with that last gain of 1, while keeping 10^0.6 at
// position 0.
TEST (StereoEngineCurve, PositionsALargerFrameAddsContinueTheLastGain)
{
    // Zeros there, as a plain resize would leave, would silence the top of the spectrum after
    // a rate change until the points reach those positions again.
    DefaultEngine e;
    e.engine.prepare (44100.0f);
    e.setPoints ({ { 0.0f, 1.0f }, { 0.5f, 1.0f } }); // positions 513 .. 1023 keep 0 dB
    e.setPoints ({ { 0.5f, 0.5f } });
    e.engine.prepare (96000.0f);

    EXPECT_EQ (Access::curveBins (e.engine), 4096);
    const float* curve = Access::eqCurve (e.engine);
    EXPECT_NEAR (curve[0], std::pow (10.0, 12.0 * 0.5 / 10.0), 1e-5);

    for (int k = 513; k < 4096; ++k)
        ASSERT_EQ (curve[k], 1.0f) << k;

    EXPECT_EQ (Access::warpTable (e.engine)[4095], 4095.0f);
}

// Height 1 up to x = 0.3 gives 10^0.6, about 3.981, and height 0.5 from x = 0.6 gives 1. The
// output is checked against the input one 4096-sample frame earlier, starting three frames in and
// sampling every 97 samples.
TEST (StereoEngineCurve, EqualiserShapesTheProcessedSpectrum)
{
    // A curve 12 dB up on the left half: a low sine comes out 12 dB louder, a high one as it went in.
    DefaultEngine e;
    e.engine.prepare (48000.0f);
    e.setPoints ({ { 0.0f, 1.0f }, { 0.3f, 1.0f }, { 0.6f, 0.5f }, { 0.8f, 0.5f }, { 1.0f, 0.5f } });

    for (const auto& [frequency, gain] : { std::pair { 150.0, 3.981 }, std::pair { 9000.0, 1.0 } })
    {
        // A fresh prepare per frequency clears the signal state; the curve is kept, as the tests
        // above show curve positions surviving prepare.
        e.engine.prepare (48000.0f);
        StereoSignal input (4096 * 6);

        for (size_t i = 0; i < input.size(); ++i)
            input.left[i] = input.right[i] = 0.1f * (float) std::sin (2.0 * 3.141592653589793 * frequency * (double) i / 48000.0);

        const auto output = process (e.engine, input);

        for (size_t i = 4096 * 3; i < output.size(); i += 97)
            ASSERT_NEAR (output.left[i], gain * input.left[i - 4096], 2e-3) << frequency << " at " << i;
    }
}

//==============================================================================
namespace
{
    // Prepares at 44.1 kHz with the given algorithm and width, and marks every bin steady (a count
    // of 5), so that no bin is spared as an onset.
    struct WidthFixture
    {
        explicit WidthFixture (int algorithm, float width)
        {
            e.engine.prepare (44100.0f);
            e.engine.algorithm = algorithm;
            e.engine.stereoWidth = width;
            std::fill (Access::steadyFrames (e.engine), Access::steadyFrames (e.engine) + 1024, 5);
        }

        // One bin's magnitudes after widening.
        std::pair<float, float> widen (int bin, float mL, float mR)
        {
            // Every other bin is 1 in both channels, so only the bin under test has a left-right
            // difference.
            std::vector<float> left (1024, 1.0f), right (1024, 1.0f);
            left[(size_t) bin] = mL;
            right[(size_t) bin] = mR;
            Access::applyWidth (e.engine, left.data(), right.data());
            return { left[(size_t) bin], right[(size_t) bin] };
        }

        DefaultEngine e;
    };

    // The quieter magnitude over the louder one. A silent channel gives 0, and equal magnitudes
    // are clamped to 0.99999899 so the result stays below 1.
    double limitedBalance (double mL, double mR)
    {
        const double r = mL > mR ? mR / mL : mL / mR;
        return std::clamp (r, 0.0, 0.99999899);
    }
} // namespace

// Both channels of a bin are multiplied by g = 1 + (w - 1) * 3.75 * sin(pi/2 * (1 - r)), where r
// is the limited balance.
TEST (StereoEngineWidth, Algorithm0RaisesBothWhereTheyDiffer)
{
    const double halfPi = 1.5707963267948966;

    for (float width : { 1.25f, 1.5f, 2.0f })
    {
        WidthFixture f (0, width);

        for (const auto& [mL, mR] : { std::pair { 1.0f, 0.0f }, std::pair { 0.0f, 2.0f }, std::pair { 1.0f, 0.5f }, std::pair { 0.2f, 0.9f }, std::pair { 0.7f, 0.7f } })
        {
            const double g = 1.0 + (width - 1.0) * 3.75 * std::sin (halfPi - halfPi * limitedBalance (mL, mR));
            const auto [l, r] = f.widen (300, mL, mR);
            EXPECT_NEAR (l, mL * g, 2e-6 * g) << width << " " << mL << " " << mR;
            EXPECT_NEAR (r, mR * g, 2e-6 * g) << width << " " << mL << " " << mR;
        }
    }

    // A silent channel at width 2 gives 4.75; equal magnitudes practically 1.
    WidthFixture f (0, 2.0f);
    // A silent right channel gives r = 0 and sin = 1, so g = 1 + 1 * 3.75 = 4.75. With equal
    // magnitudes, g exceeds 1 only by about 6e-6.
    EXPECT_NEAR (f.widen (10, 1.0f, 0.0f).first, 4.75f, 1e-5f);
    EXPECT_NEAR (f.widen (10, 0.5f, 0.5f).first, 0.5f, 1e-5f);
}

// g = 1 + 2 (w - 1) sin(pi (1 - r)): the louder channel is multiplied by g and the quieter one
// divided by it.
TEST (StereoEngineWidth, Algorithm1RaisesTheLouderAndLowersTheQuieter)
{
    const double pi = 3.141592653589793;

    for (float width : { 1.5f, 2.0f })
    {
        WidthFixture f (1, width);

        for (const auto& [mL, mR] : { std::pair { 2.0f, 1.0f }, std::pair { 1.0f, 2.0f }, std::pair { 1.0f, 0.1f }, std::pair { 0.3f, 0.9f } })
        {
            const double g = 1.0 + 2.0 * (width - 1.0) * std::sin (pi - pi * limitedBalance (mL, mR));
            const auto [l, r] = f.widen (77, mL, mR);
            const double expectedL = mL > mR ? mL * g : mL / g;
            const double expectedR = mL > mR ? mR / g : mR * g;
            EXPECT_NEAR (l, expectedL, 2e-6 * std::max (1.0, expectedL)) << width << " " << mL << " " << mR;
            EXPECT_NEAR (r, expectedR, 2e-6 * std::max (1.0, expectedR)) << width << " " << mL << " " << mR;
        }
    }

    // Half as loud is the widest: g = 3 at width 2. Equal magnitudes stay.
    WidthFixture f (1, 2.0f);
    // 2 against 1 gives r = 0.5, so sin(pi/2) = 1 and g = 3 at width 2. The result is 6 and 1/3.
    const auto [l, r] = f.widen (40, 2.0f, 1.0f);
    EXPECT_NEAR (l, 6.0f, 1e-5f);
    EXPECT_NEAR (r, 1.0f / 3.0f, 1e-6f);
    // Equal magnitudes must come back exactly unchanged, not merely close.
    EXPECT_EQ (f.widen (40, 0.8f, 0.8f), std::make_pair (0.8f, 0.8f));
}

// The gain ramps in with a smoothstep over bins 8 to 32. Each bin raises one channel by g and
// lowers the other by 1/g, in stripes set by bit 16 of the bin number, with bit 2 also used below
// bin 32.
TEST (StereoEngineWidth, Algorithm3SplitsTheSpectrumIntoStripes)
{
    const float width = 1.8f;
    WidthFixture f (3, width);
    std::vector<float> left (1024, 1.0f), right (1024, 1.0f);
    Access::applyWidth (f.e.engine, left.data(), right.data());

    for (int b = 0; b < 1024; ++b)
    {
        const double d = std::clamp ((b - 8) / 24.0, 0.0, 1.0);
        const double g = 1.0 + (width - 1.0) * d * d * (3.0 - 2.0 * d);
        // For example, bin 48 has bit 16 set, so the left channel is raised. Bin 32 has neither
        // condition, so the right channel is raised; both reach g = 1.8.
        const bool leftRaised = (b & 16) != 0 || (b < 32 && (b & 2) != 0);
        ASSERT_NEAR (left[(size_t) b], leftRaised ? g : 1.0 / g, 2e-5) << b;
        ASSERT_NEAR (right[(size_t) b], leftRaised ? 1.0 / g : g, 2e-5) << b;
    }

    // At bins 0 to 8 the ramp d is 0, so g is exactly 1 and both channels must be untouched.
    for (int b = 0; b <= 8; ++b)
        EXPECT_TRUE (left[(size_t) b] == 1.0f && right[(size_t) b] == 1.0f) << b;

    EXPECT_GT (right[32], 1.79f);
    EXPECT_GT (left[48], 1.79f);
    EXPECT_GT (right[64], 1.79f);
}

TEST (StereoEngineWidth, LeavesOnsetsAndNarrowSettingsAlone)
{
    // Onset bins keep their magnitudes.
    {
        WidthFixture f (0, 2.0f);
        // A steady count of 0 marks bin 300 as an onset, so it keeps its magnitudes while its
        // neighbour 301 is widened.
        Access::steadyFrames (f.e.engine)[300] = 0;
        EXPECT_EQ (f.widen (300, 1.0f, 0.2f), std::make_pair (1.0f, 0.2f));
        EXPECT_NE (f.widen (301, 1.0f, 0.2f), std::make_pair (1.0f, 0.2f));
    }

    // Width up to 1, algorithm 2 and unknown algorithms change nothing.
    for (const auto& [algorithm, width] : { std::pair { 0, 1.0f }, std::pair { 1, 0.5f }, std::pair { 3, 1.0f }, std::pair { 2, 2.0f }, std::pair { 7, 2.0f } })
    {
        WidthFixture f (algorithm, width);
        EXPECT_EQ (f.widen (300, 1.0f, 0.2f), std::make_pair (1.0f, 0.2f)) << algorithm << " " << width;
    }
}

//==============================================================================
namespace
{
    // A frame's spectrum for one channel, as its magnitudes and unit spectrum, and what synthesis
    // must make of them: value(b) * unit * synthesisScale in both components of every bin.
    struct SynthesisFixture
    {
        // Seed 7 makes the data repeatable: magnitudes between 0.1 and 2, a random phase per bin
        // as cosine in the first half and sine in the second, and every third bin marked as an
        // onset.
        SynthesisFixture()
        {
            e.engine.prepare (44100.0f);
            std::mt19937 random (7);
            std::uniform_real_distribution<float> value (0.1f, 2.0f), angle (0.0f, 6.2831853f);

            for (int b = 0; b < bins; ++b)
            {
                magnitudes[(size_t) b] = value (random);
                const float a = angle (random);
                unit[(size_t) b] = std::cos (a);
                unit[(size_t) (bins + b)] = std::sin (a);
                Access::steadyFrames (e.engine)[b] = (b % 3 == 0) ? 0 : 4;
            }
        }

        // The synthesised spectrum: the inverse transform undone by a forward one.
        std::vector<float> synthesise()
        {
            std::vector<float> spectrum (2049, 0.0f);

            for (int b = 0; b < bins; ++b)
            {
                spectrum[(size_t) b] = unit[(size_t) b] * magnitudes[(size_t) b];
                spectrum[(size_t) (bins + b)] = unit[(size_t) (bins + b)] * magnitudes[(size_t) b];
            }

            // The magnitudes are passed as both channel arguments. Then the forward transform is
            // applied, which gains 2048 after the engine's inverse, and the loop below divides
            // that out.
            Access::synthesiseChannel (e.engine, spectrum.data(), magnitudes.data(), magnitudes.data());
            Access::transform (e.engine).forward (spectrum.data());

            for (auto& x : spectrum)
                x /= 2048.0f;

            return spectrum;
        }

        // The bin's value in double: equaliser (when on), onset punch and sizzle; the output gain
        // comes after the meters.
        double expectedValue (int b, bool on)
        {
            double m = magnitudes[(size_t) b];

            if (on)
            {
                // The bin's warp position h, for example 583.256 for bin 100, picks a point 0.256
                // of the way from curve[583] to curve[584]; the upper neighbour is clamped at the
                // last position.
                const double h = Access::warpTable (e.engine)[b];
                const int hi = (int) h;
                const double e0 = Access::eqCurve (e.engine)[hi], e1 = Access::eqCurve (e.engine)[std::min (hi + 1, bins - 1)];
                m *= e0 + (e1 - e0) * (h - hi);
            }

            // Both amounts are measured from 1, so an amount of 1 leaves a bin alone. When faded
            // out, both offsets are 0.
            const double pk = on ? e.engine.punchAmount.load() - 1.0 : 0.0;
            const double sz = on ? e.engine.sizzleAmount.load() - 1.0 : 0.0;
            // Steady bins get 1. Onsets get (punch weight * pk + 1) * (sizzle weight * sz + 1):
            // with punch -1, pk = -2, so a weight-1 bin gives -1 and a weight-0.5 bin gives 0.
            const double t = Access::steadyFrames (e.engine)[b] != 0
                                 ? 1.0
                                 : (Access::punchWeights (e.engine)[b] * pk + 1.0) * (Access::sizzleWeights (e.engine)[b] * sz + 1.0);
            return t * m;
        }

        DefaultEngine e;
        const int bins = 1024;
        std::vector<float> magnitudes = std::vector<float> (1024), unit = std::vector<float> (2048);
    };
} // namespace

TEST (StereoEngineSynthesis, AppliesEqualiserOnsetGainsAndOutputGain)
{
    struct Case
    {
        const char* name;
        float punch, sizzle, gain;
        bool fadedOut;
    };

    // 0.99999988f is the largest float below 1, so pk in the defaults case is a tiny negative
    // number.
    const Case cases[] = {
        { "defaults", 0.99999988f, 1.0f, 1.0f, false },
        { "punch off inverts the weight-1 onsets", -1.0f, 1.0f, 1.0f, false },
        { "strong punch and sizzle with gain", 6.0f, 20.0f, 2.5f, false },
        { "faded out: none of them", 6.0f, 20.0f, 2.5f, true },
    };

    for (const auto& c : cases)
    {
        SynthesisFixture f;
        f.e.setPoints ({ { 0.0f, 0.8f }, { 0.4f, 0.1f }, { 1.0f, 0.6f } });
        f.e.engine.punchAmount = c.punch;
        f.e.engine.sizzleAmount = c.sizzle;
        f.e.engine.outputGain = c.gain;

        if (c.fadedOut)
        {
            f.e.engine.setActive (false);

            // Ten thousand silent samples let the fade reach 0. Processing them also rewrote the
            // steady counts, which is why they are set back below.
            for (int i = 0; i < 10000; ++i)
            {
                float l, r;
                f.e.engine.processSample (0.0f, 0.0f, &l, &r);
            }

            ASSERT_EQ (Access::activeLevel (f.e.engine), 0.0f);

            for (int b = 0; b < f.bins; ++b)
                Access::steadyFrames (f.e.engine)[b] = (b % 3 == 0) ? 0 : 4;
        }

        const auto spectrum = f.synthesise();
        // The expected synthesis scale for this 2048-sample frame, 1 / 4096.
        const double scale = 1.0 / 4096.0;
        double punchSum = 0.0, sizzleSum = 0.0;

        // Bin 0 is not compared component by component but is still added to the punch sum below.
        for (int b = 1; b < f.bins; ++b)
        {
            const double value = f.expectedValue (b, ! c.fadedOut);
            const double gained = value * (c.fadedOut ? 1.0 : c.gain);
            // A relative tolerance plus a small absolute floor, for bins whose expected value is
            // near zero.
            const double tolerance = 1e-5 * std::max (1.0, std::abs (gained)) * scale + 2e-9;
            ASSERT_NEAR (spectrum[(size_t) b], f.unit[(size_t) b] * gained * scale, tolerance) << c.name << " bin " << b;
            ASSERT_NEAR (spectrum[(size_t) (f.bins + b)], f.unit[(size_t) (f.bins + b)] * gained * scale, tolerance) << c.name << " bin " << b;

            // Meters use the value before output gain: punch sums bins 0 to 10 divided by 2048,
            // and sizzle sums bins 511 to 695 divided by 0.3 * 2048.
            if (b < 11)
                punchSum += value;
            else if (b > 510 && b < 696)
                sizzleSum += value;
        }

        punchSum += f.expectedValue (0, ! c.fadedOut);
        EXPECT_NEAR (f.e.engine.punchLevel.load(), punchSum / 2048.0, 1e-5 * std::abs (punchSum)) << c.name;
        EXPECT_NEAR (f.e.engine.sizzleLevel.load(), sizzleSum / (0.3 * 2048.0), 1e-5 * std::abs (sizzleSum)) << c.name;
    }
}

TEST (StereoEngineSynthesis, PunchAtZeroInvertsAndRemovesOnsets)
{
    // Bin 2 has punch weight 1, bin 1 weight 0.5 (44.1 kHz): inverted and removed.
    SynthesisFixture f;
    f.e.engine.punchAmount = -1.0f;

    // Bins 0 to 3 become onsets, so the punch weights at bins 1 and 2 take effect.
    for (int b = 0; b < 4; ++b)
        Access::steadyFrames (f.e.engine)[b] = 0;

    const auto spectrum = f.synthesise();
    const float scale = 1.0f / 4096.0f;
    // Index 1026 is the second-half component of bin 2 (1024 + 2); both of its components must be
    // negated.
    EXPECT_NEAR (spectrum[2], -f.unit[2] * f.magnitudes[2] * scale, 1e-8f);
    EXPECT_NEAR (spectrum[1026], -f.unit[1026] * f.magnitudes[2] * scale, 1e-8f);
    EXPECT_NEAR (spectrum[1], 0.0f, 1e-8f);
    EXPECT_NEAR (spectrum[1025], 0.0f, 1e-8f);
}

//==============================================================================
namespace
{
    // Display point i read from a spectrum in double: the processed spectrum's components
    // squared, weighted between the two nearest bins (the lower bin twice from bin 511 on).
    std::vector<double> referenceDisplay (const std::vector<std::vector<double>>& spectra, double binWidth, int bins)
    {
        std::vector<double> display (512, 0.0);

        for (int i = 0; i < 512; ++i)
        {
            // x = (i / 512)^4 is computed in float as the engine does, mapped to 40 + 20000 x Hz,
            // and divided by the bin width to give a fractional bin p. For example, point 256
            // gives 1290 Hz, which at 44.1 kHz is p = 59.91: j = 59, u = 0.91.
            float x = (float) i * (1.0f / 512.0f);
            x = x * x;
            x = x * x;
            const double p = (double) ((x * 20000.0f + 40.0f) * (1.0f / (float) binWidth));
            const int j = (int) p;

            // Points beyond the last bin stay 0.
            if (j >= bins)
                continue;

            const double u = p - j;

            for (const auto& s : spectra)
            {
                const double a = (1 - u) * s[(size_t) j], b = (1 - u) * s[(size_t) (bins + j)];
                const double c = j > 510 ? a : u * s[(size_t) j + 1], e = j > 510 ? b : u * s[(size_t) (bins + j + 1)];
                // Both channels' weighted components are squared and summed into the same point.
                display[(size_t) i] += a * a + b * b + c * c + e * e;
            }
        }

        return display;
    }

    // Direct Hartley transform of a windowed frame in double, in the engine's spectrum layout.
    std::vector<double> directSpectrum (const std::vector<double>& frame)
    {
        const auto n = frame.size();
        std::vector<double> h (n, 0.0);
        const double step = 2.0 * 3.141592653589793 / (double) n;

        // A direct O(n^2) Hartley sum with kernel cos + sin. Reducing i * k modulo n keeps each
        // angle below 2 pi.
        for (size_t k = 0; k < n; ++k)
        {
            double sum = 0.0;

            for (size_t i = 0; i < n; ++i)
            {
                const double angle = step * (double) ((i * k) % n);
                sum += frame[i] * (std::cos (angle) + std::sin (angle));
            }

            h[k] = sum;
        }

        // DC goes at 0, the Nyquist term at n / 2, bin b at b, and the mirrored term h[n - b] at n
        // / 2 + b.
        std::vector<double> layout (n);
        layout[0] = h[0];
        layout[n / 2] = h[n / 2];

        for (size_t b = 1; b < n / 2; ++b)
        {
            layout[b] = h[b];
            layout[n / 2 + b] = h[n - b];
        }

        return layout;
    }
} // namespace

// Both rates use a 2048-sample frame. The last frame is rebuilt from the input, windowed,
// transformed in double and scaled by 1 / 4096, then run through the reference display.
TEST (StereoEngineDisplay, MatchesTheProcessedSpectrumOfTheLastFrame)
{
    // At the defaults the processed spectrum is the frame's own, scaled by synthesisScale.
    for (float rate : { 32000.0f, 44100.0f })
    {
        DefaultEngine e;
        e.engine.prepare (rate);
        const auto input = noise (2048 * 3, 51, 0.3f);
        process (e.engine, input); // 12 frames; the last one at the last sample

        std::vector<std::vector<double>> spectra;
        const float* window = Access::window (e.engine);

        for (const auto* channel : { &input.left, &input.right })
        {
            const float offset = channel == &input.left ? 1.0e-12f : -1.0e-12f;
            std::vector<double> frame (2048);

            // The rebuilt frame covers input indices size - 1 - 2048 up to size - 2.
            for (size_t k = 0; k < 2048; ++k)
                frame[k] = window[k] * (double) ((*channel)[input.size() - 1 - 2048 + k] + offset);

            auto spectrum = directSpectrum (frame);

            for (auto& x : spectrum)
                x *= 1.0 / 4096.0;

            spectra.push_back (std::move (spectrum));
        }

        const auto expected = referenceDisplay (spectra, Access::binWidth (e.engine), 1024);
        std::array<float, 512> shown {};
        ASSERT_TRUE (e.engine.copyLatestDisplaySpectrum (shown));

        const double largest = *std::max_element (expected.begin(), expected.end());

        // The relative tolerance is widened by a millionth of the largest point for points near
        // zero.
        for (int i = 0; i < 512; ++i)
            ASSERT_NEAR (shown[(size_t) i], expected[(size_t) i], 1e-4 * expected[(size_t) i] + 1e-6 * largest) << rate << " point " << i;

        if (rate == 32000.0f)
        {
            // At 32 kHz, point 511 is at about 19884 Hz, which is p = 1272.6 with 15.625 Hz bins.
            // That is past bin 1024, so it is skipped and must be 0.
            EXPECT_EQ (shown[511], 0.0f) << "points from 16 kHz up add nothing";
        }
    }
}

TEST (StereoEngineDisplay, SineShowsAtItsDisplayPoint)
{
    for (const auto& [rate, point] : { std::pair { 48000.0f, 300 }, std::pair { 44100.0f, 200 }, std::pair { 96000.0f, 420 } })
    {
        DefaultEngine e;
        e.engine.prepare (rate);
        const double x = point / 512.0;
        // The inverse of the display mapping. At 48 kHz, point 300 gives x^4 = 0.1179, which is 40
        // + 2357 = 2397 Hz.
        const double frequency = 40.0 + 20000.0 * x * x * x * x;
        const int n = e.engine.frameSize;
        StereoSignal input ((size_t) n * 3);

        for (size_t i = 0; i < input.size(); ++i)
            input.left[i] = input.right[i] = 0.5f * (float) std::sin (2.0 * 3.141592653589793 * frequency * (double) i / rate);

        process (e.engine, input);
        std::array<float, 512> shown {};
        ASSERT_TRUE (e.engine.copyLatestDisplaySpectrum (shown));

        const auto peak = std::max_element (shown.begin(), shown.end()) - shown.begin();
        // The peak must fall within one point of the target, and every point more than 12 away
        // must be below a thousandth of the peak.
        EXPECT_NEAR ((double) peak, (double) point, 1.0) << rate;

        for (int i = 0; i < 512; ++i)
        {
            if (std::abs (i - point) > 12)
            {
                ASSERT_LT (shown[(size_t) i], 1e-3f * shown[(size_t) peak]) << rate << " point " << i;
            }
        }
    }
}

TEST (StereoEngineDisplay, IndexRotatesOncePerFrame)
{
    DefaultEngine e;
    e.engine.prepare (44100.0f);
    EXPECT_EQ (e.engine.displayIndex.load(), 0);
    const auto input = noise (512 * 9, 61);
    float l, r;

    for (size_t i = 0; i < input.size(); ++i)
    {
        e.engine.processSample (input.left[i], input.right[i], &l, &r);
        // At 44.1 kHz the index advances once every 512 samples and wraps after 4. Sample 511
        // completes the first step, making (512 / 512) % 4 = 1.
        EXPECT_EQ (e.engine.displayIndex.load(), (int) ((i + 1) / 512) % 4) << i;
    }

    // The copy is the spectrum completed last.
    StereoEngine::DisplaySpectrum shown {};
    ASSERT_TRUE (e.engine.copyLatestDisplaySpectrum (shown));
    const auto latest = Access::lastFramePoints (e.engine);
    EXPECT_EQ (shown, latest);
    EXPECT_GT (latest[100], 0.0f);

    // After a prepare the index starts at 0 and readers still take the spectrum completed last.
    e.engine.prepare (44100.0f);
    EXPECT_EQ (e.engine.displayIndex.load(), 0);
    shown = {};
    ASSERT_TRUE (e.engine.copyLatestDisplaySpectrum (shown));
    EXPECT_EQ (shown, latest);
}

// Every instruction set's loops give the same bits, and so does every way of cutting the signal
// into blocks: a render is the same on every machine and in every host.

#include "EngineTestSupport.h"
#include "StereoEngineTestAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace EngineTest;
using Access = StereoEngineTestAccess;

namespace
{
    // One engine configuration that render applies before processing: rate goes to prepare,
    // algorithm and the five floats go to the engine's parameters of the same role, and
    // fadeOutAndIn makes render toggle setActive while it runs.
    struct Setting
    {
        const char* name;
        float rate;
        int algorithm;
        float width, punch, sizzle, gain, shape;
        bool fadeOutAndIn;
    };

    // Everything the frames and the sample stage can do: each widening algorithm, narrowing,
    // onset gains, the shaper's three curves while the shape value moves, a fade out and in.
    const Setting settings[] = {
        { "defaults", 44100.0f, 0, 1.0f, 0.99999988f, 1.0f, 1.0f, 0.0f, false },
        { "Karvelo widening, punch and sizzle", 48000.0f, 0, 1.8f, 4.0f, 12.0f, 1.5f, 0.3f, false },
        { "Panning widening, shaped", 96000.0f, 1, 2.0f, -1.0f, 25.0f, 0.7f, 1.2f, false },
        { "Karvelo 1 widening, fading", 44100.0f, 2, 1.7f, 1.0f, 1.0f, 2.0f, 2.0f, true },
        { "Mono Split widening", 48000.0f, 3, 1.6f, 2.0f, 3.0f, 1.0f, 0.7f, false },
        { "narrowed and fading", 44100.0f, 1, 0.3f, 0.5f, 5.0f, 3.5f, 1.9f, true },
    };

    // Everything a render produces that the test compares byte for byte.
    struct Render
    {
        // meters gains two entries per processed block, punchLevel then sizzleLevel, so its length
        // depends on the block pattern; renders are compared on it only when their patterns match.
        std::vector<float> left, right, meters;
        StereoEngine::DisplaySpectrum display {};
    };

    // Builds an engine with a fixed four-point curve, prepares it at the setting's rate, selects
    // the kernel, then feeds one noise signal in place through process, in blocks whose sizes
    // repeat blockPattern in turn.
    Render render (const Setting& s, SimdKernel kernel, const std::vector<int>& blockPattern)
    {
        DefaultEngine e;
        e.setPoints ({ { 0.0f, 0.3f }, { 0.2f, 0.9f }, { 0.55f, 0.2f }, { 1.0f, 0.6f } });
        e.engine.prepare (s.rate);
        Access::useKernel (e.engine, kernel);
        e.engine.algorithm = s.algorithm;
        e.engine.stereoWidth = s.width;
        e.engine.punchAmount = s.punch;
        e.engine.sizzleAmount = s.sizzle;
        e.engine.outputGain = s.gain;
        e.engine.shapeTarget = s.shape;

        // The input is frame * 5 + 77 samples, so it is not a whole number of frames: at 44.1 kHz
        // with a 2048-sample frame that is 10317 samples, and the last frame is left part-filled.
        const auto frame = (size_t) e.engine.frameSize;
        const auto input = noise (frame * 5 + 77, 19, 0.8f);
        Render r;
        r.left.resize (input.size());
        r.right.resize (input.size());

        // The fade switches off and on every 3001 samples; a block ends there in every pattern.
        constexpr size_t switchEvery = 3001;
        size_t at = 0;

        for (size_t block = 0; at < input.size(); ++block)
        {
            // The next size from the pattern, wrapping with the modulo, cut to what is left: with
            // pattern { 7, 333, 1, 2048, 100, 9000 }, the seventh block is 7 samples again.
            auto count = std::min ((size_t) blockPattern[block % blockPattern.size()], input.size() - at);

            if (s.fadeOutAndIn)
            {
                // Toggling happens only at a switch point after the start: at 3001 the index is 1,
                // which is odd, so the engine fades out; at 6002 the index is 2, so it fades back
                // in.
                if (at > 0 && at % switchEvery == 0)
                    e.engine.setActive ((at / switchEvery) % 2 == 0);

                // The block is shortened so that it stops at the next switch point: at at = 3000 a
                // 512-sample block becomes 1 sample. This way setActive lands on the same sample
                // whatever the pattern.
                count = std::min (count, switchEvery - at % switchEvery);
            }

            // In place, as hosts hand the processor its buffers.
            std::copy_n (input.left.data() + at, count, r.left.data() + at);
            std::copy_n (input.right.data() + at, count, r.right.data() + at);
            // The same pointers are passed as input and output.
            e.engine.process (r.left.data() + at, r.right.data() + at, r.left.data() + at, r.right.data() + at, (int) count);
            // Meters are read once per block, after the block, so they show the state at each
            // block's end.
            r.meters.push_back (e.engine.punchLevel.load());
            r.meters.push_back (e.engine.sizzleLevel.load());
            at += count;
        }

        // The display is copied once, after the whole signal, so it holds the spectrum of the last
        // frame completed.
        e.engine.copyLatestDisplaySpectrum (r.display);
        return r;
    }

    // Byte comparison, so a NaN equals an identical NaN, while +0 and -0 count as different;
    // vectors of different lengths never match.
    bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
    {
        return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
    }
} // namespace

// The scalar kernel with 512-sample blocks is the reference for every setting. Each other
// available kernel must match it on outputs, display and meters, and the best kernel must match it
// on outputs and display for every other block pattern.
TEST (StereoEngineKernels, EveryKernelAndEveryBlockSizeGivesTheSameBits)
{
    const std::vector<int> oneBlockSize { 512 };
    // Single-sample blocks, blocks of one frame or larger, and an irregular mix.
    const std::vector<std::vector<int>> otherPatterns { { 1 }, { 64 }, { 4096 }, { 7, 333, 1, 2048, 100, 9000 } };

    for (const auto& s : settings)
    {
        SCOPED_TRACE (s.name);
        const auto reference = render (s, SimdKernel::scalar, oneBlockSize);

        for (auto kernel : { SimdKernel::vector4, SimdKernel::vector8 })
        {
            // Kernels this machine cannot run are skipped rather than failed.
            if (! isSimdKernelAvailable (kernel))
                continue;

            const auto other = render (s, kernel, oneBlockSize);
            EXPECT_TRUE (sameBits (other.left, reference.left) && sameBits (other.right, reference.right)) << simdKernelName (kernel);
            EXPECT_EQ (std::memcmp (other.display.data(), reference.display.data(), sizeof (other.display)), 0) << simdKernelName (kernel);
            EXPECT_TRUE (sameBits (other.meters, reference.meters)) << simdKernelName (kernel);
        }

        for (const auto& pattern : otherPatterns)
        {
            // Meters are left out here because a different pattern gives a different number of
            // readings.
            const auto other = render (s, bestSimdKernel(), pattern);
            EXPECT_TRUE (sameBits (other.left, reference.left) && sameBits (other.right, reference.right)) << "blocks from " << pattern.front();
            EXPECT_EQ (std::memcmp (other.display.data(), reference.display.data(), sizeof (other.display)), 0) << "blocks from " << pattern.front();
        }
    }
}

// Every kernel must clamp each sample into [-1, 1] identically and report the peak, including for
// non-finite input.
TEST (StereoEngineKernels, LimitingToFullScaleIsTheSameOnEveryKernel)
{
    std::vector<float> samples;

    // Values run from -1.3 to 16 * 0.17 - 1.3 = 1.42 in steps of 0.17, so some samples lie beyond
    // each rail.
    for (int i = 0; i < 203; ++i)
        samples.push_back ((float) (i % 17) * 0.17f - 1.3f);

    // NaN at 5, negative infinity at 100 and exactly -1 at 150 test the edges of the clamp.
    samples[5] = std::nanf ("");
    samples[100] = -std::numeric_limits<float>::infinity();
    samples[150] = -1.0f;

    for (auto kernel : { SimdKernel::scalar, SimdKernel::vector4, SimdKernel::vector8 })
    {
        if (! isSimdKernelAvailable (kernel))
            continue;

        DefaultEngine e;
        Access::useKernel (e.engine, kernel);
        auto limited = samples;
        const float peak = e.engine.limitToFullScale (limited.data(), (int) limited.size(), 0.25f);

        for (size_t i = 0; i < samples.size(); ++i)
        {
            // Both comparisons are false for NaN, so NaN is expected to become +1. -inf becomes
            // -1, and -1 itself is kept.
            const float expected = samples[i] < -1.0f ? -1.0f : (samples[i] < 1.0f ? samples[i] : 1.0f);
            ASSERT_EQ (limited[i], expected) << simdKernelName (kernel) << " sample " << i;
        }

        EXPECT_EQ (peak, 1.0f) << simdKernelName (kernel);
        // Samples 7 and 8 are 7 * 0.17 - 1.3 = -0.11 and 0.06, both below 0.25 in magnitude, so
        // the call returns the peak it was given.
        EXPECT_EQ (e.engine.limitToFullScale (limited.data() + 7, 2, 0.25f), 0.25f) << "none above the peak given";
    }
}

// With KARVELO_ENGINE_NO_SIMD defined, only the scalar kernel may be reported or available.
// Otherwise, whichever kernel is reported as best must be available.
TEST (StereoEngineKernels, ThePortableBuildHasOnlyThePortableLoops)
{
#if defined(KARVELO_ENGINE_NO_SIMD)
    EXPECT_EQ (bestSimdKernel(), SimdKernel::scalar);
    EXPECT_FALSE (isSimdKernelAvailable (SimdKernel::vector4));
    EXPECT_FALSE (isSimdKernelAvailable (SimdKernel::vector8));
#else
    EXPECT_TRUE (isSimdKernelAvailable (bestSimdKernel()));
#endif
}

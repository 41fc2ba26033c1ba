/*
 * Checks HartleyTransform against double-precision references, for every power-of-two size from 4
 * to 32768 and every SIMD kernel the machine offers. directHartley evaluates the definition
 * directly, and hartleyByFourier derives the same result from a radix-2 FFT. referenceHartley
 * chooses between the two by size, and relativeError scores a result against the reference's peak.
 * The tests cover the table sizes, exact agreement of the vector kernels with the scalar one,
 * known transforms of an impulse, a constant and pure tones, the reordered layout of forward, the
 * round trip, and writes outside the frame at any alignment.
 */
#include "engine/HartleyTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

using Kernel = HartleyTransform::Kernel;

// A kernel is kept only if isSimdKernelAvailable accepts it at run time, so the scalar kernel
// serves as the baseline on any machine.
std::vector<Kernel> availableKernels()
{
    std::vector<Kernel> kernels;

    for (auto kernel : { Kernel::scalar, Kernel::vector4, Kernel::vector8 })
        if (isSimdKernelAvailable (kernel))
            kernels.push_back (kernel);

    return kernels;
}

// The unscaled discrete Hartley transform straight from its definition, in double precision.
std::vector<double> directHartley (const std::vector<float>& x)
{
    const size_t n = x.size();
    std::vector<double> cas (n);

    // One period of cas(t) = cos t + sin t is sampled at n points, so the k-th output only has to
    // index this table.
    for (size_t i = 0; i < n; ++i)
        cas[i] = std::cos (twoPi * (double) i / (double) n) + std::sin (twoPi * (double) i / (double) n);

    std::vector<double> h (n, 0.0);

    for (size_t k = 0; k < n; ++k)
    {
        double sum = 0.0;

        for (size_t j = 0; j < n; ++j)
            sum += (double) x[j] * cas[(j * k) & (n - 1)];

        h[k] = sum;
    }

    return h;
}

// A plain radix-2 complex FFT in double precision, for the sizes where the direct transform is too slow
// (sanitizer builds run unoptimised): H[k] = Re F[k] - Im F[k] with F[k] = sum of x[n] e^(-2 pi i n k / N).
std::vector<double> hartleyByFourier (const std::vector<float>& x)
{
    using Complex = std::complex<double>;
    const size_t n = x.size();
    std::vector<Complex> f (n);

    // Bit-reversal permutation. For n = 8, i = 1 (001) lands at 4 (100) and i = 6 (110) lands at 3
    // (011).
    for (size_t i = 0; i < n; ++i)
    {
        size_t reversed = 0;

        for (size_t bit = 1, mirror = n / 2; bit < n; bit *= 2, mirror /= 2)
            if ((i & bit) != 0)
                reversed |= mirror;

        f[reversed] = x[i];
    }

    // Only the n / 2 roots for the full size are tabulated. A stage of a given length reads every
    // (n / length)-th root, so length 2 uses only roots[0].
    std::vector<Complex> roots (n / 2);

    for (size_t k = 0; k < n / 2; ++k)
        roots[k] = std::polar (1.0, -twoPi * (double) k / (double) n);

    for (size_t length = 2; length <= n; length *= 2)
        for (size_t start = 0; start < n; start += length)
            for (size_t k = 0; k < length / 2; ++k)
            {
                const Complex even = f[start + k], odd = f[start + k + length / 2] * roots[k * (n / length)];
                f[start + k] = even + odd;
                f[start + k + length / 2] = even - odd;
            }

    std::vector<double> h (n);

    for (size_t k = 0; k < n; ++k)
        h[k] = f[k].real() - f[k].imag();

    return h;
}

std::vector<double> referenceHartley (const std::vector<float>& x)
{
    // Sizes up to 8192 take the direct n-squared sum, while 16384 and 32768 go through the FFT.
    return x.size() <= 8192 ? directHartley (x) : hartleyByFourier (x);
}

// The largest deviation from the reference, relative to the reference's largest magnitude.
template <typename Value>
double relativeError (const Value* actual, const std::vector<double>& expected)
{
    // The error is relative to the reference's largest magnitude rather than to each bin, so small
    // bins are not held to a relative bound of their own.
    double largest = 0.0, error = 0.0;

    for (size_t i = 0; i < expected.size(); ++i)
    {
        largest = std::max (largest, std::abs (expected[i]));
        error = std::max (error, std::abs ((double) actual[i] - expected[i]));
    }

    // A reference that is all zeros falls back to the absolute error.
    return largest > 0.0 ? error / largest : error;
}

std::vector<float> randomFrame (int n, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
    std::vector<float> x ((size_t) n);

    for (auto& value : x)
        value = distribution (generator);

    return x;
}

// This returns the smallest e with 2^e >= n, which is the exact log2 for the powers of two used
// here.
int log2Of (int n)
{
    int e = 0;

    while ((1 << e) < n)
        ++e;

    return e;
}

const std::vector<int> allSizes { 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768 };

} // namespace

//==============================================================================
TEST (HartleyTransform, TablesHoldOnePairPerSwapAndOneEntryPerTwiddledButterfly)
{
    // The expected counts for each size are listed, along with a formula for the swaps that is
    // checked in its own right.
    struct Case
    {
        int n, swaps, entries;
    };

    // Swaps: (N - 2^ceil(log2(N) / 2)) / 2. Entries: kx - 1 for every pass after the first.
    const Case cases[] = {
        { 4, 1, 0 },
        { 8, 2, 0 },
        { 16, 6, 1 },
        { 32, 12, 3 },
        { 64, 28, 8 },
        { 128, 56, 18 },
        { 256, 120, 39 },
        { 512, 240, 81 },
        { 1024, 496, 166 },
        { 2048, 992, 336 },
        { 4096, 2016, 677 },
        { 8192, 4032, 1359 },
        { 16384, 8128, 2724 },
        { 32768, 16256, 5454 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.n);
        const HartleyTransform transform (c.n);
        EXPECT_EQ (transform.getSize(), c.n);
        EXPECT_EQ (transform.getSwapCount(), c.swaps);
        EXPECT_EQ (transform.getTwiddleEntryCount(), c.entries);
        // Worked example: for n = 32, log2 is 5, (5 + 1) / 2 = 3, 2^3 = 8, and (32 - 8) / 2 = 12
        // swaps.
        EXPECT_EQ (c.swaps, (c.n - (1 << ((log2Of (c.n) + 1) / 2))) / 2);
    }
}

TEST (HartleyTransform, FourierReferenceAgreesWithTheDirectTransform)
{
    for (int n : { 4, 8, 64, 2048 })
    {
        SCOPED_TRACE (n);
        const auto input = randomFrame (n, 31u);
        const auto byFourier = hartleyByFourier (input);
        // The FFT reference is checked against the definition before it is trusted for the sizes
        // where only it is used.
        EXPECT_LE (relativeError (byFourier.data(), directHartley (input)), 1.0e-12);
    }
}

TEST (HartleyTransform, RandomFramesMatchTheReferenceWithEveryKernel)
{
    for (int n : allSizes)
    {
        const auto input = randomFrame (n, (unsigned) n);
        const auto expected = referenceHartley (input);
        const HartleyTransform transform (n);

        for (auto kernel : availableKernels())
        {
            SCOPED_TRACE (testing::Message() << "N = " << n << ", " << simdKernelName (kernel));
            auto x = input; // exactly N floats, so the sanitizer builds see any access past the end
            transform.transformInPlace (x.data(), kernel);
            EXPECT_LE (relativeError (x.data(), expected), 1.0e-6);
        }
    }
}

TEST (HartleyTransform, EveryKernelPerformsTheScalarArithmeticExactly)
{
    // The vector kernels do the same operations in the same order, only several butterflies at a time,
    // so their results are the scalar kernel's to the bit (as long as the compiler fuses no multiply-add,
    // which the x86-64 baseline and AVX2 do not offer).
    for (int n : allSizes)
    {
        const auto input = randomFrame (n, 4321u);
        const HartleyTransform transform (n);
        auto scalar = input;
        transform.transformInPlace (scalar.data(), Kernel::scalar);

        for (auto kernel : availableKernels())
        {
            SCOPED_TRACE (testing::Message() << "N = " << n << ", " << simdKernelName (kernel));
            auto x = input;
            transform.transformInPlace (x.data(), kernel);
            // The kernels are compared bit for bit, not within a tolerance.
            EXPECT_EQ (std::memcmp (x.data(), scalar.data(), (size_t) n * sizeof (float)), 0);
        }
    }
}

TEST (HartleyTransform, ImpulseGivesOnesAndConstantGivesDcOnly)
{
    for (int n : allSizes)
    {
        const HartleyTransform transform (n);

        for (auto kernel : availableKernels())
        {
            SCOPED_TRACE (testing::Message() << "N = " << n << ", " << simdKernelName (kernel));

            std::vector<float> impulse ((size_t) n, 0.0f);
            // The transform of a unit impulse is 1 in every bin.
            impulse[0] = 1.0f;
            transform.transformInPlace (impulse.data(), kernel);

            for (int k = 0; k < n; ++k)
                ASSERT_NEAR (impulse[(size_t) k], 1.0f, 1.0e-6f) << "k = " << k;

            const float v = 0.375f;
            std::vector<float> constant ((size_t) n, v);
            transform.transformInPlace (constant.data(), kernel);
            // The tolerance grows with the DC value n * v. At n = 32768 it is about 0.0123 against
            // a DC value of 12288.
            const float tolerance = 1.0e-6f * (float) n * v;
            ASSERT_NEAR (constant[0], (float) n * v, tolerance);

            for (int k = 1; k < n; ++k)
                ASSERT_NEAR (constant[(size_t) k], 0.0f, tolerance) << "k = " << k;
        }
    }
}

TEST (HartleyTransform, ForwardPutsEachBinAtElementsBAndHalfPlusB)
{
    for (int n : { 8, 16, 2048, 4096, 8192 })
    {
        const HartleyTransform transform (n);
        const int half = n / 2;

        for (int b0 : { 1, 2, 3, n / 8, n / 4 - 1, n / 4, n / 4 + 1, half - 2, half - 1 })
        {
            SCOPED_TRACE (testing::Message() << "N = " << n << ", b0 = " << b0);
            std::vector<float> c ((size_t) n), s ((size_t) n);

            for (int i = 0; i < n; ++i)
            {
                // Reducing b0 * i modulo n before scaling keeps the angle within one period, so
                // cos and sin stay accurate. The product is formed in long long.
                const double angle = twoPi * (double) ((long long) b0 * i % n) / (double) n;
                c[(size_t) i] = (float) std::cos (angle);
                s[(size_t) i] = (float) std::sin (angle);
            }

            transform.forward (c.data());
            transform.forward (s.data());

            // A unit cosine or sine at bin b0 gives n / 2 at its two Hartley bins, so the
            // tolerance scales with that peak.
            const float tolerance = 1.0e-6f * (float) half;

            for (int i = 0; i < n; ++i)
            {
                const bool atBin = i == b0 || i == half + b0;
                ASSERT_NEAR (c[(size_t) i], atBin ? (float) half : 0.0f, tolerance) << "cosine, element " << i;
                // The sine's second bin is negative because sin is odd, so its Hartley value at n
                // - b0 has the opposite sign.
                const float sineValue = i == b0 ? (float) half : (i == half + b0 ? -(float) half : 0.0f);
                ASSERT_NEAR (s[(size_t) i], sineValue, tolerance) << "sine, element " << i;
            }
        }
    }
}

TEST (HartleyTransform, ForwardLayoutMatchesTheDirectTransform)
{
    for (int n : { 4, 8, 2048, 4096, 8192 })
    {
        SCOPED_TRACE (n);
        const auto input = randomFrame (n, 1234u + (unsigned) n);
        const auto h = directHartley (input);
        std::vector<double> expected ((size_t) n);
        const int half = n / 2;

        // Elements 0 and half keep H[0] and H[n/2]. For each other bin b, element half + b holds
        // H[n - b]. For n = 8, element 5 holds H[7].
        expected[0] = h[0];
        expected[(size_t) half] = h[(size_t) half];

        for (int b = 1; b < half; ++b)
        {
            expected[(size_t) b] = h[(size_t) b];
            expected[(size_t) (half + b)] = h[(size_t) (n - b)];
        }

        const HartleyTransform transform (n);
        auto x = input;
        transform.forward (x.data());
        EXPECT_LE (relativeError (x.data(), expected), 1.0e-6);
    }
}

TEST (HartleyTransform, InverseOfForwardAndTransformTwiceGiveNTimesTheFrame)
{
    for (int n : allSizes)
    {
        const auto input = randomFrame (n, 99u + (unsigned) n);
        // The Hartley transform applied twice returns the frame multiplied by n, so both round
        // trips are compared with input * n.
        std::vector<double> scaled (input.begin(), input.end());

        for (auto& value : scaled)
            value *= n;

        const HartleyTransform transform (n);

        {
            SCOPED_TRACE (testing::Message() << "forward then inverse, N = " << n);
            auto x = input;
            transform.forward (x.data());
            transform.inverse (x.data());
            EXPECT_LE (relativeError (x.data(), scaled), 1.0e-6);
        }

        for (auto kernel : availableKernels())
        {
            SCOPED_TRACE (testing::Message() << "twice, N = " << n << ", " << simdKernelName (kernel));
            auto x = input;
            transform.transformInPlace (x.data(), kernel);
            transform.transformInPlace (x.data(), kernel);
            EXPECT_LE (relativeError (x.data(), scaled), 1.0e-6);
        }
    }
}

TEST (HartleyTransform, NothingOutsideTheFrameIsTouchedWhateverTheAlignment)
{
    constexpr int guard = 64;
    const float sentinel = -12345.0f;

    for (int n : allSizes)
    {
        const HartleyTransform transform (n);
        // The same input and reference are reused for every offset, so only the placement changes.
        const auto input = randomFrame (n, 5u);

        const auto expected = referenceHartley (input);

        // Frames at every float offset of a 64-byte line, so the vector paths meet every misalignment.
        for (int offset = 0; offset < 16; ++offset)
        {
            // Every guard float starts at the sentinel, so any write outside the frame changes one
            // of them.
            std::vector<float> buffer ((size_t) (n + 2 * guard), sentinel);
            float* x = buffer.data() + guard + offset;

            auto checkGuards = [&] (const char* what)
            {
                for (float* p = buffer.data(); p < x; ++p)
                    ASSERT_EQ (*p, sentinel) << what << " wrote before the frame, N = " << n;

                for (float* p = x + n; p < buffer.data() + buffer.size(); ++p)
                    ASSERT_EQ (*p, sentinel) << what << " wrote after the frame, N = " << n;
            };

            for (auto kernel : availableKernels())
            {
                SCOPED_TRACE (testing::Message() << "N = " << n << ", offset " << offset << ", "
                                                 << simdKernelName (kernel));
                std::copy (input.begin(), input.end(), x);
                transform.transformInPlace (x, kernel);
                checkGuards ("transformInPlace");
                EXPECT_LE (relativeError (x, expected), 1.0e-6);
            }

            // forward and inverse are checked for stray writes only. Their values are covered by
            // the layout and round-trip tests.
            std::copy (input.begin(), input.end(), x);
            transform.forward (x);
            checkGuards ("forward");
            transform.inverse (x);
            checkGuards ("inverse");
        }
    }
}

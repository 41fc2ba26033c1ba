#include "HartleyTransform.h"

#include <cmath>

namespace
{
// Geometry of one pass after the first: blocks of k4 = 4 * k1 elements.
struct PassSize
{
    int k1, k2, k3, k4, kx;

    explicit PassSize (int k) noexcept
        : k1 (1 << k), k2 (2 << k), k3 (3 << k), k4 (4 << k), kx ((1 << k) / 2)
    {
    }
};

void firstPassScalar (float* x, int n, int oddLog2, float sqrtTwo) noexcept
{
    if (oddLog2 == 0)
    {
        for (int i = 0; i < n; i += 4)
        {
            const float a = x[i], b = x[i + 1], d = x[i + 2], e = x[i + 3];
            const float f0 = a + b, f1 = a - b, f2 = d + e, f3 = d - e;
            x[i] = f0 + f2;
            x[i + 1] = f1 + f3;
            x[i + 2] = f0 - f2;
            x[i + 3] = f1 - f3;
        }
        return;
    }

    for (int i = 0; i < n; i += 8)
    {
        float* y = x + i;
        const float s0 = y[0] + y[1], d0 = y[0] - y[1];
        const float s1 = y[2] + y[3], d1 = y[2] - y[3];
        const float s2 = y[4] + y[5], s3 = y[6] + y[7];
        const float f0 = s0 + s1, f1 = s0 - s1, g0 = d0 + d1, g1 = d0 - d1;
        const float f2 = s2 + s3, f3 = s2 - s3;
        const float g2 = sqrtTwo * (y[4] - y[5]), g3 = sqrtTwo * (y[6] - y[7]);
        y[0] = f0 + f2;
        y[4] = f0 - f2;
        y[2] = f1 + f3;
        y[6] = f1 - f3;
        y[1] = g0 + g2;
        y[5] = g0 - g2;
        y[3] = g1 + g3;
        y[7] = g1 - g3;
    }
}

// The two butterflies of every block that need no twiddle: at the block start and at kx.
void blockEdgesScalar (float* x, int n, const PassSize& p, float sqrtTwo) noexcept
{
    for (int i = 0; i < n; i += p.k4)
    {
        {
            float* f = x + i;
            const float f0 = f[0] + f[p.k1], f1 = f[0] - f[p.k1];
            const float f2 = f[p.k2] + f[p.k3], f3 = f[p.k2] - f[p.k3];
            f[0] = f0 + f2;
            f[p.k2] = f0 - f2;
            f[p.k1] = f1 + f3;
            f[p.k3] = f1 - f3;
        }
        {
            float* g = x + i + p.kx;
            const float g0 = g[0] + g[p.k1], g1 = g[0] - g[p.k1];
            const float g2 = sqrtTwo * g[p.k2], g3 = sqrtTwo * g[p.k3];
            g[0] = g0 + g2;
            g[p.k2] = g0 - g2;
            g[p.k1] = g1 + g3;
            g[p.k3] = g1 - g3;
        }
    }
}

// Twiddled butterflies for m = mBegin .. mEnd - 1 of one pass; entry points at the table entry of mBegin.
void twiddleButterfliesScalar (float* x, int n, const PassSize& p, const float* entry, int mBegin, int mEnd) noexcept
{
    for (int m = mBegin; m < mEnd; ++m, entry += 6)
    {
        const float c1 = entry[0], s1 = entry[1], c2 = entry[2], s2 = entry[3], c3 = entry[4], s3 = entry[5];

        for (int j = 0; m + j < n; j += p.k4)
        {
            float* P = x + m + j;
            float* Q = x + p.k1 - m + j;

            const float a1 = c2 * P[p.k1] + s2 * Q[p.k1], b1 = s2 * P[p.k1] - c2 * Q[p.k1];
            const float a2 = c1 * P[p.k2] + s1 * Q[p.k2], b2 = s1 * P[p.k2] - c1 * Q[p.k2];
            const float a3 = c3 * P[p.k3] + s3 * Q[p.k3], b3 = s3 * P[p.k3] - c3 * Q[p.k3];
            const float F = P[0], G = Q[0];

            P[0] = (F + a1) + (a2 + a3);
            P[p.k2] = (F + a1) - (a2 + a3);
            P[p.k1] = (F - a1) - (b2 - b3);
            P[p.k3] = (F - a1) + (b2 - b3);
            Q[0] = (G + b1) + (a2 - a3);
            Q[p.k2] = (G + b1) - (a2 - a3);
            Q[p.k1] = (G - b1) + (b2 + b3);
            Q[p.k3] = (G - b1) - (b2 + b3);
        }
    }
}

void passesScalar (float* x, const float* trig, int n, int oddLog2, float sqrtTwo) noexcept
{
    firstPassScalar (x, n, oddLog2, sqrtTwo);

    for (int k = oddLog2 + 2; (4 << k) <= n; k += 2)
    {
        const PassSize p (k);
        blockEdgesScalar (x, n, p, sqrtTwo);
        twiddleButterfliesScalar (x, n, p, trig, 1, p.kx);
        trig += 6 * (p.kx - 1);
    }
}

int countTwiddleEntries (int n, int oddLog2) noexcept
{
    int count = 0;

    for (int k = oddLog2 + 2; (4 << k) <= n; k += 2)
        count += (1 << (k - 1)) - 1;

    return count;
}
} // namespace

//==============================================================================
HartleyTransform::HartleyTransform (int N)
    : trigTable (nullptr), swapPairs (nullptr), trigStorage(), swapStorage(), transformSize (0)
{
    buildTables (N);
}

HartleyTransform::~HartleyTransform()
{
    swapStorage.reset();
    trigStorage.reset();
}

void HartleyTransform::buildTables (int N)
{
    // Swap indices are held in 16 signed bits, which limits the size to 32768.
    jassert (N >= 4 && N <= 32768 && juce::isPowerOfTwo (N));

    transformSize = N;
    halfSize = N / 2;
    sqrtTwo = 1.4142135f;

    int e = 0;
    while ((1 << e) < N)
        ++e;
    oddLog2 = e % 2;

    swapStorage.reset();
    trigStorage.reset();
    swapPairs = nullptr;
    trigTable = nullptr;

    // Twiddles, one section per pass after the first, in pass order. The angles are single-precision
    // products of a float counter, so every entry is the float the passes were designed around.
    const int entries = countTwiddleEntries (N, oddLog2);
    trigStorage = std::make_unique<juce::MemoryBlock> ((size_t) entries * 6 * sizeof (float));
    trigTable = static_cast<float*> (trigStorage->getData());

    float* entry = trigTable;

    for (int k = oddLog2 + 2; (4 << k) <= N; k += 2)
    {
        const float g = (float) (1 << (k - 1));
        const float l = 0.7853982f / g;
        const float l2 = l + l;
        const float l3 = l * 3.0f;

        for (float m = 1.0f; m < g; m += 1.0f)
        {
            *entry++ = std::cos (m * l);
            *entry++ = std::sin (m * l);
            *entry++ = std::cos (l2 * m);
            *entry++ = std::sin (l2 * m);
            *entry++ = std::cos (l3 * m);
            *entry++ = std::sin (l3 * m);
        }
    }

    jassert (entry == trigTable + entries * 6);

    // Bit-reversal swaps: r runs as a bit-reversed counter alongside j.
    const int maxPairs = N / 2;
    swapStorage = std::make_unique<juce::MemoryBlock> ((size_t) maxPairs * sizeof (SwapPair));
    swapPairs = static_cast<SwapPair*> (swapStorage->getData());
    swapCount = 0;

    int r = 0;

    for (int j = 1; j < N; ++j)
    {
        for (int h = N / 2; h > 0; h /= 2)
        {
            r ^= h;

            if ((r & h) != 0)
                break;
        }

        if (j > r)
            swapPairs[swapCount++] = { (std::int16_t) j, (std::int16_t) r };
    }

    jassert (swapCount <= maxPairs);
}

int HartleyTransform::getTwiddleEntryCount() const noexcept
{
    return (int) (trigStorage->getSize() / (6 * sizeof (float)));
}

//==============================================================================
HartleyTransform::Kernel HartleyTransform::getBestKernel() noexcept
{
    return Kernel::scalar;
}

bool HartleyTransform::isKernelAvailable (Kernel kernel) noexcept
{
    return kernel == Kernel::scalar;
}

const char* HartleyTransform::getKernelName (Kernel kernel) noexcept
{
    switch (kernel)
    {
        case Kernel::scalar: return "scalar";
        case Kernel::sse2:   return "SSE2";
        case Kernel::avx:    return "AVX";
    }

    return "";
}

void HartleyTransform::transformInPlace (float* x) const noexcept
{
    transformInPlace (x, getBestKernel());
}

void HartleyTransform::transformInPlace (float* x, Kernel kernel) const noexcept
{
    for (const SwapPair* s = swapPairs, *end = swapPairs + swapCount; s != end; ++s)
        std::swap (x[s->index], x[s->reversed]);

    switch (kernel)
    {
        case Kernel::scalar:
        case Kernel::sse2:
        case Kernel::avx:
            passesScalar (x, trigTable, transformSize, oddLog2, sqrtTwo);
            break;
    }
}

void HartleyTransform::reverseUpperHalf (float* x) const noexcept
{
    for (int j = 1; j < transformSize / 4; ++j)
        std::swap (x[halfSize + j], x[transformSize - j]);
}

void HartleyTransform::forward (float* x) const noexcept
{
    transformInPlace (x);
    reverseUpperHalf (x);
}

void HartleyTransform::inverse (float* x) const noexcept
{
    reverseUpperHalf (x);
    transformInPlace (x);
}

#include "HartleyTransform.h"

#include "SimdLanes.h"

#include <cassert>
#include <cmath>
#include <cstring>

// The vector kernels are written with the compilers' vector extensions (SimdLanes.h), so one body
// serves four lanes (SSE2 on x86-64, NEON on ARM64) and eight (AVX2, chosen at run time).

namespace
{
//==============================================================================
// The butterflies. T is float for the scalar kernel or a vector of floats whose lanes are independent
// butterflies, so every kernel performs exactly the same operations in the same order. Each reads all
// of its inputs before it writes, so in-memory arguments may alias freely.

template <typename T>
KARVELO_SIMD_INLINE void groupOfFour (T& y0, T& y1, T& y2, T& y3)
{
    const T a = y0, b = y1, d = y2, e = y3;
    const T f0 = a + b, f1 = a - b, f2 = d + e, f3 = d - e;
    y0 = f0 + f2;
    y1 = f1 + f3;
    y2 = f0 - f2;
    y3 = f1 - f3;
}

template <typename T>
KARVELO_SIMD_INLINE void groupOfEight (T* y, const T& sqrtTwo)
{
    const T s0 = y[0] + y[1], d0 = y[0] - y[1];
    const T s1 = y[2] + y[3], d1 = y[2] - y[3];
    const T s2 = y[4] + y[5], s3 = y[6] + y[7];
    const T g2 = sqrtTwo * (y[4] - y[5]), g3 = sqrtTwo * (y[6] - y[7]);
    const T f0 = s0 + s1, f1 = s0 - s1, g0 = d0 + d1, g1 = d0 - d1;
    const T f2 = s2 + s3, f3 = s2 - s3;
    y[0] = f0 + f2;
    y[4] = f0 - f2;
    y[2] = f1 + f3;
    y[6] = f1 - f3;
    y[1] = g0 + g2;
    y[5] = g0 - g2;
    y[3] = g1 + g3;
    y[7] = g1 - g3;
}

// At the start of a block: x0 .. x3 are x[i], x[i + k1], x[i + k2], x[i + k3].
template <typename T>
KARVELO_SIMD_INLINE void startButterfly (T& x0, T& x1, T& x2, T& x3)
{
    const T f0 = x0 + x1, f1 = x0 - x1, f2 = x2 + x3, f3 = x2 - x3;
    x0 = f0 + f2;
    x2 = f0 - f2;
    x1 = f1 + f3;
    x3 = f1 - f3;
}

// At kx, where the twiddle angle is pi / 4.
template <typename T>
KARVELO_SIMD_INLINE void middleButterfly (T& x0, T& x1, T& x2, T& x3, const T& sqrtTwo)
{
    const T g0 = x0 + x1, g1 = x0 - x1, g2 = sqrtTwo * x2, g3 = sqrtTwo * x3;
    x0 = g0 + g2;
    x2 = g0 - g2;
    x1 = g1 + g3;
    x3 = g1 - g3;
}

template <typename T>
struct Twiddles
{
    T c1, s1, c2, s2, c3, s3;
};

// P0 .. P3 are x[P], x[P + k1], x[P + k2], x[P + k3] with P = m + j; Q0 .. Q3 likewise with Q = k1 - m + j.
template <typename T>
KARVELO_SIMD_INLINE void twiddleButterfly (T& P0, T& P1, T& P2, T& P3, T& Q0, T& Q1, T& Q2, T& Q3, const Twiddles<T>& w)
{
    const T p1 = P1, q1 = Q1, p2 = P2, q2 = Q2, p3 = P3, q3 = Q3, F = P0, G = Q0;
    const T a1 = w.c2 * p1 + w.s2 * q1, b1 = w.s2 * p1 - w.c2 * q1;
    const T a2 = w.c1 * p2 + w.s1 * q2, b2 = w.s1 * p2 - w.c1 * q2;
    const T a3 = w.c3 * p3 + w.s3 * q3, b3 = w.s3 * p3 - w.c3 * q3;

    P0 = (F + a1) + (a2 + a3);
    P2 = (F + a1) - (a2 + a3);
    P1 = (F - a1) - (b2 - b3);
    P3 = (F - a1) + (b2 - b3);
    Q0 = (G + b1) + (a2 - a3);
    Q2 = (G + b1) - (a2 - a3);
    Q1 = (G - b1) + (b2 + b3);
    Q3 = (G - b1) - (b2 + b3);
}

// Geometry of one pass after the first: blocks of k4 = 4 * k1 elements.
struct PassSize
{
    int k1, k2, k3, k4, kx;

    explicit PassSize (int k) noexcept
        : k1 (1 << k)
        , k2 (2 << k)
        , k3 (3 << k)
        , k4 (4 << k)
        , kx ((1 << k) / 2)
    {
    }
};

Twiddles<float> scalarTwiddles (const float* entry) noexcept
{
    return { entry[0], entry[1], entry[2], entry[3], entry[4], entry[5] };
}

//==============================================================================
void passesScalar (float* x, const float* trig, int n, int oddLog2, float sqrtTwo) noexcept
{
    if (oddLog2 == 0)
        for (int i = 0; i < n; i += 4)
            groupOfFour (x[i], x[i + 1], x[i + 2], x[i + 3]);
    else
        for (int i = 0; i < n; i += 8)
            groupOfEight (x + i, sqrtTwo);

    for (int k = oddLog2 + 2; (4 << k) <= n; k += 2)
    {
        const PassSize p (k);

        for (int i = 0; i < n; i += p.k4)
        {
            startButterfly (x[i], x[i + p.k1], x[i + p.k2], x[i + p.k3]);
            const int g = i + p.kx;
            middleButterfly (x[g], x[g + p.k1], x[g + p.k2], x[g + p.k3], sqrtTwo);
        }

        for (int m = 1; m < p.kx; ++m, trig += 6)
        {
            const auto w = scalarTwiddles (trig);

            for (int j = 0; m + j < n; j += p.k4)
            {
                float* P = x + m + j;
                float* Q = x + p.k1 - m + j;
                twiddleButterfly (P[0], P[p.k1], P[p.k2], P[p.k3], Q[0], Q[p.k1], Q[p.k2], Q[p.k3], w);
            }
        }
    }
}

#if KARVELO_SIMD_VECTOR4
//==============================================================================
// Vector kernels.
//
// The first pass and the pass after it work on short blocks (16 or 32 elements), so they run on
// several blocks at once: each vector holds one position of W consecutive blocks (a transpose on the
// way in and out), and every butterfly of the two passes runs on whole vectors.
//
// The later passes run W consecutive values of m at once: the P elements are consecutive in memory and
// the Q elements too, in descending order of m, so the Q vectors are reversed on load and store. The
// last group of m in a pass would reach m = kx, where P = Q = the middle butterfly's element; that lane
// gets the middle butterfly instead, so each block's twiddled butterflies and its middle butterfly are
// done together. The butterfly at the block start stays scalar.
//
// The helpers return vectors and are always inlined into one kernel function per instruction set; no
// vector crosses a function boundary, so the compilers' note about the ABI of wide vectors does not
// apply (see SimdLanes.h).

using SimdLanes::Vector4;
    #if KARVELO_SIMD_VECTOR8
using SimdLanes::Vector8;
    #endif

using SimdLanes::broadcast;
using SimdLanes::laneCount;
using SimdLanes::load;
using SimdLanes::store;

// A shuffle of four lanes, applied within every group of four lanes: indices 0..3 pick from a, 4..7 from b.
template <int i0, int i1, int i2, int i3>
KARVELO_SIMD_INLINE Vector4 shuffleQuads (const Vector4& a, const Vector4& b)
{
    return __builtin_shufflevector (a, b, i0, i1, i2, i3);
}

    #if KARVELO_SIMD_VECTOR8
constexpr int inQuad (int index, int quad, int lanes)
{
    return index < 4 ? quad * 4 + index : lanes + quad * 4 + index - 4;
}

template <int i0, int i1, int i2, int i3>
KARVELO_SIMD_INLINE Vector8 shuffleQuads (const Vector8& a, const Vector8& b)
{
    return __builtin_shufflevector (a, b, inQuad (i0, 0, 8), inQuad (i1, 0, 8), inQuad (i2, 0, 8), inQuad (i3, 0, 8), inQuad (i0, 1, 8), inQuad (i1, 1, 8), inQuad (i2, 1, 8), inQuad (i3, 1, 8));
}
    #endif

KARVELO_SIMD_INLINE Vector4 reverse (const Vector4& v)
{
    return __builtin_shufflevector (v, v, 3, 2, 1, 0);
}

// Every lane from a except the last, which comes from b.
KARVELO_SIMD_INLINE Vector4 withLastLaneOf (const Vector4& a, const Vector4& b) { return __builtin_shufflevector (a, b, 0, 1, 2, 7); }

// Four consecutive floats for each quad of lanes: for four lanes from row, for eight lanes from row and
// from row + otherRowOffset.
template <typename V>
KARVELO_SIMD_INLINE V loadQuads (const float* row, int otherRowOffset);

template <>
KARVELO_SIMD_INLINE Vector4 loadQuads<Vector4> (const float* row, int)
{
    return load<Vector4> (row);
}

KARVELO_SIMD_INLINE void storeQuads (float* row, int, const Vector4& v) { store (row, v); }

    #if KARVELO_SIMD_VECTOR8
KARVELO_SIMD_INLINE Vector8 reverse (const Vector8& v)
{
    return __builtin_shufflevector (v, v, 7, 6, 5, 4, 3, 2, 1, 0);
}

KARVELO_SIMD_INLINE Vector8 withLastLaneOf (const Vector8& a, const Vector8& b)
{
    return __builtin_shufflevector (a, b, 0, 1, 2, 3, 4, 5, 6, 15);
}

template <>
KARVELO_SIMD_INLINE Vector8 loadQuads<Vector8> (const float* row, int otherRowOffset)
{
    const auto low = load<Vector4> (row), high = load<Vector4> (row + otherRowOffset);
    return __builtin_shufflevector (low, high, 0, 1, 2, 3, 4, 5, 6, 7);
}

KARVELO_SIMD_INLINE void storeQuads (float* row, int otherRowOffset, const Vector8& v)
{
    store (row, Vector4 (__builtin_shufflevector (v, v, 0, 1, 2, 3)));
    store (row + otherRowOffset, Vector4 (__builtin_shufflevector (v, v, 4, 5, 6, 7)));
}
    #endif

// Transposes 4 x 4 within every quad: lane l of result r is lane r of input l.
template <typename V>
KARVELO_SIMD_INLINE void transposeQuads (V& r0, V& r1, V& r2, V& r3)
{
    const V t0 = shuffleQuads<0, 4, 1, 5> (r0, r1), t1 = shuffleQuads<2, 6, 3, 7> (r0, r1);
    const V t2 = shuffleQuads<0, 4, 1, 5> (r2, r3), t3 = shuffleQuads<2, 6, 3, 7> (r2, r3);
    r0 = shuffleQuads<0, 1, 4, 5> (t0, t2);
    r1 = shuffleQuads<2, 3, 6, 7> (t0, t2);
    r2 = shuffleQuads<0, 1, 4, 5> (t1, t3);
    r3 = shuffleQuads<2, 3, 6, 7> (t1, t3);
}

// Reads W blocks of blockLength floats from x, columns [first, first + 4): afterwards lane b of column[c]
// holds element first + c of block b.
template <typename V>
KARVELO_SIMD_INLINE void loadColumns (const float* x, int blockLength, int first, V* column)
{
    const int otherRowOffset = 4 * blockLength;

    for (int r = 0; r < 4; ++r)
        column[r] = loadQuads<V> (x + r * blockLength + first, otherRowOffset);

    transposeQuads (column[0], column[1], column[2], column[3]);
}

template <typename V>
KARVELO_SIMD_INLINE void storeColumns (float* x, int blockLength, int first, const V* column)
{
    V r0 = column[0], r1 = column[1], r2 = column[2], r3 = column[3];
    transposeQuads (r0, r1, r2, r3);
    const int otherRowOffset = 4 * blockLength;
    storeQuads (x + first, otherRowOffset, r0);
    storeQuads (x + blockLength + first, otherRowOffset, r1);
    storeQuads (x + 2 * blockLength + first, otherRowOffset, r2);
    storeQuads (x + 3 * blockLength + first, otherRowOffset, r3);
}

// The twiddle entries of W consecutive m (six floats each) as one vector per factor. Works on quads of
// entries: lanes 0..3 from entries 0..3, lanes 4..7 from entries 4..7.
template <typename V>
KARVELO_SIMD_INLINE Twiddles<V> loadTwiddlesFrom (const float* entries)
{
    V a[6];

    for (int i = 0; i < 6; ++i)
        a[i] = loadQuads<V> (entries + 4 * i, 24);

    // a0 = c1 s1 c2 s2 (entry 0), a1 = c3 s3 (0) c1 s1 (1), a2 = c2 s2 c3 s3 (1), a3 .. a5 the same for 2, 3.
    const V cs1Low = shuffleQuads<0, 1, 6, 7> (a[0], a[1]), cs1High = shuffleQuads<0, 1, 6, 7> (a[3], a[4]);
    const V cs2Low = shuffleQuads<2, 3, 4, 5> (a[0], a[2]), cs2High = shuffleQuads<2, 3, 4, 5> (a[3], a[5]);
    const V cs3Low = shuffleQuads<0, 1, 6, 7> (a[1], a[2]), cs3High = shuffleQuads<0, 1, 6, 7> (a[4], a[5]);

    return { shuffleQuads<0, 2, 4, 6> (cs1Low, cs1High), shuffleQuads<1, 3, 5, 7> (cs1Low, cs1High), shuffleQuads<0, 2, 4, 6> (cs2Low, cs2High), shuffleQuads<1, 3, 5, 7> (cs2Low, cs2High), shuffleQuads<0, 2, 4, 6> (cs3Low, cs3High), shuffleQuads<1, 3, 5, 7> (cs3Low, cs3High) };
}

// The last group of m in a pass has W - 1 entries (the table may end there); its last lane gets zeros.
template <typename V>
KARVELO_SIMD_INLINE Twiddles<V> loadLastTwiddles (const float* entries)
{
    constexpr int W = laneCount<V>;
    float padded[6 * W] = {};
    std::memcpy (padded, entries, (size_t) (W - 1) * 6 * sizeof (float));
    return loadTwiddlesFrom<V> (padded);
}

template <typename V>
KARVELO_SIMD_INLINE Twiddles<V> broadcastTwiddles (const float* entry)
{
    return { broadcast<V> (entry[0]), broadcast<V> (entry[1]), broadcast<V> (entry[2]), broadcast<V> (entry[3]), broadcast<V> (entry[4]), broadcast<V> (entry[5]) };
}

// The first pass and the pass after it, on W blocks of that pass at a time. Returns the next twiddle entry.
template <typename V, int firstGroup>
KARVELO_SIMD_INLINE const float* firstTwoPasses (float* x, const float* trig, int n, const V& sqrtTwo)
{
    constexpr int W = laneCount<V>;
    constexpr int k1 = firstGroup, kx = k1 / 2, blockLength = 4 * k1;

    for (int start = 0; start < n; start += W * blockLength)
    {
        float* const blocks = x + start;
        V column[blockLength];

        for (int first = 0; first < blockLength; first += 4)
            loadColumns (blocks, blockLength, first, column + first);

        for (int i = 0; i < blockLength; i += firstGroup)
        {
            if constexpr (firstGroup == 4)
                groupOfFour (column[i], column[i + 1], column[i + 2], column[i + 3]);
            else
                groupOfEight (column + i, sqrtTwo);
        }

        startButterfly (column[0], column[k1], column[2 * k1], column[3 * k1]);
        middleButterfly (column[kx], column[kx + k1], column[kx + 2 * k1], column[kx + 3 * k1], sqrtTwo);

        for (int m = 1; m < kx; ++m)
        {
            const auto w = broadcastTwiddles<V> (trig + 6 * (m - 1));
            V* P = column + m;
            V* Q = column + k1 - m;
            twiddleButterfly (P[0], P[k1], P[2 * k1], P[3 * k1], Q[0], Q[k1], Q[2 * k1], Q[3 * k1], w);
        }

        for (int first = 0; first < blockLength; first += 4)
            storeColumns (blocks, blockLength, first, column + first);
    }

    return trig + 6 * (kx - 1);
}

// Twiddled butterflies m = m0 .. m0 + W - 1 of every block; with withMiddle, the last lane (m = kx) is the
// middle butterfly.
template <typename V, bool withMiddle>
KARVELO_SIMD_INLINE void twiddleColumns (float* x, int n, const PassSize& p, int m0, const Twiddles<V>& w, const V& sqrtTwo)
{
    constexpr int W = laneCount<V>;
    float* P = x + m0;
    float* Q = x + p.k1 - m0 - (W - 1);

    for (int j = 0; j < n; j += p.k4, P += p.k4, Q += p.k4)
    {
        V p0 = load<V> (P), p1 = load<V> (P + p.k1), p2 = load<V> (P + p.k2), p3 = load<V> (P + p.k3);
        V q0 = reverse (load<V> (Q)), q1 = reverse (load<V> (Q + p.k1));
        V q2 = reverse (load<V> (Q + p.k2)), q3 = reverse (load<V> (Q + p.k3));

        if constexpr (withMiddle)
        {
            V e0 = p0, e1 = p1, e2 = p2, e3 = p3;
            middleButterfly (e0, e1, e2, e3, sqrtTwo);
            twiddleButterfly (p0, p1, p2, p3, q0, q1, q2, q3, w);
            p0 = withLastLaneOf (p0, e0);
            p1 = withLastLaneOf (p1, e1);
            p2 = withLastLaneOf (p2, e2);
            p3 = withLastLaneOf (p3, e3);
            q0 = withLastLaneOf (q0, e0);
            q1 = withLastLaneOf (q1, e1);
            q2 = withLastLaneOf (q2, e2);
            q3 = withLastLaneOf (q3, e3);
        }
        else
        {
            twiddleButterfly (p0, p1, p2, p3, q0, q1, q2, q3, w);
        }

        store (P, p0);
        store (P + p.k1, p1);
        store (P + p.k2, p2);
        store (P + p.k3, p3);
        store (Q, reverse (q0));
        store (Q + p.k1, reverse (q1));
        store (Q + p.k2, reverse (q2));
        store (Q + p.k3, reverse (q3));
    }
}

template <typename V>
KARVELO_SIMD_INLINE void passesVector (float* x, const float* trig, int n, int oddLog2, float sqrtTwoScalar)
{
    constexpr int W = laneCount<V>;
    const V sqrtTwo = broadcast<V> (sqrtTwoScalar);

    trig = oddLog2 == 0 ? firstTwoPasses<V, 4> (x, trig, n, sqrtTwo)
                        : firstTwoPasses<V, 8> (x, trig, n, sqrtTwo);

    for (int k = oddLog2 + 4; (4 << k) <= n; k += 2)
    {
        const PassSize p (k);

        for (int i = 0; i < n; i += p.k4)
            startButterfly (x[i], x[i + p.k1], x[i + p.k2], x[i + p.k3]);

        const int lastM0 = p.kx - W + 1;

        for (int m0 = 1; m0 < lastM0; m0 += W, trig += 6 * W)
            twiddleColumns<V, false> (x, n, p, m0, loadTwiddlesFrom<V> (trig), sqrtTwo);

        twiddleColumns<V, true> (x, n, p, lastM0, loadLastTwiddles<V> (trig), sqrtTwo);
        trig += 6 * (W - 1);
    }
}

// The vector kernels need the first two passes to cover W whole blocks, and every later pass at least
// W values of m.
template <typename V>
bool vectorKernelFits (int n, int oddLog2) noexcept
{
    return n >= laneCount<V> * (oddLog2 == 0 ? 16 : 32);
}

void passesVector4 (float* x, const float* trig, int n, int oddLog2, float sqrtTwo) noexcept
{
    if (vectorKernelFits<Vector4> (n, oddLog2))
        passesVector<Vector4> (x, trig, n, oddLog2, sqrtTwo);
    else
        passesScalar (x, trig, n, oddLog2, sqrtTwo);
}

    #if KARVELO_SIMD_VECTOR8
__attribute__ ((target ("avx2"))) void passesVector8Body (float* x, const float* trig, int n, int oddLog2, float sqrtTwo) noexcept
{
    passesVector<Vector8> (x, trig, n, oddLog2, sqrtTwo);
}

void passesVector8 (float* x, const float* trig, int n, int oddLog2, float sqrtTwo) noexcept
{
    if (vectorKernelFits<Vector8> (n, oddLog2))
        passesVector8Body (x, trig, n, oddLog2, sqrtTwo);
    else
        passesVector4 (x, trig, n, oddLog2, sqrtTwo);
}
    #endif
#endif

//==============================================================================
// The bit reversal is bound by its stores, each to a different cache line. No index occurs in two pairs,
// so four exchanges can read everything before they write, and the stores to the ascending indices,
// which often share a line, then leave one after the other.
void exchangeSwapPairs (float* x, const HartleyTransform::SwapPair* pairs, int count) noexcept
{
    int i = 0;

    for (; i + 4 <= count; i += 4)
    {
        const auto* s = pairs + i;
        const int j0 = s[0].index, r0 = s[0].reversed, j1 = s[1].index, r1 = s[1].reversed;
        const int j2 = s[2].index, r2 = s[2].reversed, j3 = s[3].index, r3 = s[3].reversed;
        const float a0 = x[j0], b0 = x[r0], a1 = x[j1], b1 = x[r1];
        const float a2 = x[j2], b2 = x[r2], a3 = x[j3], b3 = x[r3];
        x[j0] = b0;
        x[j1] = b1;
        x[j2] = b2;
        x[j3] = b3;
        x[r0] = a0;
        x[r1] = a1;
        x[r2] = a2;
        x[r3] = a3;
    }

    for (; i < count; ++i)
        std::swap (x[pairs[i].index], x[pairs[i].reversed]);
}

// Exchanges x[half + j] and x[2 half - j] for j = 1 .. half/2 - 1, four pairs at a time where vectors exist.
void reverseAboveHalf (float* x, int half) noexcept
{
    float* low = x + half + 1;
    float* high = x + 2 * half; // one past the partner of *low
    int pairs = half / 2 - 1;

#if KARVELO_SIMD_VECTOR4
    for (; pairs >= 4; pairs -= 4, low += 4, high -= 4)
    {
        const auto lowFour = load<Vector4> (low), highFour = load<Vector4> (high - 4);
        store (low, reverse (highFour));
        store (high - 4, reverse (lowFour));
    }
#endif

    for (; pairs > 0; --pairs, ++low, --high)
        std::swap (*low, high[-1]);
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
    : transformSize (0)
{
    buildTables (N);

    // Settles the kernel choice here, on the preparing thread, rather than in the first transform.
    bestSimdKernel();
}

void HartleyTransform::buildTables (int N)
{
    // Swap indices are held in 16 signed bits, which limits the size to 32768.
    assert (N >= 4 && N <= 32768 && (N & (N - 1)) == 0);

    transformSize = N;
    halfSize = N / 2;
    sqrtTwo = 1.4142135f;

    int e = 0;
    while ((1 << e) < N)
        ++e;
    oddLog2 = e % 2;


    // Twiddles, one section per pass after the first, in pass order. The angles are single-precision
    // products of a float counter, so every entry is the float the passes were designed around.
    const int entries = countTwiddleEntries (N, oddLog2);
    trigStorage.assign ((size_t) entries * 6, 0.0f);
    trigTable = trigStorage.data();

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

    assert (entry == trigTable + entries * 6);

    // Bit-reversal swaps: r runs as a bit-reversed counter alongside j.
    const int maxPairs = N / 2;
    swapStorage.assign ((size_t) maxPairs, SwapPair {});
    swapPairs = swapStorage.data();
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

    assert (swapCount <= maxPairs);
}

int HartleyTransform::getTwiddleEntryCount() const noexcept
{
    return (int) (trigStorage.size() / 6);
}

//==============================================================================
void HartleyTransform::transformInPlace (float* x) const noexcept
{
    transformInPlace (x, bestSimdKernel());
}

void HartleyTransform::transformInPlace (float* x, Kernel kernel) const noexcept
{
    assert (isSimdKernelAvailable (kernel));

    exchangeSwapPairs (x, swapPairs, swapCount);

    switch (kernel)
    {
#if KARVELO_SIMD_VECTOR8
        case Kernel::vector8:
            passesVector8 (x, trigTable, transformSize, oddLog2, sqrtTwo);
            return;
#endif
#if KARVELO_SIMD_VECTOR4
        case Kernel::vector4:
            passesVector4 (x, trigTable, transformSize, oddLog2, sqrtTwo);
            return;
#endif
        default:
            passesScalar (x, trigTable, transformSize, oddLog2, sqrtTwo);
            return;
    }
}

void HartleyTransform::reverseUpperHalf (float* x) const noexcept
{
    reverseAboveHalf (x, halfSize);
}

void HartleyTransform::forward (float* x, Kernel kernel) const noexcept
{
    transformInPlace (x, kernel);
    reverseUpperHalf (x);
}

void HartleyTransform::inverse (float* x, Kernel kernel) const noexcept
{
    reverseUpperHalf (x);
    transformInPlace (x, kernel);
}

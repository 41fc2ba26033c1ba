#pragma once

#include "SimdKernel.h"

#include <cstdint>
#include <vector>

/**
    In-place radix-4 fast Hartley transform of N real samples, N a power of two from 4 to 32768.

    H[k] = sum over n of x[n] * (cos (2 pi n k / N) + sin (2 pi n k / N)). Nothing is scaled: inverse
    applied to the result of forward gives N times the frame. All work happens inside the first N floats of
    the buffer; nothing beyond index N - 1 is read or written.

    The bit-reversal swaps and the twiddle factors are built once by the constructor; the transforms only
    read them, allocate nothing and may run on several buffers at the same time.
*/
class HartleyTransform
{
public:
    /** One exchange of the bit-reversal permutation: index > reversed, both below 32768. */
    struct SwapPair
    {
        std::int16_t index;
        std::int16_t reversed;
    };

    /** The code paths that run the passes. All of them perform the same arithmetic; the vector ones do it
        for four butterflies at a time (SSE2 or NEON) or eight (AVX2, where the processor has it). */
    using Kernel = SimdKernel;

    explicit HartleyTransform (int N);

    HartleyTransform (const HartleyTransform&) = delete;
    HartleyTransform& operator= (const HartleyTransform&) = delete;

    /** x[0 .. N-1] becomes H[0 .. N-1]. */
    void transformInPlace (float* x) const noexcept;

    /** Transforms, then reverses elements N/2 + 1 .. N - 1: afterwards x[b] = H[b] and x[N/2 + b] = H[N - b]
        for b = 1 .. N/2 - 1, so that bin b is the pair (x[b], x[N/2 + b]); x[0] = H[0], x[N/2] = H[N/2]. */
    void forward (float* x, Kernel kernel = bestSimdKernel()) const noexcept;

    /** Takes a spectrum in the layout that forward produces and gives N times the frame that has it. */
    void inverse (float* x, Kernel kernel = bestSimdKernel()) const noexcept;

    int getSize() const noexcept { return transformSize; }
    int getSwapCount() const noexcept { return swapCount; }
    int getTwiddleEntryCount() const noexcept;

    /** transformInPlace with a given kernel (which must be available); lets tests and benchmarks check
        every code path on one machine. */
    void transformInPlace (float* x, Kernel kernel) const noexcept;

private:
    void buildTables (int N);
    void reverseUpperHalf (float* x) const noexcept;

    // Standard vectors, like every table of the engine, so that the engine needs no framework.
    std::vector<float> trigStorage;
    std::vector<SwapPair> swapStorage;
    float* trigTable = nullptr;
    SwapPair* swapPairs = nullptr;
    std::int32_t swapCount = 0;
    std::int32_t transformSize;
    std::int32_t halfSize = 0;
    std::int32_t oddLog2 = 0;
    float sqrtTwo = 0.0f;
};

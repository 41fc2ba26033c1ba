#pragma once

// The instruction sets that the engine's loops (the Hartley transform and the frame and sample
// stages) come compiled for. Every one performs the same IEEE single-precision operations lane by
// lane, so a render is bit for bit the same whichever the machine runs: only the speed differs.
//
// KARVELO_ENGINE_NO_SIMD builds the portable path alone (what a processor without these vector
// units would run); the test command builds and tests it too.
#if ! defined(KARVELO_ENGINE_NO_SIMD) && (defined(__GNUC__) || defined(__clang__)) && (defined(__SSE2__) || defined(__ARM_NEON))
    #define KARVELO_SIMD_VECTOR4 1
#else
    #define KARVELO_SIMD_VECTOR4 0
#endif

#if KARVELO_SIMD_VECTOR4 && defined(__x86_64__)
    #define KARVELO_SIMD_VECTOR8 1
#else
    #define KARVELO_SIMD_VECTOR8 0
#endif

// For the helpers of the loop bodies, which must end up inside the one function per instruction
// set that runs them.
#if defined(__GNUC__) || defined(__clang__)
    #define KARVELO_SIMD_INLINE inline __attribute__ ((always_inline))
#else
    #define KARVELO_SIMD_INLINE inline
#endif

enum class SimdKernel
{
    scalar,  // one lane: plain float arithmetic
    vector4, // four lanes: SSE2 on x86-64, NEON on ARM64
    vector8  // eight lanes: AVX2, where the processor has it
};

/** The fastest kernel this processor runs, chosen once per process. */
SimdKernel bestSimdKernel() noexcept;

bool isSimdKernelAvailable (SimdKernel kernel) noexcept;

/** "scalar", "SSE2", "NEON" or "AVX2". */
const char* simdKernelName (SimdKernel kernel) noexcept;

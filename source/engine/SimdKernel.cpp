/*
 * Chooses the widest vector kernel that both the build and this processor support, once per
 * process, and gives each kernel a display name. bestSimdKernel keeps chooseKernel's answer in a
 * function-local static, and chooseKernel asks isSimdKernelAvailable from eight lanes down to
 * scalar. Eight lanes also need a runtime processor check, cached the same way.
 */
#include "SimdKernel.h"

namespace
{
    bool processorHasAvx2() noexcept
    {
#if KARVELO_SIMD_VECTOR8
        // Also checks that the operating system saves the wide registers.
        static const bool hasAvx2 = []
        {
            // The processor data must be initialised before the supports query, since this may run
            // during static initialisation.
            __builtin_cpu_init();
            return __builtin_cpu_supports ("avx2") != 0;
        }();

        return hasAvx2;
#else
        return false;
#endif
    }

    SimdKernel chooseKernel() noexcept
    {
        if (isSimdKernelAvailable (SimdKernel::vector8))
            return SimdKernel::vector8;

        if (isSimdKernelAvailable (SimdKernel::vector4))
            return SimdKernel::vector4;

        return SimdKernel::scalar;
    }
} // namespace

SimdKernel bestSimdKernel() noexcept
{
    static const SimdKernel best = chooseKernel();
    return best;
}

bool isSimdKernelAvailable (SimdKernel kernel) noexcept
{
    switch (kernel)
    {
        case SimdKernel::scalar:
            return true;
        case SimdKernel::vector4:
            return KARVELO_SIMD_VECTOR4 != 0;
        case SimdKernel::vector8:
            return processorHasAvx2();
    }

    // Reached only for a value outside the three enumerators.
    return false;
}

const char* simdKernelName (SimdKernel kernel) noexcept
{
    switch (kernel)
    {
        case SimdKernel::scalar:
            return "scalar";
        case SimdKernel::vector4:
#if defined(__ARM_NEON)
            // The four-lane kernel is named after the target's instruction set.
            return "NEON";
#else
            return "SSE2";
#endif
        case SimdKernel::vector8:
            return "AVX2";
    }

    return "";
}

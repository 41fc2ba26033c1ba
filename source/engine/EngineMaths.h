#pragma once

#include "SimdKernel.h"

// Small helpers of the engine's per-sample and per-bin arithmetic. Each is written once for any
// lane type: T is float, or one of the engine's vector types (SimdLanes.h), whose operators,
// comparisons and ?: act lane by lane. So the editor's float call and every kernel's lanes
// compute the same bits.
namespace EngineMaths
{
    // u limited to [0, 1]; a value that is not a number gives 0.
    template <typename T>
    KARVELO_SIMD_INLINE T clamp01 (T u) noexcept
    {
        return u > 0.0f ? (u < 1.0f ? u : 1.0f) : 0.0f;
    }

    // The smooth step u^2 (3 - 2u), for u already in [0, 1].
    template <typename T>
    KARVELO_SIMD_INLINE T smoothStep (T u) noexcept
    {
        return u * u * (3.0f - 2.0f * u);
    }

    // sin (theta) for theta in [0, pi], as cos (theta - pi/2) by its series up to the 12th power:
    // the series' own error there is below 1e-8, so single-precision rounding dominates. Plain
    // products and sums, so that the width loops run many bins at a time with the same result.
    template <typename T>
    KARVELO_SIMD_INLINE T sineUpToPi (T theta) noexcept
    {
        const T y = theta - 1.5707964f;
        const T y2 = y * y;
        return 1.0f + y2 * (-0.5f + y2 * (4.16666667e-2f + y2 * (-1.38888889e-3f + y2 * (2.48015873e-5f + y2 * (-2.75573192e-7f + y2 * 2.08767570e-9f)))));
    }

    // The output shaper for a shape value s in 0..2, in three stages: stage 1 blends the identity
    // with the soft cubic x (3 - x^2) / 2 by min (s, 1); above 0.5 stage 2 applies the cubic once
    // more with weight 2s - 1 (all of it above 1); above 1 stage 3 fades towards 3x / (2|x| + 1),
    // reaching it at s = 2. The editor's shaper graph draws the same curve.
    template <typename T>
    KARVELO_SIMD_INLINE T shaperFirstCurve (T x, T s) noexcept
    {
        const T c = s < 1.0f ? s : 1.0f;
        return x * ((3.0f - x * x) * c * 0.5f + (1.0f - c));
    }

    template <typename T>
    KARVELO_SIMD_INLINE T shaperSecondCurve (T x, T s) noexcept
    {
        const T g = s > 1.0f ? 1.0f : 2.0f * s - 1.0f;
        return x * ((3.0f - x * x) * g * 0.5f + (1.0f - g));
    }

    template <typename T>
    KARVELO_SIMD_INLINE T shaperThirdCurve (T x, T s) noexcept
    {
        const T magnitude = x < 0.0f ? -x : x;
        return x * (2.0f - s) + (3.0f * s - 3.0f) * x / (2.0f * magnitude + 1.0f);
    }

    inline float shapeOutputSample (float x, float s) noexcept
    {
        x = shaperFirstCurve (x, s);

        if (s > 0.5f)
            x = shaperSecondCurve (x, s);

        if (s > 1.0f)
            x = shaperThirdCurve (x, s);

        return x;
    }
} // namespace EngineMaths

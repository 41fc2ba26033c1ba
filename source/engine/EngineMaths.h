#pragma once

#if (defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)) && ! defined(KARVELO_ENGINE_NO_SIMD)
    #define KARVELO_ENGINE_SSE2 1
    #include <emmintrin.h>
#else
    #define KARVELO_ENGINE_SSE2 0
#endif

// Small helpers of the engine's per-sample and per-bin arithmetic. Everything here is branch-free
// enough for the compiler to vectorise the loops that call it.
namespace EngineMaths
{
    // u limited to [0, 1]; a value that is not a number gives 0.
    inline float clamp01 (float u) noexcept
    {
        return u > 0.0f ? (u < 1.0f ? u : 1.0f) : 0.0f;
    }

    // The smooth step u^2 (3 - 2u), for u already in [0, 1].
    inline float smoothStep (float u) noexcept
    {
        return u * u * (3.0f - 2.0f * u);
    }

    // sin (theta) for theta in [0, pi], as cos (theta - pi/2) by its series up to the 12th power:
    // the series' own error there is below 1e-8, so single-precision rounding dominates. A
    // polynomial lets the width loops run four bins at a time where a library sine would not.
    inline float sineUpToPi (float theta) noexcept
    {
        const float y = theta - 1.5707964f;
        const float y2 = y * y;
        return 1.0f + y2 * (-0.5f + y2 * (4.16666667e-2f + y2 * (-1.38888889e-3f + y2 * (2.48015873e-5f + y2 * (-2.75573192e-7f + y2 * 2.08767570e-9f)))));
    }

#if KARVELO_ENGINE_SSE2
    // Four lanes of the helpers above, for the frame's bin loops.
    inline __m128 select4 (__m128 mask, __m128 ifSet, __m128 otherwise) noexcept
    {
        return _mm_or_ps (_mm_and_ps (mask, ifSet), _mm_andnot_ps (mask, otherwise));
    }

    // Limited to [low, high]; a lane that is not a number gives low (maxps returns its second
    // operand then).
    inline __m128 limit4 (__m128 x, __m128 low, __m128 high) noexcept
    {
        return _mm_min_ps (_mm_max_ps (x, low), high);
    }

    inline __m128 sineUpToPi4 (__m128 theta) noexcept
    {
        const auto y = _mm_sub_ps (theta, _mm_set1_ps (1.5707964f));
        const auto y2 = _mm_mul_ps (y, y);
        auto p = _mm_set1_ps (2.08767570e-9f);
        p = _mm_add_ps (_mm_set1_ps (-2.75573192e-7f), _mm_mul_ps (y2, p));
        p = _mm_add_ps (_mm_set1_ps (2.48015873e-5f), _mm_mul_ps (y2, p));
        p = _mm_add_ps (_mm_set1_ps (-1.38888889e-3f), _mm_mul_ps (y2, p));
        p = _mm_add_ps (_mm_set1_ps (4.16666667e-2f), _mm_mul_ps (y2, p));
        p = _mm_add_ps (_mm_set1_ps (-0.5f), _mm_mul_ps (y2, p));
        return _mm_add_ps (_mm_set1_ps (1.0f), _mm_mul_ps (y2, p));
    }
#endif

    // 1 / d for d >= 1, without a division on the per-sample path: the processor's reciprocal
    // estimate refined by one Newton step (relative error about 1e-7).
    inline float reciprocalOfAtLeastOne (float d) noexcept
    {
#if KARVELO_ENGINE_SSE2
        const auto value = _mm_set_ss (d);
        auto estimate = _mm_rcp_ss (value);
        estimate = _mm_mul_ss (estimate, _mm_sub_ss (_mm_set_ss (2.0f), _mm_mul_ss (value, estimate)));
        return _mm_cvtss_f32 (estimate);
#else
        return 1.0f / d;
#endif
    }

    // The output shaper for a shape value s in 0..2: stage 1 blends the identity with the soft
    // cubic x (3 - x^2) / 2 by min (s, 1); above 0.5 stage 2 applies the cubic once more with
    // weight 2s - 1 (all of it above 1); above 1 stage 3 fades towards 3x / (2|x| + 1),
    // reaching it at s = 2. The editor's shaper graph draws the same curve.
    inline float shapeOutputSample (float x, float s) noexcept
    {
        const float c = s < 1.0f ? s : 1.0f;
        x = x * ((3.0f - x * x) * c * 0.5f + (1.0f - c));

        if (s > 0.5f)
        {
            const float g = s > 1.0f ? 1.0f : 2.0f * s - 1.0f;
            x = x * ((3.0f - x * x) * g * 0.5f + (1.0f - g));
        }

        if (s > 1.0f)
        {
            const float magnitude = x < 0.0f ? -x : x;
            x = x * (2.0f - s) + (3.0f * s - 3.0f) * x * reciprocalOfAtLeastOne (2.0f * magnitude + 1.0f);
        }

        return x;
    }
} // namespace EngineMaths

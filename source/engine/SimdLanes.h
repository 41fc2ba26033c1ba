#pragma once

#include "SimdKernel.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#if KARVELO_SIMD_VECTOR8
    #include <immintrin.h> // declares the AVX builtins below for the functions compiled for AVX2
#endif

// The lane types of the engine's loops, so that one loop body, written once as a template,
// serves every kernel: float is the one-lane type of the portable path; Vector4 and Vector8 are
// the compiler's vector extensions, whose operators act lane by lane with the same IEEE
// arithmetic as float. Comparisons give masks (bool, or integer lanes of all ones or zeros) that
// `select` takes. Include this only from the engine's own .cpp files.
//
// The loop bodies and these helpers are always inlined into one function per instruction set,
// and the eight-lane one is compiled for AVX2 as a whole (a target attribute), so no vector
// crosses a function boundary and the compilers' note about the ABI of wide vectors does not
// apply. GCC reports it at the end of the file, so it stays off to the end of every file that
// includes this one.

#if KARVELO_SIMD_VECTOR4
    #if defined(__clang__)
        #pragma clang diagnostic ignored "-Wpsabi"
    #elif defined(__GNUC__)
        #pragma GCC diagnostic ignored "-Wpsabi"
    #endif
#endif

namespace SimdLanes
{
#if KARVELO_SIMD_VECTOR4
    typedef float Vector4 __attribute__ ((vector_size (16)));
    typedef std::int32_t Int4 __attribute__ ((vector_size (16)));
#endif

#if KARVELO_SIMD_VECTOR8
    typedef float Vector8 __attribute__ ((vector_size (32)));
    typedef std::int32_t Int8 __attribute__ ((vector_size (32)));
#endif

    // How many 32-bit lanes a type has (float and int32_t one), and the integer lanes of the same
    // count, which its comparisons give.
    template <typename V>
    constexpr int laneCount = (int) (sizeof (V) / sizeof (std::int32_t));

    template <int lanes>
    struct IntegerLanes
    {
        using Type = std::int32_t;
    };

#if KARVELO_SIMD_VECTOR4
    template <>
    struct IntegerLanes<4>
    {
        using Type = Int4;
    };
#endif

#if KARVELO_SIMD_VECTOR8
    template <>
    struct IntegerLanes<8>
    {
        using Type = Int8;
    };
#endif

    template <typename V>
    using IntLanes = typename IntegerLanes<laneCount<V>>::Type;

    //==============================================================================
    // Unaligned loads and stores of laneCount consecutive values.
    template <typename V, typename Element>
    KARVELO_SIMD_INLINE V load (const Element* p) noexcept
    {
        V v;
        std::memcpy (&v, p, sizeof (V));
        return v;
    }

    template <typename V, typename Element>
    KARVELO_SIMD_INLINE void store (Element* p, const V& v) noexcept
    {
        std::memcpy (p, &v, sizeof (V));
    }

    // Every lane s (also -0 and NaN, exactly).
    template <typename V, typename Scalar>
    KARVELO_SIMD_INLINE V broadcast (Scalar s) noexcept
    {
        if constexpr (laneCount<V> == 1)
        {
            return (V) s;
        }
        else
        {
            V v {};

            for (int i = 0; i < laneCount<V>; ++i)
                v[i] = s;

            return v;
        }
    }

    // Lane by lane: ifSet where the mask is set (true, or all ones), otherwise otherwise.
    template <typename Mask, typename V>
    KARVELO_SIMD_INLINE V select (const Mask& mask, const V& ifSet, const V& otherwise) noexcept
    {
        return mask ? ifSet : otherwise;
    }

    // The lane numbers 0, 1, 2, ... as integers.
    template <typename V>
    KARVELO_SIMD_INLINE IntLanes<V> laneNumbers() noexcept
    {
        if constexpr (laneCount<V> == 1)
        {
            return 0;
        }
        else
        {
            IntLanes<V> v {};

            for (int i = 0; i < laneCount<V>; ++i)
                v[i] = i;

            return v;
        }
    }

    template <typename V>
    KARVELO_SIMD_INLINE V toFloat (const IntLanes<V>& i) noexcept
    {
        if constexpr (laneCount<V> == 1)
            return (float) i;
        else
            return __builtin_convertvector (i, V);
    }

    // Converts towards zero, as a cast does.
    template <typename V>
    KARVELO_SIMD_INLINE IntLanes<V> toInt (const V& x) noexcept
    {
        if constexpr (laneCount<V> == 1)
            return (std::int32_t) x;
        else
            return __builtin_convertvector (x, IntLanes<V>);
    }

    // The floats whose bits these are.
    template <typename V>
    KARVELO_SIMD_INLINE V fromBits (const IntLanes<V>& bits) noexcept
    {
        V v;
        std::memcpy (&v, &bits, sizeof (V));
        return v;
    }

    // Correctly rounded square roots, as IEEE requires of every kernel.
    KARVELO_SIMD_INLINE float squareRoot (float x) noexcept { return std::sqrt (x); }

#if KARVELO_SIMD_VECTOR4
    KARVELO_SIMD_INLINE Vector4 squareRoot (const Vector4& x) noexcept
    {
    #if defined(__SSE2__)
        return __builtin_ia32_sqrtps (x);
    #else
        Vector4 r {};

        for (int i = 0; i < 4; ++i)
            r[i] = std::sqrt (x[i]);

        return r;
    #endif
    }
#endif

#if KARVELO_SIMD_VECTOR8
    KARVELO_SIMD_INLINE Vector8 squareRoot (const Vector8& x) noexcept
    {
    #if defined(__clang__)
        // Clang takes the AVX builtins only in functions of that target; its code here is not
        // the one the plug-ins ship, so lane by lane will do.
        Vector8 r {};

        for (int i = 0; i < 8; ++i)
            r[i] = std::sqrt (x[i]);

        return r;
    #else
        return __builtin_ia32_sqrtps256 (x);
    #endif
    }
#endif

    // base[index] for every lane.
    template <typename V>
    KARVELO_SIMD_INLINE V gather (const float* base, const IntLanes<V>& index) noexcept
    {
        if constexpr (laneCount<V> == 1)
        {
            return base[index];
        }
#if KARVELO_SIMD_VECTOR8 && ! defined(__clang__) // as for the square root
        else if constexpr (laneCount<V> == 8)
        {
            const auto allLanes = (Vector8) (Int8 {} - 1);
            return __builtin_ia32_gathersiv8sf (Vector8 {}, base, index, allLanes, 4);
        }
#endif
        else
        {
            V v {};

            for (int i = 0; i < laneCount<V>; ++i)
                v[i] = base[index[i]];

            return v;
        }
    }

    // The largest lane; for values that are not NaN the order of comparison does not matter.
    template <typename V>
    KARVELO_SIMD_INLINE float largestLane (const V& v) noexcept
    {
        if constexpr (laneCount<V> == 1)
        {
            return v;
        }
        else
        {
            float largest = v[0];

            for (int i = 1; i < laneCount<V>; ++i)
                largest = v[i] > largest ? v[i] : largest;

            return largest;
        }
    }
} // namespace SimdLanes

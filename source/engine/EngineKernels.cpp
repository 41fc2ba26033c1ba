#include "EngineKernels.h"

#include "SimdLanes.h" // first: it settles the diagnostics for the wide lane types

#include "EngineMaths.h"

#include <limits>
#include <type_traits>

namespace EngineKernels
{
namespace
{
    using namespace SimdLanes;
    using namespace EngineMaths;

    // Below every sum that is divided by or rooted, so that silence gives no 0 / 0.
    constexpr float epsilon = 1.0e-12f;

    // The lambdas of the loops below are inlined like the rest, so that each loop is one function
    // compiled for its instruction set.
#if defined(__GNUC__) || defined(__clang__)
    #define KARVELO_LANES __attribute__ ((always_inline))
#else
    #define KARVELO_LANES
#endif

    // Calls body (i, lanes) for i = 0, W, 2W, ... with W values at a time as long as W remain, then
    // for the rest one at a time (lanes is a V, then a float). The rest thus gets the same
    // operations as every other value, and the same bits.
    template <typename V, typename Body>
    KARVELO_SIMD_INLINE void forEachGroup (int count, Body&& body) noexcept
    {
        int i = 0;

        for (; i + laneCount<V> <= count; i += laneCount<V>)
            body (i, V {});

        if constexpr (laneCount<V> > 1)
            for (; i < count; ++i)
                body (i, 0.0f);
    }

    template <typename Lanes>
    using LanesOf = std::decay_t<Lanes>;

    //==============================================================================
    struct WindowFrame
    {
        using Args = Windowing;

        template <typename V>
        static KARVELO_SIMD_INLINE void run (const Args& a) noexcept
        {
            forEachGroup<V> (a.count, [&] (int i, auto lanes) KARVELO_LANES
            {
                using L = LanesOf<decltype (lanes)>;
                store (a.frame + i, load<L> (a.window + i) * load<L> (a.ring + i));
            });
        }
    };

    struct AddFrame
    {
        using Args = OverlapAdd;

        template <typename V>
        static KARVELO_SIMD_INLINE void run (const Args& a) noexcept
        {
            if (a.replace)
            {
                forEachGroup<V> (a.count, [&] (int i, auto lanes) KARVELO_LANES
                {
                    using L = LanesOf<decltype (lanes)>;
                    store (a.ring + i, load<L> (a.window + i) * load<L> (a.frame + i));
                });
            }
            else
            {
                forEachGroup<V> (a.count, [&] (int i, auto lanes) KARVELO_LANES
                {
                    using L = LanesOf<decltype (lanes)>;
                    store (a.ring + i, load<L> (a.ring + i) + load<L> (a.window + i) * load<L> (a.frame + i));
                });
            }
        }
    };

    //==============================================================================
    struct Analyse
    {
        using Args = Analysis;

        template <typename L>
        static KARVELO_SIMD_INLINE L magnitude (const float* spectrum, int half, int b) noexcept
        {
            const auto x = load<L> (spectrum + b);
            const auto y = load<L> (spectrum + half + b);
            const L sum = x * x + y * y + epsilon;
            return sum == sum ? squareRoot (sum) : 0.0f; // a sum that is not a number gives 0
        }

        template <typename V>
        static KARVELO_SIMD_INLINE void run (const Args& a) noexcept
        {
            const int half = a.numBins;

            forEachGroup<V> (a.numBins, [&] (int b, auto lanes) KARVELO_LANES
            {
                using L = LanesOf<decltype (lanes)>;
                using Count = IntLanes<L>;

                const auto left = magnitude<L> (a.spectrum[0], half, b);
                const auto right = magnitude<L> (a.spectrum[1], half, b);
                store (a.magnitudes[0] + b, left);
                store (a.magnitudes[1] + b, right);

                // A rise of the summed magnitude above 1.5 times the previous frame's, or a ratio
                // that is not a number, is an onset; the steady count saturates.
                const L sum = left + right;
                const L ratio = sum / (load<L> (a.previousSum + b) + epsilon);
                store (a.previousSum + b, sum);

                const auto count = load<Count> (a.steadyFrames + b);
                const Count counted = count == std::numeric_limits<std::int32_t>::max() ? count : count + 1;
                store (a.steadyFrames + b, Count (ratio <= 1.5f ? counted : 0));
            });
        }
    };

    //==============================================================================
    // The three widening algorithms of the spectral frame ("Karvelo 1" widens the samples).
    // Each bin's gain follows from its two magnitudes and is applied where the bin is steady.
    struct WideningLoop
    {
        using Args = Widening;

        // The ratio of the quieter to the louder magnitude, limited to [0, 0.999999].
        template <typename L>
        static KARVELO_SIMD_INLINE L balance (const L& left, const L& right) noexcept
        {
            const L r = left > right ? right / left : left / right;
            return r > 0.0f ? (r < 0.999999f ? r : 0.999999f) : 0.0f;
        }

        template <typename V, typename Gains>
        static KARVELO_SIMD_INLINE void forEachSteadyBin (const Args& a, Gains&& gains) noexcept
        {
            forEachGroup<V> (a.numBins, [&] (int b, auto lanes) KARVELO_LANES
            {
                using L = LanesOf<decltype (lanes)>;
                const auto left = load<L> (a.magnitudes[0] + b);
                const auto right = load<L> (a.magnitudes[1] + b);
                L newLeft = left, newRight = right;
                gains (b, left, right, newLeft, newRight);

                const auto steady = load<IntLanes<L>> (a.steadyFrames + b) > 0;
                store (a.widened[0] + b, select (steady, newLeft, left));
                store (a.widened[1] + b, select (steady, newRight, right));
            });
        }
    };

    // Both channels rise where they differ, most where one is silent.
    struct WidenKarvelo : WideningLoop
    {
        template <typename V>
        static KARVELO_SIMD_INLINE void run (const Args& a) noexcept
        {
            const float depth = (a.width - 1.0f) * 3.75f;

            forEachSteadyBin<V> (a, [&] (int, const auto& left, const auto& right, auto& newLeft, auto& newRight) KARVELO_LANES
            {
                const auto g = 1.0f + depth * sineUpToPi (1.5707964f - 1.5707964f * balance (left, right));
                newLeft = left * g;
                newRight = right * g;
            });
        }
    };

    // The louder channel rises and the quieter falls, most where one is half the other.
    struct WidenPanning : WideningLoop
    {
        template <typename V>
        static KARVELO_SIMD_INLINE void run (const Args& a) noexcept
        {
            const float depth = 2.0f * (a.width - 1.0f);

            forEachSteadyBin<V> (a, [&] (int, const auto& left, const auto& right, auto& newLeft, auto& newRight) KARVELO_LANES
            {
                const auto g = 1.0f + depth * sineUpToPi (3.1415927f - 3.1415927f * balance (left, right));
                const auto leftLouder = left > right;
                const auto rightLouder = left < right;
                newLeft = select (leftLouder, left * g, select (rightLouder, left / g, left));
                newRight = select (leftLouder, right / g, select (rightLouder, right * g, right));
            });
        }
    };

    // Alternating stripes, raised on one side and lowered on the other: 16 bins wide, with
    // narrower ones below bin 32 and none below bin 9, where the depth fades in.
    struct WidenMonoSplit : WideningLoop
    {
        template <typename V>
        static KARVELO_SIMD_INLINE void run (const Args& a) noexcept
        {
            const float depth = a.width - 1.0f;

            forEachSteadyBin<V> (a, [&] (int b, const auto& left, const auto& right, auto& newLeft, auto& newRight) KARVELO_LANES
            {
                using L = LanesOf<decltype (left)>;
                const auto bin = laneNumbers<L>() + b;
                const auto g = 1.0f + depth * smoothStep (clamp01 (toFloat<L> (bin) * 0.0416667f - 0.333333f));
                const auto inverse = 1.0f / g;
                const auto leftRaised = ((bin & 16) != 0) | ((bin < 32) & ((bin & 2) != 0));
                newLeft = left * select (leftRaised, g, inverse);
                newRight = right * select (leftRaised, inverse, g);
            });
        }
    };

    //==============================================================================
    struct Synthesise
    {
        using Args = Synthesis;

        template <typename V>
        static KARVELO_SIMD_INLINE void run (const Args& a) noexcept
        {
            const int half = a.numBins;

            forEachGroup<V> (a.numBins, [&] (int b, auto lanes) KARVELO_LANES
            {
                using L = LanesOf<decltype (lanes)>;

                L m = load<L> (a.magnitudes + b);

                if (a.binGains != nullptr)
                    m = m * load<L> (a.binGains + b);

                // Punch and sizzle on onsets (count 0), not limited in any way; steady bins
                // get neither.
                const L onsetGain = (load<L> (a.punchWeights + b) * a.punch + 1.0f) * (load<L> (a.sizzleWeights + b) * a.sizzle + 1.0f);
                const auto onset = load<IntLanes<L>> (a.steadyFrames + b) == 0;
                const L value = select (onset, onsetGain, broadcast<L> (1.0f)) * m;
                store (a.shapedMagnitudes + b, value);

                const L toUnit = 1.0f / (load<L> (a.analysedMagnitudes + b) + epsilon);
                const L scaled = value * a.scale;
                store (a.spectrum + b, load<L> (a.spectrum + b) * toUnit * scaled);
                store (a.spectrum + half + b, load<L> (a.spectrum + half + b) * toUnit * scaled);
            });
        }
    };

    struct AddDisplay
    {
        using Args = Display;

        template <typename V>
        static KARVELO_SIMD_INLINE void run (const Args& a) noexcept
        {
            const int half = a.numBins;

            forEachGroup<V> (a.energyBins, [&] (int b, auto lanes) KARVELO_LANES
            {
                using L = LanesOf<decltype (lanes)>;
                const auto xL = load<L> (a.spectrum[0] + b), yL = load<L> (a.spectrum[0] + half + b);
                const auto xR = load<L> (a.spectrum[1] + b), yR = load<L> (a.spectrum[1] + half + b);
                store (a.binEnergy + b, (xL * xL + yL * yL) + (xR * xR + yR * yR));
            });

            forEachGroup<V> (a.count, [&] (int i, auto lanes) KARVELO_LANES
            {
                using L = LanesOf<decltype (lanes)>;
                const auto low = gather<L> (a.binEnergy, load<IntLanes<L>> (a.lowBin + i));
                const auto high = gather<L> (a.binEnergy, load<IntLanes<L>> (a.highBin + i));
                store (a.points + i, load<L> (a.lowWeightSquared + i) * low + load<L> (a.highWeightSquared + i) * high);
            });
        }
    };

    //==============================================================================
    struct StoreInput
    {
        using Args = SampleInput;

        template <typename V>
        static KARVELO_SIMD_INLINE void run (const Args& a) noexcept
        {
            const float sideGain = a.width - 1.0f;

            forEachGroup<V> (a.count, [&] (int i, auto lanes) KARVELO_LANES
            {
                using L = LanesOf<decltype (lanes)>;
                L left = load<L> (a.in[0] + i);
                L right = load<L> (a.in[1] + i);
                store (a.bypassRing[0] + i, left);
                store (a.bypassRing[1] + i, right);

                if (a.widen)
                {
                    const L mid = (left + right) * 0.5f;
                    const L side = (left - right) * sideGain;
                    left = (mid + side) * a.widenGain;
                    right = (mid - side) * a.widenGain;
                }

                store (a.frameRing[0] + i, left + epsilon);
                store (a.frameRing[1] + i, right - epsilon);
            });
        }
    };

    struct RenderOutput
    {
        using Args = SampleOutput;

        template <typename L>
        static KARVELO_SIMD_INLINE L shape (L x, const L& s, const Args& a) noexcept
        {
            x = shaperFirstCurve (x, s);

            if (a.secondCurve)
                x = select (s > 0.5f, shaperSecondCurve (x, s), x);

            if (a.thirdCurve)
                x = select (s > 1.0f, shaperThirdCurve (x, s), x);

            return x;
        }

        template <typename V>
        static KARVELO_SIMD_INLINE void run (const Args& a) noexcept
        {
            forEachGroup<V> (a.count, [&] (int i, auto lanes) KARVELO_LANES
            {
                using L = LanesOf<decltype (lanes)>;
                L left = load<L> (a.wet[0] + i);
                L right = load<L> (a.wet[1] + i);
                const L level = a.levels != nullptr ? load<L> (a.levels + i) : broadcast<L> (a.level);

                if (a.processed)
                {
                    const L s = a.shapes != nullptr ? load<L> (a.shapes + i) : broadcast<L> (a.shape);
                    L newLeft = left, newRight = right;

                    if (a.narrow)
                    {
                        newLeft = a.narrowSame * left + a.narrowOther * right;
                        newRight = a.narrowSame * right + a.narrowOther * left;
                    }

                    const auto on = level > 0.0f;
                    left = select (on, shape (newLeft, s, a), left);
                    right = select (on, shape (newRight, s, a), right);
                }

                const auto dryLeft = load<L> (a.dry[0] + i);
                const auto dryRight = load<L> (a.dry[1] + i);
                store (a.out[0] + i, (left - dryLeft) * level + dryLeft);
                store (a.out[1] + i, (right - dryRight) * level + dryRight);
            });
        }
    };

    struct LimitAndMeasure
    {
        using Args = ClampAndPeak;

        template <typename V>
        static KARVELO_SIMD_INLINE void run (const Args& a) noexcept
        {
            V peaks = broadcast<V> (*a.peak);
            float peak = *a.peak;

            forEachGroup<V> (a.count, [&] (int i, auto lanes) KARVELO_LANES
            {
                using L = LanesOf<decltype (lanes)>;
                const auto x = load<L> (a.samples + i);
                const L limited = x < -1.0f ? -1.0f : (x < 1.0f ? x : 1.0f); // NaN gives +1
                store (a.samples + i, limited);

                const L magnitude = limited < 0.0f ? -limited : limited;

                if constexpr (std::is_same_v<L, V>)
                    peaks = magnitude > peaks ? magnitude : peaks;
                else
                    peak = magnitude > peak ? magnitude : peak;
            });

            const float groups = largestLane (peaks);
            *a.peak = groups > peak ? groups : peak;
        }
    };

    //==============================================================================
    // 2^x for |x| < 126: 2^n 2^f with n the integer nearest x and |f| <= 1/2, 2^f by its Taylor
    // series to the 7th power (the series' own error there is below 1e-8) and 2^n made from its
    // exponent bits. Plain products and sums, so that every kernel gets the same bits; about
    // ten times faster than a library call per value.
    template <typename L>
    KARVELO_SIMD_INLINE L powerOfTwo (const L& x) noexcept
    {
        using Int = IntLanes<L>;
        const L shifted = x + 0.5f;
        Int n = toInt<L> (shifted);
        n = select (toFloat<L> (n) > shifted, Int (n - 1), n); // rounds down below zero too
        const L f = x - toFloat<L> (n);

        L p = broadcast<L> (1.5252734e-5f);
        p = 1.5403530e-4f + f * p;
        p = 1.3333558e-3f + f * p;
        p = 9.6181291e-3f + f * p;
        p = 5.5504109e-2f + f * p;
        p = 2.4022651e-1f + f * p;
        p = 6.9314718e-1f + f * p;
        p = 1.0f + f * p;
        return p * fromBits<L> ((n + 127) << 23);
    }

    struct MakeCurveGains
    {
        using Args = CurveGains;

        template <typename V>
        static KARVELO_SIMD_INLINE void run (const Args& a) noexcept
        {
            const float exponentPerHeight = a.decibels * 0.3321928f;

            forEachGroup<V> (a.count, [&] (int k, auto lanes) KARVELO_LANES
            {
                using L = LanesOf<decltype (lanes)>;
                store (a.curve + k, powerOfTwo<L> (exponentPerHeight * (load<L> (a.curve + k) - 0.5f)));
            });
        }
    };

    struct ReadCurveAtBins
    {
        using Args = BinGains;

        template <typename V>
        static KARVELO_SIMD_INLINE void run (const Args& a) noexcept
        {
            const int last = a.numBins - 1;

            forEachGroup<V> (a.numBins, [&] (int b, auto lanes) KARVELO_LANES
            {
                using L = LanesOf<decltype (lanes)>;
                using Int = IntLanes<L>;
                const auto position = load<L> (a.warpTable + b);
                const Int low = toInt<L> (position); // positions are not negative
                const Int high = select (low + 1 < last, Int (low + 1), broadcast<Int> (last));
                const auto e0 = gather<L> (a.curve, low);
                const auto e1 = gather<L> (a.curve, high);
                store (a.gains + b, e0 + (e1 - e0) * (position - toFloat<L> (low)));
            });
        }
    };

    //==============================================================================
    // One entry point per loop and instruction set; the eight-lane ones are compiled for AVX2.
    // Each copies the loop's record first: the loop's stores could otherwise alias the caller's
    // record, and the compiler would read every pointer again after every store.
    template <typename V>
    struct Entry
    {
        template <typename Loop>
        static void run (const typename Loop::Args& args) noexcept
        {
            const auto a = args;
            Loop::template run<V> (a);
        }
    };

#if KARVELO_SIMD_VECTOR8
    struct Avx2Entry
    {
        template <typename Loop>
        __attribute__ ((target ("avx2"))) static void run (const typename Loop::Args& args) noexcept
        {
            const auto a = args;
            Loop::template run<Vector8> (a);
        }
    };
#endif

    template <typename EntryPoints>
    constexpr Set makeSet() noexcept
    {
        return {
            &EntryPoints::template run<WindowFrame>,
            &EntryPoints::template run<AddFrame>,
            &EntryPoints::template run<Analyse>,
            &EntryPoints::template run<WidenKarvelo>,
            &EntryPoints::template run<WidenPanning>,
            &EntryPoints::template run<WidenMonoSplit>,
            &EntryPoints::template run<Synthesise>,
            &EntryPoints::template run<AddDisplay>,
            &EntryPoints::template run<StoreInput>,
            &EntryPoints::template run<RenderOutput>,
            &EntryPoints::template run<LimitAndMeasure>,
            &EntryPoints::template run<MakeCurveGains>,
            &EntryPoints::template run<ReadCurveAtBins>,
        };
    }

    constexpr Set scalarSet = makeSet<Entry<float>>();
#if KARVELO_SIMD_VECTOR4
    constexpr Set vector4Set = makeSet<Entry<Vector4>>();
#endif
#if KARVELO_SIMD_VECTOR8
    constexpr Set vector8Set = makeSet<Avx2Entry>();
#endif
} // namespace

const Set& forKernel (SimdKernel kernel) noexcept
{
    switch (kernel)
    {
#if KARVELO_SIMD_VECTOR8
        case SimdKernel::vector8:
            return vector8Set;
#endif
#if KARVELO_SIMD_VECTOR4
        case SimdKernel::vector4:
            return vector4Set;
#endif
        default:
            return scalarSet;
    }
}
} // namespace EngineKernels

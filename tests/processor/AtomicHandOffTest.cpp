#include "processor/AtomicHandOff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace
{
    // Holds each thread until all have started, so that their work overlaps from the first step.
    struct StartingGate
    {
        explicit StartingGate (int threads) : waiting (threads) {}

        void passWhenAllArrive() noexcept
        {
            --waiting;

            while (waiting.load() > 0)
                std::this_thread::yield();
        }

        std::atomic<int> waiting;
    };
} // namespace

TEST (AtomicHandOff, RaiseNeverLowersAndIgnoresNotANumber)
{
    std::atomic<float> peak { 0.5f };

    for (const auto candidate : { 0.25f, -1.0f, std::nanf (""), 0.5f })
    {
        raiseAtomic (peak, candidate);
        EXPECT_EQ (peak.load(), 0.5f) << candidate;
    }

    raiseAtomic (peak, 0.75f);
    EXPECT_EQ (peak.load(), 0.75f);
}

TEST (AtomicHandOff, UpdateReturnsTheValueItReplaced)
{
    std::atomic<float> peak { 0.8f };

    EXPECT_EQ (updateAtomic (peak, [] (float v) { return v * 0.93f; }), 0.8f);
    EXPECT_EQ (updateAtomic (peak, [] (float v) { return v * 0.93f; }), 0.8f * 0.93f);
    EXPECT_EQ (peak.load(), 0.8f * 0.93f * 0.93f);
}

// Several threads raising at once: each raise must hold until a larger one replaces it, so the
// value is never below what the raising thread has just asked for, and ends at the largest.
TEST (AtomicHandOff, StressConcurrentRaisesKeepTheLargest)
{
    constexpr int numThreads = 4;
    constexpr int raisesPerThread = 200000;

    std::atomic<std::int64_t> value { 0 };
    std::atomic<int> fellBelow { 0 };
    StartingGate gate (numThreads);
    std::vector<std::thread> threads;

    for (int t = 0; t < numThreads; ++t)
    {
        threads.emplace_back ([&, t]
        {
            gate.passWhenAllArrive();

            for (int i = 0; i < raisesPerThread; ++i)
            {
                const std::int64_t candidate = (std::int64_t) i * numThreads + t;
                raiseAtomic (value, candidate);

                if (value.load() < candidate)
                    ++fellBelow;
            }
        });
    }

    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (fellBelow.load(), 0);
    EXPECT_EQ (value.load(), (std::int64_t) raisesPerThread * numThreads - 1);
}

// Several threads updating at once: every update is applied once, on the value that the one
// before it left, so each sees a different previous value and none is lost.
TEST (AtomicHandOff, StressConcurrentUpdatesAreAllApplied)
{
    constexpr int numThreads = 4;
    constexpr int updatesPerThread = 100000;

    std::atomic<std::int64_t> value { 0 };
    std::vector<std::vector<std::int64_t>> seen (numThreads);
    StartingGate gate (numThreads);
    std::vector<std::thread> threads;

    for (int t = 0; t < numThreads; ++t)
    {
        threads.emplace_back ([&, t]
        {
            auto& mine = seen[(size_t) t];
            mine.reserve (updatesPerThread);
            gate.passWhenAllArrive();

            for (int i = 0; i < updatesPerThread; ++i)
                mine.push_back (updateAtomic (value, [] (std::int64_t v) { return v + 1; }));
        });
    }

    for (auto& thread : threads)
        thread.join();

    constexpr std::int64_t total = (std::int64_t) numThreads * updatesPerThread;
    EXPECT_EQ (value.load(), total);

    std::vector<std::int64_t> all;

    for (const auto& mine : seen)
        all.insert (all.end(), mine.begin(), mine.end());

    std::sort (all.begin(), all.end());

    for (std::int64_t i = 0; i < total; ++i)
        ASSERT_EQ (all[(size_t) i], i);
}

// The hand-off itself: the audio thread raises while the display lowers. A decay that stored a
// value made from one read before a raise would throw that raise away. Each step of raising
// here lifts the value by more than all the decays together can take off, so a raise thrown
// away shows as a value below the raise's candidate less every decay.
TEST (AtomicHandOff, StressARaiseIsNeverLostToAConcurrentDecay)
{
    constexpr std::int64_t numDecays = 1 << 18;
    constexpr std::int64_t step = 2 * numDecays;

    std::atomic<std::int64_t> value { numDecays }; // the decays never take it below 0
    std::atomic<bool> decaying { true };
    std::int64_t lastCandidate = 0;
    int raises = 0, lost = 0;

    std::thread display ([&]
    {
        for (std::int64_t i = 0; i < numDecays; ++i)
            updateAtomic (value, [] (std::int64_t v) { return v - 1; });

        decaying = false;
    });

    while (decaying.load() || raises == 0)
    {
        lastCandidate = (std::int64_t) ++raises * step;
        raiseAtomic (value, lastCandidate);

        if (value.load() < lastCandidate - numDecays)
            ++lost;
    }

    display.join();

    EXPECT_EQ (lost, 0) << "of " << raises << " raises";
    EXPECT_GE (value.load(), lastCandidate - numDecays);
    EXPECT_LE (value.load(), lastCandidate);
}

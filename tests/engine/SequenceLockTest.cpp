#include "engine/SequenceLock.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <thread>

// Stops a publish halfway, as the scheduler may stop the writing thread, and lets it finish.
struct SequenceLockTestAccess
{
    template <typename Value>
    static void stopPublishHalfway (SequenceLock<Value>& lock, const Value& value)
    {
        lock.sequence.fetch_add (1);
        storeWords (lock, value, 0, SequenceLock<Value>::numWords / 2);
    }

    template <typename Value>
    static void finishPublish (SequenceLock<Value>& lock, const Value& value)
    {
        storeWords (lock, value, SequenceLock<Value>::numWords / 2, SequenceLock<Value>::numWords);
        lock.sequence.fetch_add (1);
    }

private:
    template <typename Value>
    static void storeWords (SequenceLock<Value>& lock, const Value& value, size_t begin, size_t end)
    {
        for (size_t i = begin; i < end; ++i)
        {
            typename SequenceLock<Value>::Word word;
            std::memcpy (&word, reinterpret_cast<const unsigned char*> (&value) + i * sizeof (word), sizeof (word));
            lock.words[i].store (word);
        }
    }
};

namespace
{
    // The two kinds of value handed over: a display spectrum and a small record of ints. Every
    // element of value k is derived from k, so a copy that mixes two values can be told apart.
    using Spectrum = std::array<float, 512>;

    struct Record
    {
        int x, y, width, height;
    };

    void make (Spectrum& s, int k)
    {
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = (float) k + 0.5f * (float) i;
    }

    void make (Record& r, int k) { r = { k, k + 1, -k, 2 * k }; }

    int firstElement (const Spectrum& s) { return (int) s[0]; }
    int firstElement (const Record& r) { return r.x; }

    template <typename Value>
    Value valueNumber (int k)
    {
        Value value;
        make (value, k);
        return value;
    }

    template <typename Value>
    bool sameValue (const Value& a, const Value& b)
    {
        return std::memcmp (&a, &b, sizeof (Value)) == 0;
    }

    // The number k of a value that is valueNumber (k), or -1 for a mix of two values.
    template <typename Value>
    int numberOf (const Value& value)
    {
        const auto k = firstElement (value);
        return sameValue (value, valueNumber<Value> (k)) ? k : -1;
    }

    template <typename Value>
    struct SequenceLockTest : ::testing::Test {};

    using HandedOver = ::testing::Types<Spectrum, Record>;
    TYPED_TEST_SUITE (SequenceLockTest, HandedOver);
} // namespace

TYPED_TEST (SequenceLockTest, ReadsZeroBeforeTheFirstPublishThenTheLastOne)
{
    SequenceLock<TypeParam> lock;
    auto copy = valueNumber<TypeParam> (9);

    ASSERT_TRUE (lock.read (copy));
    EXPECT_TRUE (sameValue (copy, TypeParam {}));

    lock.publish (valueNumber<TypeParam> (3));
    lock.publish (valueNumber<TypeParam> (7));
    ASSERT_TRUE (lock.read (copy));
    EXPECT_TRUE (sameValue (copy, valueNumber<TypeParam> (7)));
}

// A writer stopped in the middle of a publish must not hold the reader up: it gives up after a
// few tries and keeps the copy it had, and reads the new value once the writer has finished.
TYPED_TEST (SequenceLockTest, AReaderGivesUpOnAWriterStoppedHalfwayAndKeepsItsCopy)
{
    SequenceLock<TypeParam> lock;
    lock.publish (valueNumber<TypeParam> (1));

    TypeParam copy {};
    ASSERT_TRUE (lock.read (copy));

    SequenceLockTestAccess::stopPublishHalfway (lock, valueNumber<TypeParam> (2));
    EXPECT_FALSE (lock.read (copy));
    EXPECT_TRUE (sameValue (copy, valueNumber<TypeParam> (1)));

    SequenceLockTestAccess::finishPublish (lock, valueNumber<TypeParam> (2));
    EXPECT_TRUE (lock.read (copy));
    EXPECT_TRUE (sameValue (copy, valueNumber<TypeParam> (2)));
}

// The writer publishes without pause while a reader reads: every copy the reader takes is one
// value that was published, never older than the one before it; a read that gives up leaves the
// copy exactly as it was.
TYPED_TEST (SequenceLockTest, StressAReaderNeverSeesAMixOfTwoValues)
{
    SequenceLock<TypeParam> lock;
    std::atomic<bool> writing { true };
    // A spectrum takes a hundred times as long to copy; fewer of them overlap just as often.
    constexpr int numPublished = sizeof (TypeParam) > 64 ? 20000 : 100000;

    lock.publish (valueNumber<TypeParam> (0));

    std::thread writer ([&]
    {
        for (int k = 1; k <= numPublished; ++k)
            lock.publish (valueNumber<TypeParam> (k));

        writing = false;
    });

    auto copy = valueNumber<TypeParam> (0);
    int reads = 0, mixed = 0, wentBack = 0, changedByAFailedRead = 0, last = 0;

    while (writing.load() || reads == 0)
    {
        const auto before = copy;
        const bool read = lock.read (copy);
        const auto k = numberOf (copy);

        if (! read && ! sameValue (copy, before))
            ++changedByAFailedRead;

        if (k < 0)
            ++mixed;
        else if (k < last)
            ++wentBack;
        else
            last = k;

        ++reads;
    }

    writer.join();

    EXPECT_EQ (mixed, 0) << "of " << reads << " reads";
    EXPECT_EQ (wentBack, 0);
    EXPECT_EQ (changedByAFailedRead, 0);

    ASSERT_TRUE (lock.read (copy));
    EXPECT_TRUE (sameValue (copy, valueNumber<TypeParam> (numPublished)));
}

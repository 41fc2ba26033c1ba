#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

struct SequenceLockTestAccess;

// Hands a value of a few words up to a few kilobytes (a layout, a spectrum) from one writing
// thread to any number of reading threads, neither side ever waiting for the other. A sequence
// count, odd while the writer is in the middle of a publish, tells a reader that its copy may
// mix two values; it then reads again. A reader that keeps meeting the writer gives up after a
// few tries and keeps the copy it had, so a writer that publishes without pause (or is stopped
// halfway by the scheduler) cannot hold a reader up: the reader's thread may be a renderer or
// the audio thread.
//
// Every word of the value is an atomic of its own, and the order between the count and the words
// rides on those atomics (release stores, acquire loads) rather than on fences, so that thread
// sanitizers can follow it. On x86 each of them is an ordinary load or store.
template <typename Value>
class SequenceLock
{
public:
    using Word = std::uint32_t;

    static_assert (std::is_trivially_copyable_v<Value>, "the value is copied word by word");
    static_assert (sizeof (Value) % sizeof (Word) == 0, "the value must fill whole 32-bit words");

    // A read takes about as long as a publish, so a reader that finds the writer busy this many
    // times running is up against one that publishes without pause, or has stopped halfway.
    static constexpr int maxReadAttempts = 4;

    // The writing thread only (one at a time). Before the first publish, readers get a value
    // whose bytes are all zero.
    void publish (const Value& value) noexcept
    {
        const auto start = sequence.load (std::memory_order_relaxed);
        sequence.store (start + 1, std::memory_order_relaxed);

        // Each word is stored with release, after the odd count: a reader whose acquire load
        // takes any word of this publish is then bound to see the odd count (or a later one) when
        // it looks at the count again, and so drops its copy.
        const auto* bytes = reinterpret_cast<const unsigned char*> (&value);

        for (size_t i = 0; i < numWords; ++i)
        {
            Word word;
            std::memcpy (&word, bytes + i * sizeof (Word), sizeof (Word));
            words[i].store (word, std::memory_order_release);
        }

        sequence.store (start + 2, std::memory_order_release);
    }

    // Any thread. Copies the value published last into `copy` and returns true; or, when the
    // writer was busy at every try, returns false and leaves `copy` as it was: the reader's last
    // good copy.
    bool read (Value& copy) const noexcept
    {
        std::array<Word, numWords> scratch;

        for (int attempt = 0; attempt < maxReadAttempts; ++attempt)
        {
            const auto before = sequence.load (std::memory_order_acquire);

            if ((before & 1u) != 0)
                continue;

            // The first look (acquire) makes every word of the publish that ended at `before`
            // visible, so none older can be read. A newer word synchronises with its release
            // store, so the second look cannot miss the odd count stored before it: a mix of two
            // values never passes the check.
            for (size_t i = 0; i < numWords; ++i)
                scratch[i] = words[i].load (std::memory_order_acquire);

            if (sequence.load (std::memory_order_relaxed) == before)
            {
                std::memcpy (static_cast<void*> (&copy), scratch.data(), sizeof (Value));
                return true;
            }
        }

        return false;
    }

private:
    friend struct SequenceLockTestAccess;

    static constexpr size_t numWords = sizeof (Value) / sizeof (Word);

    std::atomic<Word> sequence { 0 };
    std::array<std::atomic<Word>, numWords> words {};
};

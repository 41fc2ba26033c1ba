#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <atomic>
#include <cstdint>

// Where the OpenGL displays sit, handed from the editor's layout (message thread) to the
// renderer (OpenGL thread) as one consistent snapshot. A sequence counter tells the reader
// that a layout pass wrote meanwhile, and it reads again; neither side ever waits on a lock.
// One writer only: the editor's layout runs on the message thread. No fences: the ordering
// rides on the atomics themselves, which thread sanitizers can follow.
class DisplayLayout
{
public:
    struct Snapshot
    {
        juce::Rectangle<int> editor, mainPanel, widthPanel, equaliserPanel;
    };

    void publish (const Snapshot& snapshot) noexcept
    {
        // Odd while writing. Each value is stored with release, after the odd count: a reader
        // whose acquire load takes any value of this pass is then bound to see the odd count (or
        // a later one) when it looks at the count again, and reads again.
        const auto start = sequence.load (std::memory_order_relaxed);
        sequence.store (start + 1, std::memory_order_relaxed);

        store (0, snapshot.editor);
        store (1, snapshot.mainPanel);
        store (2, snapshot.widthPanel);
        store (3, snapshot.equaliserPanel);

        sequence.store (start + 2, std::memory_order_release);
    }

    Snapshot read() const noexcept
    {
        for (;;)
        {
            const auto before = sequence.load (std::memory_order_acquire);

            if ((before & 1u) == 0)
            {
                // The first look (acquire) makes every value of the pass that ended at `before`
                // visible, so no value older than it can be read. A value newer than it
                // synchronises with its release store, so the second look cannot miss the odd
                // count written before that store: a mix of two passes never passes the check.
                Snapshot snapshot { load (0), load (1), load (2), load (3) };

                if (sequence.load (std::memory_order_relaxed) == before)
                    return snapshot;
            }
        }
    }

private:
    void store (size_t index, juce::Rectangle<int> r) noexcept
    {
        values[index * 4 + 0].store (r.getX(), std::memory_order_release);
        values[index * 4 + 1].store (r.getY(), std::memory_order_release);
        values[index * 4 + 2].store (r.getWidth(), std::memory_order_release);
        values[index * 4 + 3].store (r.getHeight(), std::memory_order_release);
    }

    juce::Rectangle<int> load (size_t index) const noexcept
    {
        return { values[index * 4 + 0].load (std::memory_order_acquire),
                 values[index * 4 + 1].load (std::memory_order_acquire),
                 values[index * 4 + 2].load (std::memory_order_acquire),
                 values[index * 4 + 3].load (std::memory_order_acquire) };
    }

    std::atomic<uint32_t> sequence { 0 };
    std::array<std::atomic<int>, 16> values {};
};

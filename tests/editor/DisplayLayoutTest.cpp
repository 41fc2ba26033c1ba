#include "editor/DisplayLayout.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
    // Every field of snapshot k is derived from k, so a reader can tell a torn one.
    DisplayLayout::Snapshot snapshotNumber (int k)
    {
        return { { k, k + 1, k + 2, k + 3 }, { 2 * k, 2 * k + 1, 2 * k + 2, 2 * k + 3 }, { -k, k, k, 1 }, { k, -k, 1, k } };
    }

    bool isSnapshotNumber (const DisplayLayout::Snapshot& s, int k)
    {
        const auto expected = snapshotNumber (k);
        return s.editor == expected.editor && s.mainPanel == expected.mainPanel && s.widthPanel == expected.widthPanel
               && s.equaliserPanel == expected.equaliserPanel;
    }
} // namespace

TEST (DisplayLayout, ReadsWhatWasPublished)
{
    DisplayLayout layout;
    const auto initial = layout.read();

    for (const auto& r : { initial.editor, initial.mainPanel, initial.widthPanel, initial.equaliserPanel })
        EXPECT_EQ (r, juce::Rectangle<int>());

    layout.publish (snapshotNumber (7));
    EXPECT_TRUE (isSnapshotNumber (layout.read(), 7));
}

// The layout runs on the message thread while the renderer reads on its own: every snapshot
// read must be one that was published, never a mix of two.
TEST (DisplayLayout, AReaderNeverSeesAHalfWrittenLayout)
{
    DisplayLayout layout;
    std::atomic<bool> writing { true };
    constexpr int numPublished = 200000;

    // Snapshot 0 goes out before the writer starts, so that every read has a published snapshot
    // to compare with (the empty layout before any publish is not one of them).
    layout.publish (snapshotNumber (0));

    std::thread writer ([&]
    {
        for (int k = 1; k <= numPublished; ++k)
            layout.publish (snapshotNumber (k));

        writing = false;
    });

    int reads = 0, torn = 0, last = 0, wentBack = 0;

    while (writing.load() || reads == 0)
    {
        const auto s = layout.read();
        const auto k = s.editor.getX();

        if (! isSnapshotNumber (s, k))
            ++torn;

        if (k < last)
            ++wentBack;

        last = k;
        ++reads;
    }

    writer.join();

    EXPECT_EQ (torn, 0) << "of " << reads << " reads";
    EXPECT_EQ (wentBack, 0);
    EXPECT_TRUE (isSnapshotNumber (layout.read(), numPublished));
}

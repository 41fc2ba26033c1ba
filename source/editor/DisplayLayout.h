#pragma once

#include "../engine/SequenceLock.h"

#include <juce_graphics/juce_graphics.h>

// Where the OpenGL displays sit, handed from the editor's layout (message thread) to the
// renderer (OpenGL thread) as one consistent snapshot; neither side ever waits on a lock.
// One writer, the editor's layout, and one reading thread, the renderer: should a layout pass
// keep the renderer from a consistent copy, it draws with the layout of its previous frame.
class DisplayLayout
{
public:
    struct Snapshot
    {
        juce::Rectangle<int> editor, mainPanel, widthPanel, equaliserPanel;
    };

    void publish (const Snapshot& snapshot) noexcept { snapshots.publish (snapshot); }

    Snapshot read() const noexcept
    {
        snapshots.read (lastRead);
        return lastRead;
    }

private:
    SequenceLock<Snapshot> snapshots;

    // The reading thread's last good copy; only that thread touches it.
    mutable Snapshot lastRead;
};

// One frame as every display draws it: the layout the renderer read for the frame, and the
// rendering scale it measured from the frame's surface (surfaceScale).
struct DisplayFrame
{
    DisplayLayout::Snapshot layout;
    float renderingScale = 1.0f;
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Holds back the repaints of one of the editor's children until the next frame is due.
//
// The OpenGL context composes the editor's component layer over its frames, and every repaint
// that reaches the layer starts a frame at once. Controls that follow host automation or a drag
// would thus start frames beyond the screen's rate, and go on starting them in a window that a
// host has hidden. Attached to a child in place of a cached image, this only notes the area the
// child (or anything inside it) asked to repaint; the pacer repaints what all the children
// noted, once per frame, and not at all while the window cannot be seen. The child paints
// itself exactly as it would without it.
class HeldRepaints : public juce::CachedComponentImage
{
public:
    explicit HeldRepaints (juce::Component& componentToHold);

    void paint (juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>& area) override;
    void releaseResources() override {}

    // Message thread: repaints the area of the parent that covers what its children have held
    // since the last call, as one repaint, so that it starts one frame. False when there was
    // nothing to repaint.
    static bool releaseChildrenOf (juce::Component& parent);

private:
    bool hold (juce::Rectangle<int> area);

    juce::Component& component;
    juce::Rectangle<int> held;

    JUCE_DECLARE_NON_COPYABLE (HeldRepaints)
};

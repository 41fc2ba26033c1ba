#include "HeldRepaints.h"

#include <utility>

HeldRepaints::HeldRepaints (juce::Component& componentToHold)
    : component (componentToHold)
{
}

void HeldRepaints::paint (juce::Graphics& g)
{
    // What the parent's painting does for a child without a cached image.
    component.paintEntireComponent (g, false);
}

bool HeldRepaints::invalidateAll()
{
    return hold (component.getLocalBounds());
}

bool HeldRepaints::invalidate (const juce::Rectangle<int>& area)
{
    return hold (area);
}

bool HeldRepaints::hold (juce::Rectangle<int> area)
{
    held = held.getUnion (area);

    // The parent is not told: the release repaints it.
    return false;
}

bool HeldRepaints::releaseChildrenOf (juce::Component& parent)
{
    juce::Rectangle<int> area;

    for (auto* child : parent.getChildren())
    {
        if (auto* repaints = dynamic_cast<HeldRepaints*> (child->getCachedComponentImage()))
        {
            const auto childArea = std::exchange (repaints->held, {}).getIntersection (child->getLocalBounds());

            // A hidden child draws nothing; hiding it repainted the parent already.
            if (child->isVisible() && ! childArea.isEmpty())
                area = area.getUnion (parent.getLocalArea (child, childArea));
        }
    }

    // One repaint, even where it covers more than the pieces: each repaint that reaches the
    // OpenGL layer asks for a frame of its own, and a frame may begin between two of them.
    if (area.isEmpty())
        return false;

    parent.repaint (area);
    return true;
}

#pragma once

#include "KnobLookAndFeel.h"
#include "KnobPointers.h"

// Pointer of the algorithm selector: a rounded pointer inside a rounded black bar, no shadow.
class RotSelectorTick : public KnobLookAndFeel
{
public:
    RotSelectorTick() = default;
    ~RotSelectorTick() override = default;

protected:
    void drawPointer (juce::Graphics& g, const KnobGeometry& knob, juce::Colour pointerColour) override
    {
        KnobPointers::drawSelectorPointer (g, knob, pointerColour);
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotSelectorTick)
};

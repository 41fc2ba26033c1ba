#pragma once

#include "KnobLookAndFeel.h"
#include "KnobPointers.h"

// Knob pointer for Punch, Sizzle and Shape: a light pointer inside a black bar, with a drop
// shadow.
class RotaryTick : public KnobLookAndFeel
{
public:
    RotaryTick() = default;
    ~RotaryTick() override = default;

protected:
    void drawPointer (juce::Graphics& g, const KnobGeometry& knob, juce::Colour pointerColour) override
    {
        KnobPointers::drawShadowedPointer (g, knob, pointerColour);
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryTick)
};

#pragma once

#include "KnobGeometry.h"

// The pointers drawn over the knob bodies of the background picture. The look-and-feels draw
// them on the knobs, and the artwork generator's preview draws the same.
namespace KnobPointers
{
    // Punch, Sizzle and Shape: a pointer inside a black bar, with a drop shadow cast down and to
    // the right whatever the angle, as if lit from the top left.
    void drawShadowedPointer (juce::Graphics& g, const KnobGeometry& knob, juce::Colour pointerColour);

    // The algorithm selector: a rounded pointer inside a rounded black bar, no shadow.
    void drawSelectorPointer (juce::Graphics& g, const KnobGeometry& knob, juce::Colour pointerColour);
} // namespace KnobPointers

#pragma once

#include "EditorGeometry.h"

#include <juce_graphics/juce_graphics.h>

// The frame both knob pointers are drawn in: origin at the knob's centre, y pointing down,
// every bar standing straight above the centre before the rotation to the knob's angle.
struct KnobGeometry
{
    KnobGeometry (juce::Rectangle<int> area, float sliderPos, float rotaryStartAngle, float rotaryEndAngle) noexcept
        : size ((float) juce::jmin (area.getWidth(), area.getHeight())),
          angle (EditorGeometry::angleOnArc (rotaryStartAngle, rotaryEndAngle, sliderPos)),
          placement (juce::AffineTransform::rotation (angle)
                         .translated ((float) area.getX() + (float) area.getWidth() * 0.5f,
                                      (float) area.getY() + (float) area.getHeight() * 0.5f))
    {
    }

    // A bar given in units of the knob size: left edge, top edge (nearer the centre), width and a
    // negative height that reaches outwards from the top edge.
    juce::Rectangle<float> bar (float left, float top, float width, float height) const noexcept
    {
        return { left * size, (top + height) * size, width * size, -height * size };
    }

    const float size;
    const float angle;
    const juce::AffineTransform placement;
};

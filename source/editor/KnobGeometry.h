#pragma once

#include <juce_graphics/juce_graphics.h>

// The frame both knob look-and-feels draw in: origin at the knob's centre, y pointing down,
// every bar standing straight above the centre before the rotation to the knob's angle.
struct KnobGeometry
{
    KnobGeometry (int x, int y, int width, int height, float sliderPos, float rotaryStartAngle, float rotaryEndAngle) noexcept
        : size ((float) juce::jmin (width, height)),
          angle (rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle)),
          placement (juce::AffineTransform::rotation (angle)
                         .translated ((float) x + (float) width * 0.5f, (float) y + (float) height * 0.5f))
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

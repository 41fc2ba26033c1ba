#pragma once

#include "KnobGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A knob look that draws only a pointer: the knob body is part of the background picture. The
// pointer is drawn in the knob's own frame (KnobGeometry), in the colour the look-and-feel holds
// as its own Slider::thumbColourId (not the slider's).
class KnobLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawRotarySlider (juce::Graphics& g,
                           int x,
                           int y,
                           int width,
                           int height,
                           float sliderPos,
                           float rotaryStartAngle,
                           float rotaryEndAngle,
                           juce::Slider&) final
    {
        drawPointer (g, { { x, y, width, height }, sliderPos, rotaryStartAngle, rotaryEndAngle },
                     findColour (juce::Slider::thumbColourId));
    }

protected:
    virtual void drawPointer (juce::Graphics& g, const KnobGeometry& knob, juce::Colour pointerColour) = 0;
};

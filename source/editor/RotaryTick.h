#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Knob pointer for Punch, Sizzle and Shape: a light pointer inside a black bar, with a drop
// shadow. The knob body itself is part of the background picture.
class RotaryTick : public juce::LookAndFeel_V4
{
public:
    RotaryTick() = default;
    ~RotaryTick() override = default;

    void drawRotarySlider (juce::Graphics& g,
                           int x,
                           int y,
                           int width,
                           int height,
                           float sliderPos,
                           float rotaryStartAngle,
                           float rotaryEndAngle,
                           juce::Slider& slider) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryTick)
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Pointer of the algorithm selector: a rounded pointer inside a rounded black bar, no shadow.
class RotSelectorTick : public juce::LookAndFeel_V4
{
public:
    RotSelectorTick() = default;
    ~RotSelectorTick() override = default;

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
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotSelectorTick)
};

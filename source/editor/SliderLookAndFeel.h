#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The three linear sliders: a thin track line and the slider's own picture as its thumb,
// lifted off the panel by two soft shadows. Serves SnapSliders only (it reads their picture).
class SliderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    SliderLookAndFeel() = default;
    ~SliderLookAndFeel() override = default;

    void drawLinearSlider (juce::Graphics& g,
                           int x,
                           int y,
                           int width,
                           int height,
                           float sliderPos,
                           float minSliderPos,
                           float maxSliderPos,
                           juce::Slider::SliderStyle style,
                           juce::Slider& slider) override;

    int getSliderThumbRadius (juce::Slider& slider) override;

    // The editor's layout scale (its width / 1024); the editor writes it on every layout pass.
    float scale = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderLookAndFeel)
};

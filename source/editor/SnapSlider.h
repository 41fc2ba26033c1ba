#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A slider whose dragged and wheeled values land on hundredths, so that a knob can be brought
// back to a round value by hand; Shift lets it move freely for fine adjustment. It also carries
// the picture that SliderLookAndFeel draws as its thumb.
class SnapSlider : public juce::Slider
{
public:
    SnapSlider() = default;

    double snapValue (double attemptedValue, DragMode dragMode) override;

    // Owned by the editor, which outlives the slider; null for the knobs.
    const juce::Image* thumbImage = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SnapSlider)
};

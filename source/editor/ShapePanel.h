#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class KarveloAudioProcessor;

// The small graph of the output shaper's curve, shown by the Shape knob for a moment after it
// moves. The curve comes from the very function the engine shapes its output with, so the
// graph cannot drift from what is heard.
class ShapePanel : public juce::Component
{
public:
    explicit ShapePanel (KarveloAudioProcessor& processorToShow);
    ~ShapePanel() override;

    void paint (juce::Graphics& g) override;

    KarveloAudioProcessor& processor;

    // Rebuilt on every paint: the curve for the current shape value, stretched over the panel.
    juce::Path curvePath;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShapePanel)
};

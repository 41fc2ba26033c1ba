#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class KarveloAudioProcessor;

// The small graph of the output shaper's curve shown by the Shape knob after it moves.
class ShapePanel : public juce::Component
{
public:
    explicit ShapePanel (KarveloAudioProcessor& processorToShow);
    ~ShapePanel() override;

    void paint (juce::Graphics& g) override;

    KarveloAudioProcessor& processor;
    juce::Path curvePath;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShapePanel)
};

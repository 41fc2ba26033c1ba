#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class KarveloAudioProcessor;
class KarveloAudioProcessorEditor;

// The width strip under the main display, drawn with OpenGL behind the component layer.
class WidthPanel : public juce::Component
{
public:
    WidthPanel (KarveloAudioProcessor& processorToShow, KarveloAudioProcessorEditor& owningEditor);
    ~WidthPanel() override;

    // Draws nothing: the OpenGL strip shows through.
    void paint (juce::Graphics& g) override;

    KarveloAudioProcessor& processor;
    KarveloAudioProcessorEditor& editor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WidthPanel)
};

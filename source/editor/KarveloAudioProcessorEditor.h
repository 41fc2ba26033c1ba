#pragma once

#include "../processor/KarveloAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

class KarveloAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit KarveloAudioProcessorEditor (KarveloAudioProcessor& processorToEdit);
    ~KarveloAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;

private:
    KarveloAudioProcessor& audioProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KarveloAudioProcessorEditor)
};

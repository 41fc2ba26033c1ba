#include "KarveloAudioProcessorEditor.h"

KarveloAudioProcessorEditor::KarveloAudioProcessorEditor (KarveloAudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit),
      audioProcessor (processorToEdit)
{
    setSize (512, 624);
}

KarveloAudioProcessorEditor::~KarveloAudioProcessorEditor() = default;

void KarveloAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

#include "WidthPanel.h"

WidthPanel::WidthPanel (KarveloAudioProcessor& processorToShow, KarveloAudioProcessorEditor& owningEditor)
    : processor (processorToShow),
      editor (owningEditor)
{
}

WidthPanel::~WidthPanel() = default;

void WidthPanel::paint (juce::Graphics&)
{
}

#include "EqualiserPanel.h"

EqualiserPanel::EqualiserPanel (KarveloAudioProcessor& processorToShow, KarveloAudioProcessorEditor& owningEditor)
    : processor (processorToShow),
      editor (owningEditor),
      equaliser (std::make_unique<Equaliser> (processorToShow))
{
    addAndMakeVisible (*equaliser);
    equaliser->setName ("equaliser");
}

EqualiserPanel::~EqualiserPanel() = default;

void EqualiserPanel::resized()
{
    equaliser->setBounds (getLocalBounds());
}

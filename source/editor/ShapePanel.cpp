#include "ShapePanel.h"

ShapePanel::ShapePanel (KarveloAudioProcessor& processorToShow)
    : processor (processorToShow)
{
}

ShapePanel::~ShapePanel() = default;

void ShapePanel::paint (juce::Graphics&)
{
}

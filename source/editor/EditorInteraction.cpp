#include "KarveloAudioProcessorEditor.h"

// The editor's answers to the user: the value label, the hover help and the menu with its
// program files.

void KarveloAudioProcessorEditor::sliderValueChanged (juce::Slider*)
{
}

void KarveloAudioProcessorEditor::buttonClicked (juce::Button*)
{
}

void KarveloAudioProcessorEditor::mouseEnter (const juce::MouseEvent&)
{
}

void KarveloAudioProcessorEditor::mouseExit (const juce::MouseEvent&)
{
}

void KarveloAudioProcessorEditor::showValue (juce::Component&, float)
{
}

juce::String KarveloAudioProcessorEditor::valueText (const juce::String&, float)
{
    return {};
}

void KarveloAudioProcessorEditor::showParameterValue (juce::Component&)
{
}

//==============================================================================
void KarveloAudioProcessorEditor::showMenu()
{
}

void KarveloAudioProcessorEditor::menuResult (int, KarveloAudioProcessorEditor*)
{
}

void KarveloAudioProcessorEditor::loadProgram()
{
}

void KarveloAudioProcessorEditor::saveProgram()
{
}

void KarveloAudioProcessorEditor::loadProgramFromFile (const juce::FileChooser&)
{
}

void KarveloAudioProcessorEditor::saveProgramToFile (const juce::FileChooser&)
{
}

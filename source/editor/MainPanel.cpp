#include "MainPanel.h"

#include "KarveloAudioProcessorEditor.h"

MainPanel::MainPanel (KarveloAudioProcessor& processorToShow, KarveloAudioProcessorEditor& owningEditor)
    : processor (processorToShow),
      editor (owningEditor)
{
    // The context is created only once the editor is on screen, so this request still counts.
    editor.openGLContext.setOpenGLVersionRequired (juce::OpenGLContext::openGL3_2);

    addAndMakeVisible (infoPanel);
    infoPanel.setVisible (false);
    infoPanel.setInterceptsMouseClicks (false, false);

    addAndMakeVisible (warningPanel);
    warningPanel.setVisible (false);
    warningPanel.setInterceptsMouseClicks (false, false);
}

MainPanel::~MainPanel() = default;

void MainPanel::paint (juce::Graphics&)
{
}

void MainPanel::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    infoPanel.setBounds (16, 16, juce::jmax (w, 32) - 32, juce::jmax (h, 32) - 32);
    warningPanel.setBounds (40, 40, juce::jmax (w, 80) - 80, juce::jmax (h, 80) - 80);
}

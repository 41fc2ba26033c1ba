#pragma once

#include "InfoPanel.h"
#include "WarningPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

class KarveloAudioProcessor;
class KarveloAudioProcessorEditor;

// The large stereo display. Its picture is drawn with OpenGL behind the component layer; as a
// component it carries the hover help and the clip warning above that picture.
class MainPanel : public juce::Component
{
public:
    MainPanel (KarveloAudioProcessor& processorToShow, KarveloAudioProcessorEditor& owningEditor);
    ~MainPanel() override;

    // Draws nothing: the OpenGL picture shows through.
    void paint (juce::Graphics& g) override;
    void resized() override;

    // Display type 0..5; written on the message thread, read by the renderer every frame.
    std::atomic<int> imaging { 0 };
    KarveloAudioProcessor& processor;
    KarveloAudioProcessorEditor& editor;
    // Raised on the OpenGL thread when a context has been created; the editor's timer lowers it
    // and lays the window out again.
    std::atomic<bool> layoutPending { false };
    InfoPanel infoPanel;
    WarningPanel warningPanel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainPanel)
};

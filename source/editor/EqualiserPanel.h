#pragma once

#include "Equaliser.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

class KarveloAudioProcessor;
class KarveloAudioProcessorEditor;

// The equaliser area: the live spectrum drawn with OpenGL behind it, and the curve editor
// on top covering the whole panel.
class EqualiserPanel : public juce::Component
{
public:
    EqualiserPanel (KarveloAudioProcessor& processorToShow, KarveloAudioProcessorEditor& owningEditor);
    ~EqualiserPanel() override;

    void resized() override;

    // Display type 0..5; written on the message thread, read by the renderer every frame.
    std::atomic<int> imaging { 0 };
    KarveloAudioProcessor& processor;
    KarveloAudioProcessorEditor& editor;
    std::unique_ptr<Equaliser> equaliser;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqualiserPanel)
};

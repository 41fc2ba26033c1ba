#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

class KarveloAudioProcessor;

// The equaliser curve editor, covering the whole equaliser area.
class Equaliser : public juce::Component
{
public:
    explicit Equaliser (KarveloAudioProcessor& processorToEdit);
    ~Equaliser() override;

    // Display type 0..5: selects the curve colour.
    std::atomic<int> imaging { 0 };
    KarveloAudioProcessor& processor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Equaliser)
};

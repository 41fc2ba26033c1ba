#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The frequency scale under the equaliser.
class EQlabel : public juce::Component
{
public:
    EQlabel();
    ~EQlabel() override;

    void paint (juce::Graphics& g) override;

    // The editor's layout scale (its width / 1024), copied in on every layout pass.
    float scale = 1.0f;
    std::vector<int> frequencies { 50, 100, 250, 500, 1000, 2000, 4000, 8000, 16000 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQlabel)
};

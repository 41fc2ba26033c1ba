#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The frequency scale under the equaliser: nine tick marks with their texts, 50 to 16K.
// The label reaches 8 picture pixels beyond the equaliser panel on each side, so a position of
// 0 falls on the panel's left edge and 1 on its right edge.
//
// Its placement is its own: the engine's curve and the spectrum behind it map frequency to
// position by formulas of their own, and the three are deliberately kept apart.
class EQlabel : public juce::Component
{
public:
    EQlabel();
    ~EQlabel() override;

    void paint (juce::Graphics& g) override;

    // Where a frequency's tick sits across the equaliser panel: ((f - 45) / 20000)^(20/81).
    static float labelPosition (int frequency) noexcept;

    // "50" .. "500" below 1 kHz, then whole kilohertz: "1K" .. "16K".
    static juce::String labelText (int frequency);

    // The editor's layout scale (its width / 1024), copied in on every layout pass.
    float scale = 1.0f;
    std::vector<int> frequencies { 50, 100, 250, 500, 1000, 2000, 4000, 8000, 16000 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQlabel)
};

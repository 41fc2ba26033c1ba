/*
 * Paints the equaliser's frequency scale. For each frequency, labelPosition gives a fraction of
 * the usable width; paint draws a tick at the top and the bottom and centres the label text
 * between them. Every size is multiplied by scale.
 */
#include "EQlabel.h"

#include <cmath>

namespace
{
    const juce::Colour scaleColour (223, 171, 117);
} // namespace

EQlabel::EQlabel() = default;

EQlabel::~EQlabel() = default;

float EQlabel::labelPosition (int frequency) noexcept
{
    // The base runs from 0 at 45 Hz (0.00225 - 0.00225) to 1 at 20045 Hz, so those two frequencies
    // land at positions 0 and 1.
    return std::pow (0.00005f * (float) frequency - 0.00225f, 0.24691357f);
}

juce::String EQlabel::labelText (int frequency)
{
    if (frequency < 1000)
        return juce::String (frequency);

    // Integer division drops the remainder, so 1500 is shown as "1K" and 2500 as "2K".
    return juce::String (frequency / 1000) + "K";
}

void EQlabel::paint (juce::Graphics& g)
{
    const auto s = scale;
    const auto width = (float) getWidth();

    g.setColour (scaleColour);
    g.setFont (g.getCurrentFont().withHeight (20.0f * s));

    for (auto frequency : frequencies)
    {
        // Leaves a margin of 8 s on each side: position 0 lands at x = 8 s, and position 1 lands
        // at width - 8 s.
        const auto x = 8.0f * s + labelPosition (frequency) * (width - 16.0f * s);

        g.drawLine (x, 0.0f, x, 3.0f * s, 1.0f);
        g.drawLine (x, 21.0f * s, x, 24.0f * s, 1.0f);

        g.drawText (labelText (frequency),
                    juce::Rectangle<float> (x - 40.0f * s, -s, 80.0f * s, 24.0f * s),
                    juce::Justification::centred,
                    true);
    }
}

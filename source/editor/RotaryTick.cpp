/*
 * Paints a knob's pointer in three passes: a translucent copy of the black bar offset as a shadow,
 * the black bar itself, then a thinner thumb-coloured pointer over it. All three are given in the
 * knob's own units and mapped by KnobGeometry's placement transform.
 */
#include "RotaryTick.h"

#include "KnobGeometry.h"

void RotaryTick::drawRotarySlider (juce::Graphics& g,
                                   int x,
                                   int y,
                                   int width,
                                   int height,
                                   float sliderPos,
                                   float rotaryStartAngle,
                                   float rotaryEndAngle,
                                   juce::Slider&)
{
    const KnobGeometry knob (x, y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle);
    const auto bar = knob.bar (-0.03f, -0.225f, 0.06f, -0.275f);
    const auto pointer = knob.bar (-0.0125f, -0.25f, 0.025f, -0.25f);

    g.setColour (juce::Colours::black);

    // A single shadow, cast down and to the right whatever the angle, as if lit from the top left.
    {
        juce::Graphics::ScopedSaveState shadowState (g);
        // Grows with the knob: a size of 100 gives a shadow 3.25 units down and to the right.
        const auto shadowOffset = 0.0325f * knob.size;
        // The translation is applied after the placement, so the offset stays in screen directions
        // while the bar rotates with the knob.
        g.addTransform (knob.placement.translated (shadowOffset, shadowOffset));
        g.setOpacity (0.45f);
        g.fillRoundedRectangle (bar, 0.0f);
    }

    // The shadow's saved state has been restored by now, so the bar draws without the offset and
    // at full opacity.
    juce::Graphics::ScopedSaveState barState (g);
    g.setColour (juce::Colours::black);
    g.setOpacity (1.0f);
    g.addTransform (knob.placement);
    g.fillRoundedRectangle (bar, 0.0f);

    g.setOpacity (1.0f);
    g.setColour (findColour (juce::Slider::thumbColourId));
    g.fillRoundedRectangle (pointer, 0.0f);
}

/*
 * Paints the algorithm selector's pointer: a black rounded bar with a thumb-coloured rounded bar
 * drawn over it, both given in the knob's own units and turned into place by KnobGeometry's
 * placement transform, with no shadow.
 */
#include "RotSelectorTick.h"

#include "KnobGeometry.h"

void RotSelectorTick::drawRotarySlider (juce::Graphics& g,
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
    constexpr float cornerPixels = 2.0f;

    // Restores the transform, colour and opacity when the method returns, so the rotation does not
    // leak into later drawing.
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (knob.placement);

    g.setColour (juce::Colours::black);
    g.setOpacity (1.0f);
    g.fillRoundedRectangle (knob.bar (-0.045f, -0.29f, 0.09f, -0.21f), cornerPixels);

    g.setColour (findColour (juce::Slider::thumbColourId));
    g.fillRoundedRectangle (knob.bar (-0.025f, -0.305f, 0.05f, -0.175f), cornerPixels);
}

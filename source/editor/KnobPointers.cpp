/*
 * Draws the two knob pointer shapes in a knob's rotated frame, each a coloured bar over a black
 * one, with only the shadowed style adding a shifted, half-transparent black copy.
 */
#include "KnobPointers.h"

namespace KnobPointers
{
    void drawShadowedPointer (juce::Graphics& g, const KnobGeometry& knob, juce::Colour pointerColour)
    {
        // Both bars end at half the knob size, the knob's edge. For a 100 px knob the black bar is
        // 6 px wide from 22.5 to 50 px above the centre, and the coloured one is 2.5 px wide from
        // 25 to 50 px.
        const auto bar = knob.bar (-0.03f, -0.225f, 0.06f, -0.275f);
        const auto pointer = knob.bar (-0.0125f, -0.25f, 0.025f, -0.25f);

        g.setColour (juce::Colours::black);

        {
            juce::Graphics::ScopedSaveState shadowState (g);
            const auto shadowOffset = 0.0325f * knob.size;
            // The offset is added after the rotation, so the shadow falls down and to the right at
            // any angle.
            g.addTransform (knob.placement.translated (shadowOffset, shadowOffset));
            g.setOpacity (0.45f);
            g.fillRoundedRectangle (bar, 0.0f);
        }

        juce::Graphics::ScopedSaveState barState (g);
        g.addTransform (knob.placement);
        g.fillRoundedRectangle (bar, 0.0f);

        g.setColour (pointerColour);
        g.fillRoundedRectangle (pointer, 0.0f);
    }

    void drawSelectorPointer (juce::Graphics& g, const KnobGeometry& knob, juce::Colour pointerColour)
    {
        constexpr float cornerPixels = 2.0f;

        juce::Graphics::ScopedSaveState state (g);
        g.addTransform (knob.placement);

        g.setColour (juce::Colours::black);
        g.setOpacity (1.0f);
        // The coloured bar runs from 0.305 to 0.48 of the size out, inside the black one's 0.29 to
        // 0.5.
        g.fillRoundedRectangle (knob.bar (-0.045f, -0.29f, 0.09f, -0.21f), cornerPixels);

        g.setColour (pointerColour);
        g.fillRoundedRectangle (knob.bar (-0.025f, -0.305f, 0.05f, -0.175f), cornerPixels);
    }
} // namespace KnobPointers

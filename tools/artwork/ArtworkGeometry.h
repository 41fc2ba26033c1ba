#pragma once

#include "editor/EditorGeometry.h"

// What the artwork needs to know beyond the editor's layout: the thumb pictures' sizes, where
// the sliders carry their thumbs, and points round a knob, all at full size.
namespace ArtworkGeometry
{
    using namespace EditorGeometry;

    // Picture sizes of the thumbs; the slider keeps its thumb this far from each end of its axis
    // (half the picture along the axis at full size), so the thumb centre travels between them.
    constexpr int puckHoriWidth = 86, puckHoriHeight = 64;
    constexpr int puckVertWidth = 64, puckVertHeight = 86;
    constexpr int puckEQWidth = 28, puckEQHeight = 37;

    // Thumb-centre travel of the three linear sliders at full size: value 0 .. value 1.
    inline juce::Point<float> widthThumbCentre (float value)
    {
        const auto indent = (float) (puckHoriWidth / 2);
        const auto start = (float) widthSlider.getX() + indent;
        const auto length = (float) widthSlider.getWidth() - 2.0f * indent;
        return { start + value * length, (float) widthSlider.getCentreY() };
    }

    inline juce::Point<float> verticalThumbCentre (juce::Rectangle<int> slider, int pictureHeight, float value)
    {
        const auto indent = (float) (pictureHeight / 2);
        const auto start = (float) slider.getY() + indent;
        const auto length = (float) slider.getHeight() - 2.0f * indent;
        return { (float) slider.getX() + (float) slider.getWidth() * 0.5f, start + (1.0f - value) * length };
    }

    inline juce::Point<float> gainThumbCentre (float value)
    {
        return verticalThumbCentre (gainSlider, puckVertHeight, value);
    }

    inline juce::Point<float> eqGainThumbCentre (float value)
    {
        return verticalThumbCentre (eqGainSlider, puckEQHeight, value);
    }

    // A point at the given distance from a knob's centre in the direction of a rotary angle.
    inline juce::Point<float> pointOnKnob (juce::Rectangle<int> knob, float angle, float radius)
    {
        return knob.toFloat().getCentre().getPointOnCircumference (radius, angle);
    }
} // namespace ArtworkGeometry

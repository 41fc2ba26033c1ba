#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the editor puts its controls and displays, in the pixels of the 1024 x 1248 background.
// The artwork is drawn around these; they must agree with the editor's layout.
namespace EditorGeometry
{
    constexpr int backgroundWidth = 1024;
    constexpr int backgroundHeight = 1248;

    // The three areas the OpenGL displays show through: fully transparent in the background.
    inline const juce::Rectangle<int> mainDisplay { 191, 128, 640, 640 };
    inline const juce::Rectangle<int> widthDisplay { 191, 800, 640, 32 };
    inline const juce::Rectangle<int> equaliserDisplay { 63, 984, 896, 216 };

    inline const juce::Rectangle<int> activeButton { 893, 46, 82, 82 };
    inline const juce::Rectangle<int> infoButton { 69, 46, 82, 82 };
    inline const juce::Rectangle<int> algoKnob { 874, 204, 106, 106 };
    inline const juce::Rectangle<int> punchKnob { 874, 404, 106, 106 };
    inline const juce::Rectangle<int> sizzleKnob { 874, 604, 106, 106 };
    inline const juce::Rectangle<int> shapeKnob { 874, 804, 106, 106 };
    inline const juce::Rectangle<int> widthSlider { 192, 858, 639, 84 };
    inline const juce::Rectangle<int> gainSlider { 64, 208, 80, 624 };
    inline const juce::Rectangle<int> eqGainSlider { 975, 976, 33, 224 };
    inline const juce::Rectangle<int> menuButton { 68, 897, 84, 40 };
    inline const juce::Rectangle<int> frequencyScale { 56, 1208, 912, 24 };

    // The knobs turn from 215 to 505 degrees, clockwise from twelve o'clock.
    constexpr float rotaryStartAngle = 3.7524579f;
    constexpr float rotaryEndAngle = 8.8139124f;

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
}

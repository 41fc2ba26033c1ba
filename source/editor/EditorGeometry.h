#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the editor puts its controls and displays, in the pixels of its 1024 x 1248 background
// picture; the editor scales them with its width. The artwork generator draws the background
// around the same rectangles, so the two cannot drift apart.
namespace EditorGeometry
{
    constexpr int backgroundWidth = 1024;
    constexpr int backgroundHeight = 1248;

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
    inline const juce::Rectangle<int> mainPanel { 192, 128, 640, 640 };
    inline const juce::Rectangle<int> widthPanel { 192, 800, 640, 32 };
    inline const juce::Rectangle<int> shapePanel { 880, 877, 96, 96 };
    inline const juce::Rectangle<int> equaliserPanel { 64, 984, 896, 216 };
    inline const juce::Rectangle<int> frequencyScale { 56, 1208, 912, 24 };

    // A rectangle of the picture in the pixels of a window `scale` times as wide; halves go to
    // the even neighbour.
    inline juce::Rectangle<int> scaled (juce::Rectangle<int> picture, float scale)
    {
        return { juce::roundToInt (scale * (float) picture.getX()),
                 juce::roundToInt (scale * (float) picture.getY()),
                 juce::roundToInt (scale * (float) picture.getWidth()),
                 juce::roundToInt (scale * (float) picture.getHeight()) };
    }

    // The background is fully transparent in one window per OpenGL display, so that the frame
    // drawn behind the component layer shows through. Each window starts one pixel left of its
    // display, as the committed background picture has it.
    inline juce::Rectangle<int> displayWindow (juce::Rectangle<int> display) { return display.translated (-1, 0); }

    inline const juce::Rectangle<int> mainDisplay = displayWindow (mainPanel);
    inline const juce::Rectangle<int> widthDisplay = displayWindow (widthPanel);
    inline const juce::Rectangle<int> equaliserDisplay = displayWindow (equaliserPanel);

    // The knobs turn from 215 to 505 degrees, clockwise from twelve o'clock (not the framework's
    // default arc); the scales printed round them follow the same arc.
    constexpr float knobArcStart = 3.7524579f;
    constexpr float knobArcEnd = 8.8139124f;

    // The angle of a position 0..1 along a rotary arc (radians, clockwise from twelve o'clock).
    constexpr float angleOnArc (float arcStart, float arcEnd, float proportion) noexcept
    {
        return arcStart + proportion * (arcEnd - arcStart);
    }

    constexpr float knobAngle (float proportion) noexcept { return angleOnArc (knobArcStart, knobArcEnd, proportion); }
} // namespace EditorGeometry

#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The six looks of the editor's displays, in the order of the menu and of the parImaging values:
// everything that changes with the display type, read by the menu, the main display, the
// equaliser background and the equaliser curve.
struct DisplayStyle
{
    const char* menuName;

    // The main display's fragment program (an embedded shader text and its size in bytes).
    const char* fragmentShader;
    int fragmentShaderSize;

    // The equaliser curve and points, and the spectrum bands behind them.
    juce::Colour curveColour;
    juce::Colour backgroundColour;
};

namespace DisplayStyles
{
    constexpr int count = 6;

    const std::array<DisplayStyle, count>& all();

    // The style of a display type; a type outside 0..5 is brought to the nearest one.
    const DisplayStyle& forType (int type) noexcept;

    int clampType (int type) noexcept;
} // namespace DisplayStyles

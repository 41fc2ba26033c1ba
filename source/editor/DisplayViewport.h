#pragma once

#include <juce_graphics/juce_graphics.h>

// Where a display draws on the window's OpenGL surface. Bounds are in component coordinates
// (origin top-left, y down) within a parent of the given height; OpenGL counts from the
// bottom-left corner in physical pixels, hence the flip and the rendering scale. Every product
// is formed in single precision and rounded to the nearest integer, halves to the even one.
juce::Rectangle<int> displayViewport (juce::Rectangle<int> bounds, int parentHeight, float renderingScale) noexcept;

// The whole surface of an editor of the given size.
juce::Rectangle<int> surfaceViewport (int editorWidth, int editorHeight, float renderingScale) noexcept;

// glViewport with such a rectangle; OpenGL thread, context current.
void setViewport (juce::Rectangle<int> viewport) noexcept;

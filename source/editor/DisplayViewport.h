#pragma once

#include <juce_graphics/juce_graphics.h>

// Where a display draws on the window's OpenGL surface. Bounds are in component coordinates
// (origin top-left, y down) within a parent of the given height; OpenGL counts from the
// bottom-left corner in physical pixels, hence the flip and the rendering scale. Every product
// is formed in single precision and rounded to the nearest integer, halves to the even one.
juce::Rectangle<int> displayViewport (juce::Rectangle<int> bounds, int parentHeight, float renderingScale) noexcept;

// The whole surface of an editor of the given size.
juce::Rectangle<int> surfaceViewport (int editorWidth, int editorHeight, float renderingScale) noexcept;

// The rendering scale: physical pixels of the surface per pixel of the editor. The framework
// sizes the surface to the editor as it appears on the screen, so this takes in the display's
// own scale and any scale a host has set on the editor (high-density screens), which the
// framework's own rendering scale leaves out. 1 while either width is unknown.
float surfaceScale (int surfaceWidth, int editorWidth) noexcept;

// The whole surface as the framework hands it over at the start of each frame: it sets the
// viewport to the surface just before it calls the renderer. OpenGL thread, context current.
juce::Rectangle<int> surfaceAtFrameStart() noexcept;

// glViewport with such a rectangle; OpenGL thread, context current.
void setViewport (juce::Rectangle<int> viewport) noexcept;

/*
 * Turns editor-space rectangles into OpenGL viewports, and reads or sets the current viewport.
 * Bounds are flipped to a bottom-left origin and each coordinate is scaled by the rendering scale
 * that surfaceScale derives; setViewport then applies the result.
 */
#include "DisplayViewport.h"

#include <juce_opengl/juce_opengl.h>

namespace
{
    // roundToInt rounds halves to the even neighbour (2.5 gives 2, 3.5 gives 4).
    int scaled (int value, float renderingScale) noexcept
    {
        return juce::roundToInt ((float) value * renderingScale);
    }
} // namespace

juce::Rectangle<int> displayViewport (juce::Rectangle<int> bounds, int parentHeight, float renderingScale) noexcept
{
    // Example: bounds (10, 20, 100, 50) in a parent 300 high at scale 2. The bottom edge is 70, so
    // y = 300 - 70 = 230, and the result is (20, 460, 200, 100).
    return { scaled (bounds.getX(), renderingScale),
             scaled (parentHeight - bounds.getBottom(), renderingScale),
             scaled (bounds.getWidth(), renderingScale),
             scaled (bounds.getHeight(), renderingScale) };
}

juce::Rectangle<int> surfaceViewport (int editorWidth, int editorHeight, float renderingScale) noexcept
{
    return { 0, 0, scaled (editorWidth, renderingScale), scaled (editorHeight, renderingScale) };
}

float surfaceScale (int surfaceWidth, int editorWidth) noexcept
{
    // A width that is zero or negative gives 1 instead of a division by zero or a negative scale.
    if (surfaceWidth <= 0 || editorWidth <= 0)
        return 1.0f;

    return (float) surfaceWidth / (float) editorWidth;
}

juce::Rectangle<int> surfaceAtFrameStart() noexcept
{
    // Zero-initialised, so if the query writes nothing the result is an empty rectangle at the
    // origin.
    GLint viewport[4] {};
    juce::gl::glGetIntegerv (juce::gl::GL_VIEWPORT, viewport);
    return { viewport[0], viewport[1], viewport[2], viewport[3] };
}

void setViewport (juce::Rectangle<int> viewport) noexcept
{
    juce::gl::glViewport (viewport.getX(), viewport.getY(), viewport.getWidth(), viewport.getHeight());
}

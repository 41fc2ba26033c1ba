#pragma once

#include <juce_graphics/juce_graphics.h>
#include <juce_opengl/juce_opengl.h>

// A texture source for the displays; the name is only descriptive.
class DemoTexture
{
public:
    virtual ~DemoTexture() = default;

    juce::String name;
};

// The equaliser background's picture: the display spectrum as a 512 x 4 picture whose first
// row holds one spectrum value per column in its red channel (rows 1 to 3 stay clear).
class DynamicTexture : public DemoTexture
{
public:
    static constexpr int width = 512;
    static constexpr int height = 4;

    DynamicTexture();
    ~DynamicTexture() override;

    // OpenGL thread. Writes the 512 values of spectrum into row 0 (as 1.5 v^0.2, capped at 1,
    // in 0..255) and loads the picture into texture. Returns false, leaving the texture as it
    // was, when no OpenGL context is current or spectrum is null.
    //
    // The picture goes up with its rows in memory order, so row 0 is the texture's row at
    // t = 0, where the background's shader samples it.
    bool uploadSpectrum (juce::OpenGLTexture& texture, const float* spectrum);

    // The red value that a spectrum value becomes.
    static juce::uint8 spectrumLevel (float value) noexcept;

    juce::Image image;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicTexture)
};

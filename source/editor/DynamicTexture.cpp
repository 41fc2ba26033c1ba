#include "DynamicTexture.h"

#include <cmath>

DynamicTexture::DynamicTexture()
{
    name = "Dynamically-generated texture";
}

DynamicTexture::~DynamicTexture() = default;

juce::uint8 DynamicTexture::spectrumLevel (float value) noexcept
{
    // An energy is never negative; anything that is not a positive number shows as silence
    // rather than reaching the cast as NaN.
    if (! (value > 0.0f))
        return 0;

    const auto level = juce::jmin (1.5f * std::pow (value, 0.2f), 1.0f);
    return (juce::uint8) (int) (level * 255.5f);
}

bool DynamicTexture::uploadSpectrum (juce::OpenGLTexture& texture, const float* spectrum)
{
    if (juce::OpenGLContext::getCurrentContext() == nullptr || spectrum == nullptr)
        return false;

    if (! image.isValid())
        image = juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());

    if (! image.isValid())
        return false;

    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

    for (int i = 0; i < width; ++i)
        pixels.setPixelColour (i, 0, juce::Colour (spectrumLevel (spectrum[i]), (juce::uint8) 0, (juce::uint8) 0));

    // loadImage would turn the picture upside down (row 0 at the top of the texture, t = 1);
    // uploading the rows as they lie keeps row 0 at t = 0. A software ARGB picture of this
    // width has no padding between rows.
    if (pixels.lineStride != width * pixels.pixelStride)
        return false;

    texture.loadARGB (reinterpret_cast<const juce::PixelARGB*> (pixels.data), width, height);
    return true;
}

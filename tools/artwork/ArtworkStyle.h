#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// The colours, lettering and small drawing helpers that every picture shares, so that the
// background, the buttons and the thumbs read as one piece of hardware.
struct ArtworkPalette
{
    static inline const juce::Colour panelTop { 0xff2a2d33 };
    static inline const juce::Colour panelBottom { 0xff1c1e22 };
    static inline const juce::Colour bezel { 0xff0b0c0e };
    static inline const juce::Colour bezelLip { 0xff30343b };
    static inline const juce::Colour legend { 0xffc3c9d2 };
    static inline const juce::Colour legendDim { 0xff9aa1ac };
    static inline const juce::Colour scale { 0xff6c737e };
    static inline const juce::Colour accent { 0xff80c0ff };
    static inline const juce::Colour groove { 0xff0a0b0d };
};

class ArtworkStyle
{
public:
    explicit ArtworkStyle (juce::Typeface::Ptr typefaceToUse);

    // Capitals with open tracking, as printed on a front panel.
    juce::Font legendFont (float height, float tracking = 0.12f) const;

    // Draws text centred on a point, with a faint dark edge below it so that it stays crisp on
    // the textured panel at half size.
    void drawLegend (juce::Graphics& g, const juce::String& text, juce::Point<float> centre,
                     float height, juce::Colour colour, float tracking = 0.12f) const;

    float textWidth (const juce::String& text, float height, float tracking = 0.12f) const;

private:
    juce::Typeface::Ptr typeface;
};

namespace ArtworkDrawing
{
    // Calls shade for every pixel of the area with the pixel centre and blends the colour it
    // returns over the image, weighted by its alpha. Used where a gradient is not enough
    // (machined metal, lit lenses).
    void shadePixels (juce::Image& image, juce::Rectangle<int> area,
                      const std::function<juce::Colour (float x, float y)>& shade);

    // Coverage of a disc edge at distance r from its centre, anti-aliased over one pixel.
    float discCoverage (float r, float radius);

    // 0 below edge0, 1 above edge1, a smooth cubic between.
    float smoothStep (float edge0, float edge1, float x);

    // A slightly cool grey, as anodised aluminium reads under studio light.
    juce::Colour grey (float level, float alpha = 1.0f);

    // A fixed pseudo-random value in -1..1 for integer coordinates and a seed.
    float hashNoise (int x, int y, int seed);

    // A soft shadow of a path, blurred by radius and moved by offset.
    void dropShadow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, int radius,
                     juce::Point<int> offset);

    // A recess cut into the panel: dark fill, shadow along the top inner edge and a light
    // line along the bottom outer edge.
    void recess (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour fill);
}

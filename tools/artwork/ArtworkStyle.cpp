/*
 * Builds the shared lettering and the low-level drawing helpers for the artwork pictures.
 * ArtworkStyle keeps one typeface and makes every legend font from it, so textWidth measures with
 * the same font that drawLegend draws. shadePixels blends per-pixel colours from a callback
 * straight into an image's bitmap. discCoverage, smoothStep, grey and hashNoise are the pieces
 * those callbacks combine. dropShadow and recess paint through a Graphics context instead.
 */
#include "ArtworkStyle.h"

ArtworkStyle::ArtworkStyle (juce::Typeface::Ptr typefaceToUse)
    : typeface (std::move (typefaceToUse))
{
}

juce::Font ArtworkStyle::legendFont (float height, float tracking) const
{
    juce::Font font (typeface);
    font.setHeight (height);
    font.setExtraKerningFactor (tracking);
    return font;
}

float ArtworkStyle::textWidth (const juce::String& text, float height, float tracking) const
{
    // Uses the same font as drawLegend, and the width includes the tracking after the last letter;
    // callers that centre text subtract tracking * height, as drawLegend does.
    return legendFont (height, tracking).getStringWidthFloat (text);
}

void ArtworkStyle::drawLegend (juce::Graphics& g, const juce::String& text, juce::Point<float> centre,
                               float height, juce::Colour colour, float tracking) const
{
    const auto font = legendFont (height, tracking);

    // The tracking adds space after the last letter too; leave it out when centring.
    const auto width = font.getStringWidthFloat (text) - tracking * height;
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, centre.x - width * 0.5f, 0.0f);

    // Cap height of this face is about 0.7 of the font height; centre the capitals on the point.
    const auto baseline = centre.y + height * 0.35f;
    juce::Path outline;
    glyphs.createPath (outline);
    outline.applyTransform (juce::AffineTransform::translation (0.0f, baseline));

    // The dark copy goes down first, one pixel lower, so the coloured text covers all of it except
    // a one-pixel edge under each stroke.
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillPath (outline, juce::AffineTransform::translation (0.0f, 1.0f));
    g.setColour (colour);
    g.fillPath (outline);
}

namespace ArtworkDrawing
{
    void shadePixels (juce::Image& image, juce::Rectangle<int> area,
                      const std::function<juce::Colour (float x, float y)>& shade)
    {
        // Clipping to the image keeps the bitmap window inside it; indices below are relative to
        // that window, while shade receives image coordinates of pixel centres.
        area = area.getIntersection (image.getBounds());
        juce::Image::BitmapData pixels (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                        juce::Image::BitmapData::readWrite);

        for (int y = 0; y < area.getHeight(); ++y)
        {
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto colour = shade ((float) (area.getX() + x) + 0.5f, (float) (area.getY() + y) + 0.5f);

                // Skipping fully transparent results leaves the pixel untouched and also keeps
                // outAlpha above zero for the division in mix.
                if (colour.getAlpha() == 0)
                    continue;

                // Source over destination, in straight (not premultiplied) colour.
                const auto existing = pixels.getPixelColour (x, y);
                const auto a = colour.getFloatAlpha();
                // b is the share of the old pixel still visible; a half-transparent shade over an
                // opaque pixel gives a = 0.5, b = 0.5 and outAlpha = 1, so each channel is the
                // plain average.
                const auto b = existing.getFloatAlpha() * (1.0f - a);
                const auto outAlpha = a + b;
                const auto mix = [&] (juce::uint8 top, juce::uint8 bottom)
                {
                    return (juce::uint8) juce::roundToInt (((float) top * a + (float) bottom * b) / outAlpha);
                };
                pixels.setPixelColour (x, y, juce::Colour (mix (colour.getRed(), existing.getRed()),
                                                           mix (colour.getGreen(), existing.getGreen()),
                                                           mix (colour.getBlue(), existing.getBlue()),
                                                           outAlpha));
            }
        }
    }

    float discCoverage (float r, float radius)
    {
        // A one-pixel linear ramp centred on the edge: with radius 7.5, r = 7 gives 1, r = 7.5
        // gives 0.5 and r = 8 gives 0.
        return juce::jlimit (0.0f, 1.0f, radius - r + 0.5f);
    }

    float smoothStep (float edge0, float edge1, float x)
    {
        const auto t = juce::jlimit (0.0f, 1.0f, (x - edge0) / (edge1 - edge0));
        return t * t * (3.0f - 2.0f * t);
    }

    juce::Colour grey (float level, float alpha)
    {
        const auto l = juce::jlimit (0.0f, 1.0f, level);
        return juce::Colour::fromFloatRGBA (l * 0.97f, l * 0.985f, juce::jmin (1.0f, l * 1.04f), alpha);
    }

    float hashNoise (int x, int y, int seed)
    {
        auto h = (juce::uint32) x * 374761393u + (juce::uint32) y * 668265263u + (juce::uint32) seed * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        h ^= h >> 16;
        // The low 16 bits run 0..65535; dividing by 32767.5 maps them to 0..2, and subtracting 1
        // maps them to -1..1.
        return (float) (h & 0xffff) / 32767.5f - 1.0f;
    }

    void dropShadow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, int radius,
                     juce::Point<int> offset)
    {
        juce::DropShadow (colour, radius, offset).drawForPath (g, path);
    }

    void recess (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour fill)
    {
        // Light catching the lower lip of the cut.
        g.setColour (juce::Colours::white.withAlpha (0.07f));
        // Fills go from outermost to innermost: the light lip one pixel lower, then a dark edge
        // that hides all but its lowest sliver, then the fill.
        g.fillRoundedRectangle (area.translated (0.0f, 1.0f).expanded (0.5f), corner + 0.5f);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillRoundedRectangle (area.expanded (0.5f), corner + 0.5f);
        g.setColour (fill);
        g.fillRoundedRectangle (area, corner);

        // Shadow cast by the upper edge into the recess.
        juce::Graphics::ScopedSaveState state (g);
        juce::Path inside;
        inside.addRoundedRectangle (area, corner);
        g.reduceClipRegion (inside);
        juce::Path rim;
        rim.addRectangle (area.expanded (20.0f));
        rim.addRoundedRectangle (area, corner);
        // Even-odd filling makes the big rectangle and the rounded one a frame with a
        // recess-shaped hole; clipped to the inside, only its shadow, moved down two pixels, shows
        // along the top edge.
        rim.setUsingNonZeroWinding (false);
        // The blur follows the corner but stops at 8: corner 4 gives 7, corner 6 gives 8.
        dropShadow (g, rim, juce::Colours::black.withAlpha (0.8f), (int) juce::jmin (8.0f, corner + 3.0f), { 0, 2 });
    }
}

// The embedded pictures and typeface: the layout relies on the pictures' sizes, the OpenGL
// displays on the background's transparent windows, and the help text on the typeface.

#include <BinaryData.h>

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace
{
    struct PictureCase
    {
        const char* name;
        const char* data;
        int size;
        int width;
        int height;
        juce::Point<int> opaquePoint; // a point that a blank or cut-off picture would miss
    };

    const PictureCase pictures[] = {
        { "Karvelo_png", BinaryData::Karvelo_png, BinaryData::Karvelo_pngSize, 1024, 1248, { 30, 600 } },
        { "Button_off_png", BinaryData::Button_off_png, BinaryData::Button_off_pngSize, 82, 82, { 41, 41 } },
        { "Button_on_png", BinaryData::Button_on_png, BinaryData::Button_on_pngSize, 82, 82, { 41, 41 } },
        { "Puck_hori_png", BinaryData::Puck_hori_png, BinaryData::Puck_hori_pngSize, 86, 64, { 43, 32 } },
        { "Puck_vert_png", BinaryData::Puck_vert_png, BinaryData::Puck_vert_pngSize, 64, 86, { 32, 43 } },
        { "Puck_EQ_png", BinaryData::Puck_EQ_png, BinaryData::Puck_EQ_pngSize, 28, 37, { 14, 18 } },
        { "MenuOff_png", BinaryData::MenuOff_png, BinaryData::MenuOff_pngSize, 85, 41, { 42, 20 } },
        { "MenuOn_png", BinaryData::MenuOn_png, BinaryData::MenuOn_pngSize, 84, 40, { 42, 20 } },
    };

    // The windows of the main display, the width strip and the equaliser (x, y, width, height).
    const juce::Rectangle<int> displayWindows[] = { { 191, 128, 640, 640 }, { 191, 800, 640, 32 }, { 63, 984, 896, 216 } };

    juce::Image loadPicture (const PictureCase& picture)
    {
        return juce::ImageCache::getFromMemory (picture.data, picture.size);
    }

    juce::Image loadBackground()
    {
        return juce::ImageCache::getFromMemory (BinaryData::Karvelo_png, BinaryData::Karvelo_pngSize);
    }

    bool insideAWindow (juce::Point<int> p)
    {
        for (const auto& window : displayWindows)
            if (window.contains (p))
                return true;

        return false;
    }

    // Points on both sides of every edge of every window, along the whole edge, the window
    // corners from inside and outside, and a coarse grid over the whole picture.
    std::vector<juce::Point<int>> samplePoints()
    {
        std::vector<juce::Point<int>> points;

        for (const auto& w : displayWindows)
        {
            for (int i = 0; i <= 16; ++i)
            {
                const auto x = w.getX() + (w.getWidth() - 1) * i / 16;
                const auto y = w.getY() + (w.getHeight() - 1) * i / 16;

                for (auto p : { juce::Point<int> (x, w.getY()), juce::Point<int> (x, w.getY() - 1),
                                juce::Point<int> (x, w.getBottom() - 1), juce::Point<int> (x, w.getBottom()),
                                juce::Point<int> (w.getX(), y), juce::Point<int> (w.getX() - 1, y),
                                juce::Point<int> (w.getRight() - 1, y), juce::Point<int> (w.getRight(), y) })
                    points.push_back (p);
            }

            for (auto p : { w.getTopLeft(), w.getTopLeft().translated (-1, -1), w.getBottomRight().translated (-1, -1),
                            w.getBottomRight(), w.getTopRight().translated (-1, 0), w.getTopRight().translated (0, -1),
                            w.getBottomLeft().translated (0, -1), w.getBottomLeft().translated (-1, 0) })
                points.push_back (p);
        }

        for (int y = 0; y < 1248; y += 52)
            for (int x = 0; x < 1024; x += 64)
                points.push_back ({ x, y });

        for (auto p : { juce::Point<int> (0, 0), juce::Point<int> (1023, 0), juce::Point<int> (0, 1247), juce::Point<int> (1023, 1247) })
            points.push_back (p);

        return points;
    }
} // namespace

TEST (Artwork, EveryPictureLoadsAtItsLayoutSize)
{
    for (const auto& picture : pictures)
    {
        SCOPED_TRACE (picture.name);
        const auto image = loadPicture (picture);

        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), picture.width);
        EXPECT_EQ (image.getHeight(), picture.height);
        EXPECT_TRUE (image.hasAlphaChannel());

        // A blank picture would leave its control invisible.
        EXPECT_EQ (image.getPixelAt (picture.opaquePoint.x, picture.opaquePoint.y).getAlpha(), 255);
    }
}

TEST (Artwork, BackgroundIsTransparentExactlyInTheDisplayWindows)
{
    const auto background = loadBackground();
    ASSERT_EQ (background.getBounds(), juce::Rectangle<int> (0, 0, 1024, 1248));

    const auto points = samplePoints();
    ASSERT_GT (points.size(), 300u);

    for (auto p : points)
    {
        SCOPED_TRACE (p.toString());
        const auto alpha = background.getPixelAt (p.x, p.y).getAlpha();
        EXPECT_EQ (alpha, insideAWindow (p) ? 0 : 255);
    }
}

TEST (Artwork, DisplayWindowsAreClearThroughout)
{
    // Any stroke of paint inside a window would hide part of the OpenGL display.
    const auto background = loadBackground();

    for (const auto& window : displayWindows)
    {
        SCOPED_TRACE (window.toString());
        int painted = 0;

        for (int y = window.getY(); y < window.getBottom(); ++y)
            for (int x = window.getX(); x < window.getRight(); ++x)
                painted += background.getPixelAt (x, y).getAlpha() != 0 ? 1 : 0;

        EXPECT_EQ (painted, 0);
    }
}

TEST (Artwork, TypefaceIsTrueTypeAndCoversTheHelpTexts)
{
    ASSERT_GT (BinaryData::Futura_Medium_ttfSize, 4);
    const auto* bytes = reinterpret_cast<const unsigned char*> (BinaryData::Futura_Medium_ttf);

    // sfnt version 1.0: TrueType outlines (a CFF font would start with "OTTO").
    EXPECT_EQ (bytes[0], 0x00);
    EXPECT_EQ (bytes[1], 0x01);
    EXPECT_EQ (bytes[2], 0x00);
    EXPECT_EQ (bytes[3], 0x00);

    const auto typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::Futura_Medium_ttf,
                                                                   (size_t) BinaryData::Futura_Medium_ttfSize);
    ASSERT_NE (typeface, nullptr);

    // Every printable ASCII character that the help and warning texts may use is drawn from a
    // glyph of its own, not the missing-glyph box. (The framework's FreeType typeface numbers
    // glyphs by character and answers a character the font lacks with that box.)
    juce::Path missingGlyph;
    typeface->getOutlineForGlyph (0xe000, missingGlyph);

    for (int c = 33; c < 127; ++c)
    {
        juce::Path outline;
        typeface->getOutlineForGlyph (c, outline);
        EXPECT_FALSE (outline.isEmpty()) << "no outline for '" << (char) c << "'";
        EXPECT_NE (outline.getBounds(), missingGlyph.getBounds()) << "missing-glyph box for '" << (char) c << "'";
    }

    EXPECT_GT (juce::Font (typeface).withHeight (30.0f).getStringWidthFloat ("WARNING!"), 60.0f);
}

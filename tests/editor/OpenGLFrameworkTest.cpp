#include "editor/DisplayViewport.h"
#include "editor/OpenGLQuad.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace
{
    struct ViewportCase
    {
        const char* what;
        juce::Rectangle<int> bounds;
        int parentHeight;
        float renderingScale;
        juce::Rectangle<int> expected;
    };
} // namespace

// Component bounds (y down from the top) become a viewport counted from the bottom-left corner
// of the surface, in physical pixels.
TEST (DisplayViewport, FlipsAndScalesEachDisplaysBounds)
{
    const ViewportCase cases[] = {
        { "main display, full size", { 192, 128, 640, 640 }, 1248, 1.0f, { 192, 480, 640, 640 } },
        { "width strip, full size", { 192, 800, 640, 32 }, 1248, 1.0f, { 192, 416, 640, 32 } },
        { "equaliser, full size", { 64, 984, 896, 216 }, 1248, 1.0f, { 64, 48, 896, 216 } },
        { "main display, full size, scale 1.5", { 192, 128, 640, 640 }, 1248, 1.5f, { 288, 720, 960, 960 } },
        { "main display, 512 x 624", { 96, 64, 320, 320 }, 624, 1.0f, { 96, 240, 320, 320 } },
        { "width strip, 512 x 624", { 96, 400, 320, 16 }, 624, 1.0f, { 96, 208, 320, 16 } },
        { "main display, scale 2", { 192, 128, 640, 640 }, 1248, 2.0f, { 384, 960, 1280, 1280 } },
        // 2.5 -> 2, 3.5 -> 4, 3.5 -> 4, 1.5 -> 2: halves go to the even neighbour.
        { "halves to even", { 5, 0, 7, 3 }, 10, 0.5f, { 2, 4, 4, 2 } },
        // 1.25 x 3 = 3.75 -> 4, 1.25 x 2 = 2.5 -> 2 (y: 10 - 8 = 2).
        { "quarter scale steps", { 3, 6, 2, 2 }, 10, 1.25f, { 4, 2, 2, 2 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (displayViewport (c.bounds, c.parentHeight, c.renderingScale), c.expected) << c.what;
}

TEST (DisplayViewport, TheClearCoversTheWholeScaledSurface)
{
    EXPECT_EQ (surfaceViewport (1024, 1248, 1.0f), juce::Rectangle<int> (0, 0, 1024, 1248));
    EXPECT_EQ (surfaceViewport (1024, 1248, 1.5f), juce::Rectangle<int> (0, 0, 1536, 1872));
    EXPECT_EQ (surfaceViewport (257, 313, 0.5f), juce::Rectangle<int> (0, 0, 128, 156)); // 128.5, 156.5
}

// The rendering scale comes from the surface the framework sized for the editor as the screen
// shows it: a host's scale on a high-density screen included, fractional ones too. Drawn with
// it, the whole editor covers the whole surface and each display its own place in it.
TEST (DisplayViewport, TheRenderingScaleIsTheSurfacesPixelsPerEditorPixel)
{
    struct Case
    {
        const char* what;
        int surfaceWidth, editorWidth;
        float scale;
    };

    const Case cases[] = {
        { "no scale", 512, 512, 1.0f },
        { "host scale 2", 1024, 512, 2.0f },
        { "host scale 1.5", 768, 512, 1.5f },
        { "host scale 1.25", 640, 512, 1.25f },
        { "host scale 1.75, full size", 1792, 1024, 1.75f },
        { "smallest editor at 3", 768, 256, 3.0f },
        { "an editor the user dragged to an odd width, at 1.5 (772.5 rounded down)", 772, 515, 772.0f / 515.0f },
        { "no surface yet", 0, 512, 1.0f },
        { "no layout yet", 1024, 0, 1.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (surfaceScale (c.surfaceWidth, c.editorWidth), c.scale) << c.what;

    for (const auto hostScale : { 1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 2.5f, 3.0f })
    {
        for (const auto& [width, height] : { std::pair { 512, 624 }, std::pair { 515, 628 }, std::pair { 1024, 1248 }, std::pair { 257, 313 } })
        {
            const auto surface = juce::Rectangle<int> (juce::roundToInt ((float) width * hostScale), juce::roundToInt ((float) height * hostScale));
            const auto scale = surfaceScale (surface.getWidth(), width);

            EXPECT_EQ (surfaceViewport (width, height, scale).getWidth(), surface.getWidth()) << width << " x " << height << " at " << hostScale;
            EXPECT_NEAR (surfaceViewport (width, height, scale).getHeight(), surface.getHeight(), 1) << width << " x " << height << " at " << hostScale;
        }
    }

    // The 512 x 624 editor at a host scale of 2: each display in its place at the full size.
    const auto scale = surfaceScale (1024, 512);
    EXPECT_EQ (displayViewport ({ 96, 64, 320, 320 }, 624, scale), juce::Rectangle<int> (192, 480, 640, 640));
    EXPECT_EQ (displayViewport ({ 96, 400, 320, 16 }, 624, scale), juce::Rectangle<int> (192, 416, 640, 32));
    EXPECT_EQ (displayViewport ({ 32, 492, 448, 108 }, 624, scale), juce::Rectangle<int> (64, 48, 896, 216));
}

//==============================================================================
TEST (DisplayQuad, FourPackedVerticesAndSixIndicesFillTheViewport)
{
    std::vector<QuadVertex> vertices;
    std::vector<juce::uint32> indices;
    makeQuad (vertices, indices);

    ASSERT_EQ (vertices.size(), 4u);
    ASSERT_EQ (indices.size(), 6u);
    EXPECT_EQ (vertices.size() * sizeof (QuadVertex), 80u);
    EXPECT_EQ (indices.size() * sizeof (juce::uint32), 24u);

    // The attribute pointers assume position at byte 0 and the texture coordinate at byte 12.
    EXPECT_EQ (offsetof (QuadVertex, position), 0u);
    EXPECT_EQ (offsetof (QuadVertex, textureCoord), 12u);

    // Clip-space corners at z = 1; (0, 0) is the display's top-left corner, v grows downwards.
    const float expected[4][5] = {
        { -1.0f, 1.0f, 1.0f, 0.0f, 0.0f },
        { 1.0f, 1.0f, 1.0f, 1.0f, 0.0f },
        { 1.0f, -1.0f, 1.0f, 1.0f, 1.0f },
        { -1.0f, -1.0f, 1.0f, 0.0f, 1.0f },
    };

    for (size_t i = 0; i < 4; ++i)
    {
        float packed[5];
        std::memcpy (packed, &vertices[i], sizeof (packed));

        for (size_t k = 0; k < 5; ++k)
            EXPECT_EQ (packed[k], expected[i][k]) << "vertex " << i << ", float " << k;
    }

    EXPECT_EQ (indices, (std::vector<juce::uint32> { 0, 1, 2, 2, 3, 0 }));
}

TEST (DisplayQuad, AppendsToWhatTheListsHold)
{
    std::vector<QuadVertex> vertices (1);
    std::vector<juce::uint32> indices { 7 };
    makeQuad (vertices, indices);

    EXPECT_EQ (vertices.size(), 5u);
    EXPECT_EQ (indices, (std::vector<juce::uint32> { 7, 0, 1, 2, 2, 3, 0 }));
}

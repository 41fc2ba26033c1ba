#include "editor/ShapePanel.h"
#include "engine/EngineMaths.h"
#include "processor/KarveloAudioProcessor.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // The panel's 21 curve points as painted on a 96 x 96 panel.
    std::vector<juce::Point<float>> paintedPoints (ShapePanel& panel)
    {
        juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
        juce::Graphics g (image);
        panel.paint (g);

        std::vector<juce::Point<float>> points;
        juce::Path::Iterator it (panel.curvePath);

        while (it.next())
            if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
                points.emplace_back (it.x1, it.y1);

        return points;
    }

    struct ShapePanelTest : ::testing::Test
    {
        ShapePanelTest() { panel.setSize (96, 96); }

        // The graph follows the processor's working shape value, 0..2 for the knob's 0..1.
        std::vector<juce::Point<float>> pointsFor (float shape)
        {
            processor.setParameterPlain (ParameterIDs::shape, shape / 2.0f);
            EXPECT_FLOAT_EQ (processor.handOff.shapeValue.load(), shape);
            return paintedPoints (panel);
        }

        KarveloAudioProcessor processor;
        ShapePanel panel { processor };
    };

    // Painted points back in curve units: input d (-1..1 across the 92 pixel inset area) and
    // output f (1 at the top, -1 at the bottom).
    float inputOf (juce::Point<float> p) { return -1.0f + 2.0f * (p.x - 2.0f) / 92.0f; }
    float outputOf (juce::Point<float> p) { return 1.0f - 2.0f * (p.y - 2.0f) / 92.0f; }
} // namespace

TEST_F (ShapePanelTest, CurvePointsFollowTheShaper)
{
    struct Case
    {
        float shape;
        float outputs[5]; // at d = -1, -0.5, 0, 0.5, 1
    };

    const Case cases[] = {
        { 0.0f, { -1.0f, -0.5f, 0.0f, 0.5f, 1.0f } },
        { 0.5f, { -1.0f, -0.59375f, 0.0f, 0.59375f, 1.0f } },
        { 1.0f, { -1.0f, -0.868774f, 0.0f, 0.868774f, 1.0f } },
        { 1.5f, { -1.0f, -0.910419f, 0.0f, 0.910419f, 1.0f } },
        { 2.0f, { -1.0f, -0.952065f, 0.0f, 0.952065f, 1.0f } },
    };

    for (const auto& c : cases)
    {
        const auto points = pointsFor (c.shape);
        ASSERT_EQ (points.size(), 21u);

        for (size_t k = 0; k < points.size(); ++k)
        {
            const auto d = -1.0f + (float) k / 10.0f;
            EXPECT_NEAR (inputOf (points[k]), d, 1e-5f) << "shape " << c.shape << ", point " << k;

            // The very curve the engine applies to its output.
            EXPECT_NEAR (outputOf (points[k]), EngineMaths::shapeOutputSample (d, c.shape), 2e-5f)
                << "shape " << c.shape << ", point " << k;

            if (k % 5 == 0)
            {
                EXPECT_NEAR (outputOf (points[k]), c.outputs[k / 5], 2e-5f) << "shape " << c.shape << ", d " << d;
            }
        }
    }
}

TEST_F (ShapePanelTest, CurveFillsTheInsetAreaCornerToCorner)
{
    for (const auto shape : { 0.0f, 0.5f, 1.0f, 2.0f })
    {
        const auto points = pointsFor (shape);
        ASSERT_EQ (points.size(), 21u);

        EXPECT_NEAR (points.front().x, 2.0f, 1e-4f);
        EXPECT_NEAR (points.front().y, 94.0f, 1e-4f);
        EXPECT_NEAR (points.back().x, 94.0f, 1e-4f);
        EXPECT_NEAR (points.back().y, 2.0f, 1e-4f);
        EXPECT_EQ (panel.curvePath.getBounds(), juce::Rectangle<float> (2.0f, 2.0f, 92.0f, 92.0f)) << shape;
    }

    // Without shaping the graph is the plain diagonal.
    for (const auto p : pointsFor (0.0f))
        EXPECT_NEAR (p.x + p.y, 96.0f, 1e-4f);
}

TEST_F (ShapePanelTest, PaintsAWhiteCurveOnTranslucentDarkRed)
{
    processor.setParameterPlain (ParameterIDs::shape, 0.5f);

    juce::Image image (juce::Image::ARGB, 96, 96, true);
    {
        juce::Graphics g (image);
        panel.paint (g);
    }

    // A corner is background only; the centre of the panel lies on the curve.
    const auto corner = image.getPixelAt (1, 1);
    EXPECT_EQ (corner.getAlpha(), 0xc0);
    EXPECT_NEAR (corner.getRed(), 0x40, 1);
    EXPECT_NEAR (corner.getGreen(), 0x10, 1);
    EXPECT_NEAR (corner.getBlue(), 0x10, 1);

    const auto centre = image.getPixelAt (48, 48);
    EXPECT_GT (centre.getRed(), 0xc0);
    EXPECT_GT (centre.getGreen(), 0xc0);
    EXPECT_GT (centre.getBlue(), 0xc0);
}

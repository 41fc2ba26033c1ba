/*
 * Checks the equaliser's frequency label against a table of nine cases: which frequencies it
 * holds, where each sits along the scale as a fraction of the scale's width, and the text drawn
 * for it. The label is then painted into an image at full and at half scale, and the bottom row is
 * checked so that it holds ticks of the expected colour at the computed places and nothing
 * anywhere else.
 */
#include "editor/EQlabel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    struct LabelCase
    {
        int frequency;
        float position;
        const char* text;
    };

    // Positions run from 0 at the scale's left end to 1 at its right and are checked to within
    // 0.00005; frequencies of 1000 Hz and above are written with K.
    const LabelCase labelCases[] = {
        { 50, 0.1290f, "50" },
        { 100, 0.2332f, "100" },
        { 250, 0.3227f, "250" },
        { 500, 0.3929f, "500" },
        { 1000, 0.4719f, "1K" },
        { 2000, 0.5632f, "2K" },
        { 4000, 0.6702f, "4K" },
        { 8000, 0.7964f, "8K" },
        { 16000, 0.9457f, "16K" },
    };
} // namespace

TEST (EQlabel, NineFrequenciesAtTheirOwnPositionsWithTheirTexts)
{
    EQlabel label;
    // Asserted rather than expected, so that the loop below never indexes past the end of the
    // label's frequencies when the counts differ.
    ASSERT_EQ (label.frequencies.size(), std::size (labelCases));
    EXPECT_EQ (label.scale, 1.0f);

    for (size_t i = 0; i < std::size (labelCases); ++i)
    {
        const auto& c = labelCases[i];
        EXPECT_EQ (label.frequencies[i], c.frequency);
        EXPECT_NEAR (EQlabel::labelPosition (c.frequency), c.position, 0.00005f) << c.frequency;
        EXPECT_EQ (EQlabel::labelText (c.frequency), c.text);
    }
}

// The ticks land at 8 s + e (W - 16 s): the scale's own positions across the equaliser panel,
// which starts 8 picture pixels into the label.
TEST (EQlabel, TicksSitOverTheirPositionsAtEveryScale)
{
    // The half-scale size is exactly half the full one. At full scale the 100 Hz tick lands at 8 +
    // 0.2332 × 896 ≈ 216.95, and at half scale at 4 + 0.2332 × 440 ≈ 106.6.
    const struct { int width, height; float scale; } sizes[] = { { 912, 24, 1.0f }, { 456, 12, 0.5f } };

    for (const auto& size : sizes)
    {
        SCOPED_TRACE (size.scale);
        EQlabel label;
        label.setSize (size.width, size.height);
        label.scale = size.scale;

        juce::Image image (juce::Image::ARGB, size.width, size.height, true);
        {
            juce::Graphics g (image);
            label.paint (g);
        }

        std::vector<float> tickX;

        for (const auto& c : labelCases)
            tickX.push_back (8.0f * size.scale + EQlabel::labelPosition (c.frequency) * ((float) size.width - 16.0f * size.scale));

        // The lowest row holds the lower ticks and nothing else; the text stays between them.
        const auto bottom = size.height - 1;

        for (int x = 0; x < size.width; ++x)
        {
            const auto centre = (float) x + 0.5f;
            // A column counts as a tick's column when its centre lies within one pixel of the
            // tick, so antialiased edges spilling into a neighbouring column are not reported as
            // stray paint.
            const bool nearTick = std::any_of (tickX.begin(), tickX.end(), [centre] (float t) { return std::abs (centre - t) < 1.0f; });

            if (! nearTick)
            {
                EXPECT_EQ (image.getPixelAt (x, bottom).getAlpha(), 0) << "column " << x;
            }
        }

        for (auto t : tickX)
        {
            // The floor picks the column that holds the tick, for example 216.95 gives column 216.
            const auto column = (int) std::floor (t);
            const auto pixel = image.getPixelAt (column, bottom);
            EXPECT_GT (pixel.getAlpha(), 0) << "tick at " << t;
            // Each channel is allowed to differ by up to 4 from the tick colour.
            EXPECT_NEAR (pixel.getRed(), 223, 4) << "tick at " << t;
            EXPECT_NEAR (pixel.getGreen(), 171, 4) << "tick at " << t;
            EXPECT_NEAR (pixel.getBlue(), 117, 4) << "tick at " << t;
        }
    }
}

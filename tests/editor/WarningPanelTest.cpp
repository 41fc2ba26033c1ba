#include "editor/WarningPanel.h"

#include <gtest/gtest.h>

namespace
{
    void countFrames (WarningPanel& panel, int frames, float clipLevel, bool helpShown = false)
    {
        for (int i = 0; i < frames; ++i)
            panel.countFrame (helpShown, clipLevel);
    }

    // The panel painted into a transparent picture of its own size.
    juce::Image paintPanel (WarningPanel& panel)
    {
        juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
        juce::Graphics g (image);
        panel.paint (g);
        return image;
    }

    struct Ink
    {
        int top = -1, bottom = -1;
        juce::uint8 maxAlpha = 0;
    };

    // Rows between firstRow and endRow that carry any paint, and the strongest alpha there.
    Ink inkBetween (const juce::Image& image, int firstRow, int endRow)
    {
        Ink ink;

        for (int y = firstRow; y < endRow; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (const auto alpha = image.getPixelAt (x, y).getAlpha(); alpha > 0)
                {
                    ink.top = ink.top < 0 ? y : ink.top;
                    ink.bottom = y;
                    ink.maxAlpha = juce::jmax (ink.maxAlpha, alpha);
                }

        return ink;
    }
} // namespace

// The warning rises after 13 frames with a non-zero clip level and says "reduce gain" from the
// 31st; while at least 13 frames are counted the level is held every frame.
TEST (WarningPanel, ThirteenClippedFramesRaiseTheWarningThirtyOneTheSecondLine)
{
    WarningPanel panel;

    countFrames (panel, 12, 0.5f);
    EXPECT_EQ (panel.clipFrames.load(), 12);
    EXPECT_EQ (panel.warningLevel.load(), 0);
    panel.startRequestedTimer();
    EXPECT_FALSE (panel.isTimerRunning());

    countFrames (panel, 1, 0.1f);
    EXPECT_EQ (panel.clipFrames.load(), 13);
    EXPECT_EQ (panel.warningLevel.load(), 10);
    panel.startRequestedTimer();
    EXPECT_TRUE (panel.isTimerRunning());
    EXPECT_EQ (panel.getTimerInterval(), 50);

    countFrames (panel, 17, 1.0f);
    EXPECT_EQ (panel.warningLevel.load(), 10);
    countFrames (panel, 1, 1.0f);
    EXPECT_EQ (panel.clipFrames.load(), 31);
    EXPECT_EQ (panel.warningLevel.load(), 30);

    // Unclipped frames count back down; from 31 to 30 the level drops straight to 10.
    countFrames (panel, 1, 0.0f);
    EXPECT_EQ (panel.clipFrames.load(), 30);
    EXPECT_EQ (panel.warningLevel.load(), 10);

    // Below 13 the frames leave the level to the timer.
    countFrames (panel, 17, 0.0f);
    EXPECT_EQ (panel.clipFrames.load(), 13);
    panel.warningLevel = 4;
    countFrames (panel, 1, 0.0f);
    EXPECT_EQ (panel.clipFrames.load(), 12);
    EXPECT_EQ (panel.warningLevel.load(), 4);

    // Never below 0.
    countFrames (panel, 20, 0.0f);
    EXPECT_EQ (panel.clipFrames.load(), 0);
}

TEST (WarningPanel, ShownHelpSuppressesTheWarningAndFreezesTheCount)
{
    WarningPanel panel;
    countFrames (panel, 20, 1.0f);
    ASSERT_EQ (panel.warningLevel.load(), 10);

    countFrames (panel, 5, 1.0f, true);
    EXPECT_EQ (panel.warningLevel.load(), 0);
    EXPECT_EQ (panel.clipFrames.load(), 20);

    countFrames (panel, 5, 0.0f, true);
    EXPECT_EQ (panel.clipFrames.load(), 20);
}

// A warning set to 10 and not renewed: shown on the first tick, painted at 0.9 ... 0.1 on the
// next nine, blank on the tenth, hidden on the eleventh, when the timer stops.
TEST (WarningPanel, TimerFadesTheWarningOutThenHidesAndStops)
{
    WarningPanel panel;
    panel.setSize (560, 560);
    countFrames (panel, 13, 1.0f);
    panel.startRequestedTimer();
    ASSERT_TRUE (panel.isTimerRunning());
    EXPECT_FALSE (panel.isVisible());

    for (int tick = 1; tick <= 10; ++tick)
    {
        panel.timerCallback();
        EXPECT_TRUE (panel.isVisible()) << "tick " << tick;
        EXPECT_EQ (panel.warningLevel.load(), 10 - tick);
        EXPECT_TRUE (panel.isTimerRunning());
    }

    panel.timerCallback();
    EXPECT_FALSE (panel.isVisible());
    EXPECT_FALSE (panel.isTimerRunning());

    // A new warning starts the timer again.
    countFrames (panel, 1, 1.0f);
    panel.startRequestedTimer();
    EXPECT_TRUE (panel.isTimerRunning());
}

TEST (WarningPanel, FontHeightIsAShareOfThePanelHeightButAtLeast8)
{
    WarningPanel panel;

    const std::pair<int, float> cases[] = { { 560, 84.0f }, { 240, 36.0f }, { 54, 8.1f }, { 53, 8.0f }, { 0, 8.0f } };

    for (const auto& [height, fontHeight] : cases)
    {
        panel.setSize (100, height);
        EXPECT_FLOAT_EQ (panel.warningFont.getHeight(), fontHeight) << "panel height " << height;
    }
}

TEST (WarningPanel, PaintsNothingAtLevelZero)
{
    WarningPanel panel;
    panel.setSize (560, 560);
    EXPECT_LT (inkBetween (paintPanel (panel), 0, 560).top, 0);
}

// At 560 x 560 the two lines are 196 pixels apart, "WARNING!" centred 98 above the middle and
// "reduce gain" 98 below it; the second line shows from level 16, the opacity is a tenth of
// the level.
TEST (WarningPanel, LinesOpacityAndPlacementFollowTheLevel)
{
    WarningPanel panel;
    panel.setSize (560, 560);

    panel.warningLevel = 15;
    auto image = paintPanel (panel);
    const auto first = inkBetween (image, 0, 280);
    EXPECT_GE (first.top, 0);
    EXPECT_NEAR ((first.top + first.bottom) / 2, 280 - 98, 12);
    EXPECT_EQ (first.maxAlpha, 255);
    EXPECT_LT (inkBetween (image, 280, 560).top, 0) << "no second line below level 16";

    panel.warningLevel = 16;
    image = paintPanel (panel);
    const auto second = inkBetween (image, 280, 560);
    EXPECT_GE (second.top, 0);
    EXPECT_NEAR ((second.top + second.bottom) / 2, 280 + 98, 12);

    panel.warningLevel = 5;
    image = paintPanel (panel);
    EXPECT_NEAR ((int) inkBetween (image, 0, 280).maxAlpha, 128, 2);
    EXPECT_LT (inkBetween (image, 280, 560).top, 0);

    // White text: the strongest pixel is white, at half opacity.
    const auto strongest = inkBetween (image, 0, 280).maxAlpha;
    bool checked = false;

    for (int y = 0; y < 280 && ! checked; ++y)
        for (int x = 0; x < 560 && ! checked; ++x)
            if (const auto pixel = image.getPixelAt (x, y); pixel.getAlpha() == strongest)
            {
                EXPECT_GE (pixel.getRed(), 250);
                EXPECT_EQ (pixel.getRed(), pixel.getGreen());
                EXPECT_EQ (pixel.getRed(), pixel.getBlue());
                checked = true;
            }

    EXPECT_TRUE (checked);
}

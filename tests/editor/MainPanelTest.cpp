/*
 * Tests MainPanel::takeHandOffValues, which reads the levels and meters the processor leaves in
 * its handOff and returns them shaped for one display frame. It then decays what is stored, so
 * each call both reads and changes the processor. The tests write the hand-offs with store and
 * read them back with load() to see the decay. The layout tests open a real editor through
 * EditorHolder and reach the panels through test-access helpers.
 */
#include "EditorTestSupport.h"
#include "DisplayTestAccess.h"
#include "EditorTestAccess.h"

#include "editor/MainPanel.h"

#include <gtest/gtest.h>

using EditorTestSupport::EditorHolder;
using Access = EditorTestAccess;
using DisplayAccess = DisplayTestAccess;

namespace
{
    // The algorithm goes in as a float and is truncated, so 3.9 counts as mono split and 2.99 as
    // the index below it.
    constexpr int karvelo = 0, panning = 1, karvelo1 = 2, monoSplit = 3;

    struct HandOffs
    {
        float peakLeft = 0.0f, peakRight = 0.0f, clipLevel = 0.0f, punch = 0.0f, sizzle = 0.0f;
    };

    // Writes every field, so nothing from an earlier case or an earlier decay carries over.
    void store (KarveloAudioProcessor& p, const HandOffs& h)
    {
        p.handOff.peakLeft = h.peakLeft;
        p.handOff.peakRight = h.peakRight;
        p.handOff.clipLevel = h.clipLevel;
        p.handOff.punchMeter = h.punch;
        p.handOff.sizzleMeter = h.sizzle;
    }
} // namespace

// The levels are shaped so that quiet signals still show: 1 - (1 - peak)^3.
TEST (MainDisplayValues, StereoCarriesShapedLevelsAndTheMeters)
{
    KarveloAudioProcessor processor;

    struct Case
    {
        HandOffs handOffs;
        float stereo[4];
    };

    // 0.5 gives 1 - 0.125 = 0.875, 0.1 gives 1 - 0.729 = 0.271, and 0.9 gives 0.999. The punch and
    // sizzle meters pass through unshaped, so 1.5 stays 1.5.
    const Case cases[] = {
        { { 0.5f, 0.0f, 0.0f, 0.3f, 0.7f }, { 0.875f, 0.0f, 0.3f, 0.7f } },
        { { 1.0f, 1.0f, 0.0f, 0.0f, 0.0f }, { 1.0f, 1.0f, 0.0f, 0.0f } },
        { { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }, { 0.0f, 0.0f, 0.0f, 0.0f } },
        { { 0.1f, 0.9f, 0.0f, 1.5f, 0.0f }, { 0.271f, 0.999f, 1.5f, 0.0f } },
    };

    for (const auto& c : cases)
    {
        // Restored before each call, because the call itself decays the stored values.
        store (processor, c.handOffs);
        const auto values = MainPanel::takeHandOffValues (processor, 0.0f, 0.5f, 0);

        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR (values.stereo[k], c.stereo[k], 1.0e-6f) << "component " << k << " for L " << c.handOffs.peakLeft << ", R " << c.handOffs.peakRight;
    }
}

TEST (MainDisplayValues, MonoBandsOnlyForMonoSplitPastTheSliderCentre)
{
    struct Case
    {
        float algorithm, width, monoExpand;
    };

    // For mono split the value is 2 x (width - 0.5) above the centre: 0.75 gives 0.5 and 1.0 gives
    // 1.0, while the centre and below give 0. Every other algorithm gives 0.
    const Case cases[] = {
        { monoSplit, 0.75f, 0.5f },
        { monoSplit, 0.5f, 0.0f },
        { monoSplit, 0.4f, 0.0f },
        { monoSplit, 1.0f, 1.0f },
        { monoSplit, 0.0f, 0.0f },
        { 3.9f, 0.75f, 0.5f }, // the raw value is truncated toward zero
        { karvelo, 1.0f, 0.0f },
        { panning, 0.75f, 0.0f },
        { karvelo1, 1.0f, 0.0f },
        { 2.99f, 1.0f, 0.0f },
    };

    KarveloAudioProcessor processor;

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (MainPanel::takeHandOffValues (processor, c.algorithm, c.width, 0).monoExpand, c.monoExpand)
            << "algorithm " << c.algorithm << ", width " << c.width;
}

// After each frame the peaks fall by 0.93, the clip level by 0.1 to 0 and the meters to 0;
// the values a frame feeds are those from before its own decay.
TEST (MainDisplayValues, EachFrameTakesThenDecaysTheHandOffs)
{
    KarveloAudioProcessor processor;
    store (processor, { 0.8f, 0.4f, 1.0f, 0.6f, 0.2f });

    auto values = MainPanel::takeHandOffValues (processor, 0.0f, 0.5f, 0);
    EXPECT_FLOAT_EQ (values.clipped, 1.0f);
    EXPECT_NEAR (values.stereo[0], MainPanel::displayLevel (0.8f), 1.0e-7f);
    EXPECT_FLOAT_EQ (values.stereo[2], 0.6f);

    EXPECT_FLOAT_EQ (processor.handOff.peakLeft.load(), 0.8f * 0.93f);
    EXPECT_FLOAT_EQ (processor.handOff.peakRight.load(), 0.4f * 0.93f);
    EXPECT_FLOAT_EQ (processor.handOff.clipLevel.load(), 0.9f);
    // Meters are zeroed, not scaled.
    EXPECT_EQ (processor.handOff.punchMeter.load(), 0.0f);
    EXPECT_EQ (processor.handOff.sizzleMeter.load(), 0.0f);

    // The second frame shows the decayed peak and no meter.
    values = MainPanel::takeHandOffValues (processor, 0.0f, 0.5f, 1);
    EXPECT_NEAR (values.stereo[0], MainPanel::displayLevel (0.8f * 0.93f), 1.0e-6f);
    EXPECT_EQ (values.stereo[2], 0.0f);
    EXPECT_EQ (values.stereo[3], 0.0f);
    EXPECT_FLOAT_EQ (processor.handOff.peakLeft.load(), 0.8f * 0.93f * 0.93f);
}

// A clip at full scale stays visible for ten frames: 1, 0.9, ... 0.09999993 (single
// precision), then 0 from the eleventh frame on.
TEST (MainDisplayValues, ClipLevelShowsForTenFramesThenStaysAtZero)
{
    KarveloAudioProcessor processor;
    processor.handOff.clipLevel = 1.0f;

    std::vector<float> shown;

    for (juce::uint32 frame = 0; frame < 13; ++frame)
        shown.push_back (MainPanel::takeHandOffValues (processor, 0.0f, 0.5f, frame).clipped);

    // Subtracting 0.1 nine times in single precision leaves 0.09999993, not 0.1, which is still
    // above zero. The next step yields 0, which stays.
    EXPECT_EQ (shown[0], 1.0f);
    EXPECT_FLOAT_EQ (shown[1], 0.9f);
    EXPECT_FLOAT_EQ (shown[4], 0.6f);
    EXPECT_NEAR (shown[9], 0.09999993f, 2.0e-8f);
    EXPECT_GT (shown[9], 0.0f);

    for (size_t frame = 10; frame < shown.size(); ++frame)
        EXPECT_EQ (shown[frame], 0.0f) << "frame " << frame + 1;
}

TEST (MainDisplayValues, TickerGrowsByAFifthOfATenthPerFrame)
{
    KarveloAudioProcessor processor;

    // The ticker is the frame count times 0.05: 20 frames give 1, and 5120 give 256, exact in
    // single precision.
    EXPECT_EQ (MainPanel::takeHandOffValues (processor, 0.0f, 0.5f, 0).ticker, 0.0f);
    EXPECT_EQ (MainPanel::takeHandOffValues (processor, 0.0f, 0.5f, 20).ticker, 1.0f);
    EXPECT_FLOAT_EQ (MainPanel::takeHandOffValues (processor, 0.0f, 0.5f, 5120).ticker, 256.0f);
}

//==============================================================================
TEST (MainPanelLayout, HelpAndWarningInsetFromThePanelEdges)
{
    EditorHolder holder;
    auto& panel = *Access::mainPanel (holder.open());

    struct Case
    {
        int size;
        juce::Rectangle<int> info, warning;
    };

    // Insets are 16 pixels for the help text and 40 for the warning: 640 - 2 x 16 = 608. Where the
    // insets exceed the size, as 60 - 80, the size stays 0 and the position stays at the inset.
    const Case cases[] = {
        { 640, { 16, 16, 608, 608 }, { 40, 40, 560, 560 } },
        { 320, { 16, 16, 288, 288 }, { 40, 40, 240, 240 } },
        { 60, { 16, 16, 28, 28 }, { 40, 40, 0, 0 } },
        { 20, { 16, 16, 0, 0 }, { 40, 40, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        panel.setSize (c.size, c.size);
        EXPECT_EQ (panel.infoPanel.getBounds(), c.info) << "panel " << c.size;
        EXPECT_EQ (DisplayAccess::warningPanel (panel).getBounds(), c.warning) << "panel " << c.size;
    }
}

TEST (MainPanelLayout, ChildrenStartHiddenAndLetClicksThrough)
{
    EditorHolder holder;
    auto& panel = *Access::mainPanel (holder.open());

    EXPECT_EQ (panel.getNumChildComponents(), 2);
    EXPECT_EQ (panel.getChildComponent (0), &panel.infoPanel);
    EXPECT_EQ (panel.getChildComponent (1), &DisplayAccess::warningPanel (panel));

    for (auto* child : { static_cast<juce::Component*> (&panel.infoPanel), static_cast<juce::Component*> (&DisplayAccess::warningPanel (panel)) })
    {
        // Hidden at first, and with neither them nor their children taking clicks, clicks reach
        // whatever lies beneath.
        EXPECT_FALSE (child->isVisible());

        bool clicks = true, childClicks = true;
        child->getInterceptsMouseClicks (clicks, childClicks);
        EXPECT_FALSE (clicks);
        EXPECT_FALSE (childClicks);
    }
}

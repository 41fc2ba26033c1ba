#include "editor/FramePacer.h"
#include "editor/HeldRepaints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

// The frame rate follows the screen where the framework knows its refresh rate; a mode without
// timings (a virtual display, some remote desktops) reports none, or works one out as 0 / 0.
TEST (FramePacer, PacesAtTheScreensRateOrSixtyWhereItIsUnknown)
{
    struct Case
    {
        std::optional<double> screenRate;
        double framesPerSecond;
    };

    const Case cases[] {
        { std::nullopt, 60.0 },
        { 0.0, 60.0 },
        { -75.0, 60.0 },
        { std::numeric_limits<double>::quiet_NaN(), 60.0 },
        { std::numeric_limits<double>::infinity(), 60.0 },
        { 59.94, 59.94 },
        { 144.0, 144.0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FramePacer::framesPerSecond (c.screenRate), c.framesPerSecond) << c.screenRate.value_or (-1.0);
}

// Frames come at exactly the screen's rate on the whole, whole milliseconds or not: one that is a
// little late keeps the next one's due time, and so does one that comes early (composing the
// component layer, it could not wait): it takes the place of the frame that was due, and the one
// after it waits the longer. One held up for more than a frame starts the count afresh: no frames
// are made up for.
TEST (FramePacer, EachFrameIsDueOneIntervalAfterTheLastOneFellDue)
{
    struct Case
    {
        const char* name;
        double due, now, next;
    };

    constexpr double interval = 1000.0 / 60.0;

    const Case cases[] {
        { "on time", 100.0, 100.0, 100.0 + interval },
        { "late by less than a frame", 100.0, 110.0, 100.0 + interval },
        { "late by exactly a frame", 100.0, 100.0 + interval, 100.0 + 2.0 * interval },
        { "late by more than a frame", 100.0, 150.0, 150.0 + interval },
        { "early", 100.0, 90.0, 100.0 + interval },
        { "the first frame", 0.0, 5000.0, 5000.0 + interval },
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (FramePacer::nextDueTime (c.due, c.now, interval), c.next) << c.name;
}

namespace
{
    // Stands in for the OpenGL context on the parent: records each repaint that reaches it, as
    // each would ask for a frame.
    struct RepaintRecorder : public juce::CachedComponentImage
    {
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { return record ({}); }
        bool invalidate (const juce::Rectangle<int>& area) override { return record (area); }
        void releaseResources() override {}

        bool record (juce::Rectangle<int> area)
        {
            repaints.push_back (area);
            return false;
        }

        std::vector<juce::Rectangle<int>> repaints;
    };

    struct Family
    {
        Family()
        {
            parent.setBounds (0, 0, 400, 300);
            parent.setVisible (true);
            parent.setCachedComponentImage (recorder);

            for (auto* child : { &left, &right, &hidden })
            {
                parent.addAndMakeVisible (*child);
                child->setCachedComponentImage (new HeldRepaints (*child));
            }

            left.setBounds (10, 20, 50, 40);
            right.setBounds (300, 200, 80, 60);
            hidden.setBounds (100, 100, 20, 20);
            hidden.setVisible (false);
            left.addAndMakeVisible (grandchild);
            grandchild.setBounds (5, 5, 10, 10);

            HeldRepaints::releaseChildrenOf (parent);
            recorder->repaints.clear();
        }

        juce::Component parent, left, right, hidden, grandchild;
        RepaintRecorder* recorder = new RepaintRecorder(); // owned by the parent
    };
} // namespace

// The children's repaints, and those of anything inside them, wait for the release; then one
// repaint covers them all, so that they start one frame. Nothing held, or held by a hidden child,
// releases nothing.
TEST (HeldRepaints, TheChildrensRepaintsReachTheParentAsOneAtTheRelease)
{
    Family family;

    family.left.repaint (0, 0, 10, 10);
    family.grandchild.repaint();
    family.right.repaint();
    family.hidden.repaint();
    EXPECT_TRUE (family.recorder->repaints.empty()) << "a repaint went past its holder";

    EXPECT_TRUE (HeldRepaints::releaseChildrenOf (family.parent));
    ASSERT_EQ (family.recorder->repaints.size(), 1u);
    EXPECT_EQ (family.recorder->repaints.front(), juce::Rectangle<int> (10, 20, 370, 240));

    family.recorder->repaints.clear();
    EXPECT_FALSE (HeldRepaints::releaseChildrenOf (family.parent));
    family.hidden.repaint();
    EXPECT_FALSE (HeldRepaints::releaseChildrenOf (family.parent));
    EXPECT_TRUE (family.recorder->repaints.empty());
}

/*
 * Drives a real Equaliser over a real KarveloAudioProcessor with built mouse events and parameter
 * writes, then checks the editor's point records (through EqualiserTestAccess), the processor's
 * point parameters and count, the drawn path and pixels, and the engine's curve. The fixture sizes
 * the editor at 512 x 128, so normalised positions become whole pixels, and setPoints writes the
 * parameters as a host would. Later tests make changes from other threads. Those changes reach the
 * records only when the message thread runs applyPendingChanges or pumps messages, and the stress
 * runs exist for the thread sanitizer.
 */
#include "../engine/StereoEngineTestAccess.h"
#include "EditorTestSupport.h"
#include "EqualiserTestAccess.h"
#include "editor/Equaliser.h"
#include "processor/KarveloAudioProcessor.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

using EqualiserAccess = EqualiserTestAccess;

namespace
{
    using Mods = juce::ModifierKeys;

    // Plain int flags, so a test can combine a button with Alt or Ctrl using | before press wraps
    // them in ModifierKeys.
    constexpr int leftButton = Mods::leftButtonModifier;
    constexpr int rightButton = Mods::rightButtonModifier;

    // A point in normalised editor coordinates: x from 0 at the left edge to 1 at the right, y
    // from 0 at the top to 1 at the bottom. For example, 0.5 is the middle line, which the Alt
    // tests treat as 0 dB.
    struct Spot
    {
        float x, y;
    };

    // A real curve editor over a real processor, at a size where the point positions used
    // below land on whole pixels exactly (x · 512 and y · 128 are exact in single precision).
    struct EqualiserFixture : ::testing::Test
    {
        // initPoints fills the records from the processor before the first size is set. Every test
        // therefore starts from the processor's defaults, which the first test checks: two points
        // at mid height, one at each end.
        void SetUp() override
        {
            equaliser = std::make_unique<Equaliser> (processor);
            equaliser->initPoints();
            equaliser->setSize (512, 128);
        }

        void TearDown() override { equaliser.reset(); }

        // The editor is both the event's component and its originating component, and the event
        // and press times are equal. The "was dragged" flag is set only when the position differs
        // from the press position, so press sends an undragged event and drag sends a dragged one.
        juce::MouseEvent event (juce::Point<float> position, int modifiers, juce::Point<float> downPosition) const
        {
            const auto now = juce::Time::getCurrentTime();
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                                     position,
                                     Mods (modifiers),
                                     juce::MouseInputSource::defaultPressure,
                                     juce::MouseInputSource::defaultOrientation,
                                     juce::MouseInputSource::defaultRotation,
                                     juce::MouseInputSource::defaultTiltX,
                                     juce::MouseInputSource::defaultTiltY,
                                     equaliser.get(),
                                     equaliser.get(),
                                     now,
                                     downPosition,
                                     now,
                                     1,
                                     position != downPosition);
        }

        void press (float px, float py, int modifiers = leftButton)
        {
            equaliser->mouseDown (event ({ px, py }, modifiers, { px, py }));
        }

        // The press position stays at (fromX, fromY) and only the current position moves, so each
        // drag reports the total offset since the press, not the step since the previous drag.
        void drag (float fromX, float fromY, float byX, float byY)
        {
            equaliser->mouseDrag (event ({ fromX + byX, fromY + byY }, leftButton, { fromX, fromY }));
        }

        // Sets the point parameters as a host would, then the count. The count goes to 0 first,
        // so that every point comes into use from its parameters.
        void setPoints (const std::vector<Spot>& spots)
        {
            // Dropping the count first means raising it later brings every written point into use,
            // rather than changing points that are already in use one coordinate at a time.
            processor.setParameterPlain ("numEQ", 0.0f);

            for (size_t i = 0; i < spots.size(); ++i)
                processor.setEQPoint ((int) i, { spots[i].x, spots[i].y });

            processor.setParameterPlain ("numEQ", (float) spots.size());
        }

        // After every edit the parameters hold the records in use, sorted, and their count.
        void expectParametersHoldRecords() const
        {
            // Compared with EXPECT_EQ rather than EXPECT_FLOAT_EQ, so the editor must write each
            // record's coordinates to the parameters bit for bit. The j - 1 check reads the stored
            // parameters, not the records, so it tests the order that was written back.
            const auto& eq = *equaliser;
            EXPECT_EQ ((int) processor.getParameterPlain ("numEQ"), EqualiserAccess::numPoints (eq));

            for (int j = 0; j < EqualiserAccess::numPoints (eq); ++j)
            {
                const auto stored = processor.getEQPoint (j);
                EXPECT_EQ (stored.x, EqualiserAccess::points (eq)[j]->x) << "point " << j;
                EXPECT_EQ (stored.y, EqualiserAccess::points (eq)[j]->y) << "point " << j;

                if (j > 0)
                {
                    EXPECT_LE (processor.getEQPoint (j - 1).x, stored.x) << "point " << j;
                }
            }
        }

        // The ASSERT on the count returns before the loop, so the loop never indexes past the
        // records in use. The coordinate checks allow the few-ULP tolerance of EXPECT_FLOAT_EQ.
        void expectRecords (const std::vector<Spot>& expected) const
        {
            ASSERT_EQ (EqualiserAccess::numPoints (*equaliser), (int) expected.size());

            for (size_t j = 0; j < expected.size(); ++j)
            {
                EXPECT_FLOAT_EQ (EqualiserAccess::points (*equaliser)[(int) j]->x, expected[j].x) << "point " << j;
                EXPECT_FLOAT_EQ (EqualiserAccess::points (*equaliser)[(int) j]->y, expected[j].y) << "point " << j;
            }
        }

        // Checks the records against the expected list and then against the processor's
        // parameters, so one call covers both the editor's state and what it wrote back.
        void expectPoints (const std::vector<Spot>& expected) const
        {
            expectRecords (expected);
            expectParametersHoldRecords();
        }

        // Counts only the records in use; spare records beyond numPoints are not inspected,
        // whatever their flags hold.
        int selectedCount() const
        {
            int count = 0;

            for (int j = 0; j < EqualiserAccess::numPoints (*equaliser); ++j)
                count += EqualiserAccess::points (*equaliser)[j]->selected ? 1 : 0;

            return count;
        }

        KarveloAudioProcessor processor;
        std::unique_ptr<Equaliser> equaliser;
    };

    // The image starts fully transparent and is passed straight to paint, so its pixels hold only
    // what paint draws, with no parent or background.
    juce::Image paintOf (Equaliser& equaliser)
    {
        juce::Image image (juce::Image::ARGB, equaliser.getWidth(), equaliser.getHeight(), true);
        juce::Graphics g (image);
        equaliser.paint (g);
        return image;
    }

    // Any pixel with non-zero alpha counts as drawn, however faint.
    bool isClear (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;

        return true;
    }
} // namespace

//==============================================================================
TEST_F (EqualiserFixture, OpensWithTheStoredPointsAndSpareRecords)
{
    // There are always sixteen records, of which only the first numPoints are in use. The spare
    // records hold x = 1000, beyond any normalised position.
    ASSERT_EQ (EqualiserAccess::points (*equaliser).size(), 16);
    expectPoints ({ { 0.0f, 0.5f }, { 1.0f, 0.5f } });

    for (int j = 2; j < 16; ++j)
        EXPECT_EQ (EqualiserAccess::points (*equaliser)[j]->x, 1000.0f) << j;

    EXPECT_EQ (EqualiserAccess::selectedIndex (*equaliser), -1);
    EXPECT_FALSE (EqualiserAccess::curvePath (*equaliser).isEmpty());
}

TEST_F (EqualiserFixture, PressOnTheLineAddsAPointWithinTheSizeDependentDistance)
{
    // The add distance is (W² + H²) · 0.0001 pixels from the curve: about 5.3, 21.2 and 84.9 at
    // these sizes. The default curve is the flat line through the middle.
    const struct { int width, height, inside, outside; } sizes[] = {
        { 224, 54, 5, 6 },
        { 448, 108, 21, 22 },
        { 896, 216, 84, 85 },
    };

    for (const auto& size : sizes)
    {
        SCOPED_TRACE (juce::String (size.width) + " x " + juce::String (size.height));
        setPoints ({ { 0.0f, 0.5f }, { 1.0f, 0.5f } });
        equaliser->setSize (size.width, size.height);
        equaliser->resized();

        // Integer halving keeps mx a whole pixel. For the first size, mx = 112 and middle = 27:
        // the press at y 33 is 6 pixels below the line and misses, while the press at y 22 is 5
        // pixels above it and adds a point at (112 / 224, 22 / 54), that is (0.5, about 0.407).
        const auto mx = (float) (size.width / 2);
        const auto middle = (float) size.height * 0.5f;

        press (mx, middle + (float) size.outside);
        expectPoints ({ { 0.0f, 0.5f }, { 1.0f, 0.5f } });

        press (mx, middle - (float) size.inside);
        expectPoints ({ { 0.0f, 0.5f },
                        { mx / (float) size.width, (middle - (float) size.inside) / (float) size.height },
                        { 1.0f, 0.5f } });
        // The new point sits between the two ends, so it takes index 1 and becomes the one
        // selected record.
        EXPECT_EQ (EqualiserAccess::selectedIndex (*equaliser), 1);
        EXPECT_TRUE (EqualiserAccess::points (*equaliser)[1]->selected);
        EXPECT_EQ (selectedCount(), 1);
    }
}

TEST_F (EqualiserFixture, AddedPointTakesItsSortedPlaceAndAMissKeepsTheSelection)
{
    setPoints ({ { 0.0f, 0.5f }, { 0.25f, 0.5f }, { 0.75f, 0.5f }, { 1.0f, 0.5f } });
    // 384 = 0.75 · 512 and 64 = 0.5 · 128, so this press falls exactly on point 2.
    press (384.0f, 64.0f); // on point 2
    ASSERT_EQ (EqualiserAccess::selectedIndex (*equaliser), 2);

    // A press within reach of a point selects that point, even though it is also close enough to
    // the line to add one.
    press (128.0f, 60.0f); // 4 pixels above point 1
    ASSERT_EQ (EqualiserAccess::selectedIndex (*equaliser), 1);

    // At 512 x 128 the add distance is (512² + 128²) · 0.0001, about 27.9 pixels. This press is 2
    // pixels above the line and about 64 pixels from point 0, so it adds a point at x 0.125, which
    // takes index 1 and pushes the old point 1 to index 2.
    press (64.0f, 62.0f);
    expectPoints ({ { 0.0f, 0.5f }, { 0.125f, 62.0f / 128.0f }, { 0.25f, 0.5f }, { 0.75f, 0.5f }, { 1.0f, 0.5f } });
    EXPECT_EQ (EqualiserAccess::selectedIndex (*equaliser), 1);
    EXPECT_EQ (selectedCount(), 1);

    // Far from the curve and from every point: nothing changes, the selection stays.
    press (300.0f, 5.0f);
    expectPoints ({ { 0.0f, 0.5f }, { 0.125f, 62.0f / 128.0f }, { 0.25f, 0.5f }, { 0.75f, 0.5f }, { 1.0f, 0.5f } });
    EXPECT_EQ (EqualiserAccess::selectedIndex (*equaliser), 1);
    EXPECT_TRUE (EqualiserAccess::points (*equaliser)[1]->selected);
}

TEST_F (EqualiserFixture, NoPointIsAddedWhenAllSixteenAreInUse)
{
    std::vector<Spot> sixteen;

    // The points sit every 512 / 15, about 34.1 pixels, so x 120 is about 17.6 pixels from the
    // nearest one, at 102.4.
    for (int i = 0; i < 16; ++i)
        sixteen.push_back ({ (float) i / 15.0f, 0.5f });

    setPoints (sixteen);
    press (120.0f, 66.0f); // by the line, more than 12 pixels from every point

    EXPECT_EQ (EqualiserAccess::numPoints (*equaliser), 16);
    // Nothing was selected before the press, and nothing is selected after it: the full set of
    // records blocks the add without selecting anything.
    EXPECT_EQ (EqualiserAccess::selectedIndex (*equaliser), -1);
    expectParametersHoldRecords();
}

TEST_F (EqualiserFixture, NearestPointWinsLowerIndexOnATieNothingAtTwelvePixels)
{
    // Sixteen points, so that a press that hits nothing cannot add one either.
    const float pixelX[] = { 0, 20, 40, 60, 80, 100, 110, 200, 300, 400, 430, 450, 470, 490, 500, 512 };
    // Points 5 and 6 are 10 pixels apart on the same row, so presses between them test which point
    // is nearer. Point 9 sits alone at (400, 100) for a diagonal distance. Case by case, the hit
    // needs a distance strictly below 12 pixels: 11 hits, exactly 12 does not.
    const float pixelY[] = { 64, 64, 64, 64, 64, 32, 32, 32, 32, 100, 64, 64, 64, 64, 64, 64 };
    std::vector<Spot> spots;

    for (int i = 0; i < 16; ++i)
        spots.push_back ({ pixelX[i] / 512.0f, pixelY[i] / 128.0f });

    setPoints (spots);

    const struct { float x, y; int expected; const char* what; } cases[] = {
        { 104.0f, 32.0f, 5, "nearer to point 5" },
        { 107.0f, 32.0f, 6, "nearer to point 6" },
        { 105.0f, 32.0f, 5, "equal distances: the lower index" },
        { 211.0f, 32.0f, 7, "11 pixels" },
        { 212.0f, 32.0f, -1, "exactly 12 pixels" },
        { 300.0f, 44.0f, -1, "exactly 12 pixels downwards" },
        { 300.0f, 43.0f, 8, "11 pixels downwards" },
        { 407.0f, 109.0f, 9, "hypot (7, 9), about 11.4 pixels" },
        { 408.0f, 109.0f, -1, "hypot (8, 9), about 12.04 pixels" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // A press that hits nothing keeps the previous selection, so the flags and the index are
        // cleared before each case. Without this, a miss would report the index left by the
        // previous case.
        for (int j = 0; j < 16; ++j)
            EqualiserAccess::points (*equaliser)[j]->selected = false;

        EqualiserAccess::selectedIndex (*equaliser) = -1;
        press (c.x, c.y);

        EXPECT_EQ (EqualiserAccess::selectedIndex (*equaliser), c.expected);
        EXPECT_EQ (EqualiserAccess::numPoints (*equaliser), 16);
    }
}

TEST_F (EqualiserFixture, DragKeepsTheEndsOnTheEdgesAndYWithinTheArea)
{
    // Worked cases: the inner point at (256, 64) moved by (64, -32) lands on (320, 32), which is
    // (0.625, 0.25). A first point moved up by 300 would reach y -236 / 128 and is held at 0.
    // Passing a neighbour resorts the records. A lone point is treated as an end and held at x =
    // 1, with y at (64 + 16) / 128.
    const struct { std::vector<Spot> start; Spot from; float byX, byY; std::vector<Spot> expected; const char* what; } cases[] = {
        { { { 0.0f, 0.5f }, { 0.5f, 0.5f }, { 1.0f, 0.5f } }, { 0.0f, 64.0f }, 40.0f, -300.0f, { { 0.0f, 0.0f }, { 0.5f, 0.5f }, { 1.0f, 0.5f } }, "first point: x stays 0, y stops at the top" },
        { { { 0.0f, 0.5f }, { 0.5f, 0.5f }, { 1.0f, 0.5f } }, { 512.0f, 64.0f }, -40.0f, 300.0f, { { 0.0f, 0.5f }, { 0.5f, 0.5f }, { 1.0f, 1.0f } }, "last point: x stays 1, y stops at the bottom" },
        { { { 0.0f, 0.5f }, { 0.5f, 0.5f }, { 1.0f, 0.5f } }, { 256.0f, 64.0f }, 64.0f, -32.0f, { { 0.0f, 0.5f }, { 0.625f, 0.25f }, { 1.0f, 0.5f } }, "inner point follows the mouse" },
        { { { 0.0f, 0.5f }, { 0.5f, 0.5f }, { 1.0f, 0.5f } }, { 256.0f, 64.0f }, -900.0f, 0.0f, { { 0.0f, 0.5f }, { 0.0f, 0.5f }, { 1.0f, 0.5f } }, "inner point stops at the left edge" },
        { { { 0.0f, 0.5f }, { 0.25f, 0.5f }, { 0.5f, 0.75f }, { 1.0f, 0.5f } }, { 128.0f, 64.0f }, 192.0f, 0.0f, { { 0.0f, 0.5f }, { 0.5f, 0.75f }, { 0.625f, 0.5f }, { 1.0f, 0.5f } }, "inner point passes its neighbour" },
        { { { 0.25f, 0.5f } }, { 128.0f, 64.0f }, -40.0f, 16.0f, { { 1.0f, 0.625f } }, "a single point is held at x = 1" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setPoints (c.start);
        press (c.from.x, c.from.y);
        // Every start position is exactly on a point, so the press must select it; otherwise the
        // drags would do nothing.
        ASSERT_NE (EqualiserAccess::selectedIndex (*equaliser), -1);

        // The half-way drag comes first, yet the expected results equal the start plus the full
        // offset. That holds only if the editor measures each drag from the press, not by summing
        // steps.
        drag (c.from.x, c.from.y, c.byX * 0.5f, c.byY * 0.5f);
        drag (c.from.x, c.from.y, c.byX, c.byY); // the total offset from the press counts
        expectPoints (c.expected);
        EXPECT_EQ (selectedCount(), 1);
    }
}

TEST_F (EqualiserFixture, DragWithoutASelectionDoesNothing)
{
    // No press precedes the drag, so the selection is still the -1 left by the fixture.
    setPoints ({ { 0.0f, 0.5f }, { 0.5f, 0.25f }, { 1.0f, 0.5f } });
    drag (256.0f, 32.0f, 30.0f, 30.0f);

    EXPECT_EQ (EqualiserAccess::selectedIndex (*equaliser), -1);
    expectPoints ({ { 0.0f, 0.5f }, { 0.5f, 0.25f }, { 1.0f, 0.5f } });
}

TEST_F (EqualiserFixture, AltPutsThePointOnTheZeroDecibelLine)
{
    setPoints ({ { 0.0f, 0.25f }, { 0.5f, 0.125f }, { 1.0f, 0.875f } });

    // (256, 16) is point 1 at (0.5, 0.125). With Alt the press selects it and sets its y to 0.5
    // while x stays the same.
    press (256.0f, 16.0f, leftButton | Mods::altModifier);
    expectPoints ({ { 0.0f, 0.25f }, { 0.5f, 0.5f }, { 1.0f, 0.875f } });
    EXPECT_EQ (EqualiserAccess::selectedIndex (*equaliser), 1);

    // (512, 112) is the last point at (1, 0.875); Alt works on an end point too.
    press (512.0f, 112.0f, leftButton | Mods::altModifier);
    expectPoints ({ { 0.0f, 0.25f }, { 0.5f, 0.5f }, { 1.0f, 0.5f } });
    EXPECT_EQ (EqualiserAccess::selectedIndex (*equaliser), 2);
}

TEST_F (EqualiserFixture, RightButtonOrCtrlRemovesAnInnerPointButNeverAnEnd)
{
    const std::vector<Spot> start { { 0.0f, 0.5f }, { 0.25f, 0.25f }, { 0.5f, 0.75f }, { 1.0f, 0.5f } };

    // Pixel targets come from the start points: (0.25, 0.25) is (128, 32) and (0.5, 0.75) is (256,
    // 96). The ends cannot be removed; the press selects them instead.
    const struct { int modifiers; Spot at; std::vector<Spot> expected; int selected; const char* what; } cases[] = {
        { rightButton, { 128.0f, 32.0f }, { { 0.0f, 0.5f }, { 0.5f, 0.75f }, { 1.0f, 0.5f } }, -1, "right button, inner point" },
        { leftButton | Mods::ctrlModifier, { 256.0f, 96.0f }, { { 0.0f, 0.5f }, { 0.25f, 0.25f }, { 1.0f, 0.5f } }, -1, "Ctrl, inner point" },
        { rightButton, { 0.0f, 64.0f }, start, 0, "right button, first point: selected instead" },
        { leftButton | Mods::ctrlModifier, { 512.0f, 64.0f }, start, 3, "Ctrl, last point: selected instead" },
        { rightButton | Mods::altModifier, { 128.0f, 32.0f }, { { 0.0f, 0.5f }, { 0.5f, 0.5f }, { 1.0f, 0.5f } }, -1, "with Alt the following point moves to 0 dB" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setPoints (start);

        // Only the selection flags are cleared here, so each case starts with no record marked
        // selected; the pressed point alone decides the expected index.
        for (int j = 0; j < 16; ++j)
            EqualiserAccess::points (*equaliser)[j]->selected = false;

        press (c.at.x, c.at.y, c.modifiers);
        expectPoints (c.expected);
        EXPECT_EQ (EqualiserAccess::selectedIndex (*equaliser), c.selected);
    }
}

TEST_F (EqualiserFixture, RemovalCarriesTheSelectionDownWithTheFollowingPoints)
{
    setPoints ({ { 0.0f, 0.5f }, { 0.25f, 0.25f }, { 0.5f, 0.75f }, { 1.0f, 0.5f } });
    // (256, 96) is point 2 at (0.5, 0.75).
    press (256.0f, 96.0f); // select point 2
    press (128.0f, 32.0f, rightButton);

    expectPoints ({ { 0.0f, 0.5f }, { 0.5f, 0.75f }, { 1.0f, 0.5f } });
    // Removing point 1 shifts the later records down, and the selection moves with point 2 to its
    // new index 1 instead of staying on index 2.
    EXPECT_EQ (EqualiserAccess::selectedIndex (*equaliser), 1);
    EXPECT_TRUE (EqualiserAccess::points (*equaliser)[1]->selected);
}

TEST_F (EqualiserFixture, RemovalWithAllSixteenInUse)
{
    std::vector<Spot> sixteen;

    for (int i = 0; i < 16; ++i)
        sixteen.push_back ({ (float) (32 * i) / 512.0f, 0.5f });

    // Point 15 would otherwise sit at 480 / 512; moving it to 1 makes it the right edge. Point 14
    // stays at 448 / 512, which the press then hits.
    sixteen.back().x = 1.0f;
    setPoints (sixteen);
    press (32.0f * 14.0f, 64.0f, rightButton);

    auto expected = sixteen;
    expected.erase (expected.begin() + 14);
    expectPoints (expected);
    // One record fewer is in use, but the record array keeps all sixteen entries.
    EXPECT_EQ (EqualiserAccess::points (*equaliser).size(), 16);
}

//==============================================================================
TEST_F (EqualiserFixture, CurveIsCatmullRomThroughThePoints)
{
    // The middle segment dips above the top of the area (below y = 0) and is held there.
    const double x[] = { 0.0, 0.25, 0.75, 1.0 };
    const double y[] = { 0.5, 0.05, 0.05, 0.5 };
    setPoints ({ { 0.0f, 0.5f }, { 0.25f, 0.05f }, { 0.75f, 0.05f }, { 1.0f, 0.5f } });

    auto reference = [&] (double t)
    {
        // Chooses the segment holding t, so that x[i - 1] ≤ t < x[i]. At the ends, jmax and jmin
        // repeat the end value as the missing neighbour. v is the uniform Catmull-Rom polynomial
        // in the local parameter u, and it is limited to 0 to 1, matching how the editor holds the
        // curve inside the area.
        const int i = t < x[1] ? 1 : (t < x[2] ? 2 : 3);
        const auto p0 = y[juce::jmax (i - 2, 0)], p1 = y[i - 1], p2 = y[i], p3 = y[juce::jmin (i + 1, 3)];
        const auto u = (t - x[i - 1]) / (x[i] - x[i - 1]);
        const auto v = 0.5 * (2.0 * p1 + (p2 - p0) * u + (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) * u * u
                              + (3.0 * p1 - p0 - 3.0 * p2 + p3) * u * u * u);
        return juce::jlimit (0.0, 1.0, v);
    };

    juce::Path::Iterator it (EqualiserAccess::curvePath (*equaliser));
    ASSERT_TRUE (it.next());
    EXPECT_EQ (it.elementType, juce::Path::Iterator::startNewSubPath);
    // The path starts at the first point in pixels: (0, 0.5) becomes (0, 64).
    EXPECT_EQ (juce::Point<float> (it.x1, it.y1), juce::Point<float> (0.0f, 64.0f));

    std::vector<juce::Point<float>> samples;

    while (it.next())
    {
        ASSERT_EQ (it.elementType, juce::Path::Iterator::lineTo);
        samples.push_back ({ it.x1, it.y1 });
    }

    // Sampled every 0.0075 of the width from each point (34, 67 and 34), then the closing line.
    ASSERT_NEAR ((double) samples.size(), 136.0, 1.0);
    EXPECT_EQ (samples.back(), juce::Point<float> (512.0f, 64.0f));

    int segmentStarts = 0;
    bool held = false;

    // The final sample is the closing line to the last point, which was checked on its own above,
    // so it is left out of the comparison with the reference.
    for (size_t k = 0; k + 1 < samples.size(); ++k)
    {
        const auto t = (double) samples[k].x / 512.0;
        EXPECT_NEAR (samples[k].y, reference (t) * 128.0, 1e-3) << "sample " << k << " at x = " << samples[k].x;

        // Counts samples that fall exactly on point 1 at (128, 6.4) or point 2 at (384, 6.4). Each
        // may be counted once, so the total of 2 shows that each later segment's first sample is
        // its own point.
        for (int i = 1; i < 3; ++i)
            if (samples[k] == juce::Point<float> ((float) x[i] * 512.0f, (float) y[i] * 128.0f))
                ++segmentStarts;

        held = held || samples[k].y == 0.0f;
    }

    EXPECT_EQ (segmentStarts, 2); // each later segment starts exactly on its point
    EXPECT_TRUE (held);
}

TEST_F (EqualiserFixture, CurveColourFollowsTheDisplayType)
{
    setPoints ({ { 0.0f, 0.25f }, { 1.0f, 0.25f } });
    // One expected colour for each of the six values of imaging, in the order the loop sets them.
    const juce::Colour expected[] = { { 255, 255, 200 }, { 200, 255, 255 }, { 200, 255, 200 }, { 255, 255, 255 }, { 255, 155, 255 }, { 255, 255, 0 } };

    for (int type = 0; type < 6; ++type)
    {
        equaliser->imaging = type;
        const auto image = paintOf (*equaliser);
        // (200, 32) lies on the flat curve at y 0.25 · 128. Alpha is forced to 255 before the
        // comparison, so edge coverage does not matter and only the colour channels are compared.
        EXPECT_EQ (image.getPixelAt (200, 32).withAlpha ((juce::uint8) 255), expected[type]) << type;
    }
}

TEST_F (EqualiserFixture, OnePointDrawsTheLineAndItsMarkOnly)
{
    // The single point's disc is at (256, 32), while the 0 dB line is at y 64.
    setPoints ({ { 0.5f, 0.25f } });
    ASSERT_EQ (EqualiserAccess::numPoints (*equaliser), 1);

    const auto image = paintOf (*equaliser);
    EXPECT_GT (image.getPixelAt (100, 64).getAlpha(), 0); // the 0 dB line
    EXPECT_EQ (image.getPixelAt (256, 32).withAlpha ((juce::uint8) 255), juce::Colour (255, 255, 200)); // the disc
    // Same row as the disc but away from it: a single point draws no curve stroke.
    EXPECT_EQ (image.getPixelAt (100, 32).getAlpha(), 0); // no stroke beside it
}

//==============================================================================
namespace
{
    // The curve as the engine's next frame reads it: one hop of silence lets the engine take up
    // the parameter changes made since its last frame.
    std::vector<float> engineCurve (KarveloAudioProcessor& processor)
    {
        // One hop is a quarter frame of two-channel silence. The curve is copied out of the
        // engine's buffer, so later blocks cannot change a result that was already taken.
        juce::AudioBuffer<float> silence (2, processor.engine->frameSize / 4);
        silence.clear();
        juce::MidiBuffer midi;
        processor.processBlock (silence, midi);

        const auto* curve = StereoEngineTestAccess::eqCurve (*processor.engine);
        return { curve, curve + StereoEngineTestAccess::curveBins (*processor.engine) };
    }

    // The curve that a processor builds from the same 33 point parameters, set directly.
    std::vector<float> referenceCurve (KarveloAudioProcessor& source)
    {
        // A fresh processor with the same rate and block size as the tests. The 33 parameters are
        // sixteen x, y pairs plus numEQ. The pairs go in first and the count last, then rebuildEQ
        // runs explicitly. Because the comparisons use EXPECT_EQ, the editor's path to the engine
        // must give a bit-identical curve.
        KarveloAudioProcessor reference;
        reference.prepareToPlay (44100.0, 512);

        for (int i = 0; i < 16; ++i)
            reference.setEQPoint (i, source.getEQPoint (i));

        reference.setParameterPlain ("numEQ", source.getParameterPlain ("numEQ"));
        reference.rebuildEQ();
        return engineCurve (reference);
    }
} // namespace

TEST_F (EqualiserFixture, EditsReachTheEnginesCurve)
{
    processor.prepareToPlay (44100.0, 512);
    setPoints ({ { 0.0f, 0.5f }, { 1.0f, 0.5f } });
    const auto flat = engineCurve (processor);
    ASSERT_FALSE (flat.empty());

    // 14 pixels above the line, within the 27.9-pixel add distance, so a point is added at (0.5,
    // 50 / 128) and selected.
    press (256.0f, 50.0f); // adds a point above the line: a boost
    ASSERT_EQ (EqualiserAccess::numPoints (*equaliser), 3);
    const auto boosted = engineCurve (processor);
    EXPECT_NE (boosted, flat);
    EXPECT_EQ (boosted, referenceCurve (processor));

    // The press was at y 50, so moving by 40 takes the point to y 90, which is 26 pixels below the
    // middle line.
    drag (256.0f, 50.0f, 0.0f, 40.0f); // down below the line: a cut
    const auto cut = engineCurve (processor);
    EXPECT_NE (cut, boosted);
    EXPECT_EQ (cut, referenceCurve (processor));

    // (256, 90) is the dragged point, which is no end, so the right button removes it. The curve
    // must then be exactly the flat one again.
    press (256.0f, 90.0f, rightButton); // removed again: numEQ rebuilds it
    ASSERT_EQ (EqualiserAccess::numPoints (*equaliser), 2);
    EXPECT_EQ (engineCurve (processor), flat);
}

TEST_F (EqualiserFixture, AnXChangeAloneMovesTheEnginesCurve)
{
    processor.prepareToPlay (44100.0, 512);
    setPoints ({ { 0.0f, 0.5f }, { 0.25f, 0.25f }, { 1.0f, 0.5f } });
    const auto before = engineCurve (processor);

    // As host automation of an x coordinate does it: the sound follows the point, not only the
    // editor's drawing.
    processor.parameters.getParameter ("eqX1")->setValueNotifyingHost (0.5f);
    const auto moved = engineCurve (processor);
    EXPECT_NE (moved, before);
    EXPECT_EQ (moved, referenceCurve (processor));

    processor.parameters.getParameter ("eqY1")->setValueNotifyingHost (0.125f);
    const auto after = engineCurve (processor);
    EXPECT_NE (after, moved);
    EXPECT_EQ (after, referenceCurve (processor));
}

//==============================================================================
// Mends of faults in the curve editor's handling of parameter changes.

TEST_F (EqualiserFixture, EqYChangeReachesTheRecordOfItsOwnIndex)
{
    setPoints ({ { 0.0f, 0.5f }, { 0.5f, 0.5f }, { 1.0f, 0.5f } });

    // The indices are changed out of order, and each change must land on the record with the same
    // index. The final check shows that the later changes to 1 and 2 did not overwrite record 0.
    for (int index : { 1, 2, 0 })
    {
        processor.setEQPoint (index, { processor.getEQPoint (index).x, 0.125f * (float) (index + 1) });
        EXPECT_FLOAT_EQ (EqualiserAccess::points (*equaliser)[index]->y, 0.125f * (float) (index + 1)) << index;
    }

    EXPECT_FLOAT_EQ (EqualiserAccess::points (*equaliser)[0]->y, 0.125f);
}

TEST_F (EqualiserFixture, NoPointsInUseDrawsNothing)
{
    // With no points in use, even the 0 dB line that the one-point test finds is absent: the
    // painted image must be fully clear.
    processor.setParameterPlain ("numEQ", 0.0f);

    EXPECT_EQ (EqualiserAccess::numPoints (*equaliser), 0);
    EXPECT_TRUE (EqualiserAccess::curvePath (*equaliser).isEmpty());
    EXPECT_TRUE (isClear (paintOf (*equaliser)));
}

TEST_F (EqualiserFixture, StateLoadRaisingNumEQBringsTheStoredPointsIntoUse)
{
    const std::vector<Spot> stored { { 0.0f, 0.5f }, { 0.25f, 0.75f }, { 0.5f, 0.25f }, { 0.75f, 0.5f }, { 1.0f, 0.5f } };

    for (const bool fromHostThread : { false, true })
    {
        SCOPED_TRACE (fromHostThread ? "state set on a host thread" : "state set on the message thread");

        // A state with five points; then only two are in use when the editor opens. Points 2 to 4
        // keep their stored values, so loading the state announces no change of theirs.
        setPoints (stored);
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        processor.setParameterPlain ("numEQ", 2.0f);

        // A new editor is made on each pass, so it reads the lowered count of two and not the
        // records of the previous pass.
        equaliser = std::make_unique<Equaliser> (processor);
        equaliser->initPoints();
        equaliser->setSize (512, 128);
        ASSERT_EQ (EqualiserAccess::numPoints (*equaliser), 2);

        if (fromHostThread)
        {
            // The thread is joined before the changes are applied, so every change made by the
            // state load is queued when applyPendingChanges runs on this thread.
            std::thread host ([&] { processor.setStateInformation (state.getData(), (int) state.getSize()); });
            host.join();
            EqualiserAccess::applyPendingChanges (*equaliser);
        }
        else
        {
            processor.setStateInformation (state.getData(), (int) state.getSize());
        }

        expectPoints (stored);

        // The next edit writes back the stored points, not spare placeholders.
        press (256.0f, 32.0f, leftButton | Mods::altModifier);
        expectPoints ({ { 0.0f, 0.5f }, { 0.25f, 0.75f }, { 0.5f, 0.5f }, { 0.75f, 0.5f }, { 1.0f, 0.5f } });
    }
}

TEST_F (EqualiserFixture, ChangesFromAnotherThreadWaitForTheMessageThread)
{
    setPoints ({ { 0.0f, 0.5f }, { 0.5f, 0.5f }, { 1.0f, 0.5f } });
    // Point 3 has index 3, beyond the three in use, so this value is only stored until the count
    // rises.
    processor.setEQPoint (3, { 0.75f, 0.25f }); // stored for later, not in use

    std::thread automation ([this]
                            {
                                processor.setEQPoint (1, { 0.25f, 0.125f });
                                processor.setParameterPlain ("numEQ", 4.0f);
                            });
    automation.join();

    // Nothing moved yet: the records and the path belong to the message thread.
    expectRecords ({ { 0.0f, 0.5f }, { 0.5f, 0.5f }, { 1.0f, 0.5f } });
    // The parameter already holds the new count while the records still show three points; the two
    // agree only after the message thread applies the change.
    EXPECT_EQ (processor.getParameterPlain ("numEQ"), 4.0f);

    // A copy of the path taken before applying, so the comparison afterwards shows that a rebuild
    // happened.
    const auto pathBefore = EqualiserAccess::curvePath (*equaliser);
    EqualiserAccess::applyPendingChanges (*equaliser);

    // Raising the count to four brings in the stored point 3, and the change to point 1 arrives
    // too. The records are in sorted order, 0.25 before 0.75.
    expectRecords ({ { 0.0f, 0.5f }, { 0.25f, 0.125f }, { 0.75f, 0.25f }, { 1.0f, 0.5f } });
    EXPECT_FALSE (EqualiserAccess::curvePath (*equaliser) == pathBefore);
}

TEST_F (EqualiserFixture, AutomationMovingAPointPastItsNeighbourReordersTheRecords)
{
    setPoints ({ { 0.0f, 0.5f }, { 0.25f, 0.25f }, { 0.5f, 0.75f }, { 1.0f, 0.5f } });

    processor.setEQPoint (1, { 0.75f, 0.25f });
    // Point 1 moved to 0.75, past the point at 0.5, so the records are sorted again and it now
    // sits at index 2.
    expectRecords ({ { 0.0f, 0.5f }, { 0.5f, 0.75f }, { 0.75f, 0.25f }, { 1.0f, 0.5f } });

    // Records go by parameter index: eqY1 now moves the record at index 1.
    processor.setEQPoint (1, { 0.75f, 0.125f });
    expectRecords ({ { 0.0f, 0.5f }, { 0.5f, 0.125f }, { 0.75f, 0.25f }, { 1.0f, 0.5f } });

    // The next edit stores the sorted records as the points.
    press (0.0f, 64.0f);
    drag (0.0f, 64.0f, 0.0f, 0.0f);
    expectPoints ({ { 0.0f, 0.5f }, { 0.5f, 0.125f }, { 0.75f, 0.25f }, { 1.0f, 0.5f } });
}

TEST_F (EqualiserFixture, AutomatingAnUnusedPointLeavesTheCurveAlone)
{
    setPoints ({ { 0.0f, 0.5f }, { 0.5f, 0.25f }, { 1.0f, 0.5f } });
    // Index 7 is past the three in use, so the change stays in the parameters only.
    processor.setEQPoint (7, { 0.3f, 0.9f });

    // Point 7 is not in use: it neither joins the curve nor displaces a point of it, and the
    // next edit writes back the three points that are in use.
    press (256.0f, 32.0f, leftButton | Mods::altModifier);
    expectPoints ({ { 0.0f, 0.5f }, { 0.5f, 0.5f }, { 1.0f, 0.5f } });
}

//==============================================================================
// Run by the TSan build: host automation on another thread while the message thread picks up
// the changes, rebuilds and paints. The message thread writes no parameter here: the
// framework's parameter adapter keeps a plain flag that two writing threads would race on.
TEST_F (EqualiserFixture, AutomationStressWhilePainting)
{
    std::atomic<bool> running { true };

    // Loops until told to stop, cycling point 1's y, point 2's x and the count through normalised
    // values. The three parameter pointers are looked up once, outside the loop.
    std::thread automation ([this, &running]
                            {
                                auto* eqX2 = processor.parameters.getParameter ("eqX2");
                                auto* eqY1 = processor.parameters.getParameter ("eqY1");
                                auto* count = processor.parameters.getParameter ("numEQ");

                                for (int i = 0; running.load(); ++i)
                                {
                                    eqY1->setValueNotifyingHost ((float) (i % 100) / 100.0f);
                                    eqX2->setValueNotifyingHost ((float) (i % 37) / 37.0f);
                                    count->setValueNotifyingHost ((float) (2 + i % 5) / 16.0f);
                                }
                            });

    // One image is reused for every round. The Graphics lives in its own scope, so it is destroyed
    // before the next size change.
    juce::Image image (juce::Image::ARGB, 512, 128, true);

    for (int round = 0; round < 300; ++round)
    {
        EqualiserAccess::applyPendingChanges (*equaliser);

        {
            juce::Graphics g (image);
            equaliser->paint (g);
        }

        // The width cycles through 512, 511 and 510, so sizes change between the applied changes
        // and the paints.
        equaliser->setSize (512 - round % 3, 128);
    }

    running = false;
    automation.join();
    // A last apply after the join picks up the final queued changes, so the order check sees the
    // state the automation left.
    EqualiserAccess::applyPendingChanges (*equaliser);

    for (int j = 1; j < EqualiserAccess::numPoints (*equaliser); ++j)
        EXPECT_LE (EqualiserAccess::points (*equaliser)[j - 1]->x, EqualiserAccess::points (*equaliser)[j]->x);
}

// A VST3 host may make the editor on a thread of its own before the plug-in's messages run
// there, and go on to restore states from that thread. Its changes wait for the message thread
// like any other thread's, so the records, the path and the selection are only ever touched
// there: under the thread sanitizer, the host's changes and the message thread's work race
// otherwise.
TEST (EqualiserMadeOffTheMessageThread, StressTheHostsChangesWaitForTheMessageThread)
{
    // Not a fixture: the editor is made on a thread of its own, and the message thread only pumps
    // messages and paints.
    KarveloAudioProcessor processor;
    std::unique_ptr<Equaliser> equaliser;
    std::atomic<bool> made { false }, running { true };

    std::thread host ([&]
    {
        {
            // As the plug-in's client makes its view: with the message thread held.
            const juce::MessageManagerLock lock;
            // Made under the MessageManagerLock, so construction, initPoints and the first setSize
            // run while the message thread is held.
            equaliser = std::make_unique<Equaliser> (processor);
            equaliser->initPoints();
            equaliser->setSize (512, 128);
        }

        // Set only after the lock is released, so the message thread can start pumping and
        // painting once it sees the flag.
        made = true;

        auto* eqY1 = processor.parameters.getParameter ("eqY1");
        auto* count = processor.parameters.getParameter ("numEQ");

        for (int i = 0; running.load(); ++i)
        {
            eqY1->setValueNotifyingHost ((float) (i % 100) / 100.0f);
            count->setValueNotifyingHost ((float) (2 + i % 5) / 16.0f);
        }
    });

    // Pumps the message thread until the host thread has made the editor, or until the 5000
    // timeout expires.
    ASSERT_TRUE (EditorTestSupport::pumpUntil ([&] { return made.load(); }, 5000));

    juce::Image image (juce::Image::ARGB, 512, 128, true);

    for (int round = 0; round < 100; ++round)
    {
        // Here the queued changes reach the records by pumping messages rather than by calling
        // applyPendingChanges directly.
        EditorTestSupport::pumpMessages (2);
        juce::Graphics g (image);
        equaliser->paint (g);
    }

    running = false;
    host.join();
    // The editor is destroyed only after the host thread has stopped writing and been joined.
    equaliser.reset();
}

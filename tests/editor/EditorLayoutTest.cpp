/*
 * Tests the editor's layout and window behaviour. Every child is placed at its rectangle in the
 * 1024 × 1248 background picture times the scale (window width / 1024), with each of x, y, width
 * and height rounded on its own to the nearest integer and halves going to even. The window is
 * held to the picture's ratio between 256 × 312 and 1024 × 1248. Further tests check the
 * children's order, names and looks, the link between controls and parameters, when the window
 * height is stored, the timer's countdowns and layout requests, and how parImaging picks the
 * display type. Each test opens a fresh editor through EditorHolder and reaches its private
 * members through EditorTestAccess.
 */
#include "EditorTestSupport.h"
#include "EditorTestAccess.h"

#include "editor/EqualiserPanel.h"
#include "editor/MainPanel.h"
#include "editor/ShapePanel.h"
#include "editor/WidthPanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using EditorTestSupport::EditorHolder;
using Editor = KarveloAudioProcessorEditor;
using Access = EditorTestAccess;

namespace
{
    // Every child's place in the pixels of the 1024 x 1248 background picture.
    struct Placement
    {
        // The child's name, a getter that reaches it in any editor through the access struct, and
        // its bounds in picture pixels, which are also its bounds at full size.
        const char* child;
        std::function<juce::Component&(Editor&)> get;
        juce::Rectangle<int> picture;
    };

    // Built once, on the first call, and shared by every test. The getters take the editor as an
    // argument, so the same table serves each new editor.
    const std::vector<Placement>& placements()
    {
        static const std::vector<Placement> table {
            { "parActive", [] (Editor& e) -> juce::Component& { return Access::parActive (e); }, { 893, 46, 82, 82 } },
            { "parInfo", [] (Editor& e) -> juce::Component& { return Access::parInfo (e); }, { 69, 46, 82, 82 } },
            { "parAlgo", [] (Editor& e) -> juce::Component& { return Access::parAlgo (e); }, { 874, 204, 106, 106 } },
            { "parPunch", [] (Editor& e) -> juce::Component& { return Access::parPunch (e); }, { 874, 404, 106, 106 } },
            { "parSizzle", [] (Editor& e) -> juce::Component& { return Access::parSizzle (e); }, { 874, 604, 106, 106 } },
            { "parShape", [] (Editor& e) -> juce::Component& { return Access::parShape (e); }, { 874, 804, 106, 106 } },
            { "parStereoWidth", [] (Editor& e) -> juce::Component& { return Access::parStereoWidth (e); }, { 192, 858, 639, 84 } },
            { "parGain", [] (Editor& e) -> juce::Component& { return Access::parGain (e); }, { 64, 208, 80, 624 } },
            { "parEQGain", [] (Editor& e) -> juce::Component& { return Access::parEQGain (e); }, { 975, 976, 33, 224 } },
            { "parMenuBox", [] (Editor& e) -> juce::Component& { return Access::parMenuBox (e); }, { 68, 897, 84, 40 } },
            { "mainPanel", [] (Editor& e) -> juce::Component& { return *Access::mainPanel (e); }, { 192, 128, 640, 640 } },
            { "widthPanel", [] (Editor& e) -> juce::Component& { return *Access::widthPanel (e); }, { 192, 800, 640, 32 } },
            { "shapePanel", [] (Editor& e) -> juce::Component& { return *Access::shapePanel (e); }, { 880, 877, 96, 96 } },
            { "equaliserPanel", [] (Editor& e) -> juce::Component& { return *Access::equaliserPanel (e); }, { 64, 984, 896, 216 } },
            { "eqLabel", [] (Editor& e) -> juce::Component& { return Access::eqLabel (e); }, { 56, 1208, 912, 24 } },
        };

        return table;
    }

    // Looks the name up by a linear search. An unknown name throws rather than returning a
    // reference, and gtest reports the exception as a failure of the test.
    juce::Component& child (Editor& editor, const juce::String& name)
    {
        for (const auto& p : placements())
            if (name == p.child)
                return p.get (editor);

        throw std::invalid_argument (name.toStdString());
    }

    // An independent reference for the scaling: the single-precision product, rounded to the
    // nearest integer with halves to even (the default floating-point rounding mode).
    int scaled (float scale, int pictureValue)
    {
        // At scale 0.5, parActive's x of 893 gives 446.5, which rounds to 446, while parInfo's x
        // of 69 gives 34.5, which rounds to 34. At scale 0.25 a y of 46 gives 11.5, which rounds
        // to 12.
        return (int) std::nearbyint ((double) (scale * (float) pictureValue));
    }

    struct ExpectedBounds
    {
        const char* child;
        juce::Rectangle<int> bounds;
    };

    // Each failure names the child and the editor's width, so a failed case in a list can be told
    // apart from the others.
    void expectBounds (Editor& editor, std::initializer_list<ExpectedBounds> expected)
    {
        for (const auto& e : expected)
            EXPECT_EQ (child (editor, e.child).getBounds(), e.bounds) << e.child << " at width " << editor.getWidth();
    }
} // namespace

//==============================================================================
TEST (EditorLayout, OpensAtTheStoredHeightWithinTheLimitsAtTheFixedRatio)
{
    struct Case
    {
        int storedHeight;
        int width, height;
    };

    // The width follows the height at the picture's ratio: a stored height of 624 gives 624 × 1024
    // / 1248 = 512. A height of 100 is raised to the 256 × 312 minimum, and 5000 is lowered to the
    // 1024 × 1248 maximum.
    const Case cases[] = {
        { 0, 512, 624 }, // nothing stored: half the picture
        { 624, 512, 624 },
        { 1248, 1024, 1248 },
        { 312, 256, 312 },
        { 100, 256, 312 }, // below the minimum width
        { 5000, 1024, 1248 }, // above the maximum
    };

    for (const auto& c : cases)
    {
        EditorHolder holder (c.storedHeight);
        auto& editor = holder.open();
        EXPECT_EQ (editor.getWidth(), c.width) << "stored height " << c.storedHeight;
        EXPECT_EQ (editor.getHeight(), c.height) << "stored height " << c.storedHeight;
        // The scale is taken from the width alone, so 512 gives 0.5.
        EXPECT_FLOAT_EQ (Access::scale (editor), (float) c.width / 1024.0f);
    }
}

TEST (EditorLayout, WindowSizeIsHeldBetween256x312And1024x1248AtThePictureRatio)
{
    EditorHolder holder;
    auto& editor = holder.open();

    EXPECT_EQ (Access::backgroundWidth (editor), 1024);
    EXPECT_EQ (Access::backgroundHeight (editor), 1248);
    EXPECT_FLOAT_EQ (Access::aspectRatio (editor), 1024.0f / 1248.0f);
    EXPECT_TRUE (editor.isResizable());

    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // The constrainer holds the ratio computed in float precision and then widened to double,
    // which is why the expected value is built the same way.
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), (double) (1024.0f / 1248.0f));

    struct Case
    {
        juce::Rectangle<int> asked;
        int width, height;
    };

    // Dragged from the bottom-right corner, as the resizer does.
    for (const auto& c : { Case { { 0, 0, 256, 256 }, 256, 312 },
                           Case { { 0, 0, 100, 120 }, 256, 312 },
                           Case { { 0, 0, 2000, 2400 }, 1024, 1248 },
                           Case { { 0, 0, 1024, 1400 }, 1024, 1248 } })
    {
        // Each request is pulled back into range at the fixed ratio. 256 × 256 comes out 256 ×
        // 312, 100 × 120 is raised to the minimum, and both 2000 × 2400 and 1024 × 1400 end at
        // 1024 × 1248.
        editor.setBoundsConstrained (c.asked);
        EXPECT_EQ (editor.getWidth(), c.width) << c.asked.toString();
        EXPECT_EQ (editor.getHeight(), c.height) << c.asked.toString();
    }
}

TEST (EditorLayout, FullSizeMatchesThePictureCoordinates)
{
    EditorHolder holder (1248);
    auto& editor = holder.open();
    ASSERT_EQ (editor.getWidth(), 1024);

    // At scale 1 no rounding takes place, so every child must sit exactly at its picture
    // rectangle.
    for (const auto& p : placements())
        EXPECT_EQ (p.get (editor).getBounds(), p.picture) << p.child;

    EXPECT_FLOAT_EQ (Access::scale (editor), 1.0f);
    // The slider look and the frequency label keep a scale of their own, and after a layout pass
    // both must equal the editor's scale.
    EXPECT_FLOAT_EQ (Access::sliderLook (editor)->scale, 1.0f);
    EXPECT_FLOAT_EQ (Access::eqLabel (editor).scale, 1.0f);
}

TEST (EditorLayout, HalfAndQuarterSizesRoundHalvesToEven)
{
    EditorHolder holder;
    auto& editor = holder.open();
    ASSERT_EQ (editor.getWidth(), 512);

    // At scale 0.5, parMenuBox's y of 897 gives 448.5, which rounds to 448, and the odd sizes of
    // parAlgo and the main panel halve exactly (106 to 53, 640 to 320).
    expectBounds (editor,
                  { { "parActive", { 446, 23, 41, 41 } },
                    { "parInfo", { 34, 23, 41, 41 } },
                    { "parAlgo", { 437, 102, 53, 53 } },
                    { "parStereoWidth", { 96, 429, 320, 42 } },
                    { "parGain", { 32, 104, 40, 312 } },
                    { "parEQGain", { 488, 488, 16, 112 } },
                    { "parMenuBox", { 34, 448, 42, 20 } },
                    { "mainPanel", { 96, 64, 320, 320 } },
                    { "widthPanel", { 96, 400, 320, 16 } },
                    { "shapePanel", { 440, 438, 48, 48 } },
                    { "equaliserPanel", { 32, 492, 448, 108 } },
                    { "eqLabel", { 28, 604, 456, 12 } } });

    // At scale 0.25, parActive gives 893 → 223.25 → 223, 46 → 11.5 → 12 and 82 → 20.5 → 20, so
    // halves go up or down depending on which neighbour is even.
    editor.setSize (256, 312);
    EXPECT_FLOAT_EQ (Access::scale (editor), 0.25f);
    expectBounds (editor,
                  { { "parActive", { 223, 12, 20, 20 } },
                    { "parMenuBox", { 17, 224, 21, 10 } },
                    { "eqLabel", { 14, 302, 228, 6 } } });
}

TEST (EditorLayout, EveryChildFollowsTheScaleAtEverySize)
{
    EditorHolder holder;
    auto& editor = holder.open();

    // 300 and 777 are not simple fractions of 1024, so they exercise the rounding. Their heights
    // come from the ratio: 300 × 1.21875 = 365.625, which gives 366, and 777 gives 946.97, which
    // gives 947.
    for (const auto width : { 1024, 512, 256, 300, 777 })
    {
        const auto height = juce::roundToInt ((float) width / Access::aspectRatio (editor));
        editor.setSize (width, height);
        const auto scale = (float) width / 1024.0f;
        ASSERT_FLOAT_EQ (Access::scale (editor), scale);

        for (const auto& p : placements())
        {
            // Each edge value and size is scaled on its own, so a child's width is not its scaled
            // right edge minus its scaled left edge. The renderer relies on the same per-value
            // rounding through the snapshot checked below.
            const juce::Rectangle<int> expected (scaled (scale, p.picture.getX()),
                                                 scaled (scale, p.picture.getY()),
                                                 scaled (scale, p.picture.getWidth()),
                                                 scaled (scale, p.picture.getHeight()));
            EXPECT_EQ (p.get (editor).getBounds(), expected) << p.child << " at width " << width;
        }

        EXPECT_FLOAT_EQ (Access::sliderLook (editor)->scale, scale);
        EXPECT_FLOAT_EQ (Access::eqLabel (editor).scale, scale);

        // The renderer's copy of the displays' places follows every pass.
        const auto snapshot = Access::displayLayout (editor).read();
        // The snapshot is the copy of these rectangles that DisplayLayout hands to the renderer's
        // thread; it must match the components after every pass, at every width.
        EXPECT_EQ (snapshot.editor, editor.getLocalBounds());
        EXPECT_EQ (snapshot.mainPanel, Access::mainPanel (editor)->getBounds());
        EXPECT_EQ (snapshot.widthPanel, Access::widthPanel (editor)->getBounds());
        EXPECT_EQ (snapshot.equaliserPanel, Access::equaliserPanel (editor)->getBounds());
    }
}

TEST (EditorLayout, TheThumbsUseTheScaleOfThePreviousPass)
{
    EditorHolder holder;
    auto& editor = holder.open();

    // From 512 to 1024: the sliders are laid out before the look learns the new scale.
    editor.setSize (1024, 1248);
    EXPECT_FLOAT_EQ (Access::sliderLook (editor)->scale, 1.0f);
    // The look already holds scale 1, and it reports a radius of 43 for both the horizontal width
    // slider and the gain slider, and 18 for the equaliser gain slider.
    EXPECT_EQ (Access::sliderLook (editor)->getSliderThumbRadius (Access::parStereoWidth (editor)), 43);
    EXPECT_EQ (Access::sliderLook (editor)->getSliderThumbRadius (Access::parGain (editor)), 43);
    EXPECT_EQ (Access::sliderLook (editor)->getSliderThumbRadius (Access::parEQGain (editor)), 18);
}

//==============================================================================
TEST (EditorWindow, ControlsCarryTheirNamesStackingAndLooks)
{
    EditorHolder holder;
    auto& editor = holder.open();

    // The framework keeps children ordered from back to front, so this is also the drawing order:
    // the shape panel, which is last, is drawn over everything else the editor adds.
    const juce::Component* expectedOrder[] = {
        &Access::parActive (editor),      &Access::parInfo (editor),         &Access::parAlgo (editor),
        &Access::parPunch (editor),       &Access::parSizzle (editor),       &Access::parShape (editor),
        &Access::parStereoWidth (editor), &Access::parEQGain (editor),       &Access::parGain (editor),
        Access::mainPanel (editor).get(), Access::widthPanel (editor).get(), Access::equaliserPanel (editor).get(),
        &Access::eqLabel (editor),        &Access::valueLabel (editor),      &Access::parMenuBox (editor),
        Access::shapePanel (editor).get()
    };

    // The framework's resize corner is a child too; it stays on top of ours.
    std::vector<juce::Component*> ours;
    juce::Component* corner = nullptr;

    // The resize corner is picked out by its type, so that the remaining children can be compared
    // with the expected order index by index.
    for (auto* c : editor.getChildren())
    {
        if (dynamic_cast<juce::ResizableCornerComponent*> (c) != nullptr)
            corner = c;
        else
            ours.push_back (c);
    }

    ASSERT_EQ (ours.size(), std::size (expectedOrder));

    for (size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ (ours[i], expectedOrder[i]) << "child " << i;

    ASSERT_NE (corner, nullptr);
    EXPECT_TRUE (corner->isAlwaysOnTop());

    // These names are the same IDs the tests pass to setParameterPlain, as in parAlgo, parPunch,
    // parGain and parActive below.
    for (const auto* name : { "parActive", "parInfo", "parAlgo", "parPunch", "parSizzle", "parShape", "parStereoWidth", "parGain",
                              "parEQGain", "parMenuBox", "mainPanel", "widthPanel", "equaliserPanel" })
        EXPECT_EQ (child (editor, name).getName(), name);

    EXPECT_EQ (Access::equaliserPanel (editor)->equaliser->getName(), "equaliser");
    EXPECT_TRUE (Access::eqLabel (editor).getName().isEmpty());
    EXPECT_TRUE (Access::valueLabel (editor).getName().isEmpty());
    EXPECT_TRUE (Access::shapePanel (editor)->getName().isEmpty());

    for (auto* knob : { &Access::parAlgo (editor), &Access::parPunch (editor), &Access::parSizzle (editor), &Access::parShape (editor) })
    {
        EXPECT_EQ (knob->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (knob->getTextBoxPosition(), juce::Slider::NoTextBox);
        // The sweep between the start and the end angle is 5.0614545 radians, and stopAtEnd keeps
        // a drag from wrapping from one end to the other.
        EXPECT_FLOAT_EQ (knob->getRotaryParameters().startAngleRadians, 3.7524579f);
        EXPECT_FLOAT_EQ (knob->getRotaryParameters().endAngleRadians, 8.8139124f);
        EXPECT_TRUE (knob->getRotaryParameters().stopAtEnd);
        EXPECT_EQ (knob->thumbImage, nullptr);
        // parAlgo is the only knob that uses the selector look; the other three share the rotary
        // look.
        const juce::LookAndFeel* expectedLook = knob == &Access::parAlgo (editor) ? static_cast<juce::LookAndFeel*> (Access::selectorLook (editor).get())
                                                                                : static_cast<juce::LookAndFeel*> (Access::rotaryLook (editor).get());
        EXPECT_EQ (&knob->getLookAndFeel(), expectedLook);
    }

    EXPECT_EQ (Access::parStereoWidth (editor).getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (Access::parGain (editor).getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (Access::parEQGain (editor).getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (Access::parStereoWidth (editor).thumbImage, &Access::puckHoriImage (editor));
    EXPECT_EQ (Access::parGain (editor).thumbImage, &Access::puckVertImage (editor));
    EXPECT_EQ (Access::parEQGain (editor).thumbImage, &Access::puckEQImage (editor));

    for (auto* linear : { &Access::parStereoWidth (editor), &Access::parGain (editor), &Access::parEQGain (editor) })
    {
        EXPECT_EQ (&linear->getLookAndFeel(), Access::sliderLook (editor).get());
        // With snapping off, a press on the track does not jump the thumb to the pointer; a drag
        // moves the value relative to where the press began.
        EXPECT_FALSE (linear->getSliderSnapsToMousePosition());
        EXPECT_EQ (linear->getTextBoxPosition(), juce::Slider::NoTextBox);
    }

    EXPECT_EQ (Access::rotaryLook (editor)->findColour (juce::Slider::thumbColourId), juce::Colour (0xff80c0ff));
    EXPECT_EQ (Access::sliderLook (editor)->findColour (juce::Slider::trackColourId), juce::Colour (0xff000000));
    EXPECT_EQ (Access::sliderLook (editor)->findColour (juce::Slider::backgroundColourId), juce::Colour (0xff000000));

    EXPECT_TRUE (Access::parActive (editor).getClickingTogglesState());
    EXPECT_TRUE (Access::parInfo (editor).getClickingTogglesState());
    EXPECT_FALSE (Access::parMenuBox (editor).getClickingTogglesState());

    EXPECT_EQ (Access::valueLabel (editor).findColour (juce::Label::backgroundColourId), juce::Colour (0xc0301010));
    EXPECT_FALSE (Access::valueLabel (editor).isVisible());
    EXPECT_FALSE (Access::shapePanel (editor)->isVisible());
    // Both transients let every click through, for themselves and for their children, so the
    // controls underneath stay usable while either one is shown.
    for (auto* passThrough : { static_cast<juce::Component*> (Access::shapePanel (editor).get()),
                               static_cast<juce::Component*> (&Access::valueLabel (editor)) })
    {
        bool self = true, children = true;
        passThrough->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self);
        EXPECT_FALSE (children);
    }

    // The widths are the images' own pixel sizes: the background at its full picture width, the
    // equaliser puck and the menu's lit image.
    EXPECT_EQ (Access::backgroundImage (editor).getWidth(), 1024);
    EXPECT_EQ (Access::puckEQImage (editor).getWidth(), 28);
    EXPECT_EQ (Access::menuOnImage (editor).getWidth(), 84);
}

TEST (EditorWindow, ControlsFollowTheirParametersBothWays)
{
    EditorHolder holder;
    auto& processor = holder.processor;
    // The parameters are set before the editor exists, so the values below can only have come from
    // the attachments made during construction.
    processor.setParameterPlain ("parAlgo", 2.0f);
    processor.setParameterPlain ("parPunch", 0.75f);
    processor.setParameterPlain ("parGain", 0.25f);
    processor.setParameterPlain ("parActive", 0.0f);

    auto& editor = holder.open();

    // The attachments replace the constructor's own ranges and initial values.
    EXPECT_DOUBLE_EQ (Access::parAlgo (editor).getMaximum(), 3.0);
    // The attachment gives parAlgo the parameter's range, with a maximum of 3, and its current
    // value of 2.
    EXPECT_DOUBLE_EQ (Access::parAlgo (editor).getValue(), 2.0);
    EXPECT_NEAR (Access::parPunch (editor).getValue(), 0.75, 1e-6);
    EXPECT_NEAR (Access::parGain (editor).getValue(), 0.25, 1e-6);
    EXPECT_FALSE (Access::parActive (editor).getToggleState());
    EXPECT_FALSE (Access::parInfo (editor).getToggleState());

    // The synchronous notification makes the attachment write the parameter before the next line
    // reads it back.
    Access::parSizzle (editor).setValue (0.4, juce::sendNotificationSync);
    EXPECT_NEAR (processor.getParameterPlain ("parSizzle"), 0.4f, 1e-6f);

    Access::parActive (editor).setToggleState (true, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.getParameterPlain ("parActive"), 1.0f);

    // There is one slider attachment for each of the seven sliders, and two attachments for the
    // three buttons.
    EXPECT_EQ (Access::sliderAttachments (editor).size(), 7);
    EXPECT_EQ (Access::buttonAttachments (editor).size(), 2);
}

//==============================================================================
TEST (EditorWindow, StoresItsHeightOnlyWhileVisibleAndAlwaysWhenClosed)
{
    EditorHolder holder;
    auto& processor = holder.processor;
    auto& editor = holder.open();

    // Not shown yet: the construction's own layout passes leave the stored height alone.
    EXPECT_EQ (processor.uiHeight.load(), 0);
    editor.setSize (1024, 1248);
    EXPECT_EQ (processor.uiHeight.load(), 0);

    editor.setVisible (true);
    editor.setSize (256, 312);
    // Once the editor is visible, a resize stores the new height at once.
    EXPECT_EQ (processor.uiHeight.load(), 312);

    editor.setVisible (false);
    editor.setSize (512, 624);
    // While the editor is hidden, a resize does not touch the stored height.
    EXPECT_EQ (processor.uiHeight.load(), 312);

    holder.close();
    // Closing the editor stores the last height even though it was hidden, so 624 replaces 312.
    EXPECT_EQ (processor.uiHeight.load(), 624);
}

TEST (EditorWindow, TimerCountsDownTheLabelAndTheShaperGraph)
{
    EditorHolder holder;
    auto& editor = holder.open();
    // With the timer stopped, only the ticks made by hand below count down, so the results cannot
    // depend on timing.
    Access::stopTimer (editor); // ticked by hand below

    // The attachments made during construction move the controls, and each move shows its
    // value, restarting the label's countdown; the constructor's last layout pass hides the
    // label again while the countdown runs on.
    EXPECT_FALSE (Access::valueLabel (editor).isVisible());
    EXPECT_FALSE (Access::shapePanel (editor)->isVisible());

    // A countdown at 1 hides at the first tick; later ticks leave it at 0.
    Access::labelCountdown (editor) = 1;
    Access::shapeCountdown (editor) = 1;
    Access::valueLabel (editor).setVisible (true);
    Access::shapePanel (editor)->setVisible (true);
    // Each countdown is decremented on its own tick, and the component it guards is hidden only on
    // the step that reaches 0.
    Access::timerCallback (editor);
    EXPECT_EQ (Access::labelCountdown (editor), 0);
    EXPECT_EQ (Access::shapeCountdown (editor), 0);
    EXPECT_FALSE (Access::valueLabel (editor).isVisible());
    EXPECT_FALSE (Access::shapePanel (editor)->isVisible());

    // At 0 a countdown does nothing.
    Access::valueLabel (editor).setVisible (true);
    Access::shapePanel (editor)->setVisible (true);
    // A countdown at 0 neither goes below 0 nor hides anything, so a component shown by other
    // means stays visible.
    Access::timerCallback (editor);
    EXPECT_EQ (Access::labelCountdown (editor), 0);
    EXPECT_TRUE (Access::valueLabel (editor).isVisible());
    EXPECT_TRUE (Access::shapePanel (editor)->isVisible());

    // A longer countdown hides on the tick that reaches 0, not before.
    Access::labelCountdown (editor) = 3;
    Access::shapeCountdown (editor) = 2;

    // Label at 3 and shape at 2: after the first tick they hold 2 and 1, after the second 1 and 0,
    // which hides the shape panel, and after the third 0, which hides the label.
    Access::timerCallback (editor);
    EXPECT_TRUE (Access::valueLabel (editor).isVisible());
    EXPECT_TRUE (Access::shapePanel (editor)->isVisible());

    Access::timerCallback (editor);
    EXPECT_TRUE (Access::valueLabel (editor).isVisible());
    EXPECT_FALSE (Access::shapePanel (editor)->isVisible());

    Access::timerCallback (editor);
    EXPECT_FALSE (Access::valueLabel (editor).isVisible());
    EXPECT_EQ (Access::labelCountdown (editor), 0);
    EXPECT_EQ (Access::shapeCountdown (editor), 0);
}

TEST (EditorWindow, EveryLayoutPassHidesTheTransientsAndClearsTwoFrames)
{
    EditorHolder holder;
    auto& editor = holder.open();
    Access::stopTimer (editor);

    // The constructor's last layout pass leaves two frames to clear.
    EXPECT_EQ (Access::glClearFrames (editor).load(), 2);

    Access::glClearFrames (editor) = 0;
    Access::labelCountdown (editor) = 50;
    Access::shapeCountdown (editor) = 20;
    Access::valueLabel (editor).setVisible (true);
    Access::shapePanel (editor)->setVisible (true);

    editor.setSize (1024, 1248);
    // A layout pass sets the count of frames to clear to 2 however many were left.
    EXPECT_EQ (Access::glClearFrames (editor).load(), 2);
    EXPECT_FALSE (Access::valueLabel (editor).isVisible());
    EXPECT_FALSE (Access::shapePanel (editor)->isVisible());

    // The countdowns keep running.
    EXPECT_EQ (Access::labelCountdown (editor), 50);
    // A pass only hides the transients; when these countdowns later reach 0 they hide components
    // that are already hidden.
    EXPECT_EQ (Access::shapeCountdown (editor), 20);
}

TEST (EditorWindow, TimerLaysOutAgainAfterANewOpenGLContext)
{
    EditorHolder holder;
    auto& editor = holder.open();
    Access::stopTimer (editor);

    Access::glClearFrames (editor) = 0;
    Access::valueLabel (editor).setVisible (true);
    Access::labelCountdown (editor) = 50;

    Access::timerCallback (editor);
    // With no layout request pending, a tick leaves the frame count and the label as they were.
    EXPECT_EQ (Access::glClearFrames (editor).load(), 0) << "no layout without a new context";
    EXPECT_TRUE (Access::valueLabel (editor).isVisible());

    Access::mainPanel (editor)->layoutPending = true;
    // A tick that finds the main panel's layoutPending set clears it and runs a full layout pass,
    // which hides the label and sets two frames to clear.
    Access::timerCallback (editor);
    EXPECT_FALSE (Access::mainPanel (editor)->layoutPending.load());
    EXPECT_EQ (Access::glClearFrames (editor).load(), 2);
    EXPECT_FALSE (Access::valueLabel (editor).isVisible());

    Access::glClearFrames (editor) = 0;
    Access::timerCallback (editor);
    EXPECT_EQ (Access::glClearFrames (editor).load(), 0) << "the request is consumed once";
}

//==============================================================================
TEST (EditorDisplayType, ParImagingBeyondTheSixTypesShowsTheLastOne)
{
    struct Case
    {
        float plain;
        int type;
    };

    // The type is the whole part of the value, clamped to 0..5: 0.99 gives 0, 5.9 gives 5, 16
    // gives 5, and -1 gives 0.
    const Case cases[] = { { 0.0f, 0 }, { 0.99f, 0 }, { 2.7f, 2 }, { 5.0f, 5 }, { 5.9f, 5 }, { 6.0f, 5 }, { 11.5f, 5 }, { 16.0f, 5 }, { -1.0f, 0 } };

    for (const auto& c : cases)
        EXPECT_EQ (Access::displayTypeFromParameter (c.plain), c.type) << c.plain;

    // Through the parameter, as the editor opens.
    for (const auto& c : cases)
    {
        if (c.plain < 0.0f)
            continue;

        EditorHolder holder;
        holder.processor.setParameterPlain ("parImaging", c.plain);
        auto& editor = holder.open();
        // The type reaches all three holders: the main panel, the equaliser panel and the
        // equaliser inside it.
        EXPECT_EQ (Access::mainPanel (editor)->imaging.load(), c.type) << c.plain;
        EXPECT_EQ (Access::equaliserPanel (editor)->imaging.load(), c.type) << c.plain;
        EXPECT_EQ (Access::equaliserPanel (editor)->equaliser->imaging.load(), c.type) << c.plain;
    }
}

TEST (EditorDisplayType, ALoadedStateSetsTheTypeAtTheNextTickAndAutomationDoesNot)
{
    EditorHolder holder;
    auto& processor = holder.processor;
    auto& editor = holder.open();
    Access::stopTimer (editor);

    auto expectType = [&editor] (int type)
    {
        EXPECT_EQ (Access::mainPanel (editor)->imaging.load(), type);
        EXPECT_EQ (Access::equaliserPanel (editor)->imaging.load(), type);
        EXPECT_EQ (Access::equaliserPanel (editor)->equaliser->imaging.load(), type);
    };

    expectType (0);

    // Automation alone leaves the displays as they are.
    processor.setParameterPlain ("parImaging", 3.0f);
    // Automation alone is not acted on; the displays change only when stateLoaded is set.
    Access::timerCallback (editor);
    expectType (0);

    processor.stateLoaded = true;
    // With stateLoaded set, the tick reads parImaging, gives its type to all three holders and
    // clears the flag, so the request is served only once.
    Access::timerCallback (editor);
    expectType (3);
    EXPECT_FALSE (processor.stateLoaded.load());

    processor.setParameterPlain ("parImaging", 12.0f);
    processor.stateLoaded = true;
    Access::timerCallback (editor);
    // 12 is clamped to the last type, 5.
    expectType (5);

    // Both requests in one tick: layout first, then the display type.
    processor.setParameterPlain ("parImaging", 2.7f);
    processor.stateLoaded = true;
    Access::mainPanel (editor)->layoutPending = true;
    Access::glClearFrames (editor) = 0;
    // Both requests are served in one tick, and both flags end cleared.
    Access::timerCallback (editor);
    expectType (2);
    EXPECT_EQ (Access::glClearFrames (editor).load(), 2);
    EXPECT_FALSE (processor.stateLoaded.load());
    EXPECT_FALSE (Access::mainPanel (editor)->layoutPending.load());
}

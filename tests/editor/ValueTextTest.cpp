/*
 * Tests the editor's value label, shape graph and help panel. A table of names and raw values
 * checks the text each control shows, with no editor needed. The fixture tests open an editor at a
 * given height and drive controls, mouse hovers and timer ticks through EditorTestAccess, then
 * check the label's text, bounds, font and countdown, the graph's countdown, and the help panel's
 * text and visibility. Timer ticks are made by calling timerCallback directly, so countdowns are
 * checked tick by tick. Values that reach the editor asynchronously are waited for with
 * pumpMessages or pumpUntil.
 */
#include "EditorTestSupport.h"
#include "EditorTestAccess.h"

#include "editor/EqualiserPanel.h"
#include "editor/InfoPanel.h"
#include "editor/MainPanel.h"
#include "editor/ShapePanel.h"
#include "editor/WidthPanel.h"

#include <gtest/gtest.h>

#include <cmath>

using EditorTestSupport::EditorHolder;
using Access = EditorTestAccess;

namespace
{
    struct ValueTextCase
    {
        const char* name;
        // Raw value in the parameter's own range, not normalised: the parAlgo rows use 0..3, and
        // the out-of-range and NaN rows expect empty text.
        float value;
        const char* text;
    };

    // Values in each parameter's own range (0..3 for parAlgo, 0..1 for the rest).
    const ValueTextCase valueTextCases[] = {
        { "parActive", 1.0f, "on" },
        { "parActive", 0.0f, "off" },
        { "parActive", 0.5f, "on" },
        { "parActive", 0.49f, "off" },
        { "parInfo", 1.0f, "on" },
        { "parInfo", 0.0f, "off" },

        { "parGain", 0.5f, "0 dB" },
        { "parGain", 0.0f, "-inf." },
        { "parGain", 0.25f, "-12.04dB" },
        { "parGain", 1.0f, "12.04dB" },
        { "parGain", 0.75f, "7.04dB" },

        { "parStereoWidth", 0.5f, "50.00%" },
        { "parStereoWidth", 1.0f, "100.00%" },
        { "parStereoWidth", 0.0f, "0.00%" },
        { "parStereoWidth", 0.333f, "33.30%" },

        { "parPunch", 0.0f, "-1.00" },
        { "parPunch", 0.5f, "0.00" },
        { "parPunch", 1.0f, "1.00" },
        { "parPunch", 0.25f, "-0.50" },

        { "parSizzle", 0.25f, "0.25" },
        { "parSizzle", 0.0f, "0.00" },
        { "parSizzle", 1.0f, "1.00" },

        { "parShape", 0.5f, "1.00" },
        { "parShape", 0.0f, "0.00" },
        { "parShape", 1.0f, "2.00" },

        { "parEQGain", 5.0f / 11.0f, "12.00dB" },
        { "parEQGain", 0.0f, "2.00dB" },
        { "parEQGain", 1.0f, "24.00dB" },

        { "parAlgo", 0.0f, "Karvelo" },
        { "parAlgo", 1.0f, "Panning" },
        { "parAlgo", 2.0f, "Karvelo 1" },
        { "parAlgo", 3.0f, "Mono Split" },
        { "parAlgo", 2.9f, "Karvelo 1" },
        { "parAlgo", 4.0f, "" },
        { "parAlgo", -1.0f, "" },
        { "parAlgo", std::nanf (""), "" },

        // Names without a value text: displays, the menu button and the parameters that no
        // control shows.
        { "mainPanel", 1.0f, "" },
        { "widthPanel", 1.0f, "" },
        { "equaliserPanel", 1.0f, "" },
        { "equaliser", 1.0f, "" },
        { "parMenuBox", 1.0f, "" },
        { "parImaging", 3.0f, "" },
        { "eqX0", 0.5f, "" },
        { "numEQ", 2.0f, "" },
        { "", 0.5f, "" },
    };

    // Builds a mouse event at position zero whose event component and original component are both
    // the given component, with default pressure, orientation, rotation and tilt, and a click
    // count of 0. The tests pass it to the editor's mouseEnter and mouseExit to stand in for
    // hovering that component.
    juce::MouseEvent mouseEventFor (juce::Component& component)
    {
        // One timestamp serves as both the event time and the mouse-down time.
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {},
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &component, &component, now, {}, now, 0, false);
    }

    struct EditorFixture : ::testing::Test
    {
        KarveloAudioProcessorEditor& openAt (int height)
        {
            // make_unique builds the new holder before the assignment destroys the old one, so two
            // editors exist briefly whenever the height changes.
            holder = std::make_unique<EditorHolder> (height);
            auto& editor = holder->open();
            // Values set while the editor was built arrive asynchronously; let them land so they
            // do not move the label under the test's feet.
            EditorTestSupport::pumpMessages (100);
            return editor;
        }

        // Requires an earlier openAt; before that holder is null.
        KarveloAudioProcessorEditor& editor() { return *holder->editor; }
        KarveloAudioProcessor& processor() { return holder->processor; }
        // The help panel lives inside the main panel, not directly in the editor.
        InfoPanel& help() { return Access::mainPanel (editor())->infoPanel; }

        // Writes the plain value 1 or 0. The editor learns of it asynchronously, so callers pump
        // messages before relying on it.
        void setInfoSwitch (bool on) { processor().setParameterPlain (ParameterIDs::info, on ? 1.0f : 0.0f); }

        std::unique_ptr<EditorHolder> holder;
    };
} // namespace

// The table's rows agree with simple mappings. Gain reads as 20·log10((2v)²), so 0.75 gives 2.25,
// or 7.04 dB. EQ gain reads as 2 + 22v, so 5/11 gives 12 dB. Algorithm values are truncated, so
// 2.9 still reads "Karvelo 1".
TEST (ValueText, EveryControlShowsItsValueInItsOwnTerms)
{
    for (const auto& c : valueTextCases)
        EXPECT_EQ (Access::valueText (c.name, c.value), juce::String (c.text))
            << c.name << " at " << c.value;
}

// Label bounds follow from scale = height / 1248. At 1248, "Karvelo 1" (9 characters) gets a 160 x
// 28 label. At 624 everything halves, so "12.04dB" (7 characters) gets 40 x 14.
TEST_F (EditorFixture, LabelSitsAboveItsControlAtEveryScale)
{
    struct PlacementCase
    {
        int editorHeight;
        const char* control;
        float value;
        juce::Rectangle<int> label;
        const char* text;
    };

    // Label centred horizontally on the control, 13 (linear sliders) or 24 (knobs, buttons)
    // picture pixels above its top edge; 160 x 28 picture pixels for 8 or more characters,
    // 80 x 28 otherwise.
    const PlacementCase cases[] = {
        { 624, "parGain", 0.25f, { 12, 91, 80, 14 }, "-12.04dB" },
        { 624, "parAlgo", 2.0f, { 423, 83, 80, 14 }, "Karvelo 1" },
        { 624, "parActive", 1.0f, { 446, 4, 40, 14 }, "on" },
        { 624, "parStereoWidth", 0.5f, { 236, 416, 40, 14 }, "50.00%" },
        { 624, "parGain", 1.0f, { 32, 91, 40, 14 }, "12.04dB" },
        { 1248, "parGain", 0.25f, { 24, 181, 160, 28 }, "-12.04dB" },
        { 1248, "parAlgo", 2.0f, { 847, 166, 160, 28 }, "Karvelo 1" },
        { 1248, "parActive", 1.0f, { 894, 8, 80, 28 }, "on" },
        { 1248, "parStereoWidth", 0.5f, { 471, 831, 80, 28 }, "50.00%" },
        { 1248, "parAlgo", 1.0f, { 887, 166, 80, 28 }, "Panning" },
    };

    for (const auto& c : cases)
    {
        // The editor is reopened only when the height changes. The table is grouped by height, so
        // this opens twice rather than once per case.
        if (holder == nullptr || editor().getHeight() != c.editorHeight)
            openAt (c.editorHeight);

        auto& e = editor();
        juce::Component* control = nullptr;

        // There is no break, so if several children share the name, the last one is used.
        for (auto* child : e.getChildren())
            if (child->getName() == c.control)
                control = child;

        // ASSERT stops this test at the first missing control, since the dereference below would
        // fail.
        ASSERT_NE (control, nullptr) << c.control;

        // Zeroing first means the later check for 100 proves that showValue itself restarted the
        // countdown.
        Access::labelCountdown (e) = 0;
        Access::showValue (e, *control, c.value);

        // For example, 624 / 1248 = 0.5, so the expected font height is 10.
        const auto scale = (float) c.editorHeight / 1248.0f;
        EXPECT_EQ (Access::valueLabel (e).getBounds(), c.label) << c.control << " at height " << c.editorHeight;
        EXPECT_EQ (Access::valueLabel (e).getText(), juce::String (c.text));
        EXPECT_TRUE (Access::valueLabel (e).isVisible());
        EXPECT_FLOAT_EQ (Access::valueLabel (e).getFont().getHeight(), 20.0f * scale);
        EXPECT_EQ (Access::labelCountdown (e), 100);
    }
}

TEST_F (EditorFixture, NameWithoutValueTextShowsNoLabel)
{
    auto& e = openAt (624);

    Access::valueLabel (e).setVisible (false);
    Access::labelCountdown (e) = 0;
    // Neither the menu button nor the main panel has value text, so showValue must leave the label
    // hidden and the countdown untouched.
    Access::showValue (e, Access::parMenuBox (e), 1.0f);
    Access::showValue (e, *Access::mainPanel (e), 1.0f);

    EXPECT_FALSE (Access::valueLabel (e).isVisible());
    EXPECT_EQ (Access::labelCountdown (e), 0);
}

TEST_F (EditorFixture, LabelHidesAfterOneHundredTicks)
{
    auto& e = openAt (624);

    Access::showValue (e, Access::parSizzle (e), 0.25f);

    // With a countdown of 100, ticks 1 to 99 keep the label up and tick 100 hides it.
    for (int tick = 0; tick < 99; ++tick)
        Access::timerCallback (e);

    EXPECT_TRUE (Access::valueLabel (e).isVisible());
    Access::timerCallback (e);
    EXPECT_FALSE (Access::valueLabel (e).isVisible());
}

TEST_F (EditorFixture, MovingAControlShowsItsValue)
{
    auto& e = openAt (624);

    // A synchronous notification makes the label update before the next line, with no pumping.
    Access::parSizzle (e).setValue (0.25, juce::sendNotificationSync);
    EXPECT_EQ (Access::valueLabel (e).getText(), "0.25");
    EXPECT_TRUE (Access::valueLabel (e).isVisible());

    // A change from the host reaches the slider through its attachment and shows the same way.
    Access::valueLabel (e).setVisible (false);
    // A host change arrives through the attachment on the message thread, so the test pumps until
    // the text appears or 2000 runs out.
    processor().setParameterPlain (ParameterIDs::gain, 0.25f);
    EXPECT_TRUE (EditorTestSupport::pumpUntil ([&] { return Access::valueLabel (e).getText() == "-12.04dB"; }, 2000))
        << Access::valueLabel (e).getText();
    EXPECT_TRUE (Access::valueLabel (e).isVisible());
    // "-12.04dB" has 8 characters, so it gets the wide label, 80 pixels at half scale.
    EXPECT_EQ (Access::valueLabel (e).getWidth(), 80);

    // The algorithm knob shows its name, in its own 0..3 range.
    processor().setParameterPlain (ParameterIDs::algorithm, 3.0f);
    // The plain value 3 is the top of the algorithm's 0..3 range.
    EXPECT_TRUE (EditorTestSupport::pumpUntil ([&] { return Access::valueLabel (e).getText() == "Mono Split"; }, 2000))
        << Access::valueLabel (e).getText();

    // A toggle shows on and off.
    Access::parActive (e).setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (Access::valueLabel (e).getText(), "off");
    Access::parActive (e).setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (Access::valueLabel (e).getText(), "on");
}

TEST_F (EditorFixture, ShapeKnobShowsTheGraphForThirtyTicks)
{
    auto& e = openAt (624);
    ASSERT_FALSE (Access::shapePanel (e)->isVisible());

    // A knob value of 0.5 is a shape value of 1, hence the label text "1.00".
    Access::parShape (e).setValue (0.5, juce::sendNotificationSync);

    EXPECT_TRUE (Access::shapePanel (e)->isVisible());
    EXPECT_EQ (Access::shapeCountdown (e), 30);
    EXPECT_EQ (Access::valueLabel (e).getText(), "1.00");

    // As with the label, tick 30 of the 30-tick countdown hides the graph.
    for (int tick = 0; tick < 29; ++tick)
        Access::timerCallback (e);

    EXPECT_TRUE (Access::shapePanel (e)->isVisible());
    Access::timerCallback (e);
    EXPECT_FALSE (Access::shapePanel (e)->isVisible());

    // Other controls leave the graph alone.
    Access::parSizzle (e).setValue (0.75, juce::sendNotificationSync);
    // The graph was already hidden, so this checks that a sizzle change does not bring it back.
    EXPECT_FALSE (Access::shapePanel (e)->isVisible());
}

TEST_F (EditorFixture, HelpFollowsTheMouseWhileInfoIsOn)
{
    auto& e = openAt (624);
    setInfoSwitch (true);
    // Lets the info switch, set asynchronously, reach the editor before the hovers.
    EditorTestSupport::pumpMessages (100);

    // Hovering a parameter control shows both its help and its current value.
    e.mouseEnter (mouseEventFor (Access::parGain (e)));
    EXPECT_TRUE (help().isVisible());
    EXPECT_EQ (help().getText(), InfoPanel::helpTextFor ("parGain"));
    EXPECT_TRUE (Access::valueLabel (e).isVisible());
    EXPECT_EQ (Access::valueLabel (e).getText(), "0 dB");

    e.mouseExit (mouseEventFor (Access::parGain (e)));
    EXPECT_FALSE (help().isVisible());
    EXPECT_FALSE (Access::valueLabel (e).isVisible());

    // Displays and the menu button have help but no value.
    for (auto* display : { static_cast<juce::Component*> (Access::mainPanel (e).get()),
                           static_cast<juce::Component*> (Access::widthPanel (e).get()),
                           static_cast<juce::Component*> (&Access::parMenuBox (e)) })
    {
        // Each display is entered and left in turn, so each check starts from a hidden panel.
        e.mouseEnter (mouseEventFor (*display));
        EXPECT_TRUE (help().isVisible()) << display->getName();
        EXPECT_EQ (help().getText(), InfoPanel::helpTextFor (display->getName()));
        EXPECT_FALSE (Access::valueLabel (e).isVisible()) << display->getName();
        e.mouseExit (mouseEventFor (*display));
    }

    // A name without help keeps the panel hidden rather than showing the previous text again.
    e.mouseEnter (mouseEventFor (Access::parGain (e)));
    // The equaliser panel has no help text. The panel must hide rather than keep the gain text
    // from the previous hover.
    e.mouseEnter (mouseEventFor (*Access::equaliserPanel (e)));
    EXPECT_FALSE (help().isVisible());

    // Moving a slider while the help shows keeps it up, with that slider's text.
    e.mouseEnter (mouseEventFor (Access::parGain (e)));
    // The width slider is moved while the mouse is still over the gain slider, so the help text
    // must follow the moved slider, not the hover.
    Access::parStereoWidth (e).setValue (0.7, juce::sendNotificationSync);
    EXPECT_TRUE (help().isVisible());
    EXPECT_EQ (help().getText(), InfoPanel::helpTextFor ("parStereoWidth"));
}

TEST_F (EditorFixture, InfoSwitchShowsAndHidesTheHelp)
{
    auto& e = openAt (624);
    setInfoSwitch (false);
    EditorTestSupport::pumpMessages (100);

    // With Info off the text follows the mouse but nothing shows.
    e.mouseEnter (mouseEventFor (Access::parInfo (e)));
    // With Info off the text is still updated, so switching Info on can show it at once.
    EXPECT_FALSE (help().isVisible());
    EXPECT_EQ (help().getText(), InfoPanel::helpTextFor ("parInfo"));

    // Switching it on shows the Info button's own help at once; off hides it.
    Access::parInfo (e).setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (help().isVisible());
    EXPECT_EQ (help().getText(), InfoPanel::helpTextFor ("parInfo"));
    EXPECT_EQ (Access::valueLabel (e).getText(), "on");

    Access::parInfo (e).setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (help().isVisible());
    EXPECT_EQ (Access::valueLabel (e).getText(), "off");
}

TEST_F (EditorFixture, UnnamedComponentsAreIgnoredByTheHover)
{
    auto& e = openAt (624);
    setInfoSwitch (true);
    EditorTestSupport::pumpMessages (100);

    e.mouseEnter (mouseEventFor (Access::parGain (e)));
    const auto labelText = Access::valueLabel (e).getText();

    // The equaliser label has no name, so the hover must leave the help and value label exactly as
    // the gain hover left them.
    e.mouseEnter (mouseEventFor (Access::eqLabel (e)));
    EXPECT_TRUE (help().isVisible());
    EXPECT_EQ (help().getText(), InfoPanel::helpTextFor ("parGain"));
    EXPECT_EQ (Access::valueLabel (e).getText(), labelText);
}

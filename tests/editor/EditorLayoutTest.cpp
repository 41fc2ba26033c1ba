#include "EditorTestSupport.h"

#include "editor/EqualiserPanel.h"
#include "editor/MainPanel.h"
#include "editor/ShapePanel.h"
#include "editor/WidthPanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using EditorTestSupport::EditorHolder;
using Editor = KarveloAudioProcessorEditor;

namespace
{
    // Every child's place in the pixels of the 1024 x 1248 background picture.
    struct Placement
    {
        const char* child;
        std::function<juce::Component&(Editor&)> get;
        juce::Rectangle<int> picture;
    };

    const std::vector<Placement>& placements()
    {
        static const std::vector<Placement> table {
            { "parActive", [] (Editor& e) -> juce::Component& { return e.parActive; }, { 893, 46, 82, 82 } },
            { "parInfo", [] (Editor& e) -> juce::Component& { return e.parInfo; }, { 69, 46, 82, 82 } },
            { "parAlgo", [] (Editor& e) -> juce::Component& { return e.parAlgo; }, { 874, 204, 106, 106 } },
            { "parPunch", [] (Editor& e) -> juce::Component& { return e.parPunch; }, { 874, 404, 106, 106 } },
            { "parSizzle", [] (Editor& e) -> juce::Component& { return e.parSizzle; }, { 874, 604, 106, 106 } },
            { "parShape", [] (Editor& e) -> juce::Component& { return e.parShape; }, { 874, 804, 106, 106 } },
            { "parStereoWidth", [] (Editor& e) -> juce::Component& { return e.parStereoWidth; }, { 192, 858, 639, 84 } },
            { "parGain", [] (Editor& e) -> juce::Component& { return e.parGain; }, { 64, 208, 80, 624 } },
            { "parEQGain", [] (Editor& e) -> juce::Component& { return e.parEQGain; }, { 975, 976, 33, 224 } },
            { "parMenuBox", [] (Editor& e) -> juce::Component& { return e.parMenuBox; }, { 68, 897, 84, 40 } },
            { "mainPanel", [] (Editor& e) -> juce::Component& { return *e.mainPanel; }, { 192, 128, 640, 640 } },
            { "widthPanel", [] (Editor& e) -> juce::Component& { return *e.widthPanel; }, { 192, 800, 640, 32 } },
            { "shapePanel", [] (Editor& e) -> juce::Component& { return *e.shapePanel; }, { 880, 877, 96, 96 } },
            { "equaliserPanel", [] (Editor& e) -> juce::Component& { return *e.equaliserPanel; }, { 64, 984, 896, 216 } },
            { "eqLabel", [] (Editor& e) -> juce::Component& { return e.eqLabel; }, { 56, 1208, 912, 24 } },
        };

        return table;
    }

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
        return (int) std::nearbyint ((double) (scale * (float) pictureValue));
    }

    struct ExpectedBounds
    {
        const char* child;
        juce::Rectangle<int> bounds;
    };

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
        EXPECT_FLOAT_EQ (editor.scale, (float) c.width / 1024.0f);
    }
}

TEST (EditorLayout, WindowSizeIsHeldBetween256x312And1024x1248AtThePictureRatio)
{
    EditorHolder holder;
    auto& editor = holder.open();

    EXPECT_EQ (editor.backgroundWidth, 1024);
    EXPECT_EQ (editor.backgroundHeight, 1248);
    EXPECT_FLOAT_EQ (editor.aspectRatio, 1024.0f / 1248.0f);
    EXPECT_TRUE (editor.isResizable());

    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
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

    for (const auto& p : placements())
        EXPECT_EQ (p.get (editor).getBounds(), p.picture) << p.child;

    EXPECT_FLOAT_EQ (editor.scale, 1.0f);
    EXPECT_FLOAT_EQ (editor.sliderLook->scale, 1.0f);
    EXPECT_FLOAT_EQ (editor.eqLabel.scale, 1.0f);
}

TEST (EditorLayout, HalfAndQuarterSizesRoundHalvesToEven)
{
    EditorHolder holder;
    auto& editor = holder.open();
    ASSERT_EQ (editor.getWidth(), 512);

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

    editor.setSize (256, 312);
    EXPECT_FLOAT_EQ (editor.scale, 0.25f);
    expectBounds (editor,
                  { { "parActive", { 223, 12, 20, 20 } },
                    { "parMenuBox", { 17, 224, 21, 10 } },
                    { "eqLabel", { 14, 302, 228, 6 } } });
}

TEST (EditorLayout, EveryChildFollowsTheScaleAtEverySize)
{
    EditorHolder holder;
    auto& editor = holder.open();

    for (const auto width : { 1024, 512, 256, 300, 777 })
    {
        const auto height = juce::roundToInt ((float) width / editor.aspectRatio);
        editor.setSize (width, height);
        const auto scale = (float) width / 1024.0f;
        ASSERT_FLOAT_EQ (editor.scale, scale);

        for (const auto& p : placements())
        {
            const juce::Rectangle<int> expected (scaled (scale, p.picture.getX()),
                                                 scaled (scale, p.picture.getY()),
                                                 scaled (scale, p.picture.getWidth()),
                                                 scaled (scale, p.picture.getHeight()));
            EXPECT_EQ (p.get (editor).getBounds(), expected) << p.child << " at width " << width;
        }

        EXPECT_FLOAT_EQ (editor.sliderLook->scale, scale);
        EXPECT_FLOAT_EQ (editor.eqLabel.scale, scale);

        // The renderer's copy of the displays' places follows every pass.
        const auto snapshot = editor.displayLayout.read();
        EXPECT_EQ (snapshot.editor, editor.getLocalBounds());
        EXPECT_EQ (snapshot.mainPanel, editor.mainPanel->getBounds());
        EXPECT_EQ (snapshot.widthPanel, editor.widthPanel->getBounds());
        EXPECT_EQ (snapshot.equaliserPanel, editor.equaliserPanel->getBounds());
    }
}

TEST (EditorLayout, TheThumbsUseTheScaleOfThePreviousPass)
{
    EditorHolder holder;
    auto& editor = holder.open();

    // From 512 to 1024: the sliders are laid out before the look learns the new scale.
    editor.setSize (1024, 1248);
    EXPECT_FLOAT_EQ (editor.sliderLook->scale, 1.0f);
    EXPECT_EQ (editor.sliderLook->getSliderThumbRadius (editor.parStereoWidth), 43);
    EXPECT_EQ (editor.sliderLook->getSliderThumbRadius (editor.parGain), 43);
    EXPECT_EQ (editor.sliderLook->getSliderThumbRadius (editor.parEQGain), 18);
}

//==============================================================================
TEST (EditorWindow, ControlsCarryTheirNamesStackingAndLooks)
{
    EditorHolder holder;
    auto& editor = holder.open();

    const juce::Component* expectedOrder[] = { &editor.parActive,      &editor.parInfo,   &editor.parAlgo,          &editor.parPunch,
                                               &editor.parSizzle,      &editor.parShape,  &editor.parStereoWidth,   &editor.parEQGain,
                                               &editor.parGain,        editor.mainPanel.get(), editor.widthPanel.get(), editor.equaliserPanel.get(),
                                               &editor.eqLabel,        &editor.valueLabel, &editor.parMenuBox,      editor.shapePanel.get() };

    // The framework's resize corner is a child too; it stays on top of ours.
    std::vector<juce::Component*> ours;
    juce::Component* corner = nullptr;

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

    for (const auto* name : { "parActive", "parInfo", "parAlgo", "parPunch", "parSizzle", "parShape", "parStereoWidth", "parGain",
                              "parEQGain", "parMenuBox", "mainPanel", "widthPanel", "equaliserPanel" })
        EXPECT_EQ (child (editor, name).getName(), name);

    EXPECT_EQ (editor.equaliserPanel->equaliser->getName(), "equaliser");
    EXPECT_TRUE (editor.eqLabel.getName().isEmpty());
    EXPECT_TRUE (editor.valueLabel.getName().isEmpty());
    EXPECT_TRUE (editor.shapePanel->getName().isEmpty());

    for (auto* knob : { &editor.parAlgo, &editor.parPunch, &editor.parSizzle, &editor.parShape })
    {
        EXPECT_EQ (knob->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (knob->getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_FLOAT_EQ (knob->getRotaryParameters().startAngleRadians, 3.7524579f);
        EXPECT_FLOAT_EQ (knob->getRotaryParameters().endAngleRadians, 8.8139124f);
        EXPECT_TRUE (knob->getRotaryParameters().stopAtEnd);
        EXPECT_EQ (knob->thumbImage, nullptr);
        EXPECT_EQ (&knob->getLookAndFeel(), knob == &editor.parAlgo ? static_cast<juce::LookAndFeel*> (editor.selectorLook.get())
                                                                     : static_cast<juce::LookAndFeel*> (editor.rotaryLook.get()));
    }

    EXPECT_EQ (editor.parStereoWidth.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (editor.parGain.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (editor.parEQGain.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (editor.parStereoWidth.thumbImage, &editor.puckHoriImage);
    EXPECT_EQ (editor.parGain.thumbImage, &editor.puckVertImage);
    EXPECT_EQ (editor.parEQGain.thumbImage, &editor.puckEQImage);

    for (auto* linear : { &editor.parStereoWidth, &editor.parGain, &editor.parEQGain })
    {
        EXPECT_EQ (&linear->getLookAndFeel(), editor.sliderLook.get());
        EXPECT_FALSE (linear->getSliderSnapsToMousePosition());
        EXPECT_EQ (linear->getTextBoxPosition(), juce::Slider::NoTextBox);
    }

    EXPECT_EQ (editor.rotaryLook->findColour (juce::Slider::thumbColourId), juce::Colour (0xff80c0ff));
    EXPECT_EQ (editor.sliderLook->findColour (juce::Slider::trackColourId), juce::Colour (0xff000000));
    EXPECT_EQ (editor.sliderLook->findColour (juce::Slider::backgroundColourId), juce::Colour (0xff000000));

    EXPECT_TRUE (editor.parActive.getClickingTogglesState());
    EXPECT_TRUE (editor.parInfo.getClickingTogglesState());
    EXPECT_FALSE (editor.parMenuBox.getClickingTogglesState());

    EXPECT_EQ (editor.valueLabel.findColour (juce::Label::backgroundColourId), juce::Colour (0xc0301010));
    EXPECT_FALSE (editor.valueLabel.isVisible());
    EXPECT_FALSE (editor.shapePanel->isVisible());
    for (auto* passThrough : { static_cast<juce::Component*> (editor.shapePanel.get()), static_cast<juce::Component*> (&editor.valueLabel) })
    {
        bool self = true, children = true;
        passThrough->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self);
        EXPECT_FALSE (children);
    }

    EXPECT_EQ (editor.backgroundImage.getWidth(), 1024);
    EXPECT_EQ (editor.puckEQImage.getWidth(), 28);
    EXPECT_EQ (editor.menuOnImage.getWidth(), 84);
}

TEST (EditorWindow, ControlsFollowTheirParametersBothWays)
{
    EditorHolder holder;
    auto& processor = holder.processor;
    processor.setParameterPlain ("parAlgo", 2.0f);
    processor.setParameterPlain ("parPunch", 0.75f);
    processor.setParameterPlain ("parGain", 0.25f);
    processor.setParameterPlain ("parActive", 0.0f);

    auto& editor = holder.open();

    // The attachments replace the constructor's own ranges and initial values.
    EXPECT_DOUBLE_EQ (editor.parAlgo.getMaximum(), 3.0);
    EXPECT_DOUBLE_EQ (editor.parAlgo.getValue(), 2.0);
    EXPECT_NEAR (editor.parPunch.getValue(), 0.75, 1e-6);
    EXPECT_NEAR (editor.parGain.getValue(), 0.25, 1e-6);
    EXPECT_FALSE (editor.parActive.getToggleState());
    EXPECT_FALSE (editor.parInfo.getToggleState());

    editor.parSizzle.setValue (0.4, juce::sendNotificationSync);
    EXPECT_NEAR (processor.getParameterPlain ("parSizzle"), 0.4f, 1e-6f);

    editor.parActive.setToggleState (true, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.getParameterPlain ("parActive"), 1.0f);

    EXPECT_EQ (editor.sliderAttachments.size(), 7);
    EXPECT_EQ (editor.buttonAttachments.size(), 2);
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
    EXPECT_EQ (processor.uiHeight.load(), 312);

    editor.setVisible (false);
    editor.setSize (512, 624);
    EXPECT_EQ (processor.uiHeight.load(), 312);

    holder.close();
    EXPECT_EQ (processor.uiHeight.load(), 624);
}

TEST (EditorWindow, TimerCountsDownTheLabelAndTheShaperGraph)
{
    EditorHolder holder;
    auto& editor = holder.open();
    editor.stopTimer(); // ticked by hand below

    // The attachments made during construction move the controls, and each move shows its
    // value, restarting the label's countdown; the constructor's last layout pass hides the
    // label again while the countdown runs on.
    EXPECT_FALSE (editor.valueLabel.isVisible());
    EXPECT_FALSE (editor.shapePanel->isVisible());

    // A countdown at 1 hides at the first tick; later ticks leave it at 0.
    editor.labelCountdown = 1;
    editor.shapeCountdown = 1;
    editor.valueLabel.setVisible (true);
    editor.shapePanel->setVisible (true);
    editor.timerCallback();
    EXPECT_EQ (editor.labelCountdown, 0);
    EXPECT_EQ (editor.shapeCountdown, 0);
    EXPECT_FALSE (editor.valueLabel.isVisible());
    EXPECT_FALSE (editor.shapePanel->isVisible());

    // At 0 a countdown does nothing.
    editor.valueLabel.setVisible (true);
    editor.shapePanel->setVisible (true);
    editor.timerCallback();
    EXPECT_EQ (editor.labelCountdown, 0);
    EXPECT_TRUE (editor.valueLabel.isVisible());
    EXPECT_TRUE (editor.shapePanel->isVisible());

    // A longer countdown hides on the tick that reaches 0, not before.
    editor.labelCountdown = 3;
    editor.shapeCountdown = 2;

    editor.timerCallback();
    EXPECT_TRUE (editor.valueLabel.isVisible());
    EXPECT_TRUE (editor.shapePanel->isVisible());

    editor.timerCallback();
    EXPECT_TRUE (editor.valueLabel.isVisible());
    EXPECT_FALSE (editor.shapePanel->isVisible());

    editor.timerCallback();
    EXPECT_FALSE (editor.valueLabel.isVisible());
    EXPECT_EQ (editor.labelCountdown, 0);
    EXPECT_EQ (editor.shapeCountdown, 0);
}

TEST (EditorWindow, EveryLayoutPassHidesTheTransientsAndClearsTwoFrames)
{
    EditorHolder holder;
    auto& editor = holder.open();
    editor.stopTimer();

    // The constructor's last layout pass leaves two frames to clear.
    EXPECT_EQ (editor.glClearFrames.load(), 2);

    editor.glClearFrames = 0;
    editor.labelCountdown = 50;
    editor.shapeCountdown = 20;
    editor.valueLabel.setVisible (true);
    editor.shapePanel->setVisible (true);

    editor.setSize (1024, 1248);
    EXPECT_EQ (editor.glClearFrames.load(), 2);
    EXPECT_FALSE (editor.valueLabel.isVisible());
    EXPECT_FALSE (editor.shapePanel->isVisible());

    // The countdowns keep running.
    EXPECT_EQ (editor.labelCountdown, 50);
    EXPECT_EQ (editor.shapeCountdown, 20);
}

TEST (EditorWindow, TimerLaysOutAgainAfterANewOpenGLContext)
{
    EditorHolder holder;
    auto& editor = holder.open();
    editor.stopTimer();

    editor.glClearFrames = 0;
    editor.valueLabel.setVisible (true);
    editor.labelCountdown = 50;

    editor.timerCallback();
    EXPECT_EQ (editor.glClearFrames.load(), 0) << "no layout without a new context";
    EXPECT_TRUE (editor.valueLabel.isVisible());

    editor.mainPanel->layoutPending = true;
    editor.timerCallback();
    EXPECT_FALSE (editor.mainPanel->layoutPending.load());
    EXPECT_EQ (editor.glClearFrames.load(), 2);
    EXPECT_FALSE (editor.valueLabel.isVisible());

    editor.glClearFrames = 0;
    editor.timerCallback();
    EXPECT_EQ (editor.glClearFrames.load(), 0) << "the request is consumed once";
}

//==============================================================================
TEST (EditorDisplayType, ParImagingBeyondTheSixTypesShowsTheLastOne)
{
    struct Case
    {
        float plain;
        int type;
    };

    const Case cases[] = { { 0.0f, 0 }, { 0.99f, 0 }, { 2.7f, 2 }, { 5.0f, 5 }, { 5.9f, 5 }, { 6.0f, 5 }, { 11.5f, 5 }, { 16.0f, 5 }, { -1.0f, 0 } };

    for (const auto& c : cases)
        EXPECT_EQ (Editor::displayTypeFromParameter (c.plain), c.type) << c.plain;

    // Through the parameter, as the editor opens.
    for (const auto& c : cases)
    {
        if (c.plain < 0.0f)
            continue;

        EditorHolder holder;
        holder.processor.setParameterPlain ("parImaging", c.plain);
        auto& editor = holder.open();
        EXPECT_EQ (editor.mainPanel->imaging.load(), c.type) << c.plain;
        EXPECT_EQ (editor.equaliserPanel->imaging.load(), c.type) << c.plain;
        EXPECT_EQ (editor.equaliserPanel->equaliser->imaging.load(), c.type) << c.plain;
    }
}

TEST (EditorDisplayType, ALoadedStateSetsTheTypeAtTheNextTickAndAutomationDoesNot)
{
    EditorHolder holder;
    auto& processor = holder.processor;
    auto& editor = holder.open();
    editor.stopTimer();

    auto expectType = [&editor] (int type)
    {
        EXPECT_EQ (editor.mainPanel->imaging.load(), type);
        EXPECT_EQ (editor.equaliserPanel->imaging.load(), type);
        EXPECT_EQ (editor.equaliserPanel->equaliser->imaging.load(), type);
    };

    expectType (0);

    // Automation alone leaves the displays as they are.
    processor.setParameterPlain ("parImaging", 3.0f);
    editor.timerCallback();
    expectType (0);

    processor.stateLoaded = true;
    editor.timerCallback();
    expectType (3);
    EXPECT_FALSE (processor.stateLoaded.load());

    processor.setParameterPlain ("parImaging", 12.0f);
    processor.stateLoaded = true;
    editor.timerCallback();
    expectType (5);

    // Both requests in one tick: layout first, then the display type.
    processor.setParameterPlain ("parImaging", 2.7f);
    processor.stateLoaded = true;
    editor.mainPanel->layoutPending = true;
    editor.glClearFrames = 0;
    editor.timerCallback();
    expectType (2);
    EXPECT_EQ (editor.glClearFrames.load(), 2);
    EXPECT_FALSE (processor.stateLoaded.load());
    EXPECT_FALSE (editor.mainPanel->layoutPending.load());
}

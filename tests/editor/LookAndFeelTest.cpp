/*
 * Checks the editor's sliders by painting them into off-screen images and sampling single pixels.
 * SnapSlider's snapping is tried under modifier keys set through ScopedModifiers.
 * SliderLookAndFeel is checked against a plain picture for its thumb radius and its linear
 * drawing. RotaryTick and RotSelectorTick are each drawn over the shared knobCases, and KnobFrame
 * turns knob-relative distances along and across the expected pointer angle into image points.
 * Colours are compared per channel with a tolerance, because edges are antialiased.
 */
#include "editor/RotSelectorTick.h"
#include "editor/RotaryTick.h"
#include "editor/SliderLookAndFeel.h"
#include "editor/SnapSlider.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;
    // The mean of these two angles is about 6.2831852, which is 2 pi, so the middle-of-the-arc
    // case expects the pointer straight up.
    constexpr float knobArcStart = 3.7524579f;
    constexpr float knobArcEnd = 8.8139124f;

    // Set as RotaryTick's pointer colour and expected back in its pointer pixels.
    const juce::Colour pointerBlue (0xff80c0ff);
    // Expected in RotSelectorTick's pointer when no pointer colour is set.
    const juce::Colour selectorDefault (0xff42a2c8);

    // Shift held for the lifetime of the object; the framework reads this static.
    struct ScopedModifiers
    {
        explicit ScopedModifiers (juce::ModifierKeys keys) { juce::ModifierKeys::currentModifiers = keys; }
        ~ScopedModifiers() { juce::ModifierKeys::currentModifiers = saved; }

        // Default member initialisers run before the constructor body, so this captures the keys
        // before the body overwrites them. The destructor restores them even when an expectation
        // inside the scope fails.
        const juce::ModifierKeys saved = juce::ModifierKeys::currentModifiers;
    };

    // The pixel that contains a point given in image coordinates.
    juce::Colour pixelAt (const juce::Image& image, juce::Point<float> p)
    {
        // Flooring keeps negative coordinates in the right pixel: -0.5 maps to -1, where a plain
        // cast would give 0.
        return image.getPixelAt ((int) std::floor (p.x), (int) std::floor (p.y));
    }

    ::testing::AssertionResult colourNear (juce::Colour actual, juce::Colour expected, int tolerance = 6)
    {
        auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };

        if (near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed())
            && near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue()))
            return ::testing::AssertionSuccess();

        // Returning an AssertionResult lets EXPECT_TRUE print both colours on failure.
        return ::testing::AssertionFailure() << "pixel " << actual.toDisplayString (true) << ", expected "
                                             << expected.toDisplayString (true);
    }

    // A knob area and the angle its pointer should show.
    struct KnobCase
    {
        const char* description;
        juce::Rectangle<int> area;
        float sliderPos, startAngle, endAngle;
        // Radians clockwise from straight up on screen, as KnobFrame reads them.
        float expectedAngle;
    };

    // Every area's smaller side is 200, so one knob size is 200 pixels in each case. Every area
    // fits the 340 x 280 image that drawKnob paints.
    const KnobCase knobCases[] = {
        { "start of the editor's arc", { 0, 0, 200, 200 }, 0.0f, knobArcStart, knobArcEnd, knobArcStart },
        { "end of the editor's arc", { 0, 0, 200, 200 }, 1.0f, knobArcStart, knobArcEnd, knobArcEnd },
        { "middle of the arc points straight up", { 0, 0, 200, 200 }, 0.5f, knobArcStart, knobArcEnd, 2.0f * pi },
        { "a quarter turn points right", { 0, 0, 200, 200 }, 0.25f, 0.0f, 2.0f * pi, 0.5f * pi },
        { "wide area uses its height and stays centred", { 10, 20, 300, 200 }, 0.75f, 0.0f, 2.0f * pi, 1.5f * pi },
        { "tall area uses its width", { 30, 5, 200, 260 }, 0.5f, 0.0f, pi, 0.5f * pi },
    };

    // outward is the pointer's unit vector: angle 0 gives (0, -1), up on screen, and pi/2 gives
    // (1, 0). across is outward turned a quarter clockwise. For example, area {10, 20, 300, 200}
    // gives size 200 and centre (160, 120).
    struct KnobFrame
    {
        explicit KnobFrame (const KnobCase& c)
            : size ((float) juce::jmin (c.area.getWidth(), c.area.getHeight())),
              centre (c.area.toFloat().getCentre()),
              outward (std::sin (c.expectedAngle), -std::cos (c.expectedAngle)),
              across (std::cos (c.expectedAngle), std::sin (c.expectedAngle))
        {
        }

        // A point `out` knob sizes from the centre along the pointer, `side` sizes across it.
        juce::Point<float> at (float out, float side) const { return centre + outward * (out * size) + across * (side * size); }

        float size;
        juce::Point<float> centre, outward, across;
    };

    juce::Image drawKnob (juce::LookAndFeel_V4& look, const KnobCase& c)
    {
        // Cleared to transparent, so alpha 0 marks a pixel that nothing was drawn on.
        juce::Image image (juce::Image::ARGB, 340, 280, true);
        juce::Graphics g (image);
        SnapSlider slider;
        look.drawRotarySlider (g, c.area.getX(), c.area.getY(), c.area.getWidth(), c.area.getHeight(), c.sliderPos, c.startAngle, c.endAngle, slider);
        return image;
    }
} // namespace

TEST (SnapSlider, SnapsToHundredthsWithHalvesToEvenUnlessShiftIsHeld)
{
    struct Case
    {
        double attempted, snapped;
    };

    // 0.125 and 0.375 are exact in binary, so they are true ties at the third decimal: 0.125
    // rounds down to the even 0.12 and 0.375 up to the even 0.38.
    const Case cases[] = { { 0.4567, 0.46 }, { 0.125, 0.12 }, { 0.375, 0.38 }, { 0.0, 0.0 }, { 1.0, 1.0 }, { 0.004, 0.0 }, { 0.731, 0.73 } };

    SnapSlider slider;

    {
        const ScopedModifiers noModifiers ({});

        for (const auto& c : cases)
            EXPECT_DOUBLE_EQ (slider.snapValue (c.attempted, juce::Slider::absoluteDrag), c.snapped) << c.attempted;
    }

    {
        const ScopedModifiers shift (juce::ModifierKeys (juce::ModifierKeys::shiftModifier));

        // With shift held, each value comes back bit for bit, whatever the drag mode.
        for (const auto& c : cases)
            EXPECT_EQ (slider.snapValue (c.attempted, juce::Slider::velocityDrag), c.attempted);
    }

    {
        // Other modifiers do not release the snapping.
        const ScopedModifiers ctrlAlt (juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier));
        EXPECT_DOUBLE_EQ (slider.snapValue (0.4567, juce::Slider::absoluteDrag), 0.46);
    }
}

TEST (SliderLookAndFeel, ThumbRadiusIsHalfThePictureAlongTheAxisAtTheLayoutScale)
{
    struct Case
    {
        const char* description;
        int pictureWidth, pictureHeight;
        juce::Slider::SliderStyle style;
        int expectedRadius;
    };

    // The radius is half the picture's extent along the slider's axis, times scale, truncated. 86
    // x 0.5 / 2 = 21.5 gives 21, using the width when horizontal and the height when vertical; 37
    // x 0.5 / 2 = 9.25 gives 9.
    const Case cases[] = {
        { "horizontal puck", 86, 64, juce::Slider::LinearHorizontal, 21 }, // 21.5 truncated
        { "vertical puck", 64, 86, juce::Slider::LinearVertical, 21 },
        { "equaliser puck", 28, 37, juce::Slider::LinearVertical, 9 }, // 9.25 truncated
    };

    SliderLookAndFeel look;
    look.scale = 0.5f;

    for (const auto& c : cases)
    {
        // Declared before the slider, so it outlives the slider that points to it.
        const juce::Image picture (juce::Image::ARGB, c.pictureWidth, c.pictureHeight, true);
        SnapSlider slider;
        slider.setSliderStyle (c.style);
        slider.thumbImage = &picture;
        EXPECT_EQ (look.getSliderThumbRadius (slider), c.expectedRadius) << c.description;
    }

    SnapSlider withoutPicture;
    EXPECT_EQ (look.getSliderThumbRadius (withoutPicture), 100);
}

TEST (SliderLookAndFeel, DrawsTrackThePictureLessItsRimAndTwoOffsetShadows)
{
    SliderLookAndFeel look;
    look.setColour (juce::Slider::backgroundColourId, juce::Colours::black);
    look.scale = 1.0f;

    juce::Image picture (juce::Image::ARGB, 86, 64, true);
    picture.clear (picture.getBounds(), juce::Colours::red);

    SnapSlider slider; // horizontal
    slider.setLookAndFeel (&look);
    slider.thumbImage = &picture;

    juce::Image canvas (juce::Image::ARGB, 400, 120, true);
    {
        juce::Graphics g (canvas);
        look.drawLinearSlider (g, 0, 0, 400, 120, 200.0f, 0.0f, 400.0f, juce::Slider::LinearHorizontal, slider);
    }

    slider.setLookAndFeel (nullptr);

    // The picture is drawn 78 x 56 around (200, 60): x 161..239, y 32..88.
    EXPECT_TRUE (colourNear (canvas.getPixelAt (161, 32), juce::Colours::red));
    // Checks the last pixel inside the far corner as well as the near one.
    EXPECT_TRUE (colourNear (canvas.getPixelAt (238, 87), juce::Colours::red));

    // Right of the thumb both shadows overlap; further down and right only the second remains.
    const auto bothShadows = juce::roundToInt (255.0f * (1.0f - 0.82f * 0.82f));
    // Each shadow is black at alpha 0.18. Where the two overlap, 0.82 x 0.82 = 0.6724 shows
    // through, giving alpha 0.3276, about 84 of 255, against 46 for one shadow alone.
    const auto oneShadow = juce::roundToInt (255.0f * 0.18f);
    EXPECT_TRUE (colourNear (canvas.getPixelAt (241, 70), juce::Colours::black.withAlpha ((juce::uint8) bothShadows), 3));
    EXPECT_TRUE (colourNear (canvas.getPixelAt (200, 94), juce::Colours::black.withAlpha ((juce::uint8) oneShadow), 3));
    EXPECT_EQ (canvas.getPixelAt (248, 45).getAlpha(), 0);
    EXPECT_EQ (canvas.getPixelAt (200, 97).getAlpha(), 0);

    // The track: 0.04 x 120 = 4.8 pixels wide along the centre line, opaque black.
    EXPECT_TRUE (colourNear (canvas.getPixelAt (100, 59), juce::Colours::black));
    // The 4.8-pixel band about y 60 fully covers rows 59 and 60; rows 55 and 30 lie outside it.
    EXPECT_TRUE (colourNear (canvas.getPixelAt (100, 60), juce::Colours::black));
    EXPECT_EQ (canvas.getPixelAt (100, 55).getAlpha(), 0);
    EXPECT_EQ (canvas.getPixelAt (100, 30).getAlpha(), 0);
}

TEST (RotaryTick, PointerInsideABlackBarAtTheSliderAngle)
{
    RotaryTick look;
    look.setColour (juce::Slider::thumbColourId, pointerBlue);

    for (const auto& c : knobCases)
    {
        SCOPED_TRACE (c.description);
        const auto image = drawKnob (look, c);
        const KnobFrame knob (c);

        // Pointer 0.025 wide from 0.25 to 0.5 out; black bar 0.06 wide from 0.225 out.
        EXPECT_TRUE (colourNear (pixelAt (image, knob.at (0.40f, 0.0f)), pointerBlue));
        EXPECT_TRUE (colourNear (pixelAt (image, knob.at (0.30f, 0.0f)), pointerBlue));
        // 0.022 across is past the pointer's half-width of 0.0125 but inside the bar's 0.03. 0.235
        // out is past the bar's start at 0.225 but short of the pointer's start at 0.25.
        EXPECT_TRUE (colourNear (pixelAt (image, knob.at (0.40f, -0.022f)), juce::Colours::black));
        EXPECT_TRUE (colourNear (pixelAt (image, knob.at (0.235f, 0.0f)), juce::Colours::black));

        // Nothing near the centre, nothing on the opposite side, nothing beyond the knob.
        EXPECT_EQ (pixelAt (image, knob.at (0.12f, 0.0f)).getAlpha(), 0);
        // Transparent here shows that the pointer is drawn on one side only, not also at the angle
        // plus pi.
        EXPECT_EQ (pixelAt (image, knob.at (-0.40f, 0.0f)).getAlpha(), 0);
        EXPECT_EQ (pixelAt (image, knob.at (0.60f, 0.0f)).getAlpha(), 0);
    }
}

TEST (RotaryTick, ShadowFallsDownAndRightWhateverTheAngle)
{
    RotaryTick look;
    look.setColour (juce::Slider::thumbColourId, pointerBlue);
    // 0.45 x 255 = 114.75, which rounds to 115.
    const auto shadow = juce::Colours::black.withAlpha ((juce::uint8) juce::roundToInt (0.45f * 255.0f));

    // A 200-pixel knob; the shadow is the black bar moved 6.5 pixels right and down on screen.
    {
        // Up: bar x 94..106, y 0..55; shadow x 100.5..112.5, y 6.5..61.5.
        const auto image = drawKnob (look, { "up", { 0, 0, 200, 200 }, 0.0f, 0.0f, 2.0f * pi, 0.0f });
        // (110, 30) is right of the bar's edge at 106 but inside the shadow. (104, 58) is below
        // the bar's end at y 55 but above the shadow's end at 61.5.
        EXPECT_TRUE (colourNear (image.getPixelAt (110, 30), shadow, 3));
        EXPECT_TRUE (colourNear (image.getPixelAt (104, 58), shadow, 3));
        EXPECT_EQ (image.getPixelAt (90, 30).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (100, 63).getAlpha(), 0);
    }

    {
        // Right: bar x 145..200, y 94..106; shadow x 151.5..206.5, y 100.5..112.5.
        const auto image = drawKnob (look, { "right", { 0, 0, 200, 200 }, 0.25f, 0.0f, 2.0f * pi, 0.5f * pi });
        // The same checks turned a quarter: y 110 is below the bar's lower edge at 106, and x 203
        // is past the knob's edge at 200 but within the shadow.
        EXPECT_TRUE (colourNear (image.getPixelAt (170, 110), shadow, 3));
        EXPECT_TRUE (colourNear (image.getPixelAt (203, 104), shadow, 3));
        EXPECT_EQ (image.getPixelAt (170, 90).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (147, 90).getAlpha(), 0);
    }
}

TEST (RotSelectorTick, RoundedPointerWithBlackMarginsAndNoShadow)
{
    RotSelectorTick look; // the editor leaves its pointer colour at the framework's default

    for (const auto& c : knobCases)
    {
        SCOPED_TRACE (c.description);
        const auto image = drawKnob (look, c);
        const KnobFrame knob (c);

        // Pointer 0.05 wide from 0.305 to 0.48 out, inside a black bar 0.09 wide from 0.29 to 0.5.
        EXPECT_TRUE (colourNear (pixelAt (image, knob.at (0.40f, 0.0f)), selectorDefault));
        // The probes sit in the margins: 0.49 out lies between the pointer's end at 0.48 and the
        // bar's end at 0.5. 0.035 across lies between half-widths 0.025 and 0.045.
        EXPECT_TRUE (colourNear (pixelAt (image, knob.at (0.49f, 0.0f)), juce::Colours::black));
        EXPECT_TRUE (colourNear (pixelAt (image, knob.at (0.40f, 0.035f)), juce::Colours::black));
        // Only 0.015 knob sizes, 3 pixels here, separate the bar's start from the pointer's, so
        // the rounded end blends in; hence the tolerance of 40.
        EXPECT_TRUE (colourNear (pixelAt (image, knob.at (0.2975f, 0.0f)), juce::Colours::black, 40));

        EXPECT_EQ (pixelAt (image, knob.at (0.25f, 0.0f)).getAlpha(), 0);
        // 0.06 across is beyond the bar's half-width of 0.045 on both sides. Being transparent on
        // the lower side too shows that no shadow is drawn.
        EXPECT_EQ (pixelAt (image, knob.at (0.40f, 0.06f)).getAlpha(), 0);
        EXPECT_EQ (pixelAt (image, knob.at (0.40f, -0.06f)).getAlpha(), 0);
    }
}

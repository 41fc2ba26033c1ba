#include "OpenGLTestSupport.h"
#include "DisplayTestAccess.h"
#include "EditorTestAccess.h"

#include "editor/DisplayStyles.h"
#include "editor/MainPanel.h"
#include "editor/WidthPanel.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <vector>

using EditorTestSupport::pumpMessages;
using namespace OpenGLTestSupport;
using Access = EditorTestAccess;
using DisplayAccess = DisplayTestAccess;

namespace
{
    const char* const styleNames[] = { "fractal-orange", "fractal-blue", "green-rings", "ghost-shell", "rainbow-spike", "1980s" };

    // A full-size editor on screen (1024 x 1248, the background picture's own pixels), its
    // context made and the layout pass that follows it done.
    class OpenGLDisplays : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr) << "needs an X display (DISPLAY)";

            processor.uiHeight = 1248;
            editor = std::make_unique<RecordingEditor> (processor);
            editor->setTopLeftPosition (0, 0);
            editor->addToDesktop (0);
            editor->setVisible (true);

            ASSERT_TRUE (pumpUntil ([&] { return editor->framesRendered.load() > 0; })) << "no OpenGL frame";
            ASSERT_TRUE (pumpUntil ([&] { return ! Access::mainPanel (*editor)->layoutPending.load() && Access::glClearFrames (*editor).load() == 0; }));
            editor->waitForFrames (2);
            ASSERT_EQ (editor->getWidth(), 1024);
            ASSERT_EQ (editor->getHeight(), 1248);
        }

        void TearDown() override
        {
            editor.reset();
            pumpMessages (50);
        }

        void showStyle (int style)
        {
            Access::setDisplayType (*editor, style);
        }

        // A rectangle of the editor (component pixels) cut out of a captured frame.
        static juce::Image cut (const juce::Image& frame, juce::Rectangle<int> area)
        {
            return frame.getClippedImage (area).createCopy();
        }

        KarveloAudioProcessor processor;
        std::unique_ptr<RecordingEditor> editor;
    };

    int countPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& predicate)
    {
        int count = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += predicate (image.getPixelAt (x, y)) ? 1 : 0;

        return count;
    }

    bool isBlack (juce::Colour c) { return c.getRed() == 0 && c.getGreen() == 0 && c.getBlue() == 0; }

    int pixelsThatDiffer (const juce::Image& a, const juce::Image& b)
    {
        int count = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

        return count;
    }

    // The width strip's colour at a texture coordinate, worked out on the CPU from the shader's
    // formula, to check what the GPU drew.
    juce::Colour widthStripReference (float width, float s, float t)
    {
        constexpr float pi = 3.14159265359f;

        float e = 2.0f * width;

        if (e < 1.0f)
            e = 0.45f * e + 0.55f;

        e = e * e * e;

        const auto ux = 2.0f * s - 1.0f;
        const auto uy = 2.0f * t - 1.0f;
        const auto pw = std::pow (std::abs (ux), e);
        const auto v = 0.6f * std::max (0.4f + std::sin (7.0f * pi * pw * (0.2f + 0.6f * e) - pi / 2.0f), 0.0f);

        float col[3] = { 0.2f, 0.1f, 0.0f };

        for (int k = 0; k < 3; ++k)
        {
            if (e < 2.0f)
                col[k] += 0.1f * (2.0f - e);

            if (width < 0.5f)
            {
                col[k] -= (k < 2 ? 1.0f : 0.0f) * (0.5f - width) * 5.0f * ux * ux;
                col[k] = std::max (col[k], 0.0f);
                col[k] += (0.5f - width) * (1.0f - ux * ux);
            }

            col[k] *= 2.0f * e * pw;
            col[k] = col[k] + juce::jlimit (0.0f, 1.0f, col[k] + v) + (k == 0 ? 0.15f : k == 1 ? 0.08f : 0.0f);
            col[k] *= std::cos (pi / 2.0f * uy);
            col[k] = 0.5f * col[k] * col[k];
        }

        auto byte = [] (float x) { return (juce::uint8) juce::roundToInt (juce::jlimit (0.0f, 1.0f, x) * 255.0f); };
        return juce::Colour (byte (col[0]), byte (col[1]), byte (col[2]));
    }
} // namespace

//==============================================================================
// The editor asks for OpenGL 3.2; every shader text, translated by the framework for that
// context, compiles and links, and each display keeps its programs with their own handles.
TEST_F (OpenGLDisplays, AllNineProgramsLinkOnA32CoreContext)
{
    const std::lock_guard<std::mutex> lock (editor->mutex);

    EXPECT_GE (editor->glVersion, 32);
    EXPECT_TRUE (editor->coreProfile);
    EXPECT_EQ (editor->glslVersionLine, "#version 150");

    ASSERT_EQ (editor->programChecks.size(), 8u) << "eight fragment texts with the one vertex text";

    for (const auto& check : editor->programChecks)
        EXPECT_TRUE (check.linked) << check.name << ":\n" << check.log;
}

TEST_F (OpenGLDisplays, EachStyleHasItsOwnProgramAndHandles)
{
    // The handles are read on the render thread, where they live.
    struct Seen
    {
        std::vector<int> mainSources;
        bool mainHandlesComplete = true;
        int widthPrograms = 0;
        bool widthHandle = false;
        bool quads = false;
    };

    std::atomic<bool> done { false };
    Seen seen;

    Access::openGLContext (*editor).executeOnGLThread ([&] (juce::OpenGLContext&)
    {
        for (const auto* linked : DisplayAccess::programs (*Access::mainPanel (*editor)).programs)
        {
            seen.mainSources.push_back (linked->sourceIndex);
            const auto& u = *linked->uniforms;
            const auto& a = *linked->attributes;
            seen.mainHandlesComplete = seen.mainHandlesComplete && u.clipped && u.ticker && u.stereo && u.monoExpand && u.resolution
                                       && a.position && a.textureCoordIn;
        }

        seen.widthPrograms = DisplayAccess::programs (*Access::widthPanel (*editor)).programs.size();
        seen.widthHandle = seen.widthPrograms == 1 && DisplayAccess::programs (*Access::widthPanel (*editor)).programs[0]->uniforms->width != nullptr;
        seen.quads = DisplayAccess::programs (*Access::mainPanel (*editor)).quad != nullptr && DisplayAccess::programs (*Access::widthPanel (*editor)).quad != nullptr;
        done = true;
    },
                                                false);

    ASSERT_TRUE (pumpUntil ([&] { return done.load(); }));
    EXPECT_EQ (seen.mainSources, (std::vector<int> { 0, 1, 2, 3, 4, 5 }));
    EXPECT_TRUE (seen.mainHandlesComplete);
    EXPECT_EQ (seen.widthPrograms, 1);
    EXPECT_TRUE (seen.widthHandle);
    EXPECT_TRUE (seen.quads);
}

// A new context releases the old programs and builds them again (six, not twelve), and the
// display clocks keep counting.
TEST_F (OpenGLDisplays, ANewContextRebuildsTheProgramsAndKeepsTheClocks)
{
    const auto framesBefore = DisplayAccess::frameCount (*Access::mainPanel (*editor));

    Access::openGLContext (*editor).detach();
    EXPECT_TRUE (DisplayAccess::programs (*Access::mainPanel (*editor)).programs.isEmpty());
    EXPECT_EQ (DisplayAccess::programs (*Access::mainPanel (*editor)).quad, nullptr);
    EXPECT_TRUE (DisplayAccess::programs (*Access::widthPanel (*editor)).programs.isEmpty());

    Access::openGLContext (*editor).attachTo (*editor);
    ASSERT_TRUE (pumpUntil ([&]
    {
        const std::lock_guard<std::mutex> lock (editor->mutex);
        return editor->contextsCreated == 2;
    }));

    editor->waitForFrames (3);
    EXPECT_GT (DisplayAccess::frameCount (*Access::mainPanel (*editor)), framesBefore);

    // The timer lays the editor out again after the new context.
    EXPECT_TRUE (pumpUntil ([&] { return ! Access::mainPanel (*editor)->layoutPending.load(); }));

    Access::openGLContext (*editor).detach();
    EXPECT_EQ (DisplayAccess::programs (*Access::mainPanel (*editor)).programs.size(), 0);
    Access::openGLContext (*editor).attachTo (*editor);
}

// A host may hide the window and keep the editor (it unmaps a window, which nothing tells the
// editor): no frame comes while the window is unmapped. Mapped again, the displays draw within a
// timer tick, in the same context with the same programs.
TEST_F (OpenGLDisplays, AnUnmappedWindowDrawsNothingAndKeepsItsContextForItsReturn)
{
    const auto& mainPanel = *Access::mainPanel (*editor);
    const auto linkedProgramIDs = [&]
    {
        std::vector<GLuint> ids;

        for (auto* linked : DisplayAccess::programs (mainPanel).programs)
            ids.push_back (linked->program->getProgramID());

        return ids;
    };
    const auto programIDs = linkedProgramIDs();

    // The window system's side, through a connection of our own as a host has.
    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    const auto window = (::Window) (juce::pointer_sized_uint) editor->getPeer()->getNativeHandle();

    XUnmapWindow (display, window);
    XSync (display, False);
    pumpMessages (200);

    const auto frames = editor->framesRendered.load();
    const auto drawn = DisplayAccess::frameCount (mainPanel);
    pumpMessages (500);
    EXPECT_EQ (editor->framesRendered.load(), frames) << "frames while the window was unmapped";
    EXPECT_EQ (DisplayAccess::frameCount (mainPanel), drawn);

    XMapWindow (display, window);
    XSync (display, False);
    const auto mapped = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE (pumpUntil ([&] { return DisplayAccess::frameCount (mainPanel) > drawn; }, 2000)) << "no frame once mapped again";
    const auto firstFrameMs = juce::Time::getMillisecondCounterHiRes() - mapped;
    RecordProperty ("firstFrameAfterMapMs", (int) firstFrameMs);
    EXPECT_LT (firstFrameMs, 500.0) << "a timer tick is 60 ms";
    XCloseDisplay (display);

    editor->waitForFrames (3);

    {
        const std::lock_guard<std::mutex> lock (editor->mutex);
        EXPECT_EQ (editor->contextsCreated, 1);
    }

    EXPECT_EQ (linkedProgramIDs(), programIDs);
}

// Nothing but the layout clears: after a layout pass exactly two frames clear the whole surface
// to opaque black, later frames draw over what is there.
TEST_F (OpenGLDisplays, TheFirstTwoFramesAfterALayoutClearToOpaqueBlack)
{
    const auto magenta = juce::Colour (0xffff00ff);
    editor->fillBeforeFrame = magenta.getARGB();
    editor->waitForFrames (3);

    const auto first = editor->recordCount();
    editor->resized();
    editor->waitForFrames (8);

    juce::String sequence;

    for (const auto& record : editor->recordsSince (first))
        sequence << (record.probe == juce::Colours::black ? "B" : record.probe == magenta ? "M" : "?");

    // Frames before the layout keep the fill; then two clear; then the fill shows again.
    const auto fromLayout = sequence.trimCharactersAtStart ("M");
    EXPECT_TRUE (fromLayout.startsWith ("BBM") && fromLayout.substring (2).containsOnly ("M")) << sequence;

    editor->fillBeforeFrame = 0;
}

// Errors left from before a frame are discarded before the displays draw, the displays add none
// of their own in any style, and each frame ends with no buffer bound and blending off (the
// width strip, drawn last, leaves it so).
TEST_F (OpenGLDisplays, FramesDiscardOldErrorsAndLeaveNoneOrBoundBuffers)
{
    editor->injectErrorBeforeFrame = true;
    editor->feed = Feed::moving;

    for (int style = 0; style < DisplayStyles::count; ++style)
    {
        showStyle (style);
        editor->waitForFrames (1);
        const auto first = editor->recordCount();
        editor->waitForFrames (3);

        for (const auto& record : editor->recordsSince (first))
        {
            EXPECT_EQ (record.errorAfterFrame, (GLenum) GL_NO_ERROR) << styleNames[style];
            EXPECT_EQ (record.arrayBuffer, 0) << styleNames[style];
            EXPECT_EQ (record.elementBuffer, 0) << styleNames[style];
            EXPECT_EQ (record.blend, GL_FALSE) << styleNames[style];
        }
    }

    editor->injectErrorBeforeFrame = false;
}

// While the clip level is above 0 the whole main display is opaque red, in every style.
TEST_F (OpenGLDisplays, ClippingTurnsTheWholeMainDisplayRedInEveryStyle)
{
    editor->feed = Feed::clipped;
    const auto area = Access::mainPanel (*editor)->getBounds();

    for (int style = 0; style < DisplayStyles::count; ++style)
    {
        showStyle (style);
        editor->waitForFrames (2);

        const auto display = cut (editor->captureFrame(), area);
        const auto notRed = countPixels (display, [] (juce::Colour c) { return c != juce::Colour (255, 0, 0); });
        EXPECT_EQ (notRed, 0) << styleNames[style];
    }

    // Outside the main display nothing turns red.
    const auto frame = editor->captureFrame();
    EXPECT_NE (frame.getPixelAt (area.getX() - 20, area.getY() + 10), juce::Colour (255, 0, 0));
    EXPECT_NE (frame.getPixelAt (area.getCentreX(), area.getBottom() + 40), juce::Colour (255, 0, 0));
}

// With a signal every style draws something over a black surface; each looks different, and
// the styles but "1980s" keep a black centre line.
TEST_F (OpenGLDisplays, EveryStyleDrawsTheSignalInItsOwnWay)
{
    editor->feed = Feed::steady;
    editor->fillBeforeFrame = juce::Colours::black.getARGB();
    const auto area = Access::mainPanel (*editor)->getBounds();

    std::vector<juce::Image> displays;

    for (int style = 0; style < DisplayStyles::count; ++style)
    {
        showStyle (style);
        editor->waitForFrames (2);
        displays.push_back (cut (editor->captureFrame(), area));

        const auto& display = displays.back();
        const auto lit = countPixels (display, [] (juce::Colour c) { return ! isBlack (c); });
        EXPECT_GT (lit, display.getWidth() * display.getHeight() / 50) << styleNames[style];

        if (style != 5)
        {
            for (int y = 0; y < display.getHeight(); y += 16)
                for (int x : { 319, 320 })
                    EXPECT_TRUE (isBlack (display.getPixelAt (x, y))) << styleNames[style] << " centre line at row " << y;
        }
    }

    for (size_t a = 0; a < displays.size(); ++a)
        for (size_t b = a + 1; b < displays.size(); ++b)
            EXPECT_GT (pixelsThatDiffer (displays[a], displays[b]), 1000) << styleNames[a] << " vs " << styleNames[b];

    editor->fillBeforeFrame = 0;
}

// "Mono Split" with the width slider at 0.75 draws one-row bands every 8 rows out to a quarter of
// the display's width on each side, the left half's 4 rows below the right half's. "1980s" in
// silence leaves the display black away from its centre, so the bands stand alone there.
TEST_F (OpenGLDisplays, MonoSplitDrawsOffsetBandsOutToTheWidth)
{
    editor->feed = Feed::silence;
    processor.setParameterPlain (ParameterIDs::algorithm, 3.0f);
    processor.setParameterPlain (ParameterIDs::stereoWidth, 0.75f);
    showStyle (5);
    editor->waitForFrames (2);

    auto display = cut (editor->captureFrame(), Access::mainPanel (*editor)->getBounds());

    // Columns within |pos.x| <= 0.5 (pixels 160..479), away from the centre; rows near the top.
    for (int row = 0; row < 48; ++row)
    {
        const auto rightBand = row % 8 == 0;
        const auto leftBand = row % 8 == 4;

        for (int x : { 164, 190, 450, 476 })
        {
            const auto expectBand = x < 320 ? leftBand : rightBand;
            EXPECT_EQ (! isBlack (display.getPixelAt (x, row)), expectBand) << "row " << row << ", column " << x;
        }

        for (int x : { 100, 155, 485, 600 })
            EXPECT_TRUE (isBlack (display.getPixelAt (x, row))) << "beyond the bands: row " << row << ", column " << x;
    }

    // Any other algorithm: no bands.
    processor.setParameterPlain (ParameterIDs::algorithm, 0.0f);
    editor->waitForFrames (2);
    display = cut (editor->captureFrame(), Access::mainPanel (*editor)->getBounds());
    EXPECT_EQ (countPixels (display.getClippedImage ({ 0, 0, 640, 48 }), [] (juce::Colour c) { return ! isBlack (c); }), 0);
}

// The strip shows the raw parStereoWidth value; its pixels match the formula worked out here.
TEST_F (OpenGLDisplays, WidthStripFollowsParStereoWidth)
{
    const auto area = Access::widthPanel (*editor)->getBounds();
    ASSERT_EQ (area, juce::Rectangle<int> (192, 800, 640, 32));

    std::vector<juce::Image> strips;

    for (const auto width : { 0.0f, 0.5f, 1.0f, 0.25f })
    {
        processor.setParameterPlain (ParameterIDs::stereoWidth, width);
        ASSERT_FLOAT_EQ (processor.handOff.widthValue.load(), width);
        editor->waitForFrames (2);
        strips.push_back (cut (editor->captureFrame(), area));

        const auto& strip = strips.back();
        int mismatches = 0;
        juce::String firstMismatch;

        for (int x = 3; x < 640; x += 20)
            for (int y : { 4, 16, 27 })
            {
                const auto expected = widthStripReference (width, ((float) x + 0.5f) / 640.0f, ((float) y + 0.5f) / 32.0f);
                const auto actual = strip.getPixelAt (x, y);
                const auto close = std::abs (expected.getRed() - actual.getRed()) <= 3
                                   && std::abs (expected.getGreen() - actual.getGreen()) <= 3
                                   && std::abs (expected.getBlue() - actual.getBlue()) <= 3;

                if (! close && mismatches++ == 0)
                    firstMismatch << "(" << x << ", " << y << "): " << actual.toDisplayString (false) << " instead of " << expected.toDisplayString (false);
            }

        EXPECT_EQ (mismatches, 0) << "width " << width << ", first " << firstMismatch;
    }

    for (size_t a = 0; a < strips.size(); ++a)
        for (size_t b = a + 1; b < strips.size(); ++b)
            EXPECT_GT (pixelsThatDiffer (strips[a], strips[b]), 1000);
}

// A picture of each style in a full-size window, as the user sees it: the OpenGL frame with
// the component layer over it, written to the test output folder for a person to look at.
TEST_F (OpenGLDisplays, ScreenshotsOfTheSixStyles)
{
    const auto folder = EditorTestSupport::outputFolder();

    if (! folder.isDirectory())
        GTEST_SKIP() << "KARVELO_TEST_OUTPUT is not set";

    editor->feed = Feed::moving;
    processor.setParameterPlain (ParameterIDs::stereoWidth, 0.7f);

    for (int style = 0; style < DisplayStyles::count; ++style)
    {
        showStyle (style);
        editor->resized(); // a fresh start for the trails of the style
        editor->waitForFrames (60);

        const auto frame = editor->captureFrame();
        ASSERT_EQ (frame.getWidth(), 1024);
        ASSERT_EQ (frame.getHeight(), 1248);

        juce::Image picture (juce::Image::RGB, 1024, 1248, true);
        {
            juce::Graphics g (picture);
            g.drawImageAt (frame, 0, 0);
            g.drawImageAt (editor->createComponentSnapshot (editor->getLocalBounds()), 0, 0);
        }

        const auto file = folder.getChildFile ("main-display-" + juce::String (style) + "-" + styleNames[style] + ".png");
        EXPECT_TRUE (EditorTestSupport::writePng (picture, file)) << file.getFullPathName();
    }
}

//==============================================================================
// The editor as the processor makes it, in a window: it draws frames, and its frames consume the
// processor's hand-off values.
TEST (OpenGLEditor, ARealEditorDrawsFramesAndConsumesTheHandOffs)
{
    EditorTestSupport::EditorHolder holder;
    auto& editor = holder.open();
    editor.addToDesktop (0);
    editor.setVisible (true);

    ASSERT_TRUE (pumpUntil ([&] { return DisplayAccess::frameCount (*Access::mainPanel (editor)) > 5 && DisplayAccess::frameCount (*Access::widthPanel (editor)) > 5; }))
        << "no frames drawn";

    holder.processor.handOff.peakLeft = 0.9f;
    holder.processor.handOff.punchMeter = 0.5f;
    holder.processor.handOff.clipLevel = 1.0f;

    EXPECT_TRUE (pumpUntil ([&]
    {
        return holder.processor.handOff.peakLeft.load() < 0.1f && holder.processor.handOff.punchMeter.load() == 0.0f
               && holder.processor.handOff.clipLevel.load() == 0.0f;
    }));

    EXPECT_TRUE (pumpUntil ([&] { return ! Access::mainPanel (editor)->layoutPending.load() && Access::glClearFrames (editor).load() == 0; }));

    holder.close();
    pumpMessages (50);
}

// Thirteen frames of clipping bring up the warning over the main display.
TEST_F (OpenGLDisplays, LastingClippingShowsTheWarning)
{
    auto& warning = DisplayAccess::warningPanel (*Access::mainPanel (*editor));
    ASSERT_FALSE (warning.isVisible());

    editor->feed = Feed::clipped;
    ASSERT_TRUE (pumpUntil ([&] { return warning.isVisible(); })) << "the warning never showed";
    EXPECT_TRUE (warning.isTimerRunning());
    EXPECT_GE (warning.clipFrames.load(), 13);

    editor->feed = Feed::nothing;
    EXPECT_TRUE (pumpUntil ([&] { return ! warning.isVisible() && ! warning.isTimerRunning(); })) << "the warning never went";
}

// While the frames are paced, the value label goes where it was last asked to with the next
// frame, however many places it was asked to go in between; a layout pass before that frame
// hides it, as it hides a label already shown, and the frame does not bring it back.
TEST_F (OpenGLDisplays, TheValueLabelMovesWithTheFrames)
{
    auto& label = Access::valueLabel (*editor);

    Access::showValue (*editor, Access::parGain (*editor), 0.25f);
    Access::showValue (*editor, Access::parAlgo (*editor), 1.0f);
    EXPECT_TRUE (pumpUntil ([&] { return label.isVisible(); }, 2000)) << "the label never showed";
    editor->waitForFrames (2);
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (887, 166, 80, 28));
    EXPECT_EQ (label.getText(), "Panning");

    Access::showValue (*editor, Access::parGain (*editor), 0.25f);
    editor->resized();
    editor->waitForFrames (3);
    EXPECT_FALSE (label.isVisible()) << "a label hidden by the layout came back at " << label.getBounds().toString();
}

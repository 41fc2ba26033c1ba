/*
 * Checks the equaliser panel's OpenGL background against the spectrum the processor last
 * completed. The first two tests cover the level mapping and upload of DynamicTexture on its own.
 * The fixture feeds a sine through a prepared processor, opens the editor on screen and waits
 * until the panel has drawn frames. It then draws the background once more, on the GL thread, into
 * a framebuffer of its own and reads one row back. Each column is compared with a value recomputed
 * from the spectrum, the panel's column-to-value mapping and the colour of the display type. Later
 * tests change the sine, the display type or the context's life.
 */
#include "EditorTestSupport.h"
#include "DisplayTestAccess.h"
#include "EditorTestAccess.h"

#include "editor/DisplayViewport.h"
#include "editor/DynamicTexture.h"
#include "editor/EqualiserPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using EditorTestSupport::EditorHolder;
using Access = EditorTestAccess;
using DisplayAccess = DisplayTestAccess;

namespace
{
    // Used both to prepare the processor and to time the sine's samples, so the spectrum peak
    // lands at the frequency asked for.
    constexpr double sampleRate = 44100.0;

    // The background's fragment program: 7 × the picture's red value, times the display
    // type's colour, capped at 1.
    juce::uint8 expectedChannel (juce::uint8 colourChannel, juce::uint8 level)
    {
        // For colour 64 at level 128, 64/255 × 7 × 128/255 ≈ 0.882, which gives 225. For colour
        // 255 at the same level the product is about 3.5, capped to 1, which gives 255.
        const auto value = juce::jmin ((float) colourChannel / 255.0f * 7.0f * (float) level / 255.0f, 1.0f);
        return (juce::uint8) juce::roundToInt (value * 255.0f);
    }

    // Where the display spectrum holds frequency f: value i stands for 40 + 20000 (i/512)^4 Hz.
    double displayPoint (double frequency)
    {
        // The inverse of that mapping, defined only for f of 40 Hz or more. For 1000 Hz,
        // (960/20000)^0.25 ≈ 0.468, so the point is about 239.6. For 5000 Hz it is about 361.3.
        return 512.0 * std::pow ((frequency - 40.0) / 20000.0, 0.25);
    }

    // An editor on screen over a processor that has been fed a sine, with its OpenGL context
    // running. The processor stays idle while the tests look, so the spectrum completed last
    // does not change under them.
    struct EqualiserBackground : ::testing::Test
    {
        void SetUp() override
        {
            // An assertion in SetUp ends the test before the body runs.
            ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr) << "needs an X display (DISPLAY)";

            // Must come before processBlock, which the sine below feeds.
            processor.prepareToPlay (sampleRate, 512);
            // 16384 samples make exactly 32 blocks of 512.
            feedSine (1000.0, 0.01f, 16384);

            editor = &holder.open();
            editor->addToDesktop (0);
            editor->setVisible (true);
            // The context must have drawn at least 5 frames within 3 seconds.
            ASSERT_TRUE (waitForFrames (5)) << "the OpenGL context never drew";
        }

        void TearDown() override
        {
            holder.close();
            // Lets the editor's deletion and the window's removal finish before the next test.
            EditorTestSupport::pumpMessages (100);
        }

        void feedSine (double frequency, float amplitude, int numSamples)
        {
            // Each pass fills one whole block, so a count that is not a multiple of 512 is rounded
            // up.
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;

            for (int done = 0; done < numSamples; done += buffer.getNumSamples())
            {
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                {
                    // phaseSample lives on between calls, so a later sine carries on from the
                    // sample count where the last one stopped.
                    const auto phase = juce::MathConstants<double>::twoPi * frequency * (double) (phaseSample++) / sampleRate;
                    const auto sample = amplitude * (float) std::sin (phase);
                    buffer.setSample (0, i, sample);
                    buffer.setSample (1, i, sample);
                }

                // Both channels carry the same signal.
                processor.processBlock (buffer, midi);
            }
        }

        bool waitForFrames (juce::uint32 frames)
        {
            auto& panel = *Access::equaliserPanel (*editor);
            // Counts from where the panel stands now, so earlier frames do not count.
            const auto target = DisplayAccess::frameCount (panel) + frames;

            // The count is checked after every message, with a limit of 3 seconds.
            return EditorTestSupport::pumpUntil ([&] { return DisplayAccess::frameCount (panel) >= target; }, 3000);
        }

        // Draws the background once into a surface of our own, a pixel to each of the editor's,
        // and returns the panel's viewport as OpenGL leaves it: rows from the bottom up, each
        // left to right.
        std::vector<juce::PixelARGB> renderPanel (juce::Rectangle<int>& viewport)
        {
            std::vector<juce::PixelARGB> pixels;
            auto& context = Access::openGLContext (*editor);
            auto& panel = *Access::equaliserPanel (*editor);

            // The final true makes the call wait for the GL thread, so pixels and viewport are
            // filled when it returns.
            context.executeOnGLThread ([&] (juce::OpenGLContext&)
                                       {
                                           using namespace juce::gl;
                                           const DisplayFrame frame { Access::displayLayout (*editor).read(), 1.0f };
                                           // The surface matches the editor, one pixel to each of
                                           // its pixels.
                                           const auto surface = surfaceViewport (editor->getWidth(), editor->getHeight(), frame.renderingScale);
                                           // The editor's height is passed because OpenGL counts
                                           // rows from the bottom.
                                           viewport = displayViewport (panel.getBounds(), editor->getHeight(), frame.renderingScale);

                                           juce::OpenGLFrameBuffer target;

                                           // If the framebuffer cannot be made, pixels stay empty;
                                           // callers test for that.
                                           if (! target.initialise (context, surface.getWidth(), surface.getHeight()))
                                               return;

                                           target.makeCurrentRenderingTarget();
                                           glDisable (GL_DEPTH_TEST);
                                           // Clearing to transparent black leaves any pixel the
                                           // program did not write at zero in every channel.
                                           glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
                                           glClear (GL_COLOR_BUFFER_BIT);
                                           panel.renderDisplay (frame);

                                           // One entry per pixel of the viewport, which readPixels
                                           // then fills.
                                           pixels.resize ((size_t) (viewport.getWidth() * viewport.getHeight()));
                                           target.readPixels (pixels.data(), viewport);
                                           target.releaseAsRenderingTarget();
                                           target.release();
                                       },
                                       true);
            return pixels;
        }

        // The middle row of the panel's viewport, left to right.
        std::vector<juce::PixelARGB> renderPanelRow()
        {
            juce::Rectangle<int> viewport;
            const auto pixels = renderPanel (viewport);

            if (pixels.empty())
                return {};

            // The middle row: for a viewport 108 rows high, that is row 54 and its 448 entries
            // when the width is 448.
            const auto first = pixels.begin() + (viewport.getHeight() / 2) * viewport.getWidth();
            return { first, first + viewport.getWidth() };
        }

        // With an output folder set, keeps a picture of the panel as it shows on screen: the
        // background, the curve editor's layer over it.
        void savePanelPicture (const juce::String& fileName)
        {
            const auto folder = EditorTestSupport::outputFolder();

            if (! folder.isDirectory())
                return;

            juce::Rectangle<int> viewport;
            const auto pixels = renderPanel (viewport);
            // An assertion in a void helper returns from it, and the test is still marked failed.
            ASSERT_FALSE (pixels.empty());

            juce::Image picture (juce::Image::RGB, viewport.getWidth(), viewport.getHeight(), true);

            for (int y = 0; y < viewport.getHeight(); ++y)
                for (int x = 0; x < viewport.getWidth(); ++x)
                {
                    // The window shows the colour as drawn; the alpha that the program writes
                    // only stays in the surface.
                    const auto pixel = pixels[(size_t) ((viewport.getHeight() - 1 - y) * viewport.getWidth() + x)];
                    // Rows are flipped, because image row 0 is the top and the buffer's first row
                    // is the bottom.
                    picture.setPixelAt (x, y, juce::Colour (pixel.getRed(), pixel.getGreen(), pixel.getBlue()));
                }

            auto& curve = *Access::equaliserPanel (*editor)->equaliser;
            {
                juce::Graphics g (picture);
                // The curve editor's component layer is stretched over the whole picture.
                g.drawImage (curve.createComponentSnapshot (curve.getLocalBounds()), picture.getBounds().toFloat());
            }

            const auto file = folder.getChildFile (fileName);
            EXPECT_TRUE (EditorTestSupport::writePng (picture, file)) << file.getFullPathName();
        }

        std::array<float, StereoEngine::displaySize> latestSpectrum() const
        {
            std::array<float, StereoEngine::displaySize> spectrum {};
            // If no spectrum is ready the check fails, and zeros come back.
            EXPECT_TRUE (processor.engine->copyLatestDisplaySpectrum (spectrum));
            return spectrum;
        }

        // The spectrum value that pixel column c of a panel w pixels wide shows.
        static int valueShownAt (int column, int width)
        {
            // For a width of 448, column 0 shows value 0, column 224 shows 256 and column 447
            // shows 511. The jmin keeps the last column inside the 512 values.
            return juce::jmin (511, (int) std::floor (((double) column + 0.5) / (double) width * 512.0));
        }

        // Opens the editor 624 high.
        EditorHolder holder { 624 };
        KarveloAudioProcessor& processor = holder.processor;
        KarveloAudioProcessorEditor* editor = nullptr;
        // Counts every sample fed so far, across feedSine calls.
        int phaseSample = 0;
    };
} // namespace

//==============================================================================
TEST (DynamicTexture, SpectrumLevelsFollowTheFifthRootCappedAtFullRed)
{
    // Each tenfold step in value multiplies the level by about 1.585, the fifth root of 10; 152 ×
    // 1.585 ≈ 241. Negative and NaN values give 0, and 0.1317 and above give the full 255.
    const struct { float value; int level; } cases[] = {
        { 0.0f, 0 }, { 0.0001f, 60 }, { 0.001f, 96 }, { 0.01f, 152 }, { 0.1f, 241 }, { 0.1317f, 255 }, { 5.0f, 255 },
        { -1.0f, 0 }, { std::nanf (""), 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (DynamicTexture::spectrumLevel (c.value), c.level) << c.value;
}

TEST (DynamicTexture, UploadNeedsAContextAndASpectrum)
{
    DynamicTexture texture;
    juce::OpenGLTexture target;
    std::array<float, 512> spectrum {};

    EXPECT_EQ (texture.name, "Dynamically-generated texture");
    // Without a GL context the upload fails and leaves the texture and the image untouched.
    EXPECT_FALSE (texture.uploadSpectrum (target, spectrum.data()));
    EXPECT_FALSE (texture.image.isValid());
    EXPECT_EQ (target.getTextureID(), 0u);
}

//==============================================================================
TEST_F (EqualiserBackground, PictureRowZeroIsTheTextureRowTheShaderSamples)
{
    std::array<float, 512> spectrum {};

    // A ramp that stays below the cap, reaching about 0.128 at the top, so each column gets its
    // own level.
    for (size_t i = 0; i < spectrum.size(); ++i)
        spectrum[i] = (float) i / 4000.0f;

    bool uploaded = false;
    // 512 wide, 4 rows, 4 bytes a texel.
    std::vector<juce::uint8> texels (512 * 4 * 4);
    juce::Image picture;

    Access::openGLContext (*editor).executeOnGLThread ([&] (juce::OpenGLContext&)
                                             {
                                                 using namespace juce::gl;
                                                 DynamicTexture texture;
                                                 juce::OpenGLTexture target;

                                                 // Even with a context, a null spectrum is refused.
                                                 EXPECT_FALSE (texture.uploadSpectrum (target, nullptr));
                                                 uploaded = texture.uploadSpectrum (target, spectrum.data());

                                                 target.bind();
                                                 // Packs rows with no padding, so texel (x, row) sits
                                                 // at (row × 512 + x) × 4.
                                                 glPixelStorei (GL_PACK_ALIGNMENT, 1);
                                                 glGetTexImage (GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
                                                 target.release();
                                                 // Copied so the picture can be read after the GL
                                                 // thread call returns.
                                                 picture = texture.image.createCopy();
                                             },
                                             true);

    ASSERT_TRUE (uploaded);
    ASSERT_EQ (picture.getWidth(), 512);
    ASSERT_EQ (picture.getHeight(), 4);

    for (int i = 0; i < 512; ++i)
    {
        const auto level = DynamicTexture::spectrumLevel (spectrum[(size_t) i]);
        // Only the red channel carries the level, and picture row 0 is opaque.
        EXPECT_EQ (picture.getPixelAt (i, 0), juce::Colour (level, 0, 0)) << i;

        for (int row = 1; row < 4; ++row)
            EXPECT_EQ (picture.getPixelAt (i, row).getARGB(), 0u) << i << ", row " << row;

        // Texture row 0 (t = 0, where the shader samples) holds picture row 0: B, G, R, A.
        EXPECT_EQ (texels[(size_t) i * 4 + 2], level) << i;
        EXPECT_EQ (texels[(size_t) i * 4 + 3], 255) << i;
        EXPECT_EQ (texels[(size_t) (512 * 3 + i) * 4 + 3], 0) << i; // texture row 3 is clear
    }
}

TEST_F (EqualiserBackground, ShowsTheLastCompletedSpectrumAcrossThePanel)
{
    // Display type 0, which the later colour test lists as (255, 64, 16).
    Access::equaliserPanel (*editor)->imaging = 0;
    const auto spectrum = latestSpectrum();
    const auto row = renderPanelRow();
    const auto width = Access::equaliserPanel (*editor)->getWidth();
    // One entry per column of the panel.
    ASSERT_EQ ((int) row.size(), width);

    // The sine is where the display spectrum puts 1 kHz.
    const auto peak = (int) (std::max_element (spectrum.begin(), spectrum.end()) - spectrum.begin());
    // About 239.6 for 1 kHz, give or take one and a half values.
    EXPECT_NEAR (peak, displayPoint (1000.0), 1.5);

    // Every column shows the value at 512 x of its own position, in the display type's colour
    // (blue is the channel that never saturates for type 0).
    int peakColumns = 0;

    for (int c = 0; c < width; ++c)
    {
        const auto shown = valueShownAt (c, width);
        const auto level = DynamicTexture::spectrumLevel (spectrum[(size_t) shown]);
        // Type 0 blue tops out at 16/255 × 7 ≈ 0.44, so this channel checks the level across its
        // whole range.
        EXPECT_NEAR (row[(size_t) c].getBlue(), expectedChannel (16, level), 1) << "column " << c;
        EXPECT_NEAR (row[(size_t) c].getGreen(), expectedChannel (64, level), 1) << "column " << c;
        EXPECT_NEAR (row[(size_t) c].getRed(), expectedChannel (255, level), 1) << "column " << c;
        // The program writes half alpha over the whole band.
        EXPECT_NEAR (row[(size_t) c].getAlpha(), 128, 1) << "column " << c;
        // With fewer columns than values, some values are never shown; this checks that the peak
        // is one that is.
        peakColumns += shown == peak ? 1 : 0;
    }

    EXPECT_GT (peakColumns, 0);
    savePanelPicture ("equaliser-1kHz.png");
}

TEST_F (EqualiserBackground, BandColourFollowsTheDisplayType)
{
    // The colour of each display type, in index order 0 to 5.
    const juce::Colour colours[] = { { 255, 64, 16 }, { 16, 64, 255 }, { 64, 150, 64 }, { 120, 120, 120 }, { 220, 90, 220 }, { 150, 150, 100 } };
    const auto spectrum = latestSpectrum();
    const auto width = Access::equaliserPanel (*editor)->getWidth();

    for (int type = 0; type < 6; ++type)
    {
        SCOPED_TRACE (type);
        Access::equaliserPanel (*editor)->imaging = type;
        const auto row = renderPanelRow();
        ASSERT_EQ ((int) row.size(), width);

        // Every seventh column, to keep six full renders quick.
        for (int c = 0; c < width; c += 7)
        {
            const auto level = DynamicTexture::spectrumLevel (spectrum[(size_t) valueShownAt (c, width)]);
            EXPECT_NEAR (row[(size_t) c].getRed(), expectedChannel (colours[type].getRed(), level), 1) << c;
            EXPECT_NEAR (row[(size_t) c].getGreen(), expectedChannel (colours[type].getGreen(), level), 1) << c;
            EXPECT_NEAR (row[(size_t) c].getBlue(), expectedChannel (colours[type].getBlue(), level), 1) << c;
        }
    }
}

TEST_F (EqualiserBackground, FollowsTheSpectrumFrameByFrame)
{
    // A new sine replaces the 1 kHz one in the latest spectrum.
    feedSine (5000.0, 0.01f, 16384);
    // Lets the panel draw frames with the new spectrum.
    EditorTestSupport::pumpMessages (100);

    const auto spectrum = latestSpectrum();
    const auto peak = (int) (std::max_element (spectrum.begin(), spectrum.end()) - spectrum.begin());
    // About 361.3 for 5 kHz.
    EXPECT_NEAR (peak, displayPoint (5000.0), 1.5);

    const auto row = renderPanelRow();
    const auto width = Access::equaliserPanel (*editor)->getWidth();
    // The brightest column is found by blue, the channel that does not saturate for type 0.
    const auto brightest = (int) (std::max_element (row.begin(), row.end(), [] (auto a, auto b) { return a.getBlue() < b.getBlue(); }) - row.begin());
    // Values are compared, not indices, because several values or columns can share the peak's
    // level.
    EXPECT_EQ (spectrum[(size_t) valueShownAt (brightest, width)], spectrum[(size_t) peak]);
}

TEST_F (EqualiserBackground, SurvivesTheContextClosingAndComingBack)
{
    auto& panel = *Access::equaliserPanel (*editor);
    const auto before = renderPanelRow();
    // The address of the picture's pixels, to show later that the same picture was kept.
    const auto* pictureBefore = DisplayAccess::dynamicTexture (panel).image.getPixelData();
    ASSERT_NE (pictureBefore, nullptr);

    // Detaching the context must release every GL object the panel holds.
    Access::openGLContext (*editor).detach();
    EditorTestSupport::pumpMessages (100);

    // Closing gave every GL object back; the picture stays.
    EXPECT_TRUE (DisplayAccess::programs (panel).programs.isEmpty());
    EXPECT_EQ (DisplayAccess::programs (panel).quad, nullptr);
    EXPECT_EQ (DisplayAccess::spectrumTexture (panel).getTextureID(), 0u);

    const auto framesWhileClosed = DisplayAccess::frameCount (panel);
    EditorTestSupport::pumpMessages (100);
    // No frames are counted while the context is away.
    EXPECT_EQ (DisplayAccess::frameCount (panel), framesWhileClosed);

    Access::openGLContext (*editor).attachTo (*editor);
    // Drawing must resume within 3 seconds of attaching again.
    ASSERT_TRUE (waitForFrames (5)) << "no frames after the context came back";

    EXPECT_EQ (DisplayAccess::programs (panel).programs.size(), 1);
    // The picture was kept, not made anew.
    EXPECT_EQ (DisplayAccess::dynamicTexture (panel).image.getPixelData(), pictureBefore);

    const auto after = renderPanelRow();
    ASSERT_EQ (after.size(), before.size());

    for (size_t c = 0; c < after.size(); ++c)
        EXPECT_EQ (after[c].getNativeARGB(), before[c].getNativeARGB()) << "column " << c;
}

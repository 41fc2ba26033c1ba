#include "ScaledEditorChecks.h"

#include "EditorPicture.h"
#include "EqualiserPointerActions.h"
#include "HostThread.h"
#include "SwapCounter.h"
#include "X11HostWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace ScaledEditorChecks
{
    namespace
    {
        struct Case
        {
            const char* name;
            float openedAt;            // told before the editor is shown
            std::vector<float> scales; // then set one after another on the open editor
        };

        // One editor per scale, set once it is shown; one opened at its scale, as on a screen of
        // high density; then one whose window goes from screen to screen, ending at 2, where its
        // resize corner is dragged.
        const Case cases[] {
            { "scale 1", 1.0f, { 1.0f } },
            { "scale 1.5", 1.0f, { 1.5f } },
            { "scale 2", 1.0f, { 2.0f } },
            { "opened at scale 2", 2.0f, {} },
            { "scale changed while open", 1.0f, { 1.5f, 1.0f, 2.0f } },
        };

        // Each display's place in the picture, cut into parts that must each show it: a display
        // drawn at too small a scale fills its place's bottom-left part and leaves the rest black.
        struct Place : EditorPicture::Place
        {
            const char* name;
            int columns, rows;
        };

        const Place places[] {
            { EditorPicture::stereoDisplay, "stereo display", 2, 2 },
            { EditorPicture::widthStrip, "width strip", 2, 1 },
            { EditorPicture::equaliser, "equaliser background", 2, 1 },
        };

        // While audio plays, the displays show colour over most of their places: every part
        // reads 80 % and more (the width strip's top and bottom rows fade to black by design).
        // A part the display does not reach reads under 20 %.
        constexpr double minShownFraction = 0.6;

        // The band of the picture around each place that the displays must leave alone, in the
        // picture's pixels from the place's edge; the bezels there are dark and grey.
        constexpr int bezelGap = 3, bezelBand = 5;
        constexpr double maxSpilledFraction = 0.1;

        constexpr std::uint64_t framesToAwait = 10;

        // The host's audio thread, at the pace of a 512-sample block at 44.1 kHz.
        auto playing (const std::function<void()>& processBlock)
        {
            return [processBlock, due = std::chrono::steady_clock::now()]() mutable
            {
                processBlock();
                due += std::chrono::microseconds (11610);
                std::this_thread::sleep_until (due);
            };
        }

        // Waits for frames drawn after now: the first frames of a new size may still be drawn
        // at the old one.
        bool awaitFrames (HostedEditor& editor)
        {
            const auto target = SwapCounter::swapsInside (editor.hostWindow()) + framesToAwait;
            return editor.runEventLoopUntil ([&] { return SwapCounter::swapsInside (editor.hostWindow()) >= target; }, 10000);
        }

        bool isBlack (std::uint32_t rgb)
        {
            const auto red = (rgb >> 16) & 0xffu, green = (rgb >> 8) & 0xffu, blue = rgb & 0xffu;
            return std::max ({ red, green, blue }) < 8u;
        }

        // The displays' colours, which the picture's dark bezels around their places never have.
        bool isVivid (std::uint32_t rgb)
        {
            const auto red = (rgb >> 16) & 0xffu, green = (rgb >> 8) & 0xffu, blue = rgb & 0xffu;
            const auto brightest = std::max ({ red, green, blue }), dimmest = std::min ({ red, green, blue });
            return brightest - dimmest > 64u || brightest > 200u;
        }

        std::string partName (const Place& place, int column, int row)
        {
            const std::string across = place.columns == 1 ? "" : column == 0 ? "left" : "right";

            if (place.rows == 1)
                return across + " half";

            return std::string (row == 0 ? "top-" : "bottom-") + across + " quarter";
        }

        // With KARVELO_TEST_OUTPUT set to a folder, what the screen showed goes there as a
        // picture (PPM) to look at.
        void saveScreenshot (const std::vector<std::uint32_t>& pixels, int width, int height)
        {
            static int taken = 0;
            const auto* folder = std::getenv ("KARVELO_TEST_OUTPUT");

            if (folder == nullptr)
                return;

            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            const auto path = std::string (folder) + "/" + info->test_suite_name() + "-" + std::to_string (++taken) + ".ppm";

            if (auto* file = std::fopen (path.c_str(), "wb"))
            {
                std::fprintf (file, "P6\n%d %d\n255\n", width, height);

                for (const auto rgb : pixels)
                {
                    const unsigned char bytes[] { (unsigned char) (rgb >> 16), (unsigned char) (rgb >> 8), (unsigned char) rgb };
                    std::fwrite (bytes, 1, sizeof (bytes), file);
                }

                std::fclose (file);
            }
        }

        // A rectangle of the window, in screen pixels from its top-left corner.
        struct Area
        {
            int left, top, right, bottom;

            bool contains (int x, int y) const { return x >= left && y >= top && x < right && y < bottom; }
        };

        // The share of the window's pixels in `area`, less any in `hole`, that pass the test.
        template <typename Test>
        double shareOf (const std::vector<std::uint32_t>& pixels, const X11Pointer::ScreenRect& window, Area area, Area hole, Test test)
        {
            int passed = 0, all = 0;

            for (int y = std::max (area.top, 0); y < std::min (area.bottom, window.height); ++y)
            {
                for (int x = std::max (area.left, 0); x < std::min (area.right, window.width); ++x)
                {
                    if (! hole.contains (x, y))
                    {
                        passed += test (pixels[(size_t) y * (size_t) window.width + (size_t) x]) ? 1 : 0;
                        ++all;
                    }
                }
            }

            return all > 0 ? (double) passed / all : 0.0;
        }

        // Reads the editor's window from the screen and checks every part of every place, and
        // the bezel around each.
        void expectDisplaysFillTheirPlaces (const X11Pointer::ScreenRect& window)
        {
            const auto pixels = X11HostWindow::readScreen (window.x, window.y, window.width, window.height);
            ASSERT_EQ (pixels.size(), (size_t) window.width * (size_t) window.height) << "the window could not be read from the screen";
            saveScreenshot (pixels, window.width, window.height);

            const auto onScreen = [&window] (int picturePixels) { return EditorPicture::onScreen (picturePixels, window.width); };
            const auto inWindow = " in a window of " + std::to_string (window.width) + " x " + std::to_string (window.height);
            const Area noHole {};

            for (const auto& place : places)
            {
                const auto partWidth = place.width / place.columns, partHeight = place.height / place.rows;

                for (int row = 0; row < place.rows; ++row)
                {
                    for (int column = 0; column < place.columns; ++column)
                    {
                        // A pixel in from each edge of the part, where rounding cannot reach.
                        const Area part { onScreen (place.x + column * partWidth) + 1,
                                          onScreen (place.y + row * partHeight) + 1,
                                          onScreen (place.x + (column + 1) * partWidth) - 1,
                                          onScreen (place.y + (row + 1) * partHeight) - 1 };

                        const auto shown = shareOf (pixels, window, part, noHole, [] (auto rgb) { return ! isBlack (rgb); });
                        const auto name = partName (place, column, row);
                        std::printf ("    %-22s %-20s %5.1f %% shown\n", place.name, name.c_str(), 100.0 * shown);

                        EXPECT_GE (shown, minShownFraction) << place.name << ", " << name << inWindow;
                    }
                }

                // Nor beyond it: a band of the bezel around the place, a few of the picture's
                // pixels out, shows the picture. A display drawn at a larger scale than the
                // window's (a surface the framework has not yet sized anew) spills over it.
                const auto around = [&] (int gap)
                {
                    return Area { onScreen (place.x - gap), onScreen (place.y - gap),
                                  onScreen (place.x + place.width + gap), onScreen (place.y + place.height + gap) };
                };

                const auto spilled = shareOf (pixels, window, around (bezelGap + bezelBand), around (bezelGap), isVivid);
                std::printf ("    %-22s %-20s %5.1f %% of the displays' colours\n", place.name, "bezel around", 100.0 * spilled);

                EXPECT_LE (spilled, maxSpilledFraction) << place.name << ", bezel around it," << inWindow;
            }
        }

        // The window at the size the scale gives the editor, with a few frames drawn at it.
        std::optional<X11Pointer::ScreenRect> awaitScaledWindow (HostedEditor& editor, const X11Pointer& pointer, float scale)
        {
            const auto width = EditorPicture::openWidthAt (scale), height = EditorPicture::openHeightAt (scale);
            const auto window = EqualiserPointerActions::awaitEditorWindow (editor, pointer, 5000, scale);

            EXPECT_TRUE (window.has_value()) << "the window did not take the scaled size " << width << " x " << height;

            if (! window.has_value())
                return std::nullopt;

            EXPECT_EQ (window->height, height);
            EXPECT_TRUE (awaitFrames (editor)) << "the editor drew too little at the new scale";
            return window;
        }

        // The user drags the editor's resize corner up and to the left: the window shrinks and
        // keeps the picture's shape, and the displays follow.
        void dragResizeCorner (HostedEditor& editor, X11Pointer& pointer, const X11Pointer::ScreenRect& window)
        {
            const auto startX = window.x + window.width - 4, startY = window.y + window.height - 4;
            constexpr int distance = 200;

            pointer.moveTo (startX, startY);
            editor.runEventLoop (50);
            pointer.pressLeftButton();
            editor.runEventLoop (50);

            for (int moved = 20; moved <= distance; moved += 20)
            {
                pointer.moveTo (startX - moved, startY - moved);
                editor.runEventLoop (30);
            }

            pointer.releaseLeftButton();
            editor.runEventLoop (100);

            const auto resized = EqualiserPointerActions::awaitEditorWindow (editor, pointer);
            ASSERT_TRUE (resized.has_value());
            std::printf ("  resize corner dragged: window %d x %d\n", resized->width, resized->height);

            EXPECT_LT (resized->width, window.width - distance / 2) << "the window did not shrink";
            EXPECT_NEAR ((double) resized->width / resized->height, (double) EditorPicture::width / EditorPicture::height, 0.01)
                << resized->width << " x " << resized->height;

            ASSERT_TRUE (awaitFrames (editor));
            expectDisplaysFillTheirPlaces (*resized);
        }
    } // namespace

    void run (const Host& host, X11Pointer& pointer)
    {
        const auto xErrorsBefore = X11HostWindow::errorsReported();
        const HostThread audio (playing (host.processBlock));

        for (const auto& testCase : cases)
        {
            SCOPED_TRACE (testCase.name);
            std::printf ("%s\n", testCase.name);

            SwapCounter::forgetDrawables();
            auto editor = host.openEditor (testCase.openedAt);
            ASSERT_NE (editor, nullptr);
            ASSERT_NE (editor->hostWindow(), 0u) << "the editor did not open";
            X11HostWindow::moveTo (editor->hostWindow(), 40, 40);
            ASSERT_TRUE (awaitFrames (*editor)) << "the editor drew too little once open";

            auto window = awaitScaledWindow (*editor, pointer, testCase.openedAt);
            ASSERT_TRUE (window.has_value());

            if (testCase.openedAt != 1.0f)
                expectDisplaysFillTheirPlaces (*window);

            for (const auto scale : testCase.scales)
            {
                SCOPED_TRACE ("scale " + std::to_string (scale));
                std::printf ("  scale %.2f\n", (double) scale);

                editor->setHostScale (scale);
                window = awaitScaledWindow (*editor, pointer, scale);
                ASSERT_TRUE (window.has_value());

                expectDisplaysFillTheirPlaces (*window);
            }

            if (&testCase == &cases[std::size (cases) - 1])
                dragResizeCorner (*editor, pointer, *window);
        }

        EXPECT_EQ (X11HostWindow::errorsReported(), xErrorsBefore) << "X errors";
    }
} // namespace ScaledEditorChecks

/*
 * Exercises the editor as a host shows it: a real window on the X display over a real processor,
 * opened, resized and closed. The helpers here check the layout, where the main and equaliser
 * panels sit in proportion to the width, and save two pictures when an output folder is set. One
 * picture is the component layer over black. The other is the window as the X server holds it.
 * Each test drives the message loop by hand between steps, so resizes and timers have run before
 * it checks.
 */
#include "EditorTestSupport.h"
#include "EditorTestAccess.h"

#include "editor/EqualiserPanel.h"
#include "editor/MainPanel.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

using EditorTestSupport::EditorHolder;
using Access = EditorTestAccess;

namespace
{
    // What the person in front of the screen sees of a window: the server's pixels, the
    // OpenGL surface included, read through a connection of our own.
    juce::Image grabWindow (juce::Component& window)
    {
        // Without a peer there is no native window to read.
        auto* peer = window.getPeer();

        if (peer == nullptr)
            return {};

        // A second connection to the server, separate from the one the framework uses; it is
        // closed below on every path that opened it.
        auto* display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return {};

        // The peer's native handle is the X window id, passed through a pointer-sized integer.
        const auto handle = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
        XWindowAttributes attributes {};
        juce::Image result;

        // A non-zero return means the attributes were read; an unmapped or hidden window is not
        // grabbed, and the caller then gets an invalid image.
        if (XGetWindowAttributes (display, handle, &attributes) != 0 && attributes.map_state == IsViewable)
        {
            // Reads the whole window, all planes, in the server's own pixel layout.
            if (auto* xImage = XGetImage (display, handle, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height, AllPlanes, ZPixmap))
            {
                result = juce::Image (juce::Image::RGB, attributes.width, attributes.height, true);
                juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);

                // Turns one colour field of a pixel into 0 to 255 using that field's mask. For
                // mask 0xF800 the shift is 11 and the maximum 31, so a field of 31 becomes 255.
                // For mask 0xFF0000 the shift is 16 and the value passes through unchanged.
                auto channel = [] (unsigned long value, unsigned long mask)
                {
                    // Without this early return, a zero mask would keep the shift loop below
                    // running forever.
                    if (mask == 0)
                        return (juce::uint8) 0;

                    int shift = 0;

                    while (((mask >> shift) & 1u) == 0)
                        ++shift;

                    const auto maximum = mask >> shift;
                    return (juce::uint8) (((value & mask) >> shift) * 255u / maximum);
                };

                for (int y = 0; y < attributes.height; ++y)
                    for (int x = 0; x < attributes.width; ++x)
                    {
                        const auto value = XGetPixel (xImage, x, y);
                        pixels.setPixelColour (x, y, juce::Colour (channel (value, xImage->red_mask), channel (value, xImage->green_mask), channel (value, xImage->blue_mask)));
                    }

                // The X image is freed here, once its pixels have been copied.
                XDestroyImage (xImage);
            }
        }

        XCloseDisplay (display);
        return result;
    }

    // The component layer as the editor paints it, over black where the displays would show.
    juce::Image snapshotOverBlack (juce::Component& editor)
    {
        // The OpenGL displays are not part of this snapshot, so their areas stay clear in the
        // layer.
        const auto layer = editor.createComponentSnapshot (editor.getLocalBounds());
        juce::Image result (juce::Image::RGB, layer.getWidth(), layer.getHeight(), true);
        juce::Graphics g (result);
        g.fillAll (juce::Colours::black);
        g.drawImageAt (layer, 0, 0);
        return result;
    }

    void saveScreenshots (KarveloAudioProcessorEditor& editor, const juce::String& label)
    {
        const auto folder = EditorTestSupport::outputFolder();

        // With no output folder set, nothing is written and nothing is checked.
        if (! folder.isDirectory())
            return;

        const auto layer = snapshotOverBlack (editor);
        const auto layerFile = folder.getChildFile ("editor-" + label + ".png");
        EXPECT_TRUE (EditorTestSupport::writePng (layer, layerFile)) << layerFile.getFullPathName();

        const auto screen = grabWindow (editor);

        // The screen picture is optional; the grab returns an invalid image when the display
        // cannot be opened or the window is not viewable.
        if (screen.isValid())
        {
            const auto screenFile = folder.getChildFile ("editor-" + label + "-screen.png");
            EXPECT_TRUE (EditorTestSupport::writePng (screen, screenFile)) << screenFile.getFullPathName();
        }
    }

    void expectLaidOutAt (KarveloAudioProcessorEditor& editor, int width, int height)
    {
        EXPECT_EQ (editor.getWidth(), width);
        EXPECT_EQ (editor.getHeight(), height);
        // The peer is dereferenced here, so the window must be on the desktop first. Both the
        // component and the native window must have taken the size.
        EXPECT_EQ (editor.getPeer()->getBounds().getWidth(), width);
        EXPECT_EQ (editor.getPeer()->getBounds().getHeight(), height);

        // Everything is laid out against a 1024-wide design. At width 512 the scale is 0.5, the
        // main panel is (96, 64, 320, 320) and the equaliser panel is (32, 492, 448, 108).
        const auto scale = (float) width / 1024.0f;
        EXPECT_FLOAT_EQ (Access::scale (editor), scale);
        EXPECT_EQ (Access::mainPanel (editor)->getBounds(), (juce::Rectangle<float> (192.0f, 128.0f, 640.0f, 640.0f) * scale).toNearestInt());
        EXPECT_EQ (Access::equaliserPanel (editor)->getBounds(), (juce::Rectangle<float> (64.0f, 984.0f, 896.0f, 216.0f) * scale).toNearestInt());
    }
} // namespace

// The editor in a real window over a real processor, as a host shows it: opened at its stored
// size, resized both ways, then closed while on screen.
TEST (EditorOnScreen, OpensResizesAndClosesInARealWindow)
{
    // Fails the test at once when no X display is reachable.
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr) << "needs an X display (DISPLAY)";

    EditorHolder holder;
    auto& processor = holder.processor;
    auto& editor = holder.open();

    editor.setTopLeftPosition (40, 40);
    // A title bar and resize handles, as a host window has.
    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowIsResizable);
    editor.setVisible (true);
    // Gives the window time to map and lay out before anything is checked.
    EditorTestSupport::pumpMessages (1500);

    ASSERT_NE (editor.getPeer(), nullptr);
    EXPECT_TRUE (editor.isShowing());
    // With the holder's default stored height of 0, the editor is expected to open at 512 by 624.
    expectLaidOutAt (editor, 512, 624);
    saveScreenshots (editor, "512x624");

    editor.setSize (1024, 1248);
    EditorTestSupport::pumpMessages (1500);
    expectLaidOutAt (editor, 1024, 1248);
    // The processor's stored height follows each resize.
    EXPECT_EQ (processor.uiHeight.load(), 1248);
    saveScreenshots (editor, "1024x1248");

    editor.setSize (512, 624);
    EditorTestSupport::pumpMessages (1000);
    expectLaidOutAt (editor, 512, 624);
    EXPECT_EQ (processor.uiHeight.load(), 624);
    saveScreenshots (editor, "512x624-again");

    // The help panel over the main display, as it shows with Info on.
    Access::mainPanel (editor)->infoPanel.setInfoText ("parStereoWidth");
    Access::mainPanel (editor)->infoPanel.setVisible (true);
    EditorTestSupport::pumpMessages (500);
    saveScreenshots (editor, "512x624-help");

    // The processor is told first, then the editor is deleted while still on screen.
    holder.close();
    EditorTestSupport::pumpMessages (300);

    EXPECT_EQ (processor.getActiveEditor(), nullptr);
    // No window may be left on the desktop after closing.
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 0);
    // The height stays at the last size the window had.
    EXPECT_EQ (processor.uiHeight.load(), 624);
}

// Opening a second editor after the first has gone: the pictures come from the cache and the
// stored height of the first window is used.
TEST (EditorOnScreen, ReopensAtTheHeightTheLastWindowHad)
{
    EditorHolder holder;

    {
        auto& editor = holder.open();
        // Flag 0 gives a bare window with no title bar.
        editor.addToDesktop (0);
        editor.setVisible (true);
        EditorTestSupport::pumpMessages (400);
        // Keeps the 512:624 shape, at half of 512 by 624.
        editor.setSize (256, 312);
        EditorTestSupport::pumpMessages (400);
        // The reference inside this block dangles after close, so the block keeps it from being
        // used again.
        holder.close();
    }

    EXPECT_EQ (holder.processor.uiHeight.load(), 312);

    auto& editor = holder.open();
    // The size comes from the stored height before the window is ever put on the desktop.
    EXPECT_EQ (editor.getWidth(), 256);
    EXPECT_EQ (editor.getHeight(), 312);
    editor.addToDesktop (0);
    editor.setVisible (true);
    EditorTestSupport::pumpMessages (400);
    EXPECT_TRUE (editor.isShowing());
    holder.close();
    EditorTestSupport::pumpMessages (100);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 0);
}

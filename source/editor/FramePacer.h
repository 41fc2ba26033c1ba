#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <optional>

// Starts the OpenGL frames of an editor: one per refresh of the screen it is on, and none while
// its window cannot be seen. Message thread only.
//
// The framework's continuous repainting would start each frame as soon as the last buffer swap
// returns: at the screen's rate only where the driver's swap waits for the vertical blank, and
// as fast as the renderer can go elsewhere (software OpenGL, remote desktops, drivers with the
// wait turned off); and it goes on drawing into a window that a host has hidden and kept. The
// context is therefore told to repaint only when asked, and this asks, from a timer on the
// message thread, at the screen's rate, bringing along the repaints that the editor's children
// held since the last frame (HeldRepaints).
class FramePacer : private juce::Timer
{
public:
    // The editor that the context is attached to; both must outlive the pacer.
    FramePacer (juce::Component& editorToWatch, juce::OpenGLContext& contextToDrive);
    ~FramePacer() override;

    // Message thread, at each of the editor's timer ticks: looks whether the editor's window can
    // be seen and on which screen, then starts, stops or re-times the frames. Once it can be
    // seen again, the first frame is asked for at once.
    void update();

    // Whether the editor's window was hidden at the last look: a window there, but unmapped, or
    // holding an editor that is not showing. An editor not yet on the screen has no window to
    // hide.
    bool isWindowHidden() const noexcept { return windowHidden; }

    // The frames a second for a screen whose refresh rate the framework reports: the rate
    // itself, or 60 where it has none (a mode without timings, as a virtual display's).
    static double framesPerSecond (std::optional<double> screenRefreshRate) noexcept;

private:
    void timerCallback() override;

    // Waits for the time of the next frame, on the whole at exactly the screen's rate: the
    // timer counts whole milliseconds, so each interval is rounded up against the time the next
    // frame is due rather than from the last interval.
    void waitForNextFrame();

    juce::Component& editor;
    juce::OpenGLContext& context;

    bool windowHidden = false;
    double frameIntervalMs = 1000.0 / 60.0;
    double nextFrameMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE (FramePacer)
};

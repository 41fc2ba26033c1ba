#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <functional>
#include <optional>

// Paces the OpenGL frames of an editor: one per refresh of the screen it is on, and none while
// its window cannot be seen.
//
// The frames come from the framework's render thread, repainting continuously while the window
// can be seen, and each is held there until it is due. The pace thus owes nothing to the message
// thread, which a VST2 host runs only inside its idle calls, every 20 to 70 ms: frames started
// from the message thread would come at the host's idle rate at best. Left to itself, continuous
// repainting would start each frame as soon as the last buffer swap returns: at the screen's rate
// only where the driver's swap waits for the vertical blank, and as fast as the renderer can go
// elsewhere (software OpenGL, remote desktops, drivers with the wait turned off).
//
// A frame that composes the component layer over the displays holds the message thread's lock
// (and with it the host's thread) from its start to its end, so it must not wait: it comes as
// soon as the component layer has something new, in place of the frame that was due next, and
// the frame after it waits the longer. The component layer's repaints are therefore gathered on
// the message thread and released once per frame: the children's repaints (HeldRepaints), and
// whatever moves a child of the editor (onRelease).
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

    // Whether frames are being drawn and paced: the window can be seen.
    bool isPacing() const noexcept { return isTimerRunning(); }

    // Whether the editor's window was hidden at the last look: a window there, but unmapped, or
    // holding an editor that is not showing. An editor not yet on the screen has no window to
    // hide.
    bool isWindowHidden() const noexcept { return windowHidden; }

    // Message thread, once a frame while pacing, before the children's repaints are released:
    // moving, resizing, showing or hiding a child repaints the editor itself, past the held
    // repaints, and so composes a frame of its own.
    std::function<void()> onRelease;

    // Render thread, at the start of each frame: waits until it is due, unless it composes the
    // component layer (see above).
    void beginFrame();

    // The frames a second for a screen whose refresh rate the framework reports: the rate
    // itself, or 60 where it has none (a mode without timings, as a virtual display's).
    static double framesPerSecond (std::optional<double> screenRefreshRate) noexcept;

    // When the frame after one that came at `now` is due, `due` being when that one was: a frame
    // interval after the due time, so that on the whole the frames come at exactly the screen's
    // rate, a frame that came early (composing, it could not wait) taking the place of the one
    // that was due; or a frame interval after `now`, for a frame more than a frame late (whoever
    // held it up, nobody saw the frames in between, and none are made up for).
    static double nextDueTime (double due, double now, double interval) noexcept;

private:
    void timerCallback() override;

    juce::Component& editor;
    juce::OpenGLContext& context;

    bool windowHidden = false;

    // Set on the message thread from the screen the editor is on, read by the render thread.
    std::atomic<double> frameIntervalMs { 1000.0 / 60.0 };

    double nextReleaseMs = 0.0; // message thread

    // Written by the render thread, read by the message thread.
    std::atomic<double> nextFrameMs { 0.0 };

    JUCE_DECLARE_NON_COPYABLE (FramePacer)
};

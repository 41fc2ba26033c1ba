#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

// The clip warning over the main display: "WARNING!" once the output has clipped for a while,
// "reduce gain" below it while the clipping goes on. The main display's renderer counts the
// clipped frames (countFrame); a 50 ms timer on the message thread shows the panel and fades
// the text out once the clipping stops.
class WarningPanel : public juce::Component,
                     public juce::Timer
{
public:
    WarningPanel();
    ~WarningPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // OpenGL thread, once per drawn frame of the main display: counts the frame as clipped
    // when the clip level is not 0 and, after 13 such frames, holds the warning up. The help
    // panel, while shown, suppresses the warning.
    void countFrame (bool helpShown, float clipLevel) noexcept;

    // Message thread: starts the timer now if the renderer has asked for it. The request is
    // otherwise handed over with the next message the message thread dispatches.
    void startRequestedTimer();

    static constexpr int framesBeforeWarning = 13;
    static constexpr int framesBeforeReduceGain = 31;
    static constexpr int timerIntervalMs = 50;

    juce::Font warningFont;

    // Clipped frames minus unclipped ones, never below 0; touched by the renderer only (atomic
    // so that the message thread may look at it).
    std::atomic<int> clipFrames { 0 };

    // Remaining 50 ms ticks of the warning, 0 for none; also its opacity (a tenth per tick).
    // Set by the renderer, counted down by the timer.
    std::atomic<int> warningLevel { 0 };

private:
    // Starting a timer from the OpenGL thread would race with the message thread stopping it,
    // so the renderer only asks, and this starts it on the message thread.
    struct TimerStarter : public juce::AsyncUpdater
    {
        explicit TimerStarter (WarningPanel& p) : panel (p) {}
        void handleAsyncUpdate() override;
        WarningPanel& panel;
    };

    TimerStarter timerStarter { *this };

    // Mirrors isTimerRunning() for the renderer, so that it asks only while the timer is off.
    std::atomic<bool> timerActive { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WarningPanel)
};

#include "FramePacer.h"

#include "HeldRepaints.h"
#include "WindowSystem.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace
{
    constexpr double unknownRefreshRate = 60.0;

    double nowMs() noexcept
    {
        return juce::Time::getMillisecondCounterHiRes();
    }
} // namespace

FramePacer::FramePacer (juce::Component& editorToWatch, juce::OpenGLContext& contextToDrive)
    : editor (editorToWatch)
    , context (contextToDrive)
{
}

FramePacer::~FramePacer()
{
    stopTimer();
}

double FramePacer::framesPerSecond (std::optional<double> screenRefreshRate) noexcept
{
    const auto rate = screenRefreshRate.value_or (0.0);
    return std::isfinite (rate) && rate > 0.0 ? rate : unknownRefreshRate;
}

double FramePacer::nextDueTime (double due, double now, double interval) noexcept
{
    const auto next = due + interval;
    return next <= now ? now + interval : next;
}

void FramePacer::update()
{
    const auto viewable = WindowSystem::isViewable (editor);

    // The answer may have come with some of the user's input.
    WindowSystem::wakeQueuedEvents (editor);

    windowHidden = ! viewable && editor.getPeer() != nullptr;

    // The timer runs exactly while the frames do.
    if (! viewable)
    {
        if (isTimerRunning())
        {
            stopTimer();
            context.setContinuousRepainting (false);
        }

        return;
    }

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (editor.getScreenBounds());
    frameIntervalMs.store (1000.0 / framesPerSecond (display != nullptr ? display->verticalFrequencyHz : std::nullopt));

    if (! isTimerRunning())
    {
        // Also asks for a first frame at once, which composes the whole component layer.
        context.setContinuousRepainting (true);

        nextReleaseMs = nowMs();
        timerCallback();
    }
}

void FramePacer::timerCallback()
{
    // The render thread's calls to the window system may have left the user's input queued
    // unseen.
    WindowSystem::wakeQueuedEvents (editor);

    const auto now = nowMs();
    const auto interval = frameIntervalMs.load();

    // Composing frames that came early have taken the places of frames still to come: while
    // they have, the components' repaints wait, rather than compose yet another frame.
    if (nextFrameMs.load() <= now + interval)
    {
        if (onRelease != nullptr)
            onRelease();

        // What the components repainted since the last release goes into the next frame.
        HeldRepaints::releaseChildrenOf (editor);
    }

    // The timer counts whole milliseconds: each interval is rounded up against the time the next
    // release is due rather than from the last interval.
    nextReleaseMs = nextDueTime (nextReleaseMs, now, interval);
    startTimer (juce::jmax (1, (int) std::ceil (nextReleaseMs - now)));
}

void FramePacer::beginFrame()
{
    // The framework takes the message thread's lock on the render thread only to compose the
    // component layer.
    const auto due = nextFrameMs.load();
    const auto waitMs = due - nowMs();

    if (waitMs > 0.0 && ! juce::MessageManager::existsAndIsLockedByCurrentThread())
        std::this_thread::sleep_for (std::chrono::duration<double, std::milli> (waitMs));

    nextFrameMs.store (nextDueTime (due, nowMs(), frameIntervalMs.load()));
}

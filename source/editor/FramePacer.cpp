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
    const auto next = (now < due ? now : due) + interval;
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

    const auto moved = onRelease != nullptr && onRelease();

    // What the components repainted since the last release goes into the next frame. Should
    // that frame have begun meanwhile, the frame after it only waits once more than it needs to.
    if (HeldRepaints::releaseChildrenOf (editor) || moved)
        composeRequested.store (true);

    // The timer counts whole milliseconds: each interval is rounded up against the time the next
    // release is due rather than from the last interval.
    const auto now = nowMs();
    nextReleaseMs = nextDueTime (nextReleaseMs, now, frameIntervalMs.load());
    startTimer (juce::jmax (1, (int) std::ceil (nextReleaseMs - now)));
}

void FramePacer::beginFrame()
{
    if (holdsTheMessageThread())
        composeRequested.store (false);
    else
        waitUntilNextFrameIsDue();

    nextFrameMs = nextDueTime (nextFrameMs, nowMs(), frameIntervalMs.load());
}

void FramePacer::endFrame()
{
    if (composeRequested.load() && ! holdsTheMessageThread())
        waitUntilNextFrameIsDue();
}

void FramePacer::waitUntilNextFrameIsDue() const
{
    const auto waitMs = nextFrameMs - nowMs();

    if (waitMs > 0.0)
        std::this_thread::sleep_for (std::chrono::duration<double, std::milli> (waitMs));
}

bool FramePacer::holdsTheMessageThread()
{
    // The framework takes the lock on the render thread only to compose the component layer.
    return juce::MessageManager::existsAndIsLockedByCurrentThread();
}

#include "FramePacer.h"

#include "HeldRepaints.h"
#include "WindowSystem.h"

#include <cmath>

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

void FramePacer::update()
{
    const auto viewable = WindowSystem::isViewable (editor);

    // The answer may have come with some of the user's input.
    WindowSystem::wakeQueuedEvents (editor);

    windowHidden = ! viewable && editor.getPeer() != nullptr;

    if (! viewable)
    {
        stopTimer();
        return;
    }

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (editor.getScreenBounds());
    frameIntervalMs = 1000.0 / framesPerSecond (display != nullptr ? display->verticalFrequencyHz : std::nullopt);

    if (! isTimerRunning())
    {
        nextFrameMs = nowMs();
        timerCallback();
    }
}

void FramePacer::timerCallback()
{
    // The last frame's calls to the window system may have left the user's input queued unseen.
    WindowSystem::wakeQueuedEvents (editor);

    // The components' repaints since the last frame go into this one, and start it; a second
    // request could start a second frame, should the first have begun in between.
    if (! HeldRepaints::releaseChildrenOf (editor))
        context.triggerRepaint();

    waitForNextFrame();
}

void FramePacer::waitForNextFrame()
{
    const auto now = nowMs();
    nextFrameMs += frameIntervalMs;

    // More than a frame late (the message thread was held up): start counting afresh rather
    // than catch up with frames nobody saw.
    if (nextFrameMs <= now)
        nextFrameMs = now + frameIntervalMs;

    startTimer (juce::jmax (1, (int) std::ceil (nextFrameMs - now)));
}

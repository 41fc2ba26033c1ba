#include "WarningPanel.h"

#include <BinaryData.h>

#include <cmath>

WarningPanel::WarningPanel()
    : warningFont (juce::Typeface::createSystemTypefaceFor (BinaryData::Futura_Medium_ttf,
                                                            (size_t) BinaryData::Futura_Medium_ttfSize))
{
}

WarningPanel::~WarningPanel()
{
    warningLevel.store (0);
    timerStarter.cancelPendingUpdate();
    stopTimer();
}

void WarningPanel::resized()
{
    warningFont.setHeight (juce::jmax (8.0f, (float) getHeight() * 0.15f));
}

void WarningPanel::paint (juce::Graphics& g)
{
    const auto level = warningLevel.load();

    if (level == 0)
        return;

    g.setFont (warningFont);
    g.setColour (juce::Colours::white);
    g.setOpacity (juce::jmin (1.0f, (float) level * 0.1f));

    // The two lines sit half a line spacing above and below the centre.
    const auto spacing = (int) ((double) getHeight() * 0.35);
    const auto firstLine = getLocalBounds().translated (0, (int) std::floor (-spacing / 2.0));

    g.drawText ("WARNING!", firstLine, juce::Justification::centred, true);

    if (level >= 16)
        g.drawText ("reduce gain", firstLine.translated (0, spacing), juce::Justification::centred, true);
}

void WarningPanel::timerCallback()
{
    auto level = warningLevel.load();

    // The renderer may raise the level meanwhile; then that value stands and is counted next.
    while (level != 0 && ! warningLevel.compare_exchange_weak (level, level - 1))
    {
    }

    if (level != 0)
    {
        setVisible (true);
        repaint();
    }
    else
    {
        // The renderer asks for the timer only while it is off: say it is off before the last
        // look at the level, so that a level raised in between is either seen here or asked for.
        timerActive.store (false);

        if (warningLevel.load() != 0)
        {
            timerActive.store (true);
            return;
        }

        setVisible (false);
        repaint();
        stopTimer();
    }
}

void WarningPanel::countFrame (bool helpShown, float clipLevel) noexcept
{
    if (helpShown)
    {
        warningLevel.store (0);
        return;
    }

    auto frames = clipFrames.load (std::memory_order_relaxed);

    if (clipLevel != 0.0f)
        ++frames;
    else if (frames > 0)
        --frames;

    clipFrames.store (frames, std::memory_order_relaxed);

    if (frames >= framesBeforeWarning)
    {
        warningLevel.store (frames >= framesBeforeReduceGain ? 30 : 10);

        if (! timerActive.load())
            timerStarter.triggerAsyncUpdate();
    }
}

void WarningPanel::startRequestedTimer()
{
    timerStarter.handleUpdateNowIfNeeded();
}

void WarningPanel::TimerStarter::handleAsyncUpdate()
{
    if (! panel.isTimerRunning())
    {
        panel.timerActive.store (true);
        panel.startTimer (timerIntervalMs);
    }
}

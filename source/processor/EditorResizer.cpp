#include "EditorResizer.h"

EditorResizer::EditorResizer (juce::AudioProcessor& processorWithEditor)
    : processor (processorWithEditor)
{
}

EditorResizer::~EditorResizer()
{
    cancelPendingUpdate();
}

void EditorResizer::resizeTo (int height)
{
    if (height <= 0)
        return;

    pendingHeight.store (juce::jlimit (minHeight, maxHeight, height), std::memory_order_release);
    triggerAsyncUpdate();

    // On the message thread the resize happens now, as callers there expect; the pending flag
    // goes with it, so a request from another thread that raced in is still delivered in order.
    if (juce::MessageManager::existsAndIsCurrentThread())
        handleUpdateNowIfNeeded();
}

juce::Point<int> EditorResizer::sizeForHeight (int height) noexcept
{
    const auto limited = juce::jlimit (minHeight, maxHeight, height);
    return { (int) ((float) limited * aspectRatio), limited };
}

void EditorResizer::handleAsyncUpdate()
{
    const auto height = pendingHeight.exchange (0, std::memory_order_acq_rel);

    if (height <= 0)
        return;

    if (auto* editor = processor.getActiveEditor())
    {
        const auto size = sizeForHeight (height);
        editor->setSize (size.x, size.y);
    }
}

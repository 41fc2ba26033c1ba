#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// Carries a new height for the open editor to the message thread. Hosts may restore a state on
// a thread of their own while the window is open, and a component may only be touched on the
// message thread; so the editor is looked up and resized there, never from the calling thread.
// Requests that arrive before the message thread gets round to it collapse into the latest one,
// and one still pending when the processor goes is dropped with it.
class EditorResizer : private juce::AsyncUpdater
{
public:
    // The editor keeps the proportions of its 1024 x 1248 background picture and lets the user
    // size it from 256 to 1024 pixels wide, that is 312 to 1248 high.
    static constexpr float aspectRatio = 1024.0f / 1248.0f;
    static constexpr int minHeight = 312;
    static constexpr int maxHeight = 1248;

    explicit EditorResizer (juce::AudioProcessor& processorWithEditor);
    ~EditorResizer() override;

    // Any thread. A height of 0 means that none is stored and asks for nothing (as does a
    // negative one); others are limited to the editor's range. Called on the message thread,
    // the editor is resized before this returns.
    void resizeTo (int height);

    // The editor's size for a (limited) height: the width follows the aspect ratio,
    // truncated toward zero.
    static juce::Point<int> sizeForHeight (int height) noexcept;

private:
    void handleAsyncUpdate() override;

    juce::AudioProcessor& processor;
    std::atomic<int> pendingHeight { 0 };

    JUCE_DECLARE_NON_COPYABLE (EditorResizer)
};

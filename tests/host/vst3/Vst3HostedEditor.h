#pragma once

#include "HostedEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The editor in a window of the host's, as a host shows it, and the host listening to the
// instance's parameters: the plug-in's beginEdit, performEdit and endEdit reach the instance's
// listeners as gesture begin, value change and gesture end.
class Vst3HostedEditor : public HostedEditor,
                         private juce::AudioProcessorListener
{
public:
    // A host makes the plug-in's view and shows it in its window at once, or makes it first
    // and shows it later (or never); it listens from the start either way.
    enum class Opening
    {
        now,
        later
    };

    explicit Vst3HostedEditor (juce::AudioPluginInstance& instanceToShow, Opening opening = Opening::now);
    ~Vst3HostedEditor() override;

    // The plug-in's view, made with no window around it yet: not attached to the host's run
    // loop, so while no other view is, the plug-in's client still runs its messages on a thread
    // of its own.
    void makeEditor();

    // The view, made first if need be, in the host's window.
    void showEditor();

    bool isOpen() const { return editor != nullptr && editor->getPeer() != nullptr; }

    unsigned long hostWindow() const override;

    // The host's message loop, which also runs the plug-in's: the framework's VST3 client takes
    // its events and timers through the run loop the host hands it.
    void runEventLoop (int milliseconds) override;

    void closeEditor() override;

    // The host's editor passes the factor to the view (IPlugViewContentScaleSupport).
    void setHostScale (float factor) override;

    ParameterEditLog& edits() override { return log; }

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioPluginInstance& instance;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    ParameterEditLog log;
};

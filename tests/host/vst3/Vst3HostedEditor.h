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
    explicit Vst3HostedEditor (juce::AudioPluginInstance& instanceToShow);
    ~Vst3HostedEditor() override;

    bool isOpen() const { return editor != nullptr && editor->getPeer() != nullptr; }

    unsigned long hostWindow() const override;

    // The host's message loop, which also runs the plug-in's: the framework's VST3 client takes
    // its events and timers through the run loop the host hands it.
    void runEventLoop (int milliseconds) override;

    void closeEditor() override;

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

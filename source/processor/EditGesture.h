#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/**
    One user action that sets parameters outside the framework's attachments (a press, drag and
    release on the equaliser; a choice from the menu), as the host sees it. Every parameter the
    action changes is inside a change gesture of its own, begun just before its first change and
    ended with the action. Hosts record touch and latch automation only inside gestures and group
    undo steps by them; the framework's VST3 client sends a lone edit when none is open.

    A write that leaves the parameter where it is tells the host nothing and begins nothing, so
    that a drag of one point does not touch the automation of the points beside it.

    Message thread. Ending twice is harmless, and the destructor ends whatever is still open: an
    editor closed in the middle of a drag leaves no gesture open in the host.
*/
class EditGesture
{
public:
    EditGesture() = default;
    ~EditGesture();

    /** Sets the parameter to a normalised value and notifies the host, inside this gesture. */
    void write (juce::AudioProcessorParameter& parameter, float normalisedValue);

    /** Ends the gesture of every parameter changed since the last end, in the order they began. */
    void end();

private:
    std::vector<juce::AudioProcessorParameter*> open;

    JUCE_DECLARE_NON_COPYABLE (EditGesture)
};

#pragma once

#include "AudioThreadGuard.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

// The processing calls as a host's audio thread makes them, each failing the running test if it
// allocated or took a lock. Every test that processes goes through these, so that the audio
// thread's rules are checked in every situation the tests set up (automation, state calls and an
// open editor on other threads).
namespace GuardedProcessing
{
    inline void processBlock (juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
    {
        AudioThreadGuard guard;
        processor.processBlock (buffer, midi);
        EXPECT_TRUE (guard.allocations() == 0 && guard.lockAcquisitions() == 0)
            << "processBlock made " << guard.describe();
    }

    inline void processBlockBypassed (juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
    {
        AudioThreadGuard guard;
        processor.processBlockBypassed (buffer, midi);
        EXPECT_TRUE (guard.allocations() == 0 && guard.lockAcquisitions() == 0)
            << "processBlockBypassed made " << guard.describe();
    }
} // namespace GuardedProcessing

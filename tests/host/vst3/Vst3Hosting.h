#pragma once

// The framework's own VST3 hosting, set up once for the whole test run: the format manager,
// the scan of the built bundle and the instances the tests create from it.

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class Vst3Hosting
{
public:
    static Vst3Hosting& get();

    // Drops the scan and the format manager while the framework is still initialised.
    static void shutdown();

    bool isLoaded() const { return ! descriptions.isEmpty(); }
    const juce::String& loadError() const { return error; }
    const juce::OwnedArray<juce::PluginDescription>& types() const { return descriptions; }
    const juce::File& bundle() const { return bundleFolder; }

    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate, int blockSize, juce::String& errorMessage);

    // prepareToPlay as a host calls it, then the host's message loop until the latency that
    // the plug-in reports has reached the host or `timeoutMs` has passed. The framework's VST3
    // host reads the latency before it activates the plug-in, and the framework's VST3 client
    // prepares the processor only on activation, so a changed latency arrives afterwards as a
    // restart notice (kLatencyChanged) through the message thread. Returns the host's latency.
    static int prepareAndAwaitLatency (juce::AudioPluginInstance& instance,
                                       double sampleRate,
                                       int blockSize,
                                       int expectedLatency,
                                       int timeoutMs = 2000);

    // One processing call as a host's audio thread makes it. Fails the running test if the
    // plug-in's processBlock allocated or took a lock (see AudioThreadGuard for how it is told
    // apart from the framework's own work around it).
    static void processBlock (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);

    // Runs whole signals through a prepared instance in blocks of `blockSize`; the buffer
    // has as many channels as given (at least the two outputs) and comes back per channel.
    static std::vector<std::vector<float>> process (juce::AudioPluginInstance& instance,
                                                    const std::vector<std::vector<float>>& input,
                                                    int blockSize);

    // The program lists that the plug-in's component offers hosts (IUnitInfo), each with the
    // names of its programs; empty when the component offers none.
    struct ProgramList
    {
        std::vector<juce::String> programNames;
    };

    static std::vector<ProgramList> readProgramLists (juce::AudioPluginInstance& instance);

    // The class ID of the audio processor class, read straight from the module's factory.
    static std::optional<std::array<uint8_t, 16>> readAudioProcessorClassID (const juce::File& bundle);

private:
    Vst3Hosting();

    juce::File bundleFolder;
    juce::AudioPluginFormatManager formatManager;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    juce::String error;
};

#pragma once

#include "../engine/StereoEngine.h"
#include "DisplayHandOff.h"
#include "EditGesture.h"
#include "EditorResizer.h"
#include "ParameterIDs.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

class KarveloAudioProcessor : public juce::AudioProcessor,
                              public juce::AudioProcessorValueTreeState::Listener,
                              public StereoEngine::Owner
{
public:
    KarveloAudioProcessor();
    ~KarveloAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    // Parameters in their three forms: normalised (hosts, state), plain (their own range)
    // and working (what the engine and the value texts use).
    static float scaledValue (const juce::String& parameterID, float value) noexcept;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // The editor's writes pass the gesture of the user action that makes them (see
    // EditGesture); without one, every write notifies the host on its own.
    float getParameterPlain (const juce::String& parameterID) const;
    void setParameterPlain (const juce::String& parameterID, float value, EditGesture* gesture = nullptr);

    juce::Point<float> getEQPoint (int index) const;
    void setEQPoint (int index, juce::Point<float> position, EditGesture* gesture = nullptr);

    void rebuildEQ() override;

    //==============================================================================
    // Program-file and host-state content: the one "KARVELO_3.0.0" element.
    void writeStateXml (juce::XmlElement& element);
    void readStateXml (const juce::XmlElement& element);

    // The state layout of the plug-in's earlier versions: 2724 bytes of little-endian floats.
    void loadLegacyState (const void* layout);
    static float legacyValueFor (const void* layout, const juce::String& parameterID);

    //==============================================================================
    juce::AudioProcessorValueTreeState parameters;

    // The output levels, width and shape for the editor's displays (see DisplayHandOff).
    DisplayHandOff handOff;

    // Set when a state or program element has been read; the editor's timer clears it and takes
    // its display type from the parameters again.
    std::atomic<bool> stateLoaded { false };

    // The editor's height in pixels, 0 while none is stored: the editor writes it as it is
    // resized and closed, the state carries it and sets it back.
    std::atomic<int> uiHeight { 0 };

    EQPointComparator pointComparator;

    std::unique_ptr<StereoEngine> engine;

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    void cacheEQParameters();

    // Written and read only by the state code, which a host thread and the editor's program
    // files may run at once; the lock is held just for the copy, never around parameter changes
    // (those call into the host) and never on the audio thread.
    juce::CriticalSection programInfoLock;
    int currentProgram = -1;
    juce::String currentName;

    // The point parameters, looked up once: the engine rebuilds the curve on the audio thread,
    // where building ID strings would allocate.
    std::array<juce::RangedAudioParameter*, ParameterIDs::numEQPoints> eqXParameters {};
    std::array<juce::RangedAudioParameter*, ParameterIDs::numEQPoints> eqYParameters {};
    juce::RangedAudioParameter* numEQParameter = nullptr;

    EditorResizer editorResizer { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KarveloAudioProcessor)
};

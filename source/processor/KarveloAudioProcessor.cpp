/*
 * Wraps the stereo engine as the plug-in processor. Construction creates the engine, listens to
 * every parameter and pushes each current value through parameterChanged, then builds the
 * equaliser curve. prepareToPlay clears the display peaks, prepares the engine and reports its
 * frame as latency. Each block runs the engine in place on the first two channels, limits the
 * output and hands peaks and band meters to the display hand-off, while the bypassed block only
 * delays.
 */
#include "KarveloAudioProcessor.h"

#include "../editor/KarveloAudioProcessorEditor.h"

KarveloAudioProcessor::KarveloAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "Karvelo_0", createParameterLayout())
{
    cacheEQParameters();

    // The engine prepares itself at a rate of its own and asks for the curve while `engine`
    // is still null; the initial push below builds it.
    engine = std::make_unique<StereoEngine> (*this);

    currentName = "default";

    // Each parameter's current value reaches its listeners and the working values before any block
    // is processed.
    for (auto* parameter : getParameters())
    {
        auto* ranged = static_cast<juce::RangedAudioParameter*> (parameter);
        const auto& id = ranged->getParameterID();

        parameters.addParameterListener (id, this);
        ranged->sendValueChangedMessageToListeners (ranged->getValue());
        // convertFrom0to1 turns the normalised value into the parameter's own range, the form
        // parameterChanged receives from the listener.
        parameterChanged (id, ranged->convertFrom0to1 (ranged->getValue()));
    }

    // Nothing processes yet, so the curve is built here rather than before the first frame.
    rebuildEQ();
}

KarveloAudioProcessor::~KarveloAudioProcessor()
{
    // The engine goes before the other members are destroyed, since it holds this processor as its
    // owner.
    engine.reset();
}

const juce::String KarveloAudioProcessor::getName() const
{
    return "Karvelo";
}

void KarveloAudioProcessor::prepareToPlay (double sampleRate, int)
{
    if (engine == nullptr)
        return;

    handOff.clearPeaks();

    // prepare picks the frame for the rate, for example 4096 samples at 48 kHz, so the latency can
    // only be read after it.
    engine->prepare ((float) sampleRate);
    setLatencySamples (engine->frameSize);
}

void KarveloAudioProcessor::releaseResources() {}

void KarveloAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Denormal numbers are flushed to zero for the whole block.
    juce::ScopedNoDenormals noDenormals;

    // With fewer than two channels the buffer is left exactly as it arrived.
    if (getTotalNumOutputChannels() < 2 || buffer.getNumChannels() < 2)
        return;

    const bool mono = getTotalNumInputChannels() == 1;
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    // A mono input reads its one channel twice, as the engine requires, while both output channels
    // are still written.
    const auto* rightIn = mono ? left : right;

    const int numSamples = buffer.getNumSamples();
    engine->process (left, rightIn, left, right, numSamples);

    // Each channel is limited to [-1, 1]; starting from a peak of 0, the result is the block's
    // largest magnitude.
    const auto peakL = engine->limitToFullScale (left, numSamples, 0.0f);
    const auto peakR = engine->limitToFullScale (right, numSamples, 0.0f);

    // Published after limiting, so each peak is at most 1 and a full-scale sample raises the clip
    // level.
    handOff.publishBlock (peakL,
                          peakR,
                          engine->punchLevel.load (std::memory_order_relaxed),
                          engine->sizzleLevel.load (std::memory_order_relaxed));
}

void KarveloAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (getTotalNumOutputChannels() < 2 || buffer.getNumChannels() < 2)
        return;

    const bool mono = getTotalNumInputChannels() == 1;
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    const auto* rightIn = mono ? left : right;

    // The bypassed path keeps the same frame of delay, so the reported latency holds either way.
    engine->processBypassed (left, rightIn, left, right, buffer.getNumSamples());
}

double KarveloAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool KarveloAudioProcessor::acceptsMidi() const { return true; }
bool KarveloAudioProcessor::producesMidi() const { return false; }
bool KarveloAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* KarveloAudioProcessor::createEditor()
{
    return new KarveloAudioProcessorEditor (*this);
}

bool KarveloAudioProcessor::hasEditor() const { return true; }

// One program, with nothing to switch: the settings live in the state block and program files.
// It still needs a name: VST3 hosts list it in a program list, where an empty name is an error.
int KarveloAudioProcessor::getNumPrograms() { return 1; }
int KarveloAudioProcessor::getCurrentProgram() { return 0; }
void KarveloAudioProcessor::setCurrentProgram (int) {}
const juce::String KarveloAudioProcessor::getProgramName (int) { return "Default"; }
void KarveloAudioProcessor::changeProgramName (int, const juce::String&) {}

bool KarveloAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Only a stereo output is accepted; the input may be stereo or mono.
    if (layouts.getMainOutputChannelSet() != juce::AudioChannelSet::stereo())
        return false;

    const auto input = layouts.getMainInputChannelSet();
    return input == juce::AudioChannelSet::stereo() || input == juce::AudioChannelSet::mono();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The framework calls this to create each instance and owns what it returns.
    return new KarveloAudioProcessor();
}

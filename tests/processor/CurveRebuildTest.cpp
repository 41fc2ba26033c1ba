// Changes of the equaliser's parameters only mark the curve stale; the engine rebuilds it once,
// before its next frame, from the parameters' values then.

#include "../engine/StereoEngineTestAccess.h"
#include "AudioThreadGuard.h"
#include "GuardedProcessing.h"
#include "processor/KarveloAudioProcessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

using Access = StereoEngineTestAccess;

namespace
{
    constexpr double rate = 48000.0; // frames of 4096 samples, one every 1024
    constexpr int hop = 1024;

    std::vector<float> curveOf (const KarveloAudioProcessor& processor)
    {
        const float* curve = Access::eqCurve (*processor.engine);
        return { curve, curve + Access::curveBins (*processor.engine) };
    }

    // The curve that a fresh processor builds directly from the same parameter values. With a
    // point at each end every curve position is rewritten, so the curves' histories do not
    // matter.
    std::vector<float> referenceCurve (const KarveloAudioProcessor& source)
    {
        KarveloAudioProcessor reference;
        reference.prepareToPlay (rate, hop);
        const auto sourceParameters = source.getParameters();
        const auto referenceParameters = reference.getParameters();

        for (int i = 0; i < sourceParameters.size(); ++i)
            referenceParameters[i]->setValueNotifyingHost (sourceParameters[i]->getValue());

        reference.rebuildEQ();
        return curveOf (reference);
    }

    void processSilence (KarveloAudioProcessor& processor, int samples)
    {
        juce::AudioBuffer<float> buffer (2, samples);
        buffer.clear();
        juce::MidiBuffer midi;
        GuardedProcessing::processBlock (processor, buffer, midi);
    }

    void setParameter (KarveloAudioProcessor& processor, const juce::String& id, float normalised)
    {
        processor.parameters.getParameter (id)->setValueNotifyingHost (normalised);
    }
} // namespace

TEST (CurveRebuild, EachEqualiserParameterAloneMovesTheCurveAtTheNextFrame)
{
    struct Case
    {
        const char* id;
        float value;
    };

    // eqX1 alone must move it too: host automation of an x coordinate would otherwise move
    // the editor's curve and leave the sound where it was.
    const Case cases[] = { { "eqX1", 0.6f }, { "eqY1", 0.1f }, { "numEQ", 4.0f / 16.0f }, { "parEQGain", 1.0f } };

    for (const auto& c : cases)
    {
        KarveloAudioProcessor processor;
        processor.prepareToPlay (rate, hop);
        setParameter (processor, "numEQ", 3.0f / 16.0f);
        processor.setEQPoint (0, { 0.0f, 0.5f });
        processor.setEQPoint (1, { 0.3f, 0.3f });
        processor.setEQPoint (2, { 1.0f, 0.5f });
        processSilence (processor, hop);
        const auto before = curveOf (processor);
        const int buildsBefore = Access::curveBuilds (*processor.engine);

        setParameter (processor, c.id, c.value);
        EXPECT_EQ (curveOf (processor), before) << c.id << ": nothing changes before the frame";

        processSilence (processor, hop);
        EXPECT_EQ (Access::curveBuilds (*processor.engine), buildsBefore + 1) << c.id;
        EXPECT_NE (curveOf (processor), before) << c.id;
        EXPECT_EQ (curveOf (processor), referenceCurve (processor)) << c.id;
    }
}

TEST (CurveRebuild, EveryPointAutomatedInEveryBlockRebuildsOncePerFrame)
{
    KarveloAudioProcessor processor;
    processor.prepareToPlay (rate, 64);
    std::mt19937 random (5);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    const int buildsBefore = Access::curveBuilds (*processor.engine);
    constexpr int frames = 6;

    juce::StringArray pointIDs;

    for (int i = 0; i < 16; ++i)
        pointIDs.addArray ({ "eqX" + juce::String (i), "eqY" + juce::String (i) });

    pointIDs.add ("numEQ");

    for (int block = 0; block < frames * hop / 64; ++block)
    {
        // As a host's audio thread automates: all 33 point parameters before every block, the
        // first and last point at the ends.
        for (int i = 0; i < 16; ++i)
            processor.setEQPoint (i, { i == 0 ? 0.0f : (i == 15 ? 1.0f : unit (random)), unit (random) });

        setParameter (processor, "numEQ", 1.0f);

        // The change handler's own share of that (the framework's notification around it takes
        // a lock of its own) allocates nothing and takes no lock.
        {
            AudioThreadGuard guard;

            for (const auto& id : pointIDs)
                processor.parameterChanged (id, processor.getParameterPlain (id));

            EXPECT_EQ (guard.allocations(), 0);
            EXPECT_EQ (guard.lockAcquisitions(), 0);
        }

        buffer.clear();
        GuardedProcessing::processBlock (processor, buffer, midi);
    }

    EXPECT_EQ (Access::curveBuilds (*processor.engine), buildsBefore + frames);

    // The last frame ran at the end of the last block, after its changes.
    EXPECT_EQ (curveOf (processor), referenceCurve (processor));
}

TEST (CurveRebuild, TheSameAutomationRendersTheSameBitsEveryTime)
{
    const auto render = []
    {
        KarveloAudioProcessor processor;
        processor.prepareToPlay (rate, 256);
        std::mt19937 random (31);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        const auto parameters = processor.getParameters();
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        std::vector<float> output;

        for (int block = 0; block < 200; ++block)
        {
            for (int k = 0; k < 6; ++k)
                parameters[(int) (unit (random) * (float) parameters.size()) % parameters.size()]->setValueNotifyingHost (unit (random));

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (c, i, 0.8f * unit (random) - 0.4f);

            GuardedProcessing::processBlock (processor, buffer, midi);
            output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 256);
            output.insert (output.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + 256);
        }

        return output;
    };

    const auto first = render();
    const auto second = render();
    ASSERT_EQ (first.size(), second.size());
    EXPECT_EQ (std::memcmp (first.data(), second.data(), first.size() * sizeof (float)), 0);
}

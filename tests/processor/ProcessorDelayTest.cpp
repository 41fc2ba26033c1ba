// The processor hands the engine blocks of any length and gives the input back one frame late.

#include "../engine/EngineTestSupport.h"
#include "GuardedProcessing.h"
#include "StateTestSupport.h"
#include "processor/KarveloAudioProcessor.h"

#include <gtest/gtest.h>

#include <vector>

using namespace EngineTest;

namespace
{
    // The signal through processBlock, cut into blocks of the given lengths in turn.
    StereoSignal processInBlocks (KarveloAudioProcessor& processor, const StereoSignal& input, const std::vector<int>& blockSizes)
    {
        StereoSignal output (input.size());
        juce::MidiBuffer midi;
        size_t position = 0;

        for (size_t block = 0; position < input.size(); ++block)
        {
            const auto length = std::min ((size_t) blockSizes[block % blockSizes.size()], input.size() - position);
            juce::AudioBuffer<float> buffer (2, (int) length);
            buffer.copyFrom (0, 0, input.left.data() + position, (int) length);
            buffer.copyFrom (1, 0, input.right.data() + position, (int) length);

            GuardedProcessing::processBlock (processor, buffer, midi);

            std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + length, output.left.begin() + (long) position);
            std::copy (buffer.getReadPointer (1), buffer.getReadPointer (1) + length, output.right.begin() + (long) position);
            position += length;
        }

        return output;
    }
} // namespace

class ProcessorDelayAtRate : public ::testing::TestWithParam<double>
{
};

TEST_P (ProcessorDelayAtRate, ProcessBlockWithIrregularBlocksGivesTheInputOneFrameLate)
{
    KarveloAudioProcessor processor;
    processor.prepareToPlay (GetParam(), 512);

    const auto n = (size_t) frameSizeFor (GetParam());
    EXPECT_EQ ((size_t) processor.getLatencySamples(), n);

    const auto input = noise (5 * n + 999, 21, 0.4f);
    const auto output = processInBlocks (processor, input, { 1, 17, 512, 333, 4096, 2, 64, 1000, 7 });

    EXPECT_LT (largestMagnitude (output, 0, n), 1e-6f);
    EXPECT_LT (largestDelayError (input, output, n), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P (Rates, ProcessorDelayAtRate, ::testing::Values (44100.0, 48000.0, 96000.0));

TEST (ProcessorActiveSwitch, StateWithActiveOffGivesTheDryInputFromTheFirstSampleOfEveryPrepare)
{
    // Full width, so that the processed path would plainly differ from the dry input.
    KarveloAudioProcessor source;
    source.parameters.getParameter (ParameterIDs::active)->setValueNotifyingHost (0.0f);
    source.parameters.getParameter (ParameterIDs::stereoWidth)->setValueNotifyingHost (1.0f);

    KarveloAudioProcessor processor;
    StateTestSupport::setState (processor, StateTestSupport::stateBlock (source));

    // As a host activates the plug-in, reactivates it, and activates it at another rate.
    for (const double rate : { 44100.0, 44100.0, 48000.0 })
    {
        processor.releaseResources();
        processor.prepareToPlay (rate, 512);

        const auto n = (size_t) processor.getLatencySamples();
        const auto input = noise (4 * n, 5, 0.4f);
        const auto output = processInBlocks (processor, input, { 512 });

        EXPECT_EQ (largestMagnitude (output, 0, n), 0.0f) << rate;
        EXPECT_LT (largestDelayError (input, output, n), 1e-9f) << rate;
    }
}

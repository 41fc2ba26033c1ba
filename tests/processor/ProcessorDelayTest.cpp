// The processor hands the engine blocks of any length and gives the input back one frame late.

#include "../engine/EngineTestSupport.h"
#include "GuardedProcessing.h"
#include "processor/KarveloAudioProcessor.h"

#include <gtest/gtest.h>

using namespace EngineTest;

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
    StereoSignal output (input.size());
    const int blockSizes[] = { 1, 17, 512, 333, 4096, 2, 64, 1000, 7 };
    juce::MidiBuffer midi;
    size_t position = 0;

    for (int block = 0; position < input.size(); ++block)
    {
        const auto length = std::min ((size_t) blockSizes[block % 9], input.size() - position);
        juce::AudioBuffer<float> buffer (2, (int) length);
        buffer.copyFrom (0, 0, input.left.data() + position, (int) length);
        buffer.copyFrom (1, 0, input.right.data() + position, (int) length);

        GuardedProcessing::processBlock (processor, buffer, midi);

        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + length, output.left.begin() + (long) position);
        std::copy (buffer.getReadPointer (1), buffer.getReadPointer (1) + length, output.right.begin() + (long) position);
        position += length;
    }

    EXPECT_LT (largestMagnitude (output, 0, n), 1e-6f);
    EXPECT_LT (largestDelayError (input, output, n), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P (Rates, ProcessorDelayAtRate, ::testing::Values (44100.0, 48000.0, 96000.0));

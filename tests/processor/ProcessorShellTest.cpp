/*
 * Tests the processor as a host meets it. This covers the latency it reports at each rate, its
 * names and single program, the bus layouts it accepts, and the one-frame delay through
 * processBlock and processBlockBypassed. It also covers the output clamp, the hand-off peaks, clip
 * level and meters that displays read, MIDI pass-through, and allocation-free processing. The
 * fixture holds the processor on the heap so that a test can swap in a fresh one or the any-layout
 * subclass. Layouts are set before prepare, which gives the base class the rate and block size
 * before calling prepareToPlay. Impulse tests push one sample through a single block long enough
 * to span the latency.
 */
#include "AllocationCounter.h"
#include "GuardedProcessing.h"
#include "processor/KarveloAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{
    // Accepts any layout, so that a block with one output channel can be delivered.
    struct AnyLayoutProcessor : KarveloAudioProcessor
    {
        // Lets setBusesLayout accept mono in to mono out, which the real processor refuses.
        bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }
    };

    struct ProcessorShell : ::testing::Test
    {
        std::unique_ptr<KarveloAudioProcessor> processor = std::make_unique<KarveloAudioProcessor>();

        void prepare (double rate = 44100.0, int block = 512)
        {
            // Sets the rate and block size on the base class, as a host does before it prepares
            // the processor.
            processor->setRateAndBufferSizeDetails (rate, block);
            processor->prepareToPlay (rate, block);
        }

        void setLayout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (in);
            layout.outputBuses.add (out);
            ASSERT_TRUE (processor->setBusesLayout (layout));
        }

        // Runs `input` (one value per sample, both channels) through enough blocks to come out
        // after the latency, and returns the output sample that belongs to input index 0.
        void runImpulseThrough (float value, float& outLeft, float& outRight)
        {
            const int latency = processor->getLatencySamples();
            // One block of latency + 1 samples holds the impulse at index 0 and its delayed copy
            // at index latency; at 44100 Hz that is 2049 samples, read at index 2048.
            juce::AudioBuffer<float> buffer (2, latency + 1);
            juce::MidiBuffer midi;
            buffer.clear();
            buffer.setSample (0, 0, value);
            buffer.setSample (1, 0, value);
            GuardedProcessing::processBlock (*processor, buffer, midi);
            outLeft = buffer.getSample (0, latency);
            outRight = buffer.getSample (1, latency);
        }
    };
} // namespace

TEST_F (ProcessorShell, ReportsLatencyOfOneFrameByRate)
{
    // Below 48000 Hz the latency is 2048, from 48000 Hz it is 4096, and from 96000 Hz it is 8192.
    // The 47999 row pins the edge just below 48 kHz.
    const struct { double rate; int latency; } cases[] = {
        { 22050.0, 2048 }, { 44100.0, 2048 }, { 47999.0, 2048 }, { 48000.0, 4096 },
        { 88200.0, 4096 }, { 96000.0, 8192 }, { 192000.0, 8192 },
    };

    for (const auto& c : cases)
    {
        // The same processor is prepared again at each rate, so the latency must follow the newest
        // rate.
        prepare (c.rate);
        EXPECT_EQ (processor->getLatencySamples(), c.latency) << c.rate;
    }
}

TEST_F (ProcessorShell, IdentityAndTextsThatHostsRead)
{
    EXPECT_EQ (processor->getName(), "Karvelo");
    EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor->acceptsMidi());
    EXPECT_FALSE (processor->producesMidi());
    EXPECT_FALSE (processor->isMidiEffect());
    EXPECT_TRUE (processor->hasEditor());
    EXPECT_FALSE (processor->supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor->getBypassParameter(), nullptr);
    EXPECT_EQ (processor->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor->getBus (false, 0)->getName(), "Output");
}

TEST_F (ProcessorShell, TheOneProgramIsNamedAndIgnoresChanges)
{
    EXPECT_EQ (processor->getNumPrograms(), 1);

    // Out-of-range indices are ignored like valid ones: the current program stays 0 and the name
    // stays Default.
    for (int index : { -1, 0, 1, 7 })
    {
        processor->setCurrentProgram (index);
        processor->changeProgramName (index, "renamed");
        EXPECT_EQ (processor->getCurrentProgram(), 0);
        EXPECT_EQ (processor->getProgramName (index), "Default");
    }
}

TEST_F (ProcessorShell, AcceptsStereoOrMonoInToStereoOutOnly)
{
    using Set = juce::AudioChannelSet;

    // Only stereo to stereo and mono to stereo pass; a disabled bus on either side, or any output
    // other than stereo, is refused.
    const struct { Set in, out; bool accepted; } cases[] = {
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), false },
        { Set::mono(), Set::mono(), false },
        { Set::create5point1(), Set::stereo(), false },
        { Set::stereo(), Set::create5point1(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::stereo(), Set::disabled(), false },
        { Set::quadraphonic(), Set::quadraphonic(), false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor->checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST_F (ProcessorShell, DelaysBothChannelsByTheLatencyAtDefaults)
{
    prepare (44100.0);
    const int latency = processor->getLatencySamples();
    // 3000 samples past the latency, so that the delayed part of the output can be compared with
    // known input.
    const int total = latency + 3000;

    juce::AudioBuffer<float> buffer (2, total);
    juce::MidiBuffer midi;
    juce::Random random (7);

    // The input is copied aside because the buffer is processed in place.
    std::vector<float> inLeft ((size_t) total), inRight ((size_t) total);

    for (int i = 0; i < total; ++i)
    {
        inLeft[(size_t) i] = random.nextFloat() - 0.5f;
        inRight[(size_t) i] = 0.5f * std::sin ((float) i * 0.01f);
        buffer.setSample (0, i, inLeft[(size_t) i]);
        buffer.setSample (1, i, inRight[(size_t) i]);
    }

    // Irregular block sizes, as hosts deliver them.
    int position = 0;

    // The first six sizes sum to 1597, so the 4096 block is cut to 5048 − 1597 = 3451 samples and
    // ends exactly at the total.
    for (int block : { 1, 17, 512, 64, 1000, 3, 4096 })
    {
        const int length = juce::jmin (block, total - position);
        // The view points into the buffer's channels at the current offset, so each block's output
        // lands back in place.
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, position, length);
        GuardedProcessing::processBlock (*processor, view, midi);
        position += length;

        if (position == total)
            break;
    }

    ASSERT_EQ (position, total);

    for (int i = 0; i < latency; ++i)
    {
        // Silence, up to the engine's ±1e-12 input offsets.
        ASSERT_NEAR (buffer.getSample (0, i), 0.0f, 1.0e-6f) << i;
        ASSERT_NEAR (buffer.getSample (1, i), 0.0f, 1.0e-6f) << i;
    }

    // After the latency, each output sample equals the input from `latency` samples earlier.
    for (int i = latency; i < total; ++i)
    {
        ASSERT_NEAR (buffer.getSample (0, i), inLeft[(size_t) (i - latency)], 1.0e-4f) << i;
        ASSERT_NEAR (buffer.getSample (1, i), inRight[(size_t) (i - latency)], 1.0e-4f) << i;
    }
}

// With one input channel, the leftover −0.9 in channel 1 must be ignored, and both outputs carry
// channel 0, delayed.
TEST_F (ProcessorShell, MonoInputFeedsBothSides)
{
    setLayout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo());
    prepare (44100.0);
    ASSERT_EQ (processor->getTotalNumInputChannels(), 1);

    const int latency = processor->getLatencySamples();
    juce::AudioBuffer<float> buffer (2, latency + 100);
    juce::MidiBuffer midi;
    buffer.clear();

    for (int i = 0; i < 100; ++i)
    {
        buffer.setSample (0, i, 0.25f + 0.001f * (float) i);
        buffer.setSample (1, i, -0.9f); // whatever the host left in the output channel
    }

    GuardedProcessing::processBlock (*processor, buffer, midi);

    for (int i = 0; i < 100; ++i)
    {
        ASSERT_NEAR (buffer.getSample (0, latency + i), 0.25f + 0.001f * (float) i, 1.0e-4f);
        ASSERT_NEAR (buffer.getSample (1, latency + i), 0.25f + 0.001f * (float) i, 1.0e-4f);
    }
}

TEST_F (ProcessorShell, OneOutputChannelIsLeftUntouched)
{
    // The subclass is swapped in before the layout is set, since the default processor refuses
    // mono out.
    processor = std::make_unique<AnyLayoutProcessor>();
    setLayout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono());
    prepare();

    // Values that any meter update would overwrite.
    processor->handOff.peakLeft = 0.5f;
    processor->handOff.clipLevel = 0.25f;
    processor->handOff.punchMeter = 0.125f;

    juce::AudioBuffer<float> buffer (1, 64);
    juce::MidiBuffer midi;

    for (int i = 0; i < 64; ++i)
        buffer.setSample (0, i, 3.0f);

    // Both paths must leave the 3.0 samples as they were, unclamped.
    GuardedProcessing::processBlock (*processor, buffer, midi);
    GuardedProcessing::processBlockBypassed (*processor, buffer, midi);

    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (buffer.getSample (0, i), 3.0f);

    EXPECT_EQ (processor->handOff.peakLeft.load(), 0.5f);
    EXPECT_EQ (processor->handOff.clipLevel.load(), 0.25f);
    EXPECT_EQ (processor->handOff.punchMeter.load(), 0.125f);
}

TEST_F (ProcessorShell, ClampsToFullScaleAndNotANumberToPlusOne)
{
    // Output is limited to ±1, and NaN comes out as +1. Each case also sets both peaks and the
    // clip level to full scale.
    const struct { float input, expected; } cases[] = {
        { 1.5f, 1.0f },
        { -3.0f, -1.0f },
        { std::numeric_limits<float>::quiet_NaN(), 1.0f },
    };

    for (const auto& c : cases)
    {
        // A fresh processor per case, so peaks left by an earlier case cannot satisfy the checks.
        processor = std::make_unique<KarveloAudioProcessor>();
        prepare();

        float left = 0.0f, right = 0.0f;
        runImpulseThrough (c.input, left, right);

        EXPECT_EQ (left, c.expected) << c.input;
        EXPECT_EQ (right, c.expected) << c.input;
        EXPECT_EQ (processor->handOff.peakLeft.load(), 1.0f);
        EXPECT_EQ (processor->handOff.peakRight.load(), 1.0f);
        EXPECT_EQ (processor->handOff.clipLevel.load(), 1.0f);
    }
}

TEST_F (ProcessorShell, ClipLevelStaysUpWhileNothingDecaysThePeaks)
{
    prepare();
    float left, right;
    runImpulseThrough (2.0f, left, right);
    ASSERT_EQ (processor->handOff.clipLevel.load(), 1.0f);

    juce::AudioBuffer<float> quiet (2, 256);
    juce::MidiBuffer midi;

    for (int block = 0; block < 20; ++block)
    {
        quiet.clear();
        // Resetting the clip level before each of the 20 quiet blocks shows that processing raises
        // it to 1 again every time while the peaks stay at full scale.
        processor->handOff.clipLevel = 0.3f; // as if a display had lowered it meanwhile
        GuardedProcessing::processBlock (*processor, quiet, midi);
        EXPECT_EQ (processor->handOff.clipLevel.load(), 1.0f);
    }

    // Once a reader has decayed the peak below full scale, quiet blocks leave it alone.
    processor->handOff.peakLeft = 0.93f;
    processor->handOff.peakRight = 0.93f;
    processor->handOff.clipLevel = 0.9f;
    quiet.clear();
    GuardedProcessing::processBlock (*processor, quiet, midi);
    EXPECT_EQ (processor->handOff.clipLevel.load(), 0.9f);
}

TEST_F (ProcessorShell, EmptyBlockStillRunsTheClipTestAndMeters)
{
    prepare();
    // A peak of 1 on one side alone is enough to set the clip level, even with no samples.
    processor->handOff.peakRight = 1.0f;
    processor->handOff.punchMeter = -1.0f; // below anything the engine reports
    processor->handOff.sizzleMeter = -1.0f;

    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    GuardedProcessing::processBlock (*processor, empty, midi);

    EXPECT_EQ (processor->handOff.clipLevel.load(), 1.0f);
    // The meters copy the engine's levels even from an empty block.
    EXPECT_EQ (processor->handOff.punchMeter.load(), processor->engine->punchLevel.load());
    EXPECT_EQ (processor->handOff.sizzleMeter.load(), processor->engine->sizzleLevel.load());
}

TEST_F (ProcessorShell, PrepareZeroesOnlyThePeaks)
{
    processor->handOff.peakLeft = 0.7f;
    processor->handOff.peakRight = 0.8f;
    processor->handOff.clipLevel = 0.5f;
    processor->handOff.punchMeter = 0.25f;
    processor->handOff.sizzleMeter = 0.125f;

    // Preparing zeroes only the two peaks; the clip level and both meters keep their values.
    prepare (48000.0);

    EXPECT_EQ (processor->handOff.peakLeft.load(), 0.0f);
    EXPECT_EQ (processor->handOff.peakRight.load(), 0.0f);
    EXPECT_EQ (processor->handOff.clipLevel.load(), 0.5f);
    EXPECT_EQ (processor->handOff.punchMeter.load(), 0.25f);
    EXPECT_EQ (processor->handOff.sizzleMeter.load(), 0.125f);
}

TEST_F (ProcessorShell, BypassDelaysExactlyWithoutClampOrHandOffs)
{
    prepare();
    const int latency = processor->getLatencySamples();

    processor->handOff.peakLeft = 0.25f;
    processor->handOff.peakRight = 0.5f;
    processor->handOff.clipLevel = 0.75f;
    processor->handOff.punchMeter = 0.125f;
    processor->handOff.sizzleMeter = 0.0625f;

    juce::AudioBuffer<float> buffer (2, latency + 8);
    juce::MidiBuffer midi;
    buffer.clear();

    for (int i = 0; i < 8; ++i)
    {
        buffer.setSample (0, i, 2.0f + (float) i);
        buffer.setSample (1, i, -4.0f - (float) i);
    }

    // The bypassed path delays exactly, with values beyond ±1 (2 to 9 and −4 to −11) kept whole,
    // and it touches no hand-off value.
    GuardedProcessing::processBlockBypassed (*processor, buffer, midi);

    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (buffer.getSample (0, latency + i), 2.0f + (float) i);
        EXPECT_EQ (buffer.getSample (1, latency + i), -4.0f - (float) i);
    }

    EXPECT_EQ (processor->handOff.peakLeft.load(), 0.25f);
    EXPECT_EQ (processor->handOff.peakRight.load(), 0.5f);
    EXPECT_EQ (processor->handOff.clipLevel.load(), 0.75f);
    EXPECT_EQ (processor->handOff.punchMeter.load(), 0.125f);
    EXPECT_EQ (processor->handOff.sizzleMeter.load(), 0.0625f);
}

TEST_F (ProcessorShell, MidiPassesUntouched)
{
    prepare();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 3);
    midi.addEvent (juce::MidiMessage::controllerEvent (2, 7, 90), 10);
    // A copy to compare against, since both paths receive the same buffer.
    const juce::MidiBuffer original (midi);

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    GuardedProcessing::processBlock (*processor, buffer, midi);
    GuardedProcessing::processBlockBypassed (*processor, buffer, midi);

    ASSERT_EQ (midi.getNumEvents(), original.getNumEvents());

    // The two buffers are walked in step; the equal sizes asserted above keep b in range.
    for (auto a = midi.begin(), b = original.begin(); a != midi.end(); ++a, ++b)
    {
        EXPECT_EQ ((*a).samplePosition, (*b).samplePosition);
        EXPECT_EQ ((*a).getMessage().getDescription(), (*b).getMessage().getDescription());
    }
}

TEST_F (ProcessorShell, ProcessingAllocatesNothing)
{
    prepare (96000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    juce::Random random (3);

    int allocations = 0;

    // Long enough to run many frames, with parameter changes between blocks as automation does.
    for (int block = 0; block < 200; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

        // Walks the 43 parameters in turn, so each is changed four or five times over 200 blocks.
        auto* parameter = processor->getParameters()[block % 43];
        // The counter is opened before the parameter change, so the change handlers and their
        // notification are counted along with both processing paths.
        ScopedAllocationCounter counter;
        parameter->setValueNotifyingHost (random.nextFloat());
        GuardedProcessing::processBlock (*processor, buffer, midi);
        GuardedProcessing::processBlockBypassed (*processor, buffer, midi);
        allocations += counter.allocations();
    }

    EXPECT_EQ (allocations, 0);
}

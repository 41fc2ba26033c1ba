/*
 * Exercises the built VST3 through the framework's own hosting, the way a host scans, creates,
 * prepares and plays it. The fixture checks that the scan succeeded, and each test makes fresh
 * instances through `createInstance`. The audio tests use `runNoiseAfterPrepare`, which prepares
 * an instance, waits until the host sees the expected latency, plays seeded noise through it in
 * 512-sample blocks, and counts output samples that differ from the input delayed by that latency.
 * Tests that prepare at several rates call `releaseResources` between rates, so that each
 * `prepareToPlay` starts from a released instance, as a host does on a rate change.
 */
#include "HostExpectations.h"
#include "Vst3Hosting.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace
{
    using Layout = juce::AudioProcessor::BusesLayout;

    // Exactly one input bus and one output bus, the shape passed to `checkBusesLayoutSupported`
    // and `setBusesLayout` below.
    Layout makeLayout (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output)
    {
        Layout layout;
        layout.inputBuses.add (input);
        layout.outputBuses.add (output);
        return layout;
    }

    // Noise through an instance that the host has just prepared at the rate, compared channel by
    // channel with the input delayed by the latency.
    struct DelayedNoiseRun
    {
        // Total samples fed per channel, set from the latency the host reported.
        size_t length = 0;
        // One mismatch record per output channel, left then right.
        std::array<HostExpectations::DelayMismatch, 2> channels {};
    };

    // `seed` drives the left noise and `seed + 1` the right, so the two channels differ and
    // swapped outputs would show as mismatches.
    DelayedNoiseRun runNoiseAfterPrepare (juce::AudioPluginInstance& instance, double sampleRate, int expectedLatency, uint32_t seed)
    {
        const auto latency = Vst3Hosting::prepareAndAwaitLatency (instance, sampleRate, 512, expectedLatency);
        // EXPECT rather than ASSERT, so the comparison still runs with whatever latency the host
        // ended up with.
        EXPECT_EQ (latency, expectedLatency);

        DelayedNoiseRun run;
        // Enough for several latencies of delayed signal, with a final partial block: for latency
        // 2048 that is 6921 samples, which is 13 blocks of 512 and a last one of 265.
        run.length = 3 * (size_t) latency + 777;
        const auto left = HostExpectations::noise (run.length, 0.5f, seed);
        const auto right = HostExpectations::noise (run.length, 0.5f, seed + 1);
        const auto out = Vst3Hosting::process (instance, { left, right }, 512);

        // Each output channel is compared with its own input channel shifted by the latency, so a
        // count of zero means pure delayed pass-through.
        for (size_t ch = 0; ch < 2; ++ch)
            run.channels[ch] = HostExpectations::findDelayMismatch (ch == 0 ? left : right, out[ch], (size_t) latency);

        return run;
    }
} // namespace

class Vst3HostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test needs the scanned bundle; the load error is printed and the test body is
        // skipped when it is missing.
        ASSERT_TRUE (Vst3Hosting::get().isLoaded()) << Vst3Hosting::get().loadError();
    }

    // The instance is created at 44100 Hz with 512-sample blocks unless other values are given. A
    // null result records a failure but is still returned, so callers ASSERT on it before they use
    // it.
    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate = 44100.0, int blockSize = 512)
    {
        juce::String error;
        auto instance = Vst3Hosting::get().createInstance (sampleRate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }
};

TEST_F (Vst3HostTest, ScanFindsOnePluginWithItsIdentity)
{
    const auto& types = Vst3Hosting::get().types();
    // ASSERT because the next line dereferences the first description.
    ASSERT_EQ (types.size(), 1);
    const auto& d = *types.getFirst();

    EXPECT_EQ (d.name, HostExpectations::name);
    EXPECT_EQ (d.manufacturerName, HostExpectations::manufacturer);
    EXPECT_EQ (d.version, HostExpectations::version);
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_EQ (d.category, "Fx|Analyzer|Spatial|Stereo");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
}

// A fresh instance's static properties as a host queries them: no tail, an editor, and single
// precision only.
TEST_F (Vst3HostTest, InstanceReportsNameMidiAndTail)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    EXPECT_EQ (instance->getName(), HostExpectations::name);
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (instance->hasEditor());
    EXPECT_FALSE (instance->supportsDoublePrecisionProcessing());
}

TEST_F (Vst3HostTest, TheOneProgramHasAName)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    const auto lists = Vst3Hosting::readProgramLists (*instance);
    // Exactly one list holding exactly one program, read from the component rather than from the
    // instance's program API.
    ASSERT_EQ (lists.size(), 1u);
    ASSERT_EQ (lists.front().programNames.size(), 1u);
    EXPECT_EQ (lists.front().programNames.front(), HostExpectations::programName);
}

TEST_F (Vst3HostTest, ExactlyTheParameterListThenBypass)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    const auto expected = HostExpectations::parameters();
    const auto& parameters = instance->getParameters();

    // Nothing but the parameter list and the framework's bypass: no hidden MIDI-controller parameters.
    ASSERT_EQ (parameters.size(), (int) expected.size() + 1);

    // Parameters are matched by position, in the listed order. Both the default and the current
    // value must sit at the listed normalised default within 1e-6, so a new instance starts at its
    // defaults.
    for (int i = 0; i < (int) expected.size(); ++i)
    {
        SCOPED_TRACE ("parameter " + std::to_string (i));
        auto* p = parameters[i];
        EXPECT_EQ (p->getName (1024), juce::String (expected[(size_t) i].name));
        EXPECT_NEAR (p->getDefaultValue(), expected[(size_t) i].defaultNormalised, 1.0e-6f);
        EXPECT_NEAR (p->getValue(), expected[(size_t) i].defaultNormalised, 1.0e-6f);
    }

    // The bypass comes after the listed parameters, at index `expected.size()`, and it must be the
    // instance's designated bypass and start off.
    auto* bypass = parameters.getLast();
    EXPECT_EQ (bypass->getName (1024), "Bypass");
    EXPECT_EQ (instance->getBypassParameter(), bypass);
    EXPECT_EQ (bypass->getValue(), 0.0f);
}

TEST_F (Vst3HostTest, LatencyFollowsTheSampleRate)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    // Up and down again, as when a session's rate changes.
    for (const auto* c : { &HostExpectations::latencyCases[0], &HostExpectations::latencyCases[1],
                           &HostExpectations::latencyCases[2], &HostExpectations::latencyCases[0] })
    {
        SCOPED_TRACE (c->sampleRate);
        // The latency compared is the one that reached the host after waiting, not the processor's
        // own value.
        EXPECT_EQ (Vst3Hosting::prepareAndAwaitLatency (*instance, c->sampleRate, 512, c->latency), c->latency);
        instance->releaseResources();
    }
}

TEST_F (Vst3HostTest, BusLayoutsStereoOrMonoInStereoOut)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    // Released first, so that the layouts are queried on an unprepared instance, as a host does
    // before it changes buses.
    instance->releaseResources();

    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    // Stereo or mono input into stereo output is accepted; mono output and 5.1 input are both
    // refused.
    EXPECT_TRUE (instance->checkBusesLayoutSupported (makeLayout (stereo, stereo)));
    EXPECT_TRUE (instance->checkBusesLayoutSupported (makeLayout (mono, stereo)));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (makeLayout (stereo, mono)));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (makeLayout (mono, mono)));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (makeLayout (juce::AudioChannelSet::create5point1(), stereo)));
}

TEST_F (Vst3HostTest, DefaultSettingsPassStereoThroughDelayed)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    for (const auto& c : HostExpectations::latencyCases)
    {
        SCOPED_TRACE (c.sampleRate);
        // The same instance is reused across the latency cases, with a release after each, so the
        // test covers re-preparing at new rates as well as the first prepare.
        const auto run = runNoiseAfterPrepare (*instance, c.sampleRate, c.latency, 11);

        for (size_t ch = 0; ch < 2; ++ch)
        {
            const auto& m = run.channels[ch];
            // A count of zero means every output sample equals the input delayed; otherwise the
            // first differing index and its two values are printed.
            EXPECT_EQ (m.count, 0u) << "channel " << ch << ", first at " << m.index << ": expected "
                                    << m.expected << ", got " << m.actual;
        }

        instance->releaseResources();
    }
}

TEST_F (Vst3HostTest, MonoInputFeedsBothOutputs)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    instance->releaseResources();
    // ASSERT, because everything below assumes the host sees a single input channel.
    ASSERT_TRUE (instance->setBusesLayout (makeLayout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())));
    const auto latency = (size_t) Vst3Hosting::prepareAndAwaitLatency (*instance, 44100.0, 512, 2048);
    ASSERT_EQ (latency, 2048u);
    ASSERT_EQ (instance->getTotalNumInputChannels(), 1);

    // For latency 2048 this is 6244 samples: 12 full blocks and a last one of 100.
    const size_t length = 3 * latency + 100;
    const auto input = HostExpectations::noise (length, 0.5f, 21);
    // The second buffer channel is not an input in this layout; whatever it holds must not leak.
    const auto unrelated = HostExpectations::noise (length, 0.5f, 22);
    // `process` always gives the buffer at least two channels, so the second one here holds noise
    // the plug-in must ignore.
    const auto out = Vst3Hosting::process (*instance, { input, unrelated }, 512);

    for (size_t ch = 0; ch < 2; ++ch)
    {
        // Both outputs are compared with the one mono input, so each must carry it delayed and
        // neither may carry the unrelated second channel.
        const auto m = HostExpectations::findDelayMismatch (input, out[ch], latency);
        EXPECT_EQ (m.count, 0u) << "channel " << ch << ", first at " << m.index;
    }
}

TEST_F (Vst3HostTest, ProcessorClassIsTheOneTheVst2BuildNames)
{
    // Keep an instance alive so that the module stays loaded while its factory is read.
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    const auto classID = Vst3Hosting::readAudioProcessorClassID (Vst3Hosting::get().bundle());
    ASSERT_TRUE (classID.has_value());
    // Compared with the class ID that `HostExpectations` gives for the VST3 processor.
    EXPECT_EQ (*classID, HostExpectations::vst3ProcessorClassID());
}

TEST_F (Vst3HostTest, ActiveSwitchKeepsItsStateEveryTimeTheHostPreparesAgain)
{
    // Settings made in one instance and handed to another in its stored state, as a session
    // load does: the width at its widest, the switch off or on.
    const auto stateWith = [this] (bool active)
    {
        // A separate source instance each time, so that the state loaded below comes only from
        // these two settings.
        auto source = createInstance();
        juce::MemoryBlock state;

        if (source == nullptr)
            return state;

        source->getParameters()[HostExpectations::activeIndex]->setValue (active ? 1.0f : 0.0f);
        source->getParameters()[HostExpectations::stereoWidthIndex]->setValue (1.0f);
        Vst3Hosting::process (*source, { std::vector<float> (512), std::vector<float> (512) }, 512); // delivers them
        source->getStateInformation (state);
        return state;
    };

    for (const bool active : { false, true })
    {
        const auto state = stateWith (active);
        // An empty block means the source instance could not be created.
        ASSERT_GT (state.getSize(), 0u);

        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);
        instance->releaseResources();
        // The state is loaded while the instance is released, before any of the prepares that
        // follow.
        instance->setStateInformation (state.getData(), (int) state.getSize());

        for (const auto& c : HostExpectations::activeAfterPrepareCases)
        {
            SCOPED_TRACE (std::string (active ? "on, " : "off, ") + c.name);
            // Each prepare case must keep the loaded switch; seed 31 gives the same noise for
            // every case and both settings.
            const auto run = runNoiseAfterPrepare (*instance, c.rate.sampleRate, c.rate.latency, 31);

            for (size_t ch = 0; ch < 2; ++ch)
            {
                const auto& m = run.channels[ch];

                // Switched on, more than half of the samples must differ from the delayed input;
                // switched off, the output must be exactly the delayed input after every prepare.
                if (active)
                    EXPECT_GT (m.count, run.length / 2) << "channel " << ch;
                else
                    EXPECT_EQ (m.count, 0u) << "channel " << ch << ", first at " << m.index << ": expected "
                                            << m.expected << ", got " << m.actual;
            }

            instance->releaseResources();
        }
    }
}

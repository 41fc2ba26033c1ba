/*
 * Checks the VST2 build as a host sees it. Each test gets a fresh instance from the fixture's
 * createPlugin, reads its effect record, and questions the dispatcher about names, programs,
 * parameters and the vendor-specific class ID. Audio runs through resume, processStereo and
 * suspend, and the output is compared with the input delayed by the reported initialDelay. State
 * transfer is checked by handing one instance's chunk to a second instance.
 */
#include "HostExpectations.h"
#include "Vst2TestFixture.h"

#include <array>
#include <cstring>

namespace
{
    // Packs four characters into one int with the first in the top byte, as VST2 selector codes
    // are written; 'FUID' gives 0x46554944. Each character goes through uint8_t first so one above
    // 127 cannot sign-extend over the higher bytes.
    constexpr int32_t fourCharCode (const char (&code)[5])
    {
        return ((int32_t) (uint8_t) code[0] << 24) | ((int32_t) (uint8_t) code[1] << 16)
             | ((int32_t) (uint8_t) code[2] << 8) | (int32_t) (uint8_t) code[3];
    }
} // namespace

class Vst2HostTest : public Vst2PluginTest
{
protected:
    void SetUp() override
    {
        Vst2PluginTest::SetUp();

        // A fatal failure in the fixture's own setup ends this setup too, so no instance is made
        // after it.
        if (HasFatalFailure())
            return;

        plugin = createPlugin();
        ASSERT_NE (plugin, nullptr);
    }

    std::unique_ptr<Vst2Plugin> plugin;
};

TEST_F (Vst2HostTest, EffectRecordIdentifiesThePlugin)
{
    auto& effect = plugin->effect();

    EXPECT_EQ (effect.uniqueID, HostExpectations::pluginCode);
    EXPECT_EQ (effect.version, HostExpectations::versionCode);
    EXPECT_EQ (effect.numParams, HostExpectations::numParameters);
    EXPECT_EQ (effect.numPrograms, 1);
    EXPECT_EQ (effect.numInputs, 2);
    EXPECT_EQ (effect.numOutputs, 2);
    // The host only ever calls processReplacing, so that flag and pointer must be set, and the
    // double-precision flag must stay clear so no host picks that path.
    EXPECT_NE (effect.flags & effFlagsCanReplacing, 0);
    EXPECT_NE (effect.flags & effFlagsHasEditor, 0);
    EXPECT_EQ (effect.flags & effFlagsIsSynth, 0);
    EXPECT_EQ (effect.flags & effFlagsCanDoubleReplacing, 0) << "the plug-in offers single precision only";
    EXPECT_NE (effect.processReplacing, nullptr);
}

TEST_F (Vst2HostTest, DispatcherAnswersNameMakerAndVersion)
{
    EXPECT_EQ (plugin->getString (effGetEffectName), HostExpectations::name);
    EXPECT_EQ (plugin->getString (effGetProductString), HostExpectations::name);
    EXPECT_EQ (plugin->getString (effGetVendorString), HostExpectations::manufacturer);
    EXPECT_EQ (plugin->dispatch (effGetVendorVersion), HostExpectations::versionCode);
    EXPECT_EQ (plugin->dispatch (effGetPlugCategory), kPlugCategEffect);
    EXPECT_EQ (plugin->dispatch (effGetVstVersion), kVstVersion);
}

TEST_F (Vst2HostTest, TheOneProgramHasAName)
{
    EXPECT_EQ (plugin->effect().numPrograms, 1);
    EXPECT_EQ (plugin->dispatch (effGetProgram), 0);
    EXPECT_EQ (plugin->getString (effGetProgramName), HostExpectations::programName);

    // The indexed form is how hosts fill a program menu; it answers 1 for a program that exists.
    std::array<char, 256> name {};
    EXPECT_EQ (plugin->dispatch (effGetProgramNameIndexed, 0, 0, name.data()), 1);
    EXPECT_STREQ (name.data(), HostExpectations::programName);
}

TEST_F (Vst2HostTest, ExactlyTheParameterListWithItsDefaults)
{
    const auto expected = HostExpectations::parameters();
    ASSERT_EQ ((int) expected.size(), plugin->effect().numParams);

    for (int i = 0; i < (int) expected.size(); ++i)
    {
        SCOPED_TRACE ("parameter " + std::to_string (i));
        EXPECT_EQ (plugin->getString (effGetParamName, i), expected[(size_t) i].name);
        EXPECT_NEAR (plugin->getParameter (i), expected[(size_t) i].defaultNormalised, 1.0e-6f);
    }

    // Past the end there is no parameter: the plug-in leaves the host's buffer alone.
    EXPECT_EQ (plugin->getString (effGetParamName, HostExpectations::numParameters), "");
}

TEST_F (Vst2HostTest, AnswersTheVst3ClassThatReplacesIt)
{
    const auto expected = HostExpectations::vst3ProcessorClassID();

    // Hosts ask in either letter case of the selector.
    for (const auto* selector : { "stCA", "stCa" })
    {
        SCOPED_TRACE (selector);
        // Copied into a terminated five-char array because fourCharCode takes a reference to such
        // an array, which a const char* from the list cannot bind to.
        const char code[5] = { selector[0], selector[1], selector[2], selector[3], 0 };
        std::array<uint8_t, 16> answer {};

        // The selector goes in index and the question in value; the plug-in writes the 16-byte
        // class ID through ptr and answers 1.
        EXPECT_EQ (plugin->dispatch (effVendorSpecific, fourCharCode (code), fourCharCode ("FUID"), answer.data()), 1);
        EXPECT_EQ (answer, expected);
    }

    // Another question is not answered with the class ID.
    std::array<uint8_t, 16> untouched {};
    plugin->dispatch (effVendorSpecific, fourCharCode ("stCA"), fourCharCode ("XXXX"), untouched.data());
    // The buffer starts zeroed, so any write at all shows as a difference.
    EXPECT_EQ (untouched, (std::array<uint8_t, 16> {}));
}

TEST_F (Vst2HostTest, LatencyFollowsTheSampleRateOnResume)
{
    // One instance resumed at each rate in turn, as a host does when the session rate changes.
    for (const auto& c : HostExpectations::latencyCases)
    {
        SCOPED_TRACE (c.sampleRate);
        // Only the rate changes between cases; initialDelay is read after resume, once the plug-in
        // knows the rate.
        plugin->resume (c.sampleRate, 512);
        EXPECT_EQ (plugin->effect().initialDelay, c.latency);
        plugin->suspend();
    }
}

TEST_F (Vst2HostTest, DefaultSettingsPassAudioThroughDelayed)
{
    for (const auto& c : HostExpectations::latencyCases)
    {
        SCOPED_TRACE (c.sampleRate);
        plugin->resume (c.sampleRate, 512);
        const auto latency = (size_t) plugin->effect().initialDelay;
        ASSERT_EQ ((int) latency, c.latency);

        // Three latencies plus 777 samples, so most of the output is delayed input and the length
        // is usually not a multiple of 512; with latency 100 it is 1077, which is two full blocks
        // and one of 53.
        const size_t length = 3 * latency + 777;
        // Different seeds keep the channels distinct, so swapped or mixed channels show as
        // mismatches.
        const auto left = HostExpectations::noise (length, 0.5f, 1);
        const auto right = HostExpectations::noise (length, 0.5f, 2);
        std::vector<float> outLeft, outRight;
        plugin->processStereo (left, right, outLeft, outRight, 512);

        const auto leftMismatch = HostExpectations::findDelayMismatch (left, outLeft, latency);
        const auto rightMismatch = HostExpectations::findDelayMismatch (right, outRight, latency);
        EXPECT_EQ (leftMismatch.count, 0u) << "first at " << leftMismatch.index << ": expected "
                                           << leftMismatch.expected << ", got " << leftMismatch.actual;
        EXPECT_EQ (rightMismatch.count, 0u) << "first at " << rightMismatch.index << ": expected "
                                            << rightMismatch.expected << ", got " << rightMismatch.actual;
        plugin->suspend();
    }
}

TEST_F (Vst2HostTest, HostParameterChangesReadBack)
{
    // A host setting a parameter reads back what it set; the plug-in does not echo the change
    // to the host as if the user had moved it.
    const int gainIndex = 7;
    plugin->setParameter (gainIndex, 0.25f);
    EXPECT_NEAR (plugin->getParameter (gainIndex), 0.25f, 1.0e-6f);
    EXPECT_EQ (plugin->automateCalls.load(), 0);
}

TEST_F (Vst2HostTest, ActiveSwitchKeepsItsStateEveryTimeTheHostResumesAgain)
{
    // Settings made in one instance and handed to another in its stored chunk, as a session
    // load does: the width at its widest, the switch off or on.
    for (const bool active : { false, true })
    {
        plugin->setParameter (HostExpectations::activeIndex, active ? 1.0f : 0.0f);
        plugin->setParameter (HostExpectations::stereoWidthIndex, 1.0f);
        // The chunk is taken after both settings, so it carries the pair.
        const auto chunk = plugin->getChunk();
        ASSERT_FALSE (chunk.empty());

        auto instance = createPlugin();
        ASSERT_NE (instance, nullptr);
        // The second instance gets the chunk before its first resume, the order of a session load.
        instance->setChunk (chunk.data(), chunk.size());

        for (const auto& c : HostExpectations::activeAfterPrepareCases)
        {
            SCOPED_TRACE (std::string (active ? "on, " : "off, ") + c.name);
            instance->resume (c.rate.sampleRate, 512);
            const auto latency = (size_t) instance->effect().initialDelay;

            const size_t length = 3 * latency + 777;
            const auto left = HostExpectations::noise (length, 0.5f, 41);
            const auto right = HostExpectations::noise (length, 0.5f, 42);
            std::vector<float> outLeft, outRight;
            instance->processStereo (left, right, outLeft, outRight, 512);

            for (const auto* channel : { &outLeft, &outRight })
            {
                const auto m = HostExpectations::findDelayMismatch (channel == &outLeft ? left : right, *channel, latency);

                // With the switch on and the width at its widest, more than half the samples must
                // differ from the delayed input; with it off, the output must be the delayed input
                // exactly.
                if (active)
                    EXPECT_GT (m.count, length / 2);
                else
                    EXPECT_EQ (m.count, 0u) << "first at " << m.index << ": expected " << m.expected << ", got " << m.actual;
            }

            instance->suspend();
        }
    }
}

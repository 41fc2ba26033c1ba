#pragma once

// What any host must see of the built plug-in, written out independently of the plug-in's
// own code so that a slip in the processor's parameter list shows up here.

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace HostExpectations
{
    inline constexpr const char* name = "Karvelo";
    inline constexpr const char* manufacturer = "Brenmoor";
    inline constexpr const char* version = "3.2";
    inline constexpr int versionCode = 0x00030200;
    inline constexpr int numParameters = 43;

    // The one program. Hosts list it by name, and a VST3 program list may not hold an empty one.
    inline constexpr const char* programName = "Default";

    // 'Kvlo' as the 32-bit code VST2 hosts identify the plug-in by.
    inline constexpr int32_t pluginCode = ('K' << 24) | ('v' << 16) | ('l' << 8) | 'o';

    struct Parameter
    {
        std::string name;
        float defaultNormalised;
    };

    // The host-visible list in order, each default as the normalised value a host reads.
    inline std::vector<Parameter> parameters()
    {
        std::vector<Parameter> list {
            { "Active", 1.0f },
            { "Information", 0.0f },
            { "StereoWidth", 0.5f },
            { "Algorithm", 0.0f },
            { "Punch", 0.5f },
            { "Sizzle", 0.0f },
            { "Shape", 0.0f },
            { "Gain", 0.5f },
            { "EQualiser Gain", 5.0f / 11.0f },
            { "Imaging", 0.0f },
        };

        for (int i = 0; i < 16; ++i)
        {
            list.push_back ({ "eqX" + std::to_string (i), i == 0 ? 0.0f : 1.0f });
            list.push_back ({ "eqY" + std::to_string (i), i < 2 ? 0.5f : 1.0f });
        }

        list.push_back ({ "numEQ", 2.0f / 16.0f });
        return list;
    }

    // Where a host finds the on/off switch and the width in that list.
    inline constexpr int activeIndex = 0;
    inline constexpr int stereoWidthIndex = 2;

    // The VST3 processor class ID. When a VST3 build may stand in for the VST2 build, the
    // framework derives it from the VST2 identity: "VST" and 'T' (the component, as opposed
    // to 'E' for the controller), the plug-in code big-endian, then the first nine characters
    // of the name in lower case, zero-padded. Outside Windows the bytes are kept in this order.
    inline std::array<uint8_t, 16> vst3ProcessorClassID()
    {
        std::array<uint8_t, 16> id {};
        const char prefix[] = { 'V', 'S', 'T', 'T' };
        const std::string lowerName = "karvelo";

        for (size_t i = 0; i < 3; ++i)
            id[i] = (uint8_t) prefix[i];

        id[3] = (uint8_t) ((pluginCode >> 24) & 0xff);
        id[4] = (uint8_t) ((pluginCode >> 16) & 0xff);
        id[5] = (uint8_t) ((pluginCode >> 8) & 0xff);
        id[6] = (uint8_t) (pluginCode & 0xff);

        for (size_t i = 0; i < 9; ++i)
            id[7 + i] = i < lowerName.size() ? (uint8_t) lowerName[i] : 0;

        return id;
    }

    struct LatencyCase
    {
        double sampleRate;
        int latency;
    };

    inline constexpr LatencyCase latencyCases[] = {
        { 44100.0, 2048 },
        { 48000.0, 4096 },
        { 96000.0, 8192 },
    };

    // The output equals the input delayed by the latency; before the delayed signal arrives
    // the output is silence. Holds for the default settings, where every path of the engine
    // is a pure delay.
    inline constexpr float delayedIdentityTolerance = 1.0e-4f;

    inline std::vector<float> noise (size_t length, float amplitude, uint32_t seed)
    {
        std::mt19937 generator (seed);
        std::uniform_real_distribution<float> distribution (-amplitude, amplitude);
        std::vector<float> samples (length);

        for (auto& s : samples)
            s = distribution (generator);

        return samples;
    }

    // How a host hears the Active switch after it prepares the plug-in: with the switch off,
    // the input delayed by the latency from the first sample on; with it on and the width at
    // its widest, a signal that plainly differs from that for most of the run.
    struct ActiveAfterPrepareCase
    {
        const char* name;
        LatencyCase rate;
    };

    // A host's first activation, a reactivation (its own bypass or deactivate toggle), and a
    // change of rate, one after another on one instance.
    inline constexpr ActiveAfterPrepareCase activeAfterPrepareCases[] = {
        { "first prepare", latencyCases[0] },
        { "prepared again", latencyCases[0] },
        { "prepared at a new rate", latencyCases[1] },
    };

    struct DelayMismatch
    {
        size_t index = 0;
        float expected = 0.0f;
        float actual = 0.0f;
        size_t count = 0;
    };

    // Returns the first sample that breaks the delayed identity and how many do, looking at
    // output samples from `firstIndex` on (the earlier ones may still be settling).
    inline DelayMismatch findDelayMismatch (const std::vector<float>& input,
                                            const std::vector<float>& output,
                                            size_t latency,
                                            size_t firstIndex = 0)
    {
        DelayMismatch mismatch;

        for (size_t i = firstIndex; i < output.size(); ++i)
        {
            const float expected = i < latency ? 0.0f : input[i - latency];

            if (! (std::abs (output[i] - expected) <= delayedIdentityTolerance))
            {
                if (mismatch.count == 0)
                    mismatch = { i, expected, output[i], 0 };

                ++mismatch.count;
            }
        }

        return mismatch;
    }
} // namespace HostExpectations

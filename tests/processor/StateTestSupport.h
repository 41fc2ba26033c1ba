#pragma once

#include "processor/KarveloAudioProcessor.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace juce
{
    // The framework's own message pump (Linux), used to deliver what another thread posted.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace StateTestSupport
{
    inline void dispatchPendingMessages()
    {
        for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
        {
        }
    }

    inline std::vector<float> normalisedValues (KarveloAudioProcessor& processor)
    {
        std::vector<float> values;

        for (auto* parameter : processor.getParameters())
            values.push_back (parameter->getValue());

        return values;
    }

    inline juce::MemoryBlock stateBlock (KarveloAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    // Text in the framework's binary wrapper, as a host hands it back: magic, length, UTF-8
    // text, zero byte. Written out by hand so that tests can wrap text the writer never makes.
    inline juce::MemoryBlock wrap (const juce::String& text)
    {
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int) text.getNumBytesAsUTF8());
        out << text;
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    inline void setState (KarveloAudioProcessor& processor, const juce::MemoryBlock& block)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    // The engine must never be handed a working value that is not a number.
    inline bool engineValuesAreFinite (KarveloAudioProcessor& processor)
    {
        const auto& engine = *processor.engine;
        const float values[] = { engine.outputGain.load(), engine.stereoWidth.load(), engine.punchAmount.load(),
                                 engine.sizzleAmount.load(), engine.shapeTarget.load(), engine.eqGain.load(),
                                 processor.handOff.widthValue.load(), processor.handOff.shapeValue.load() };

        for (auto v : values)
            if (! std::isfinite (v))
                return false;

        return true;
    }

    // A block in the earlier versions' layout: 2724 bytes of little-endian floats, plus `header` leading
    // bytes that the reader skips.
    struct LegacyLayout
    {
        std::vector<char> bytes = std::vector<char> (2724, 0);

        void put (int offset, float value)
        {
            juce::uint32 bits;
            std::memcpy (&bits, &value, sizeof (bits));

            for (int i = 0; i < 4; ++i)
                bytes[(size_t) (offset + i)] = (char) ((bits >> (8 * i)) & 0xff);
        }

        std::vector<char> withHeader (juce::uint32 header) const
        {
            std::vector<char> block (4);
            std::memcpy (block.data(), &header, 4);
            block.insert (block.end(), bytes.begin(), bytes.end());
            return block;
        }
    };
} // namespace StateTestSupport

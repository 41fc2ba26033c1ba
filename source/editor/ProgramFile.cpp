#include "ProgramFile.h"

#include "../processor/KarveloAudioProcessor.h"
#include "../processor/StateDocument.h"

#include <optional>

namespace
{
    // A program is about two kilobytes of text. Anything far larger is not one of ours, and the
    // user may have picked a huge file, or a device that never ends, by mistake: reading stops
    // here instead of filling the host's memory.
    constexpr juce::int64 maxProgramBytes = 1 << 20;

    std::unique_ptr<juce::XmlElement> stateElementOf (KarveloAudioProcessor& processor)
    {
        // The processor gives the element its own tag.
        auto element = std::make_unique<juce::XmlElement> ("save");
        processor.writeStateXml (*element);
        return element;
    }

    // The file's text, or nothing when it cannot be read or is too long to be a program.
    std::optional<juce::String> programTextOf (const juce::File& file)
    {
        if (! file.existsAsFile())
            return {};

        juce::FileInputStream in (file);

        if (! in.openedOk())
            return {};

        juce::MemoryBlock bytes;
        in.readIntoMemoryBlock (bytes, (ssize_t) (maxProgramBytes + 1));

        if ((juce::int64) bytes.getSize() > maxProgramBytes || in.getStatus().failed())
            return {};

        // UTF-8 as we write it; a byte-order mark or UTF-16 from an editor is understood too.
        return juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());
    }
} // namespace

namespace ProgramFile
{
    juce::String textFor (KarveloAudioProcessor& processor)
    {
        return stateElementOf (processor)->toString (juce::XmlElement::TextFormat());
    }

    bool save (KarveloAudioProcessor& processor, const juce::File& file)
    {
        // The framework writes a temporary file beside the target and renames it over the
        // target only once it has been written and flushed in full.
        return stateElementOf (processor)->writeTo (file, juce::XmlElement::TextFormat());
    }

    bool load (KarveloAudioProcessor& processor, const juce::File& file)
    {
        const auto text = programTextOf (file);

        if (! text.has_value())
            return false;

        // The same guarded parser as the host's state: a program file is just as untrusted.
        const auto element = StateDocument::parse (*text);

        if (element == nullptr)
            return false;

        processor.readStateXml (*element);
        return true;
    }

    juce::String saveFailureMessage (const juce::File& file)
    {
        return "Could not save the program to " + file.getFullPathName() + ".";
    }
} // namespace ProgramFile

#pragma once

#include <juce_core/juce_core.h>

class KarveloAudioProcessor;

// Program files ("*.pgm"): the processor's state element as XML text, with the XML declaration,
// CR LF line ends and attributes wrapped after 60 characters of a line (the framework's default
// text format). The processor fills and reads the element; this writes and parses the text.
namespace ProgramFile
{
    // The text a save writes for the processor's current settings.
    juce::String textFor (KarveloAudioProcessor& processor);

    // Writes the processor's settings to the file. The text goes into a temporary file beside
    // the target, which then replaces it, so a save that fails leaves an existing file as it
    // was. Returns false when the file could not be written.
    bool save (KarveloAudioProcessor& processor, const juce::File& file);

    // Reads a program into the processor. A file that cannot be read, is far too long for a
    // program or does not parse safely is ignored and changes nothing (false); an element with
    // another tag reaches the processor, which refuses it itself.
    bool load (KarveloAudioProcessor& processor, const juce::File& file);

    // What the user is told when a save fails.
    juce::String saveFailureMessage (const juce::File& file);
} // namespace ProgramFile

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Reading the "KARVELO_3.0.0" element from what hosts and program files hand us. Everything
// here treats its input as untrusted: a block can be truncated, lie about its length or carry
// any text at all.
class StateDocument
{
public:
    static constexpr const char* tag = "KARVELO_3.0.0";

    // The tag decides, whatever the letter case; another version number is another tag.
    static bool hasStateTag (const juce::XmlElement& element);

    // The root element inside the framework's XML block wrapper ("VC2!", text length, UTF-8
    // text, a zero byte), or null when the block holds no readable document.
    static std::unique_ptr<juce::XmlElement> fromBlock (const void* data, int sizeInBytes);

    // The root element of a state or program text, or null when the text does not parse or is
    // not one that can be parsed safely (see the .cpp).
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

    // The text without characters beyond the Unicode range (which the parser can produce from a
    // character reference), so that it can be written out as UTF-8 and read back.
    static juce::String withinUnicode (const juce::String& text);

    // The integer that the text begins with (after white space, with an optional '-'), 0 when
    // it begins with none; numbers beyond the int range saturate instead of wrapping.
    static int leadingInt (const juce::String& text);

    // The number in an attribute, or NaN when it is absent or its exponent has more than six
    // digits (leading zeros aside). Such a number is 0 or infinite, and the framework's reader
    // would overflow an int adding up its digits.
    static double numberAttribute (const juce::XmlElement& element, const juce::String& name);

    // Sets a parameter from a stored normalised value, telling the host and the parameter's
    // listeners. A value that is not finite stands for nothing stored: the parameter is set to
    // the value it already has. Finite values are limited to 0..1 before they are narrowed to
    // single precision, so 1e300 cannot turn into infinity on the way.
    static void restoreValue (juce::AudioProcessorParameter& parameter, double storedValue);
};

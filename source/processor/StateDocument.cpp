#include "StateDocument.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    constexpr juce::uint32 wrapperMagic = 0x21324356; // "VC2!"

    // Our documents hold two pieces of markup: the XML declaration and the element itself.
    // This leaves room for comments and the like in a hand-edited program file.
    constexpr std::ptrdiff_t maxMarkupCount = 64;

    constexpr const char* processingInstruction = "<?";

    // The first '<' that opens the root element: past the declaration, processing instructions
    // and comments that may come before it.
    const char* rootElementStart (const char* text, const char* end)
    {
        auto* markup = std::find (text, end, '<');

        while (markup != end && markup + 1 != end && (markup[1] == '?' || markup[1] == '!'))
            markup = std::find (markup + 1, end, '<');

        return markup;
    }
} // namespace

bool StateDocument::hasStateTag (const juce::XmlElement& element)
{
    return element.getTagName().equalsIgnoreCase (tag);
}

std::unique_ptr<juce::XmlElement> StateDocument::fromBlock (const void* data, int sizeInBytes)
{
    // The framework's own framing, read the same way: the text is cut at the end of the block
    // whatever the length field claims.
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != wrapperMagic)
        return {};

    const auto textLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (textLength <= 0)
        return {};

    const auto* text = static_cast<const char*> (data) + 8;
    return parse (juce::String::fromUTF8 (text, std::min (sizeInBytes - 8, textLength)));
}

std::unique_ptr<juce::XmlElement> StateDocument::parse (const juce::String& text)
{
    // The framework's parser descends one call deeper for every nested element, and expands
    // entities from a document type definition without any limit, recursing for ever on one
    // that names itself. A few kilobytes of crafted text could so overflow the stack of the
    // host thread that restores a project. Our element has no children and our texts declare
    // no DTD, so texts with a DTD or with more markup than a handful of comments are refused
    // before parsing. Every level of nesting needs a '<' of its own, so their count bounds the
    // parser's depth.
    const auto* utf8 = text.toRawUTF8();
    const auto numBytes = std::strlen (utf8);
    const auto* end = utf8 + numBytes;

    // Bytes that are not UTF-8 make the framework's string and parser code step backwards
    // past the start of a character, and out of the text; they are no text of ours.
    if (numBytes > (size_t) std::numeric_limits<int>::max()
        || ! juce::CharPointer_UTF8::isValidString (utf8, (int) numBytes))
        return {};

    if (std::count (utf8, end, '<') > maxMarkupCount || text.contains ("<!DOCTYPE"))
        return {};

    // Inside an element the parser goes round for ever on a processing instruction followed by
    // text: it skips the instruction as white space, steps back over it to read the text, and
    // meets it again. Ours have one, the XML declaration, before the element begins.
    if (std::search (rootElementStart (utf8, end), end, processingInstruction, processingInstruction + 2) != end)
        return {};

    // The parser accepts a text that stops between two attributes of the root element as if
    // the element ended there, so a state cut short would load half of its settings. A complete
    // document ends with the '>' that closes its root (or a comment after it).
    if (! text.trimEnd().endsWithChar ('>'))
        return {};

    return juce::parseXML (text);
}

juce::String StateDocument::withinUnicode (const juce::String& text)
{
    // Character references such as "&#xFFFFFFFF;" decode to numbers beyond Unicode, which would
    // be written back as bytes that no reader, ours included, accepts as UTF-8.
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8());

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = (juce::uint32) p.getAndAdvance();

        if (c <= 0x10ffff)
            result += (juce::juce_wchar) c;
    }

    return result;
}

int StateDocument::leadingInt (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';

    if (negative)
        ++p;

    constexpr juce::int64 limit = (juce::int64) std::numeric_limits<int>::max() + 1;
    juce::int64 magnitude = 0;

    while (p.isDigit())
    {
        magnitude = std::min (limit, magnitude * 10 + (juce::int64) (p.getAndAdvance() - '0'));
    }

    const auto value = negative ? -magnitude : std::min (magnitude, limit - 1);
    return (int) value;
}

double StateDocument::numberAttribute (const juce::XmlElement& element, const juce::String& name)
{
    constexpr auto nothingStored = std::numeric_limits<double>::quiet_NaN();

    if (! element.hasAttribute (name))
        return nothingStored;

    const auto text = element.getStringAttribute (name);

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c != 'e' && c != 'E')
            continue;

        if (*p == '+' || *p == '-')
            ++p;

        while (*p == '0')
            ++p;

        constexpr int longestExponent = 6;
        int digits = 0;

        while (p.isDigit())
        {
            ++p;

            if (++digits > longestExponent)
                return nothingStored;
        }
    }

    return text.getDoubleValue();
}

void StateDocument::restoreValue (juce::AudioProcessorParameter& parameter, double storedValue)
{
    const auto normalised = std::isfinite (storedValue) ? (float) juce::jlimit (0.0, 1.0, storedValue)
                                                        : parameter.getValue();
    parameter.setValueNotifyingHost (normalised);
}

/*
 * Feeds setStateInformation thousands of blocks made by BlockMaker and checks what each load
 * leaves behind. The blocks are either a few well-formed seeds with one to three mutations each,
 * or, about one time in ten, bytes that are random throughout. The seeds are a fresh processor's
 * state, a randomised one, the earlier versions' raw layout with and without four bytes in front,
 * and a hand-written element. One processor takes every block in turn, so each load starts from
 * whatever the one before it left. The test clears stateLoaded before each call and reads it
 * afterwards to tell an accepted block from a refused one.
 */
#include "StateTestSupport.h"
#include "processor/StateDocument.h"

#include <gtest/gtest.h>

#include <functional>

using namespace StateTestSupport;

// Thousands of damaged and made-up state blocks, each handed to setStateInformation. None may
// crash, leave a parameter outside 0..1 or a working value that is not a number, and a block that
// is refused (no element read, not the earlier versions' layout) must leave every setting as it
// was.
namespace
{
    // Byte count of a block in the earlier versions' layout. Mutation 10 pads or cuts blocks to
    // this size or to four bytes more, and these two sizes are exempt from the
    // unchanged-when-refused check in the test.
    constexpr int legacySize = 2724;

    juce::String textOf (const juce::MemoryBlock& block)
    {
        // The text lies after an eight-byte header (four-byte tag, four-byte length) and before
        // the final zero byte, so a block of 9 bytes or fewer has no text at all.
        if (block.getSize() <= 9)
            return {};

        const auto* bytes = static_cast<const char*> (block.getData()) + 8;
        const auto numBytes = (int) block.getSize() - 9;

        // Valid UTF-8 is decoded as it is. Otherwise the loop below makes each byte into the
        // character of the same value, up to the first zero byte or the end.
        if (juce::CharPointer_UTF8::isValidString (bytes, numBytes))
            return juce::String::fromUTF8 (bytes, numBytes);

        // Bytes that are not UTF-8 are taken one character each, so that the string
        // functions used to mutate the text below are safe on it.
        juce::MemoryOutputStream text;

        // The cast through uint8 keeps bytes above 0x7f positive, so the byte 0xE9 becomes U+00E9
        // and not a negative character value.
        for (int i = 0; i < numBytes && bytes[i] != 0; ++i)
            text.appendUTF8Char ((juce::juce_wchar) (juce::uint8) bytes[i]);

        return text.toUTF8();
    }

    // Makes the fuzz inputs from one seeded juce::Random, so the same seed always gives the same
    // sequence of blocks. The constructor builds the seed blocks once, and next() draws from them.
    class BlockMaker
    {
    public:
        explicit BlockMaker (juce::int64 seed) : random (seed)
        {
            // A default state, then one with every parameter randomised and a height that is not
            // the default, give two current-format seeds.
            KarveloAudioProcessor source;
            seeds.push_back (stateBlock (source));

            for (auto* p : source.getParameters())
                p->setValueNotifyingHost (random.nextFloat());

            source.uiHeight = 777;
            seeds.push_back (stateBlock (source));

            LegacyLayout layout;

            // The first 160 bytes of the layout, 40 floats at four-byte steps, get random values.
            // The second copy carries a header in front of them.
            for (int offset = 0; offset < 160; offset += 4)
                layout.put (offset, random.nextFloat());

            seeds.emplace_back (layout.bytes.data(), layout.bytes.size());
            const auto withHeader = layout.withHeader (random.nextInt());
            seeds.emplace_back (withHeader.data(), withHeader.size());

            // A hand-written document with a lowercase tag and an XML comment. The reader compares
            // the tag without case, so this seed is still one of ours.
            seeds.push_back (wrap ("<?xml version=\"1.0\"?>\n<!-- by hand -->\n<karvelo_3.0.0 uiHeight=\"640\" parGain=\"0.2\" numEQ=\"0.25\">\n</karvelo_3.0.0>\n"));
        }

        juce::MemoryBlock next()
        {
            // A choice of 0 out of ten gives random bytes. Otherwise a seed is copied by value, so
            // mutating it never changes the stored seeds.
            const auto choice = random.nextInt (10);

            if (choice == 0)
                return randomBytes();

            auto block = seeds[(size_t) random.nextInt ((int) seeds.size())];

            // n starts at 1 to 3, and the pre-decrement runs the body exactly n times.
            for (int n = 1 + random.nextInt (3); --n >= 0;)
                mutate (block);

            return block;
        }

    private:
        juce::MemoryBlock randomBytes()
        {
            // Half the time the block is shorter than 64 bytes; otherwise it is up to 7999 bytes
            // long.
            const auto size = random.nextBool() ? random.nextInt (64) : random.nextInt (8000);
            juce::MemoryBlock block ((size_t) size);

            for (size_t i = 0; i < block.getSize(); ++i)
                block[i] = (char) random.nextInt (256);

            // Half of the blocks of at least 8 bytes get the wrapper's tag and a length within two
            // of the true text length, size − 9. A block of 100 bytes, for example, claims 89 to
            // 93, so it gets past the header and reaches the text reader.
            if (size >= 8 && random.nextBool())
            {
                std::memcpy (block.getData(), "VC2!", 4);
                const auto length = (juce::uint32) (size - 9 + random.nextInt (5) - 2);
                std::memcpy (static_cast<char*> (block.getData()) + 4, &length, 4);
            }

            return block;
        }

        juce::String randomText (int length)
        {
            juce::String text;

            // Each character is, at even odds, printable ASCII (32..126) or any code point from 1
            // to 0x2fff. All of these lie below the surrogate range, and none is a zero.
            for (int i = 0; i < length; ++i)
                text << juce::String::charToString ((juce::juce_wchar) (random.nextBool() ? 32 + random.nextInt (95) : 1 + random.nextInt (0x2fff)));

            return text;
        }

        void replaceText (juce::MemoryBlock& block, const std::function<juce::String (juce::String)>& change)
        {
            // The block is rebuilt from its decoded text after change, so mutations 4 to 9 work on
            // the text and not on the raw bytes.
            block = wrap (change (textOf (block)));
        }

        void mutate (juce::MemoryBlock& block)
        {
            const auto size = (int) block.getSize();

            switch (random.nextInt (12))
            {
                case 0: // truncated
                    // The new size is anywhere from 0 to the full size; 0 leaves an empty block.
                    block.setSize ((size_t) random.nextInt (size + 1));
                    break;

                case 1: // a length field that lies
                    if (size >= 8)
                    {
                        // The lengths cover zero, one, both sides of the 32-bit sign bit, all
                        // ones, size − 8 (one more than the text without its zero byte), a length
                        // well past the end, and a random value.
                        const juce::uint32 lies[] = { 0u, 1u, 0x7fffffffu, 0x80000000u, 0xffffffffu,
                                                      (juce::uint32) (size - 8), (juce::uint32) (size + 100),
                                                      (juce::uint32) random.nextInt() };
                        const auto lie = lies[random.nextInt (juce::numElementsInArray (lies))];
                        std::memcpy (static_cast<char*> (block.getData()) + 4, &lie, 4);
                    }
                    break;

                case 2: // bytes overwritten, mostly with ones that break UTF-8
                    // Bytes 0x80..0xff are continuation or lead bytes, out of place where they
                    // land. On an empty block the size > 0 test ends the loop at once.
                    for (int n = 1 + random.nextInt (8); size > 0 && --n >= 0;)
                        block[(size_t) random.nextInt (size)] = (char) (0x80 + random.nextInt (128));
                    break;

                case 3: // a zero byte in the text
                    if (size > 9)
                        block[(size_t) (8 + random.nextInt (size - 9))] = 0;
                    break;

                case 4: // not XML at all
                    replaceText (block, [this] (juce::String) { return randomText (1 + random.nextInt (300)); });
                    break;

                case 5: // text spliced into the document
                    replaceText (block, [this] (juce::String text)
                    {
                        // at runs from 0 to the text length, so a piece can go before the first
                        // character or after the last one.
                        const auto at = random.nextInt (text.length() + 1);
                        const juce::String pieces[] = { "<", ">", "\"", "/>", "&", "&#x110000;", "&#0;", "<!--", "]]>", "<?",
                                                        juce::String::fromUTF8 ("\xc3"), randomText (5) };
                        return text.substring (0, at) + pieces[random.nextInt (juce::numElementsInArray (pieces))] + text.substring (at);
                    });
                    break;

                case 6: // deep
                    replaceText (block, [this] (juce::String text)
                    {
                        // Half the time the nesting is under 70 levels; otherwise it goes up to
                        // 99,999 levels. Only 0 to depth of the elements are closed, so the deep
                        // nesting that the state tests expect to be refused turns up often.
                        const auto depth = random.nextBool() ? random.nextInt (70) : random.nextInt (100000);
                        const auto body = juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", random.nextInt (depth + 1));
                        // Everything after the last "/>" gives way to ">", so a self-closed root
                        // like the written state's becomes an open element holding the body. A
                        // text without "/>" is kept whole.
                        return text.upToLastOccurrenceOf ("/>", false, false) + ">" + body + "</KARVELO_3.0.0>";
                    });
                    break;

                case 7: // huge: long values or many attributes
                    replaceText (block, [this] (juce::String text)
                    {
                        juce::MemoryOutputStream extra;

                        // Either one name of up to 199,999 characters or up to 19,999 extra
                        // attributes. They are inserted only where the uppercase tag appears, so
                        // texts without it come back unchanged.
                        if (random.nextBool())
                            extra << " currentName=\"" << juce::String::repeatedString ("n", random.nextInt (200000)) << "\"";
                        else
                            for (int i = random.nextInt (20000); --i >= 0;)
                                extra << " x" << i << "=\"" << i << "\"";

                        return text.replace ("<KARVELO_3.0.0", "<KARVELO_3.0.0" + extra.toString());
                    });
                    break;

                case 8: // values that are no numbers, or far out of range
                    replaceText (block, [this] (juce::String text)
                    {
                        const char* values[] = { "nan", "-nan", "inf", "-inf", "1e30", "-1e30", "1e400", "", "x", "0x10", "-0", "1e-320" };
                        const char* names[] = { "parGain", "parActive", "eqY3", "numEQ", "parAlgo", "uiHeight", "currentProgram", "parEQGain" };
                        const juce::String name = names[random.nextInt (juce::numElementsInArray (names))];
                        // Only the first occurrence of the attribute is changed, and a name that
                        // is absent leaves the text as it was. valueEnd is the next quote, so the
                        // text from that quote on is kept.
                        const auto start = text.indexOf (name + "=\"");

                        if (start < 0)
                            return text;

                        const auto valueStart = start + name.length() + 2;
                        const auto valueEnd = text.indexOfChar (valueStart, '"');
                        return text.substring (0, valueStart) + values[random.nextInt (juce::numElementsInArray (values))] + text.substring (valueEnd);
                    });
                    break;

                case 9: // another tag, or ours in another case
                    replaceText (block, [this] (juce::String text)
                    {
                        const char* tags[] = { "karvelo_3.0.0", "KARVELO_3.0.1", "KARVELO_2.0.0", "Karvelo_0", "K" };
                        // Every uppercase tag, opening and closing, becomes the same one of these.
                        // In the tag test the reader takes only the lowercase form as its own and
                        // refuses the 3.0.1, 2.0.0 and Karvelo_0 forms.
                        return text.replace ("KARVELO_3.0.0", tags[random.nextInt (juce::numElementsInArray (tags))]);
                    });
                    break;

                case 10: // padded or cut to the sizes of the earlier versions' layout
                    // The second argument zero-fills the bytes that are added, so a short block
                    // grows with zeros to 2724 or 2728 bytes and a long one is cut.
                    block.setSize ((size_t) (legacySize + (random.nextBool() ? 4 : 0)), true);
                    break;

                default: // a duplicated stretch
                    if (size > 0)
                    {
                        const auto from = random.nextInt (size);
                        const auto length = random.nextInt (size - from + 1);
                        // The stretch is copied out first because insert may reallocate the block,
                        // which would leave a pointer into its own storage dangling. The block
                        // grows by up to its own size.
                        juce::MemoryBlock copy (block.begin() + from, (size_t) length);
                        block.insert (copy.getData(), copy.getSize(), (size_t) random.nextInt (size + 1));
                    }
                    break;
            }
        }

        // One generator drives the seeds, the choice among them and every mutation.
        juce::Random random;
        std::vector<juce::MemoryBlock> seeds;
    };
} // namespace

TEST (StateFuzz, DamagedBlocksNeverCrashAndRefusedOnesChangeNothing)
{
    // Fixed seeds make the block number in any failure message reproducible.
    BlockMaker maker (20240513);
    KarveloAudioProcessor processor;
    juce::Random values (7);
    int refused = 0, accepted = 0;

    for (int i = 0; i < 4000; ++i)
    {
        // A fresh spread of values now and then, so that "unchanged" is not "at the defaults".
        if (i % 50 == 0)
            for (auto* p : processor.getParameters())
                p->setValueNotifyingHost (values.nextFloat());

        const auto block = maker.next();
        const auto before = normalisedValues (processor);
        const auto heightBefore = processor.uiHeight.load();
        // Cleared before each call, so afterwards it tells whether this block was taken, not one
        // before it.
        processor.stateLoaded = false;

        processor.setStateInformation (block.getData(), (int) block.getSize());

        const auto after = normalisedValues (processor);

        for (auto v : after)
            ASSERT_TRUE (v >= 0.0f && v <= 1.0f) << "block " << i << ": " << v;

        ASSERT_TRUE (engineValuesAreFinite (processor)) << "block " << i;

        // Blocks of the two earlier-layout sizes may change values without setting stateLoaded, as
        // the legacy tests show, so they are left out of the unchanged check.
        const bool earlierLayout = block.getSize() == 2724 || block.getSize() == 2728;

        if (processor.stateLoaded.load())
        {
            ++accepted;
        }
        else if (! earlierLayout)
        {
            ++refused;
            ASSERT_EQ (after, before) << "block " << i;
            ASSERT_EQ (processor.uiHeight.load(), heightBefore) << "block " << i;
        }
    }

    // Both kinds came up often enough for the checks above to mean something.
    EXPECT_GT (accepted, 400);
    // Each count must be above a tenth of the 4000 blocks.
    EXPECT_GT (refused, 400);
}

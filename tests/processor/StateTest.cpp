/*
 * Checks how KarveloAudioProcessor writes and reads its state: the written element's attribute
 * order and defaults, the binary wrapper the host gets, round trips between processors, partial,
 * refused and malformed elements, and the earlier versions' fixed byte layout, which is picked by
 * block size. Other tests feed documents the framework's parser would not finish, and check that
 * opening a state resizes an open editor. readStateXml and writeStateXml are called directly,
 * while setStateInformation and stateBlock cover the binary path. stateLoaded is how the tests
 * tell an accepted state from a refused one, and a refused state must leave every parameter and
 * uiHeight as they were.
 */
#include "StateTestSupport.h"
#include "processor/StateDocument.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <memory>
#include <thread>

using namespace StateTestSupport;

namespace
{
    // The parameter IDs in the order the written element lists them after its three leading
    // attributes: ten named ones, eqX/eqY pairs for points 0..15, then numEQ. That makes 43 in
    // all, so 3 + 43 = 46 attributes. normalisedValues follows the same order, as the
    // partial-element test relies on.
    juce::StringArray tableOrderIDs()
    {
        juce::StringArray ids { "parActive", "parInfo", "parStereoWidth", "parAlgo", "parPunch",
                                "parSizzle", "parShape", "parGain", "parEQGain", "parImaging" };

        // The comma adds both IDs of a point in one statement: eqX0, eqY0, eqX1 and so on.
        for (int i = 0; i < 16; ++i)
            ids.add ("eqX" + juce::String (i)), ids.add ("eqY" + juce::String (i));

        ids.add ("numEQ");
        return ids;
    }

    juce::RangedAudioParameter& parameter (KarveloAudioProcessor& processor, const juce::String& id)
    {
        // Callers pass only IDs that exist; the EXPECT names the ID if one is missing.
        auto* found = processor.parameters.getParameter (id);
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }

    juce::XmlElement writtenElement (KarveloAudioProcessor& processor)
    {
        // The starting tag does not matter, because writeStateXml renames the element, as the
        // first test shows.
        juce::XmlElement element ("written");
        processor.writeStateXml (element);
        return element;
    }

    juce::String blockText (const juce::MemoryBlock& block)
    {
        // Takes the text between the eight-byte header and the final zero byte. It expects a
        // well-formed block, unlike textOf in the fuzz test.
        return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
    }

    struct State : ::testing::Test
    {
        std::unique_ptr<KarveloAudioProcessor> processor = std::make_unique<KarveloAudioProcessor>();

        // A state of this processor whose block is exactly `size` bytes, made so by the length
        // of the program name it carries.
        juce::MemoryBlock blockOfSize (int size)
        {
            // Loads a one-character name to measure the block size, then stretches the name by the
            // difference. If the short block were 900 bytes and size 2724, the name becomes 1825 x
            // characters, 1824 bytes longer. This needs size ≥ shortSize − 1 and one byte per
            // character, which x gives.
            juce::XmlElement named (StateDocument::tag);
            named.setAttribute ("currentName", "x");
            processor->readStateXml (named);

            const auto shortSize = (int) stateBlock (*processor).getSize();
            named.setAttribute ("currentName", juce::String::repeatedString ("x", 1 + size - shortSize));
            processor->readStateXml (named);

            auto block = stateBlock (*processor);
            EXPECT_EQ ((int) block.getSize(), size);
            return block;
        }
    };
} // namespace

TEST_F (State, FreshProcessorWritesItsDefaultsInParameterOrder)
{
    juce::XmlElement element ("SomethingElse");
    processor->writeStateXml (element);

    // The tag is replaced whatever it was; the defaults are uiHeight 0, program −1 and the name
    // "default".
    EXPECT_EQ (element.getTagName(), "KARVELO_3.0.0");
    ASSERT_EQ (element.getNumAttributes(), 46);
    EXPECT_EQ (element.getAttributeName (0), "uiHeight");
    EXPECT_EQ (element.getAttributeName (1), "currentProgram");
    EXPECT_EQ (element.getAttributeName (2), "currentName");
    EXPECT_EQ (element.getAttributeValue (0), "0");
    EXPECT_EQ (element.getAttributeValue (1), "-1");
    EXPECT_EQ (element.getAttributeValue (2), "default");

    const auto ids = tableOrderIDs();

    for (int i = 0; i < ids.size(); ++i)
        EXPECT_EQ (element.getAttributeName (3 + i), ids[i]) << i;

    // parActive is written with a decimal point, as "1.0", not as "1".
    EXPECT_EQ (element.getStringAttribute ("parActive"), "1.0");
    EXPECT_EQ (element.getStringAttribute ("numEQ"), "0.125");
    // The default is written so that it reads back as the float 5/11 widened to double, not as the
    // double 5/11.
    EXPECT_EQ (element.getDoubleAttribute ("parEQGain"), (double) (5.0f / 11.0f));
    EXPECT_EQ (element.getNumChildElements(), 0);
}

TEST_F (State, HostBlockIsTheFrameworksWrapperAroundOneLine)
{
    const auto block = stateBlock (*processor);
    const auto* bytes = static_cast<const unsigned char*> (block.getData());
    const auto size = (juce::uint32) block.getSize();

    ASSERT_GT (size, 9u);
    // The wrapper is the tag, a little-endian 32-bit count equal to size − 9 (the text without its
    // zero byte), the text, and a zero byte.
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), size - 9);
    EXPECT_EQ (bytes[size - 1], 0);

    const auto text = blockText (block);
    // The text is a single line: the declaration, one space, then the element.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <KARVELO_3.0.0 uiHeight=\"0\" currentProgram=\"-1\"")) << text;
    EXPECT_TRUE (text.endsWith ("numEQ=\"0.125\"/>")) << text;
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
}

TEST_F (State, EveryParameterComesBackExactlyInAnotherProcessor)
{
    juce::Random random (1103);

    for (auto* p : processor->getParameters())
        p->setValueNotifyingHost (random.nextFloat());

    juce::XmlElement program (StateDocument::tag);
    program.setAttribute ("uiHeight", 700);
    program.setAttribute ("currentProgram", 3);
    // The name holds an ampersand, quotes, an angle bracket and a non-ASCII letter, so escaping
    // and UTF-8 both take part in the round trip.
    program.setAttribute ("currentName", "Wide & \"bright\" <Ü>");
    processor->readStateXml (program);

    const auto written = stateBlock (*processor);
    KarveloAudioProcessor restored;
    setState (restored, written);

    EXPECT_EQ (normalisedValues (restored), normalisedValues (*processor));
    EXPECT_EQ (restored.uiHeight.load(), 700);
    EXPECT_TRUE (restored.stateLoaded.load());
    // A byte-for-byte match also covers the program fields that normalisedValues leaves out.
    EXPECT_EQ (stateBlock (restored), written); // currentProgram and currentName too
    // The engine's output gain follows the loaded parGain at once, through scaledValue.
    EXPECT_FLOAT_EQ (restored.engine->outputGain.load(), KarveloAudioProcessor::scaledValue ("parGain", restored.parameters.getParameter ("parGain")->getValue()));
}

TEST_F (State, PartialElementSetsWhatItHoldsAndLeavesTheRest)
{
    parameter (*processor, "parShape").setValueNotifyingHost (0.75f);
    parameter (*processor, "eqX4").setValueNotifyingHost (0.3f);
    const auto before = normalisedValues (*processor);

    // No uiHeight at all, as in a state saved before the editor was ever opened: still a state.
    juce::XmlElement element (StateDocument::tag);
    // Only two attributes are given, yet the element still counts as a state.
    element.setAttribute ("parGain", 0.25);
    element.setAttribute ("eqY4", 0.125);
    processor->readStateXml (element);

    const auto after = normalisedValues (*processor);
    const auto ids = tableOrderIDs();

    for (int i = 0; i < ids.size(); ++i)
    {
        if (ids[i] == "parGain")
            EXPECT_EQ (after[(size_t) i], 0.25f);
        else if (ids[i] == "eqY4")
            EXPECT_EQ (after[(size_t) i], 0.125f);
        else
            EXPECT_EQ (after[(size_t) i], before[(size_t) i]) << ids[i];
    }

    // 0 here is the fresh processor's value, which was kept because the element had no uiHeight.
    EXPECT_EQ (processor->uiHeight.load(), 0);
    EXPECT_TRUE (processor->stateLoaded.load());
    EXPECT_FLOAT_EQ (processor->engine->outputGain.load(), 0.25f);

    // The name and program number read as empty and 0 when absent.
    const auto written = writtenElement (*processor);
    // Unlike the parameters, the name and the program number are overwritten when absent:
    // "default" and −1 become "" and 0.
    EXPECT_EQ (written.getStringAttribute ("currentName", "?"), "");
    EXPECT_EQ (written.getStringAttribute ("currentProgram"), "0");
}

TEST_F (State, TagIsComparedWithoutCaseAndOtherVersionsAreRefused)
{
    const struct
    {
        const char* tag;
        bool accepted;
    } cases[] = {
        { "KARVELO_3.0.0", true }, { "karvelo_3.0.0", true }, { "Karvelo_3.0.0", true },
        { "KARVELO_3.0.1", false }, { "KARVELO_2.0.0", false }, { "KARVELO", false }, { "Karvelo_0", false },
    };

    for (const auto& c : cases)
    {
        KarveloAudioProcessor target;
        target.uiHeight = 500;
        const auto before = normalisedValues (target);

        juce::XmlElement element (c.tag);
        element.setAttribute ("uiHeight", 800);
        element.setAttribute ("parGain", 0.1);
        target.readStateXml (element);

        EXPECT_EQ (target.stateLoaded.load(), c.accepted) << c.tag;
        EXPECT_EQ (target.uiHeight.load(), c.accepted ? 800 : 500) << c.tag;
        // 0.5 is the fresh parGain value, which a refused tag keeps.
        EXPECT_EQ (target.parameters.getParameter ("parGain")->getValue(), c.accepted ? 0.1f : 0.5f) << c.tag;

        if (! c.accepted)
        {
            EXPECT_EQ (normalisedValues (target), before) << c.tag;
        }
    }
}

TEST_F (State, ElementWithoutAttributesChangesNothing)
{
    processor->uiHeight = 640;
    // A correct tag with no attributes is not a state: stateLoaded stays false.
    processor->readStateXml (juce::XmlElement (StateDocument::tag));

    EXPECT_FALSE (processor->stateLoaded.load());
    EXPECT_EQ (processor->uiHeight.load(), 640);
}

TEST_F (State, ValuesThatAreNotNumbersKeepTheParameterAndOthersAreLimited)
{
    const struct
    {
        const char* text;
        bool keeps;
        // Ignored for rows that keep the value.
        float expected;
    } cases[] = {
        { "nan", true, 0 }, { "NaN", true, 0 }, { "-nan", true, 0 }, { "inf", true, 0 }, { "-inf", true, 0 },
        { "1e400", true, 0 }, // beyond double: reads as infinity
        // Exponents too long for the framework's number reader, which would overflow an int
        // adding up their digits: they stand for 0 or infinity, and are taken as nothing stored.
        { "0.E1672985337991", true, 0 }, { "5e-99999999999", true, 0 }, { "1E+0000000000000000007", false, 1.0f },
        { "1e30", false, 1.0f }, { "-1e30", false, 0.0f }, { "7", false, 1.0f }, { "-0.5", false, 0.0f },
        { "0.25", false, 0.25f }, { "0.25abc", false, 0.25f }, { "", false, 0.0f }, { "abc", false, 0.0f },
    };

    for (const auto& c : cases)
    {
        // The reference has every parameter set to expected, so its normalisedValues is what the
        // target should end with. The target starts at 0.375 so that a kept value is told apart
        // from one that was set.
        KarveloAudioProcessor target, reference;
        const auto ids = tableOrderIDs();

        for (auto* p : target.getParameters())
            p->setValueNotifyingHost (0.375f);

        for (auto* p : reference.getParameters())
            p->setValueNotifyingHost (c.expected);

        const auto before = normalisedValues (target);

        juce::XmlElement element (StateDocument::tag);
        element.setAttribute ("uiHeight", 624);

        // Every parameter gets the same text, so each row checks all 43 at once.
        for (const auto& id : ids)
            element.setAttribute (id, c.text);

        target.readStateXml (element);

        EXPECT_EQ (normalisedValues (target), c.keeps ? before : normalisedValues (reference)) << c.text;
        EXPECT_TRUE (engineValuesAreFinite (target)) << c.text;
    }
}

TEST_F (State, IntegerAttributesReadTheNumberTheTextBeginsWith)
{
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {
        { "624", 624 }, { "  624px", 624 }, { "-1", -1 }, { "abc", 0 }, { "", 0 }, { "+5", 0 }, { "12.9", 12 },
        { "2147483647", std::numeric_limits<int>::max() }, { "99999999999999999999", std::numeric_limits<int>::max() },
        { "-2147483648", std::numeric_limits<int>::min() }, { "-99999999999999999999", std::numeric_limits<int>::min() },
    };

    for (const auto& c : cases)
    {
        juce::XmlElement element (StateDocument::tag);
        element.setAttribute ("uiHeight", c.text);
        element.setAttribute ("currentProgram", c.text);
        processor->readStateXml (element);

        EXPECT_EQ (processor->uiHeight.load(), c.expected) << c.text;
        // The program number is read back through the written element.
        EXPECT_EQ (writtenElement (*processor).getIntAttribute ("currentProgram"), c.expected) << c.text;
    }
}

//==============================================================================
namespace
{
    // A distinct, in-range value at every offset the earlier versions' layout uses.
    struct LegacyFixture : State
    {
        // Bytes 0..159 hold 40 floats: parActive at 0, four named parameters at 4..16, parGain at
        // 20, numEQ at 24, eqX i at 28 + 8i, eqY i at 32 + 8i (eqY15 at 152), and parEQGain at
        // 156.
        LegacyLayout layout;

        struct Row
        {
            juce::String id;
            int offset;
            float stored;
            float expected;
        };

        std::vector<Row> rows;

        LegacyFixture()
        {
            auto add = [this] (const juce::String& id, int offset, float stored, float expected)
            {
                rows.push_back ({ id, offset, stored, expected });
                layout.put (offset, stored);
            };

            add ("parActive", 0, 0.0f, 0.0f);
            add ("parStereoWidth", 4, 0.8f, 0.8f);
            add ("parPunch", 8, 0.3f, 0.3f);
            add ("parSizzle", 12, 0.6f, 0.6f);
            add ("parShape", 16, 0.9f, 0.9f);
            add ("parGain", 20, 0.7f, 0.7f);
            // A stored 0.25 is read back as a plain value of 4.
            add ("numEQ", 24, 0.25f, 0.25f); // four points

            for (int i = 0; i < 16; ++i)
            {
                const auto x = 0.05f * (float) i + 0.01f;
                const auto y = 0.04f * (float) i + 0.02f;
                add ("eqX" + juce::String (i), 28 + 8 * i, x, x);
                // For i = 3 the stored value is 0.14, and about 0.86 is expected.
                add ("eqY" + juce::String (i), 32 + 8 * i, y, 1.0f - y); // stored upside down
            }

            add ("parEQGain", 156, 0.35f, 0.35f);

            // Whatever follows is not read.
            for (size_t i = 160; i < layout.bytes.size(); ++i)
                layout.bytes[i] = (char) 0x7f;

            // These three are absent from the layout and must become 0, so they start at 0.5 to
            // show the change.
            for (auto* id : { "parInfo", "parAlgo", "parImaging" })
                parameter (*processor, id).setValueNotifyingHost (0.5f);

            juce::XmlElement named (StateDocument::tag);
            named.setAttribute ("uiHeight", 700);
            named.setAttribute ("currentProgram", 4);
            named.setAttribute ("currentName", "kept");
            processor->readStateXml (named);
            // A legacy load must keep the name, program and height set here, and must not set
            // stateLoaded.
            processor->stateLoaded = false;
        }

        void expectLoaded (KarveloAudioProcessor& target)
        {
            for (const auto& row : rows)
                EXPECT_EQ (target.parameters.getParameter (row.id)->getValue(), row.expected) << row.id;

            for (auto* id : { "parInfo", "parAlgo", "parImaging" })
                EXPECT_EQ (target.parameters.getParameter (id)->getValue(), 0.0f) << id;

            EXPECT_FLOAT_EQ (target.getParameterPlain ("numEQ"), 4.0f);
            EXPECT_FALSE (target.stateLoaded.load());
            EXPECT_EQ (target.uiHeight.load(), 700); // no editor open

            const auto written = writtenElement (target);
            EXPECT_EQ (written.getStringAttribute ("currentName"), "kept");
            EXPECT_EQ (written.getIntAttribute ("currentProgram"), 4);
        }
    };
} // namespace

TEST_F (LegacyFixture, ValueForEachParameterFollowsItsOffsetInTheLayout)
{
    for (const auto& row : rows)
        EXPECT_EQ (KarveloAudioProcessor::legacyValueFor (layout.bytes.data(), row.id), row.expected) << row.id;

    EXPECT_EQ (KarveloAudioProcessor::legacyValueFor (layout.bytes.data(), "eqY3"), 1.0f - 0.04f * 3.0f - 0.02f);

    // Unknown IDs, point indexes outside 0..15 and malformed indexes all read as 0.
    for (auto* id : { "parInfo", "parAlgo", "parImaging", "unknown", "eqX16", "eqY99", "eqX-1", "eqXfoo" })
        EXPECT_EQ (KarveloAudioProcessor::legacyValueFor (layout.bytes.data(), id), 0.0f) << id;
}

TEST_F (LegacyFixture, BlockOf2724BytesLoadsTheEarlierVersionsLayout)
{
    processor->setStateInformation (layout.bytes.data(), (int) layout.bytes.size());
    expectLoaded (*processor);
}

TEST_F (LegacyFixture, BlockOf2728BytesSkipsItsFirstFourBytes)
{
    // The four leading bytes are skipped whatever they hold.
    const auto block = layout.withHeader (0xdeadbeef);
    processor->setStateInformation (block.data(), (int) block.size());
    expectLoaded (*processor);
}

TEST_F (LegacyFixture, StoredValuesThatAreNotNumbersKeepTheParameter)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    // NaN and both infinities keep the current value: parActive keeps 1, parGain keeps 0.2 and
    // eqY3 keeps 1. Finite values are limited instead: 5 becomes 1, and 1 − 3 = −2 becomes 0.
    layout.put (0, nan);   // parActive
    layout.put (20, inf);  // parGain
    layout.put (56, -inf); // eqY3: 1 - (-inf) is no number either
    layout.put (8, 5.0f);  // parPunch: limited
    layout.put (64, 3.0f); // eqY4: 1 - 3, limited to 0

    parameter (*processor, "parGain").setValueNotifyingHost (0.2f);
    processor->setStateInformation (layout.bytes.data(), (int) layout.bytes.size());

    EXPECT_EQ (parameter (*processor, "parActive").getValue(), 1.0f);
    EXPECT_EQ (parameter (*processor, "parGain").getValue(), 0.2f);
    EXPECT_EQ (parameter (*processor, "eqY3").getValue(), 1.0f);
    EXPECT_EQ (parameter (*processor, "parPunch").getValue(), 1.0f);
    EXPECT_EQ (parameter (*processor, "eqY4").getValue(), 0.0f);
    EXPECT_TRUE (engineValuesAreFinite (*processor));
}

TEST_F (State, WrappedStateOfTheEarlierVersionsSizeStillLoadsAsItself)
{
    for (int size : { 2724, 2728 })
    {
        // A wrapped XML state of exactly 2724 or 2728 bytes still loads as XML and round-trips
        // byte for byte.
        const auto block = blockOfSize (size);

        KarveloAudioProcessor target;
        setState (target, block);

        EXPECT_TRUE (target.stateLoaded.load()) << size;
        EXPECT_EQ (stateBlock (target), block) << size;
    }
}

TEST_F (State, BlocksOneByteAroundTheEarlierVersionsSizesGoToTheXmlReader)
{
    for (int size : { 2723, 2725, 2727, 2729 })
    {
        // One byte off either size, the XML still loads, while raw layout bytes are refused and
        // leave parGain and the rest alone.
        const auto block = blockOfSize (size);
        KarveloAudioProcessor target;
        setState (target, block);
        EXPECT_TRUE (target.stateLoaded.load()) << size;
        EXPECT_EQ (stateBlock (target), block) << size;

        // Bytes that would make a fine block of the earlier versions are not one at these sizes.
        LegacyLayout layout;
        layout.put (20, 0.1f);
        layout.bytes.resize ((size_t) size, 0);
        KarveloAudioProcessor untouched;
        const auto before = normalisedValues (untouched);
        untouched.setStateInformation (layout.bytes.data(), size);
        EXPECT_EQ (normalisedValues (untouched), before) << size;
    }
}

TEST_F (State, WrapperIsReadNoFurtherThanTheEndOfTheBlock)
{
    parameter (*processor, "parGain").setValueNotifyingHost (0.3f);
    auto block = stateBlock (*processor);

    // A length field larger than the text: the text ends with the block (and its zero byte).
    for (juce::uint32 claimed : { 0x7fffffffu, (juce::uint32) block.getSize(), 100000u })
    {
        auto lying = block;
        // Each length is larger than the text: 0x7fffffff, the whole block size (9 more than the
        // true count), and 100000. Reading stops at the block's end, and the state still loads.
        const auto le = juce::ByteOrder::swapIfBigEndian (claimed);
        std::memcpy (lying.begin() + 4, &le, 4);

        KarveloAudioProcessor target;
        setState (target, lying);
        EXPECT_TRUE (target.stateLoaded.load()) << claimed;
        EXPECT_EQ (target.parameters.getParameter ("parGain")->getValue(), 0.3f) << claimed;
    }

    // Blocks that yield no element change nothing.
    auto withLength = [&] (juce::uint32 length)
    {
        auto copy = block;
        const auto le = juce::ByteOrder::swapIfBigEndian (length);
        std::memcpy (copy.begin() + 4, &le, 4);
        return copy;
    };

    auto withMagic = [&] (const char* magic)
    {
        auto copy = block;
        std::memcpy (copy.begin(), magic, 4);
        return copy;
    };

    // Refused are zero or sign-bit lengths, a wrong or lowercased tag, blocks cut to 8 bytes, to
    // 60 bytes or in half, and a length that ends the text just before parStereoWidth, inside the
    // open tag.
    const juce::MemoryBlock refused[] = {
        withLength (0), withLength (0x80000000u), withLength (0xffffffffu), withMagic ("VC1!"), withMagic ("vc2!"),
        juce::MemoryBlock (block.getData(), 8), juce::MemoryBlock (block.getData(), 60), juce::MemoryBlock (block.getData(), block.getSize() / 2),
        withLength ((juce::uint32) blockText (block).indexOf ("parStereoWidth")), // cut inside the attributes
    };

    for (const auto& bad : refused)
    {
        KarveloAudioProcessor target;
        target.uiHeight = 444;
        const auto before = normalisedValues (target);
        setState (target, bad);
        EXPECT_FALSE (target.stateLoaded.load()) << bad.getSize();
        EXPECT_EQ (normalisedValues (target), before) << bad.getSize();
        EXPECT_EQ (target.uiHeight.load(), 444);
    }

    // A null pointer and a negative size are passed; the test only has to get past them.
    processor->setStateInformation (nullptr, 0);
    processor->setStateInformation (block.getData(), -5);
}

// Texts the framework's parser would never finish with: it descends a call deeper per nested
// element, expands a self-referring entity for ever, and goes round for ever where a processing
// instruction inside an element is followed by text.
TEST_F (State, DocumentsTheParserWouldNotFinishAreRefused)
{
    // An opening tag left unfinished, shared by the texts below.
    const auto element = "<KARVELO_3.0.0 uiHeight=\"600\" parGain=\"0.1\"";
    juce::MemoryOutputStream deep;
    deep << element << ">";

    // 200000 levels of <a>, never closed.
    for (int i = 0; i < 200000; ++i)
        deep << "<a>";

    const juce::String texts[] = {
        deep.toString(),
        // The framework's entity expansion calls itself for ever on this one.
        juce::String ("<!DOCTYPE s [<!ENTITY e \"&&e;\">]>") + element + " currentName=\"&e;\"/>",
        juce::String ("<!DOCTYPE s [<!ENTITY a \"<a>\">]>") + element + ">&a;</KARVELO_3.0.0>",
        juce::String ("<?xml version=\"1.0\"?>") + element + "><?x?>text</KARVELO_3.0.0>",
        juce::String (element) + "><note><?xml version=\"1.0\"?>\n text</note></KARVELO_3.0.0>",
    };

    for (const auto& text : texts)
    {
        KarveloAudioProcessor target;
        const auto before = normalisedValues (target);
        setState (target, wrap (text));
        EXPECT_FALSE (target.stateLoaded.load());
        EXPECT_EQ (normalisedValues (target), before);
        // The height stays 0 although the element says 600.
        EXPECT_EQ (target.uiHeight.load(), 0);
    }

    // Comments and a few harmless children are still a readable document.
    KarveloAudioProcessor target;
    // An XML comment and an empty child element still leave a readable state.
    setState (target, wrap (juce::String ("<?xml version=\"1.0\"?><!-- saved by hand -->") + element + "><note/></KARVELO_3.0.0>"));
    EXPECT_TRUE (target.stateLoaded.load());
    EXPECT_EQ (target.parameters.getParameter ("parGain")->getValue(), 0.1f);
}

//==============================================================================
namespace
{
    // Starts at 512 × 624 and draws nothing. resized records any resize made off the message
    // thread, and the fixture checks that at teardown.
    struct PlainEditor : juce::AudioProcessorEditor
    {
        explicit PlainEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) { setSize (512, 624); }

        void paint (juce::Graphics&) override {}

        void resized() override
        {
            // Set only for a resize on another thread; resizes on the message thread are expected.
            if (! juce::MessageManager::existsAndIsCurrentThread())
                touchedOffMessageThread = true;
        }

        std::atomic<bool> touchedOffMessageThread { false };
    };

    // The editor itself is built elsewhere; these tests need only a window that the processor
    // finds through the framework and resizes.
    struct ProcessorWithPlainEditor : KarveloAudioProcessor
    {
        juce::AudioProcessorEditor* createEditor() override { return new PlainEditor (*this); }
    };

    struct StateWithEditor : ::testing::Test
    {
        std::unique_ptr<ProcessorWithPlainEditor> processor = std::make_unique<ProcessorWithPlainEditor>();
        // Made through createEditorIfNeeded, so the processor knows this window as its active
        // editor.
        std::unique_ptr<juce::AudioProcessorEditor> editor { processor->createEditorIfNeeded() };

        // The static_cast holds because createEditor returns only a PlainEditor.
        PlainEditor& plainEditor() { return *static_cast<PlainEditor*> (editor.get()); }

        // A block from a separate processor that has only uiHeight set.
        juce::MemoryBlock stateWithHeight (int height)
        {
            KarveloAudioProcessor source;
            source.uiHeight = height;
            return stateBlock (source);
        }

        // Runs while the editor still exists, which is why the last test creates a new one before
        // it ends.
        ~StateWithEditor() override
        {
            EXPECT_FALSE (plainEditor().touchedOffMessageThread.load());
            editor.reset();
        }
    };
} // namespace

TEST_F (StateWithEditor, OpenEditorTakesTheStoredHeightWithinItsLimits)
{
    const struct
    {
        int uiHeight;
        int width;
        int height;
    } cases[] = {
        { 624, 512, 624 }, { 1248, 1024, 1248 }, { 312, 256, 312 }, { 900, 738, 900 },
        { 100, 256, 312 }, { 5000, 1024, 1248 }, { -7, 1024, 1248 }, // negative: no resize, keeps the last size
        { 0, 1024, 1248 },                                           // none stored: no resize
    };

    for (const auto& c : cases)
    {
        setState (*processor, stateWithHeight (c.uiHeight));
        // The stored height is kept as given, even outside the limits.
        EXPECT_EQ (processor->uiHeight.load(), c.uiHeight);
        EXPECT_EQ (editor->getWidth(), c.width) << c.uiHeight;
        EXPECT_EQ (editor->getHeight(), c.height) << c.uiHeight;
    }
}

TEST_F (StateWithEditor, RefusedElementStillResizesFromTheKeptHeight)
{
    editor->setSize (300, 300);
    processor->uiHeight = 624;

    juce::XmlElement other ("KARVELO_2.0.0");
    other.setAttribute ("uiHeight", 900);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (other, block);
    setState (*processor, block);

    EXPECT_FALSE (processor->stateLoaded.load());
    // The state is refused, yet the editor is resized from the kept height of 624.
    EXPECT_EQ (editor->getWidth(), 512);
    EXPECT_EQ (editor->getHeight(), 624);
}

TEST_F (StateWithEditor, EarlierVersionsStateSetsTheHeightItKnew)
{
    LegacyLayout layout;
    processor->uiHeight = 800;
    processor->setStateInformation (layout.bytes.data(), (int) layout.bytes.size());

    // With an editor open, a legacy load sets the height to 512. Without one, the fixture test
    // shows the height is kept.
    EXPECT_EQ (processor->uiHeight.load(), 512);
    EXPECT_EQ (editor->getWidth(), 420);
    EXPECT_EQ (editor->getHeight(), 512);
}

TEST_F (StateWithEditor, StressStateFromAnotherThreadResizesOnTheMessageThread)
{
    const auto block = stateWithHeight (1000);
    LegacyLayout layout;

    std::thread host ([&] { setState (*processor, block); });
    host.join();

    EXPECT_EQ (processor->uiHeight.load(), 1000);
    // The height is stored at once, but the resize waits for the message thread.
    EXPECT_EQ (editor->getHeight(), 624); // not touched from the host's thread

    dispatchPendingMessages();
    EXPECT_EQ (editor->getWidth(), 820);
    EXPECT_EQ (editor->getHeight(), 1000);

    std::thread legacyHost ([&] { processor->setStateInformation (layout.bytes.data(), (int) layout.bytes.size()); });
    legacyHost.join();
    dispatchPendingMessages();
    // A legacy load from another thread is resized on the message thread in the same way.
    EXPECT_EQ (editor->getWidth(), 420);
    EXPECT_EQ (editor->getHeight(), 512);
}

TEST_F (StateWithEditor, PendingResizeIsDroppedWhenEditorOrProcessorGoes)
{
    const auto block = stateWithHeight (1000);

    std::thread host ([&] { setState (*processor, block); });
    host.join();
    EXPECT_FALSE (plainEditor().touchedOffMessageThread.load());
    editor.reset();
    // The pending resize is dropped once the editor has gone.
    dispatchPendingMessages(); // finds no editor

    editor.reset (processor->createEditorIfNeeded());
    std::thread again ([&] { setState (*processor, block); });
    again.join();
    EXPECT_FALSE (plainEditor().touchedOffMessageThread.load());
    editor.reset();
    processor.reset();
    dispatchPendingMessages(); // finds no processor

    // A new editor is made so that the fixture's destructor has one to check.
    processor = std::make_unique<ProcessorWithPlainEditor>();
    editor.reset (processor->createEditorIfNeeded());
}

TEST_F (State, StressHostThreadAndProgramFilesReadAndWriteAtOnce)
{
    juce::XmlElement first (StateDocument::tag);
    first.setAttribute ("currentProgram", 1);
    first.setAttribute ("currentName", "first program");
    first.setAttribute ("parGain", 0.2);

    juce::XmlElement second (StateDocument::tag);
    second.setAttribute ("currentProgram", 2);
    // A 280-character name, seven characters forty times, so each write takes longer than the
    // first program's.
    second.setAttribute ("currentName", juce::String::repeatedString ("second ", 40));
    second.setAttribute ("parGain", 0.6);

    std::atomic<bool> mismatched { false };

    auto run = [&] (const juce::XmlElement& mine)
    {
        for (int i = 0; i < 300; ++i)
        {
            processor->readStateXml (mine);

            const auto written = writtenElement (*processor);
            const auto program = written.getIntAttribute ("currentProgram");
            const auto name = written.getStringAttribute ("currentName");

            // The program number and the name must always come from the same element, never one
            // from each.
            if (! ((program == 1 && name == "first program") || (program == 2 && name == second.getStringAttribute ("currentName"))))
                mismatched = true;

            juce::MemoryBlock block;
            // Binary writes also run alongside the other thread's loads.
            processor->getStateInformation (block);
        }
    };

    std::thread host ([&] { run (first); });
    run (second);
    host.join();

    EXPECT_FALSE (mismatched.load());
}

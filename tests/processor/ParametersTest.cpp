/*
 * Tests the processor's parameter set as hosts and the engine see it: the order, IDs, names,
 * ranges and defaults of all 43 parameters, the static mapping from plain to working values, and
 * where each change lands. Most tests use the fixture's processor, change a parameter by plain or
 * normalised value, and read the engine's atomics or the display hand-off copies directly. Tests
 * that look at the curve first prepare and process a block, because a curve change only shows in
 * the build count after a processed block. Lookup by ID through ParameterList::find is checked
 * against the host list's own index order. Change handlers run under a guard that counts
 * allocations and lock acquisitions.
 */
#include "../engine/StereoEngineTestAccess.h"
#include "GuardedProcessing.h"
#include "processor/KarveloAudioProcessor.h"
#include "processor/ParameterList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <map>
#include <set>
#include <string>

namespace
{
    // Holds the processor on the heap so that a test can replace it with a fresh one and start
    // each case from defaults.
    struct Parameters : ::testing::Test
    {
        std::unique_ptr<KarveloAudioProcessor> processor = std::make_unique<KarveloAudioProcessor>();
    };

    // One expected row of the leading table, in plain units; every range is expected to start at
    // 0, so only the maximum is listed.
    struct ParameterRow
    {
        const char* id;
        const char* name;
        float plainDefault;
        float plainMaximum;
    };

    // The host-visible parameter list, in order, before the 32 point parameters.
    const ParameterRow leadingRows[] = {
        { "parActive", "Active", 1.0f, 1.0f },
        { "parInfo", "Information", 0.0f, 1.0f },
        { "parStereoWidth", "StereoWidth", 0.5f, 1.0f },
        { "parAlgo", "Algorithm", 0.0f, 3.0f },
        { "parPunch", "Punch", 0.5f, 1.0f },
        { "parSizzle", "Sizzle", 0.0f, 1.0f },
        { "parShape", "Shape", 0.0f, 1.0f },
        { "parGain", "Gain", 0.5f, 1.0f },
        { "parEQGain", "EQualiser Gain", 5.0f / 11.0f, 1.0f },
        { "parImaging", "Imaging", 0.0f, 16.0f },
    };
} // namespace

// The 43 entries are the 10 leading rows, then 16 x/y pairs at indices 10 to 41, then numEQ at 42.
TEST_F (Parameters, ListOrderNamesRangesAndDefaults)
{
    const auto& list = processor->getParameters();
    ASSERT_EQ (list.size(), 43);

    // Checks both the current plain value and the range's converted default, so a parameter whose
    // starting value differs from its declared default fails; the name is read with a length of
    // 100 so that it is not shortened.
    auto check = [&] (int index, const juce::String& id, const juce::String& name, float plainDefault, float plainMaximum)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (list[index]);
        ASSERT_NE (parameter, nullptr) << index;
        EXPECT_EQ (parameter->getParameterID(), id) << index;
        EXPECT_EQ (parameter->getName (100), name) << index;
        EXPECT_EQ (parameter->getVersionHint(), 1) << index;
        EXPECT_FLOAT_EQ (parameter->getNormalisableRange().start, 0.0f) << index;
        EXPECT_FLOAT_EQ (parameter->getNormalisableRange().end, plainMaximum) << index;
        EXPECT_FLOAT_EQ (processor->getParameterPlain (id), plainDefault) << index;
        EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (parameter->getDefaultValue()), plainDefault) << index;
        EXPECT_TRUE (parameter->isAutomatable()) << index;
    };

    for (int i = 0; i < 10; ++i)
        check (i, leadingRows[i].id, leadingRows[i].name, leadingRows[i].plainDefault, leadingRows[i].plainMaximum);

    for (int point = 0; point < 16; ++point)
    {
        const auto x = "eqX" + juce::String (point);
        const auto y = "eqY" + juce::String (point);
        // For point 3, index 10 + 2 × 3 = 16 holds eqX3 and 17 holds eqY3; only point 0 starts at
        // x 0, and all others start at x 1.
        check (10 + 2 * point, x, x, point == 0 ? 0.0f : 1.0f, 1.0f);
        // Only points 0 and 1 start at y 0.5; every other point starts at y 1.
        check (11 + 2 * point, y, y, point < 2 ? 0.5f : 1.0f, 1.0f);
    }

    // numEQ comes last, with a range of 0 to 16 and a default of 2.
    check (42, "numEQ", "numEQ", 2.0f, 16.0f);

    // Of the leading rows, only the algorithm at index 3 is required to be an integer parameter.
    EXPECT_NE (dynamic_cast<juce::AudioParameterInt*> (list[3]), nullptr);
    EXPECT_EQ (processor->parameters.state.getType().toString(), "Karvelo_0");
}

// scaledValue is static and takes an ID and a plain value; an unknown ID passes the value through
// unchanged. Examples: gain 0.25, 0.5 and 1 give 0.25, 1 and 4; sizzle 0 and 1 give 1 and 25; EQ
// gain 0, 5/11 and 1 give 2, 12 and 24.
TEST_F (Parameters, WorkingValueOfEachKind)
{
    const struct { const char* id; float v, expected; } cases[] = {
        { "parGain", 0.5f, 1.0f },
        { "parGain", 1.0f, 4.0f },
        { "parGain", 0.25f, 0.25f },
        { "parStereoWidth", 0.5f, 1.0f },
        { "parStereoWidth", 1.0f, 2.0f },
        { "parPunch", 0.0f, -1.0f },
        { "parPunch", 0.5f, 0.99999988f },
        { "parPunch", 1.0f, 10.313708f },
        { "parSizzle", 0.0f, 1.0f },
        { "parSizzle", 1.0f, 25.0f },
        { "parShape", 0.25f, 0.5f },
        { "parEQGain", 5.0f / 11.0f, 12.0f },
        { "parEQGain", 1.0f, 24.0f },
        { "parEQGain", 0.0f, 2.0f },
        { "parInfo", 0.3f, 0.3f },
        { "parAlgo", 2.0f, 2.0f },
        { "noSuchParameter", 0.7f, 0.7f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (KarveloAudioProcessor::scaledValue (c.id, c.v), c.expected) << c.id << " " << c.v;

    // The punch formula is evaluated in single precision in this exact order.
    const float v = 0.5f;
    // This uses exact equality, so any reordering that changes the last bit fails. At 0.5, 0.25 ×
    // 11.313708 × √0.5 − 1 rounds to 0.99999988, not 1, which is why the tables here expect that
    // value.
    EXPECT_EQ (KarveloAudioProcessor::scaledValue ("parPunch", v), ((v * v) * 11.313708f) * std::sqrt (v) - 1.0f);
}

// A processor that was only constructed, never prepared, already holds the working value of every
// default: gain 0.5 gives 1, width 0.5 gives 1, and EQ gain 5/11 gives 12. The hand-off keeps the
// width raw (0.5) and the shape as its working value (0).
TEST_F (Parameters, InitialPushLeavesTheEngineAtItsDefaults)
{
    const auto& engine = *processor->engine;
    EXPECT_FLOAT_EQ (engine.outputGain.load(), 1.0f);
    EXPECT_FLOAT_EQ (engine.stereoWidth.load(), 1.0f);
    EXPECT_EQ (engine.algorithm.load(), 0);
    EXPECT_FLOAT_EQ (engine.punchAmount.load(), 0.99999988f);
    EXPECT_FLOAT_EQ (engine.sizzleAmount.load(), 1.0f);
    EXPECT_FLOAT_EQ (engine.shapeTarget.load(), 0.0f);
    EXPECT_FLOAT_EQ (engine.eqGain.load(), 12.0f);
    EXPECT_FLOAT_EQ (processor->handOff.widthValue.load(), 0.5f);
    EXPECT_FLOAT_EQ (processor->handOff.shapeValue.load(), 0.0f);
}

// In each row only the one changed parameter departs from the defaults in the other columns;
// setParameterPlain reaches the engine without preparing or processing.
TEST_F (Parameters, ChangesReachTheEngineAsWorkingValues)
{
    const struct { const char* id; float plain; float expectedGain, expectedWidth, expectedPunch, expectedSizzle, expectedShape; } cases[] = {
        { "parGain", 0.25f, 0.25f, 1.0f, 0.99999988f, 1.0f, 0.0f },
        { "parStereoWidth", 0.25f, 1.0f, 0.5f, 0.99999988f, 1.0f, 0.0f },
        { "parPunch", 1.0f, 1.0f, 1.0f, 10.313708f, 1.0f, 0.0f },
        { "parSizzle", 0.5f, 1.0f, 1.0f, 0.99999988f, 13.0f, 0.0f },
        { "parShape", 0.25f, 1.0f, 1.0f, 0.99999988f, 1.0f, 0.5f },
    };

    for (const auto& c : cases)
    {
        // Replacing the processor, rather than setting values back, keeps earlier cases from
        // leaking into later ones.
        processor = std::make_unique<KarveloAudioProcessor>();
        processor->setParameterPlain (c.id, c.plain);
        const auto& engine = *processor->engine;
        EXPECT_FLOAT_EQ (engine.outputGain.load(), c.expectedGain) << c.id;
        EXPECT_FLOAT_EQ (engine.stereoWidth.load(), c.expectedWidth) << c.id;
        EXPECT_FLOAT_EQ (engine.punchAmount.load(), c.expectedPunch) << c.id;
        EXPECT_FLOAT_EQ (engine.sizzleAmount.load(), c.expectedSizzle) << c.id;
        EXPECT_FLOAT_EQ (engine.shapeTarget.load(), c.expectedShape) << c.id;
    }

    // The displays get the raw width and the working shape.
    processor->setParameterPlain ("parStereoWidth", 0.25f);
    // The display gets plain 0.25, while the engine's stereoWidth would get 0.5.
    EXPECT_FLOAT_EQ (processor->handOff.widthValue.load(), 0.25f);
    // The loop's last case set shape to plain 0.25, and the processor was not replaced afterwards,
    // so this is its working value 0.5.
    EXPECT_FLOAT_EQ (processor->handOff.shapeValue.load(), 0.5f);
}

TEST_F (Parameters, LookupFindsEveryParameterAndNothingElse)
{
    for (auto* parameter : processor->getParameters())
    {
        // The static_cast relies on every entry being a ranged parameter, which
        // ListOrderNamesRangesAndDefaults checks.
        const auto id = static_cast<juce::RangedAudioParameter*> (parameter)->getParameterID();
        const auto* row = ParameterList::find (id);
        ASSERT_NE (row, nullptr) << id;
        EXPECT_EQ (juce::String (row->id), id);
        // The descriptor's position in ParameterList::descriptors must equal the parameter's host
        // index, so code can go from a found row straight to the list entry.
        EXPECT_EQ (row - ParameterList::descriptors, parameter->getParameterIndex()) << id;
    }

    // Near misses of every kind: cut short, run on, in another case, between two IDs in sorted
    // order, a point that does not exist.
    for (const auto* id : { "", "p", "par", "parGai", "parGainX", "pargain", "PARGAIN", "parEQ", "parEQGain ",
                            " numEQ", "numEQ0", "numeq", "eq", "eqX", "eqX16", "eqY16", "eqX01", "eqx1", "eqZ1",
                            "parImagingX", "parAlg", "parAlgorithm", "zzz", "\x7f" })
        EXPECT_EQ (ParameterList::find (id), nullptr) << "\"" << id << "\"";
}

// Host automation calls the change handler on the audio thread, for any parameter.
TEST_F (Parameters, ChangeHandlerAllocatesNothingAndTakesNoLock)
{
    for (auto* parameter : processor->getParameters())
    {
        const auto id = static_cast<juce::RangedAudioParameter*> (parameter)->getParameterID();
        // A fresh guard for each parameter, so that a failure names the one ID whose handler
        // allocated or locked.
        AudioThreadGuard guard;
        // 0.75 is passed as a plain value to every ID, whatever its range.
        processor->parameterChanged (id, 0.75f);
        EXPECT_TRUE (guard.allocations() == 0 && guard.lockAcquisitions() == 0) << id << ": " << guard.describe();
    }

    // The string is built before the guard starts, so its construction is not counted against the
    // handler.
    const juce::String unknown ("parNothing");
    AudioThreadGuard guard;
    processor->parameterChanged (unknown, 0.75f);
    EXPECT_TRUE (guard.allocations() == 0 && guard.lockAcquisitions() == 0) << guard.describe();
}

// Each change reaches its own working value or display copy, or marks the curve, and nothing else.
TEST_F (Parameters, EveryChangeGoesToItsOwnPlaceOnly)
{
    using Access = StereoEngineTestAccess;
    constexpr double rate = 48000.0;
    constexpr int hop = 1024; // one frame at this rate

    // A snapshot of every place a change can reach: engine atomics, display copies and the
    // curve-build count.
    struct Places
    {
        float outputGain, stereoWidth, punchAmount, sizzleAmount, shapeTarget, eqGain, widthValue, shapeValue;
        int algorithm, curveBuilds;
    };

    const auto placesOf = [] (const KarveloAudioProcessor& p) -> Places
    {
        const auto& e = *p.engine;
        return { e.outputGain.load(), e.stereoWidth.load(), e.punchAmount.load(), e.sizzleAmount.load(),
                 e.shapeTarget.load(), e.eqGain.load(), p.handOff.widthValue.load(), p.handOff.shapeValue.load(),
                 e.algorithm.load(), Access::curveBuilds (e) };
    };

    // Returns the names of the places that differ between two snapshots. The comparison is exact,
    // so even a change too small for FLOAT_EQ counts.
    const auto changed = [] (const Places& a, const Places& b)
    {
        std::set<std::string> names;
        const std::pair<const char*, bool> places[] = {
            { "outputGain", a.outputGain != b.outputGain },     { "stereoWidth", a.stereoWidth != b.stereoWidth },
            { "punchAmount", a.punchAmount != b.punchAmount },  { "sizzleAmount", a.sizzleAmount != b.sizzleAmount },
            { "shapeTarget", a.shapeTarget != b.shapeTarget },  { "eqGain", a.eqGain != b.eqGain },
            { "widthValue", a.widthValue != b.widthValue },     { "shapeValue", a.shapeValue != b.shapeValue },
            { "algorithm", a.algorithm != b.algorithm },        { "curve", a.curveBuilds != b.curveBuilds },
        };

        for (const auto& [name, differs] : places)
            if (differs)
                names.insert (name);

        return names;
    };

    // The expected places for the leading ten IDs. parActive, parInfo and parImaging reach none of
    // them, and parEQGain reaches both eqGain and the curve.
    const std::map<juce::String, std::set<std::string>> expected {
        { "parActive", {} }, // the fade: see ActiveSwitchesTheProcessedPathOffAndOn
        { "parInfo", {} },
        { "parStereoWidth", { "stereoWidth", "widthValue" } },
        { "parAlgo", { "algorithm" } },
        { "parPunch", { "punchAmount" } },
        { "parSizzle", { "sizzleAmount" } },
        { "parShape", { "shapeTarget", "shapeValue" } },
        { "parGain", { "outputGain" } },
        { "parEQGain", { "eqGain", "curve" } },
        { "parImaging", {} },
    };

    for (auto* parameter : processor->getParameters())
    {
        const auto id = static_cast<juce::RangedAudioParameter*> (parameter)->getParameterID();
        const auto found = expected.find (id);
        // IDs missing from the map, the 32 point parameters and numEQ, must reach only the curve.
        const auto& places = found != expected.end() ? found->second : std::set<std::string> { "curve" }; // the points and numEQ

        KarveloAudioProcessor fresh;
        fresh.prepareToPlay (rate, hop);
        juce::AudioBuffer<float> silence (2, hop);
        juce::MidiBuffer midi;
        silence.clear();
        // One block is processed before the snapshot, so the count is taken after a frame has
        // already run and only the change's own rebuild can differ.
        GuardedProcessing::processBlock (fresh, silence, midi);

        const auto before = placesOf (fresh);
        auto* target = fresh.getParameters()[parameter->getParameterIndex()];
        // Crossing 0.5 always changes the value: a parameter at 1 goes to 0.25, and one at 0 goes
        // to 0.75.
        target->setValueNotifyingHost (target->getValue() > 0.5f ? 0.25f : 0.75f);
        silence.clear();
        // This block runs the frame at which a marked curve is rebuilt and shows in curveBuilds.
        GuardedProcessing::processBlock (fresh, silence, midi);

        EXPECT_EQ (changed (before, placesOf (fresh)), places) << id;
    }
}

// With no gain the processed path is silent, while the path that the active switch fades to
// carries the input, delayed by the latency.
TEST_F (Parameters, ActiveSwitchesTheProcessedPathOffAndOn)
{
    // With gain at plain 0 the processed path outputs silence. Active 0 gives the input 0.5 once
    // the latency and fade are over, and 0.01 already counts as on.
    const struct { float active; float expectedOutput; } cases[] = { { 0.0f, 0.5f }, { 0.01f, 0.0f }, { 1.0f, 0.0f } };

    for (const auto& c : cases)
    {
        KarveloAudioProcessor fresh;
        fresh.prepareToPlay (44100.0, 512);
        fresh.setParameterPlain ("parGain", 0.0f);
        // Called directly with a plain value, so 0.01 reaches the handler without passing through
        // the parameter's range.
        fresh.parameterChanged ("parActive", c.active);

        // The latency of 2048 samples, then the fade of 10000 at this rate, then a block to look at.
        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;

        // 16384 samples are 32 blocks of 512, enough to cover 2048 + 10000 = 12048 samples; the
        // last block, starting at 15872, is the one checked.
        for (int done = 0; done < 16384; done += block.getNumSamples())
        {
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill (block.getWritePointer (ch), 0.5f, block.getNumSamples());

            GuardedProcessing::processBlock (fresh, block, midi);
        }

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block.getNumSamples(); ++i)
                ASSERT_NEAR (block.getSample (ch, i), c.expectedOutput, 1.0e-3f) << "active " << c.active << ", channel " << ch;
    }
}

TEST_F (Parameters, AlgorithmIsTruncatedTowardsZero)
{
    // Plain values are truncated, not rounded: 2.9 gives 2 and 0.99 gives 0.
    const struct { float plain; int expected; } cases[] = { { 2.9f, 2 }, { 0.99f, 0 }, { 3.0f, 3 }, { 1.0f, 1 } };

    for (const auto& c : cases)
    {
        processor->parameterChanged ("parAlgo", c.plain);
        EXPECT_EQ (processor->engine->algorithm.load(), c.expected) << c.plain;
    }

    // Through the parameter it always arrives as a whole number.
    processor->setParameterPlain ("parAlgo", 2.0f);
    EXPECT_EQ (processor->engine->algorithm.load(), 2);
    EXPECT_FLOAT_EQ (processor->getParameterPlain ("parAlgo"), 2.0f);
}

TEST_F (Parameters, PlainValuesInTheirOwnRange)
{
    // parImaging ranges from 0 to 16, so plain 3 is stored normalised as 3 / 16 = 0.1875.
    processor->setParameterPlain ("parImaging", 3.0f);
    EXPECT_FLOAT_EQ (processor->parameters.getParameter ("parImaging")->getValue(), 0.1875f);
    EXPECT_FLOAT_EQ (processor->getParameterPlain ("parImaging"), 3.0f);

    // Out-of-range plain values are limited by the range.
    processor->setParameterPlain ("numEQ", 40.0f);
    EXPECT_FLOAT_EQ (processor->getParameterPlain ("numEQ"), 16.0f);
    processor->setParameterPlain ("parGain", -2.0f);
    EXPECT_FLOAT_EQ (processor->getParameterPlain ("parGain"), 0.0f);

    // Unknown IDs read as 0 and write nothing.
    EXPECT_EQ (processor->getParameterPlain ("parNothing"), 0.0f);
    // These calls are expected to return without effect; nothing is read back after them.
    processor->setParameterPlain ("parNothing", 0.3f);
    processor->parameterChanged ("parNothing", 0.3f);
}

TEST_F (Parameters, EqualiserPointsAsNormalisedPairs)
{
    // Points come back as normalised (x, y) pairs, matching the list defaults: point 0 at (0,
    // 0.5), point 1 at (1, 0.5) and point 15 at (1, 1).
    EXPECT_EQ (processor->getEQPoint (0), juce::Point<float> (0.0f, 0.5f));
    EXPECT_EQ (processor->getEQPoint (1), juce::Point<float> (1.0f, 0.5f));
    EXPECT_EQ (processor->getEQPoint (15), juce::Point<float> (1.0f, 1.0f));
    // Indices outside 0 to 15 read as (0, 0).
    EXPECT_EQ (processor->getEQPoint (16), juce::Point<float> (0.0f, 0.0f));
    EXPECT_EQ (processor->getEQPoint (-1), juce::Point<float> (0.0f, 0.0f));

    processor->setEQPoint (3, { 0.25f, 0.75f });
    EXPECT_EQ (processor->getEQPoint (3), juce::Point<float> (0.25f, 0.75f));

    // A point without parameters changes nothing.
    juce::Array<float> before;

    for (auto* p : processor->getParameters())
        before.add (p->getValue());

    // Writes to indices 16 and −1 must leave every normalised value exactly as it was.
    processor->setEQPoint (16, { 0.5f, 0.5f });
    processor->setEQPoint (-1, { 0.5f, 0.5f });

    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ (processor->getParameters()[i]->getValue(), before[i]) << i;
}

TEST (EQPointOrder, EqualXKeepsIndexOrder)
{
    std::array<EQPoint, 5> points { { { 0.5f, 0.1f }, { 0.2f, 0.2f }, { 0.5f, 0.3f }, { 0.2f, 0.4f }, { 0.0f, 0.5f } } };
    // Sorted by x alone, with stable_sort keeping index order for equal x: the point at 0 comes
    // first, then 0.2 (y 0.2, then 0.4), then 0.5 (y 0.1, then 0.3).
    std::stable_sort (points.begin(), points.end(), EQPointComparator());

    const float expectedY[] = { 0.5f, 0.2f, 0.4f, 0.1f, 0.3f };

    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ (points[i].y, expectedY[i]) << i;

    EXPECT_LT (EQPointComparator::compareElements (&points[0], &points[1]), 0);
    // Points with equal x compare as not less in either order, so the comparator never puts one
    // ahead of the other.
    EXPECT_GE (EQPointComparator::compareElements (&points[1], &points[2]), 0);
    EXPECT_GE (EQPointComparator::compareElements (&points[2], &points[1]), 0);
}

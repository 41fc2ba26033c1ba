#include "processor/KarveloAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
    struct Parameters : ::testing::Test
    {
        std::unique_ptr<KarveloAudioProcessor> processor = std::make_unique<KarveloAudioProcessor>();
    };

    struct ParameterRow
    {
        const char* id;
        const char* name;
        float plainDefault;
        float plainMaximum;
    };

    // The host-visible table, in order, before the 32 point parameters.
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

TEST_F (Parameters, TableOrderNamesRangesAndDefaults)
{
    const auto& list = processor->getParameters();
    ASSERT_EQ (list.size(), 43);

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
        check (10 + 2 * point, x, x, point == 0 ? 0.0f : 1.0f, 1.0f);
        check (11 + 2 * point, y, y, point < 2 ? 0.5f : 1.0f, 1.0f);
    }

    check (42, "numEQ", "numEQ", 2.0f, 16.0f);

    EXPECT_NE (dynamic_cast<juce::AudioParameterInt*> (list[3]), nullptr);
    EXPECT_EQ (processor->parameters.state.getType().toString(), "Karvelo_0");
}

TEST_F (Parameters, ScaledValueTable)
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
    EXPECT_EQ (KarveloAudioProcessor::scaledValue ("parPunch", v), ((v * v) * 11.313708f) * std::sqrt (v) - 1.0f);
}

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
    EXPECT_FLOAT_EQ (processor->handOff.widthValue.load(), 0.25f);
    EXPECT_FLOAT_EQ (processor->handOff.shapeValue.load(), 0.5f);
}

TEST_F (Parameters, AlgorithmIsTruncatedTowardsZero)
{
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
    processor->setParameterPlain ("parNothing", 0.3f);
    processor->parameterChanged ("parNothing", 0.3f);
}

TEST_F (Parameters, EqualiserPointsAsNormalisedPairs)
{
    EXPECT_EQ (processor->getEQPoint (0), juce::Point<float> (0.0f, 0.5f));
    EXPECT_EQ (processor->getEQPoint (1), juce::Point<float> (1.0f, 0.5f));
    EXPECT_EQ (processor->getEQPoint (15), juce::Point<float> (1.0f, 1.0f));
    EXPECT_EQ (processor->getEQPoint (16), juce::Point<float> (0.0f, 0.0f));
    EXPECT_EQ (processor->getEQPoint (-1), juce::Point<float> (0.0f, 0.0f));

    processor->setEQPoint (3, { 0.25f, 0.75f });
    EXPECT_EQ (processor->getEQPoint (3), juce::Point<float> (0.25f, 0.75f));

    // A point without parameters changes nothing.
    juce::Array<float> before;

    for (auto* p : processor->getParameters())
        before.add (p->getValue());

    processor->setEQPoint (16, { 0.5f, 0.5f });
    processor->setEQPoint (-1, { 0.5f, 0.5f });

    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ (processor->getParameters()[i]->getValue(), before[i]) << i;
}

TEST (EQPointOrder, EqualXKeepsIndexOrder)
{
    std::array<EQPoint, 5> points { { { 0.5f, 0.1f }, { 0.2f, 0.2f }, { 0.5f, 0.3f }, { 0.2f, 0.4f }, { 0.0f, 0.5f } } };
    std::stable_sort (points.begin(), points.end(), EQPointComparator());

    const float expectedY[] = { 0.5f, 0.2f, 0.4f, 0.1f, 0.3f };

    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ (points[i].y, expectedY[i]) << i;

    EXPECT_LT (EQPointComparator::compareElements (&points[0], &points[1]), 0);
    EXPECT_GE (EQPointComparator::compareElements (&points[1], &points[2]), 0);
    EXPECT_GE (EQPointComparator::compareElements (&points[2], &points[1]), 0);
}

#include "KarveloAudioProcessor.h"

#include <utility>
#include <cmath>

namespace
{
    juce::String pointID (const char* axis, int index)
    {
        return juce::String (axis) + juce::String (index);
    }

    float pointDefault (bool isX, int index)
    {
        if (isX)
            return index == 0 ? 0.0f : 1.0f;

        return index < 2 ? 0.5f : 1.0f;
    }
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout KarveloAudioProcessor::createParameterLayout()
{
    using Float = juce::AudioParameterFloat;
    namespace ID = ParameterIDs;

    const juce::NormalisableRange<float> unitRange (0.0f, 1.0f, 0.0f, 1.0f);
    const juce::NormalisableRange<float> countRange (0.0f, 16.0f, 0.0f, 1.0f);

    auto makeFloat = [] (const juce::String& id, const juce::String& name, juce::NormalisableRange<float> range, float defaultValue)
    {
        return std::make_unique<Float> (juce::ParameterID { id, 1 }, name, range, defaultValue);
    };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add (makeFloat (ID::active, "Active", unitRange, 1.0f),
                makeFloat (ID::info, "Information", unitRange, 0.0f),
                makeFloat (ID::stereoWidth, "StereoWidth", unitRange, 0.5f),
                std::make_unique<juce::AudioParameterInt> (juce::ParameterID { ID::algorithm, 1 }, "Algorithm", 0, 3, 0),
                makeFloat (ID::punch, "Punch", unitRange, 0.5f),
                makeFloat (ID::sizzle, "Sizzle", unitRange, 0.0f),
                makeFloat (ID::shape, "Shape", unitRange, 0.0f),
                makeFloat (ID::gain, "Gain", unitRange, 0.5f),
                makeFloat (ID::eqGain, "EQualiser Gain", unitRange, 5.0f / 11.0f),
                makeFloat (ID::imaging, "Imaging", countRange, 0.0f));

    for (int i = 0; i < ID::numEQPoints; ++i)
    {
        const auto x = pointID ("eqX", i);
        const auto y = pointID ("eqY", i);
        layout.add (makeFloat (x, x, unitRange, pointDefault (true, i)),
                    makeFloat (y, y, unitRange, pointDefault (false, i)));
    }

    layout.add (makeFloat (ID::numEQ, "numEQ", countRange, countRange.snapToLegalValue (2.0f)));
    return layout;
}

void KarveloAudioProcessor::cacheEQParameters()
{
    for (int i = 0; i < ParameterIDs::numEQPoints; ++i)
    {
        eqXParameters[(size_t) i] = parameters.getParameter (pointID ("eqX", i));
        eqYParameters[(size_t) i] = parameters.getParameter (pointID ("eqY", i));
    }

    numEQParameter = parameters.getParameter (ParameterIDs::numEQ);
}

float KarveloAudioProcessor::scaledValue (const juce::String& parameterID, float v) noexcept
{
    if (parameterID == ParameterIDs::gain)
        return v * v * 4.0f;

    if (parameterID == ParameterIDs::stereoWidth)
        return v + v;

    if (parameterID == ParameterIDs::punch)
        return ((v * v) * 11.313708f) * std::sqrt (v) - 1.0f;

    if (parameterID == ParameterIDs::sizzle)
        return v * 24.0f + 1.0f;

    if (parameterID == ParameterIDs::shape)
        return v + v;

    if (parameterID == ParameterIDs::eqGain)
        return v * 22.0f + 2.0f;

    return v;
}

void KarveloAudioProcessor::parameterChanged (const juce::String& parameterID, float v)
{
    namespace ID = ParameterIDs;
    constexpr auto relaxed = std::memory_order_relaxed;

    const auto w = scaledValue (parameterID, v);

    if (parameterID == ID::active)
    {
        if (engine != nullptr)
            engine->setActive (v > 0.0f);
    }
    else if (parameterID == ID::gain)
    {
        if (engine != nullptr)
            engine->outputGain.store (w, relaxed);
    }
    else if (parameterID == ID::stereoWidth)
    {
        handOff.widthValue.store (v, relaxed);

        if (engine != nullptr)
            engine->stereoWidth.store (w, relaxed);
    }
    else if (parameterID == ID::algorithm)
    {
        if (engine != nullptr)
            engine->algorithm.store ((int) v, relaxed);
    }
    else if (parameterID == ID::punch)
    {
        if (engine != nullptr)
            engine->punchAmount.store (w, relaxed);
    }
    else if (parameterID == ID::sizzle)
    {
        if (engine != nullptr)
            engine->sizzleAmount.store (w, relaxed);
    }
    else if (parameterID == ID::shape)
    {
        if (engine != nullptr)
            engine->shapeTarget.store (w, relaxed);

        handOff.shapeValue.store (w, relaxed);
    }
    else if (parameterID == ID::eqGain)
    {
        if (engine != nullptr)
        {
            engine->eqGain.store (w, relaxed);
            engine->markEQCurveStale();
        }
    }
    else if (parameterID == ID::numEQ || parameterID.startsWith ("eqX") || parameterID.startsWith ("eqY"))
    {
        // The engine rebuilds the curve before its next frame, from the parameters' values
        // then: a block that moves every point costs one rebuild. An x coordinate counts too,
        // or automating it alone would move the editor's curve but not the sound.
        if (engine != nullptr)
            engine->markEQCurveStale();
    }
}

float KarveloAudioProcessor::getParameterPlain (const juce::String& parameterID) const
{
    if (auto* parameter = parameters.getParameter (parameterID))
        return parameter->convertFrom0to1 (parameter->getValue());

    return 0.0f;
}

void KarveloAudioProcessor::setParameterPlain (const juce::String& parameterID, float value)
{
    if (auto* parameter = parameters.getParameter (parameterID))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

juce::Point<float> KarveloAudioProcessor::getEQPoint (int index) const
{
    auto normalised = [this] (const juce::String& id)
    {
        auto* parameter = parameters.getParameter (id);
        return parameter != nullptr ? parameter->getValue() : 0.0f;
    };

    return { normalised (pointID ("eqX", index)), normalised (pointID ("eqY", index)) };
}

void KarveloAudioProcessor::setEQPoint (int index, juce::Point<float> position)
{
    auto* x = parameters.getParameter (pointID ("eqX", index));
    auto* y = parameters.getParameter (pointID ("eqY", index));

    // x before y: whoever follows the point sees its new x by the time the y change arrives.
    if (x != nullptr)
        x->setValueNotifyingHost (position.x);

    if (y != nullptr)
        y->setValueNotifyingHost (position.y);
}

void KarveloAudioProcessor::rebuildEQ()
{
    // Called by the engine (before a frame on the audio thread, or in prepare): reads atomics
    // only, sorts on the stack and allocates nothing.
    if (engine == nullptr)
        return;

    std::array<EQPoint, ParameterIDs::numEQPoints> points;
    const auto plainCount = numEQParameter->convertFrom0to1 (numEQParameter->getValue());
    const auto count = juce::jlimit (0, ParameterIDs::numEQPoints, (int) plainCount);

    for (int i = 0; i < count; ++i)
    {
        auto& point = points[(size_t) i];
        point.x = eqXParameters[(size_t) i]->getValue();
        point.y = 1.0f - eqYParameters[(size_t) i]->getValue();
        point.selected = false;
    }

    // An insertion sort: stable, so equal x keep their index order, and unlike std::stable_sort
    // it never asks for a scratch buffer on the audio thread.
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && pointComparator.compareElements (&points[(size_t) j], &points[(size_t) j - 1]) < 0; --j)
            std::swap (points[(size_t) j], points[(size_t) j - 1]);

    engine->setEQCurve (points.data(), count);
}

#include "KarveloAudioProcessor.h"
#include "ParameterList.h"

#include <utility>

juce::AudioProcessorValueTreeState::ParameterLayout KarveloAudioProcessor::createParameterLayout()
{
    using Range = ParameterList::Range;

    const juce::NormalisableRange<float> unitRange (0.0f, 1.0f, 0.0f, 1.0f);
    const juce::NormalisableRange<float> countRange (0.0f, 16.0f, 0.0f, 1.0f);

    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& row : ParameterList::descriptors)
    {
        const juce::ParameterID id { row.id, 1 };

        switch (row.range)
        {
            case Range::unit:
                layout.add (std::make_unique<juce::AudioParameterFloat> (id, row.name, unitRange, row.defaultValue));
                break;

            case Range::count:
                layout.add (std::make_unique<juce::AudioParameterFloat> (id, row.name, countRange, countRange.snapToLegalValue (row.defaultValue)));
                break;

            case Range::algorithm:
                layout.add (std::make_unique<juce::AudioParameterInt> (id, row.name, 0, 3, (int) row.defaultValue));
                break;
        }
    }

    return layout;
}

void KarveloAudioProcessor::cacheEQParameters()
{
    for (int i = 0; i < ParameterIDs::numEQPoints; ++i)
    {
        eqXParameters[(size_t) i] = parameters.getParameter (ParameterList::pointXRow (i).id);
        eqYParameters[(size_t) i] = parameters.getParameter (ParameterList::pointYRow (i).id);
    }

    numEQParameter = parameters.getParameter (ParameterIDs::numEQ);
}

float KarveloAudioProcessor::scaledValue (const juce::String& parameterID, float v) noexcept
{
    if (const auto* row = ParameterList::find (parameterID))
        return ParameterList::workingValue (row->working, v);

    return v;
}

void KarveloAudioProcessor::parameterChanged (const juce::String& parameterID, float v)
{
    using Target = ParameterList::Target;
    constexpr auto relaxed = std::memory_order_relaxed;

    const auto* row = ParameterList::find (parameterID);

    if (row == nullptr)
        return;

    const auto w = ParameterList::workingValue (row->working, v);

    // The displays' copies do not wait for the engine.
    if (row->target == Target::stereoWidth)
        handOff.widthValue.store (v, relaxed);
    else if (row->target == Target::shape)
        handOff.shapeValue.store (w, relaxed);

    if (engine == nullptr)
        return;

    switch (row->target)
    {
        case Target::none:         break;
        case Target::active:       engine->setActive (v > 0.0f); break;
        case Target::outputGain:   engine->outputGain.store (w, relaxed); break;
        case Target::stereoWidth:  engine->stereoWidth.store (w, relaxed); break;
        case Target::algorithm:    engine->algorithm.store ((int) v, relaxed); break;
        case Target::punchAmount:  engine->punchAmount.store (w, relaxed); break;
        case Target::sizzleAmount: engine->sizzleAmount.store (w, relaxed); break;
        case Target::shape:        engine->shapeTarget.store (w, relaxed); break;

        // The engine rebuilds the curve before its next frame, from the parameters' values
        // then: a block that moves every point costs one rebuild. An x coordinate counts too,
        // or automating it alone would move the editor's curve but not the sound.
        case Target::eqGain:
            engine->eqGain.store (w, relaxed);
            engine->markEQCurveStale();
            break;

        case Target::eqCurve:
            engine->markEQCurveStale();
            break;
    }
}

float KarveloAudioProcessor::getParameterPlain (const juce::String& parameterID) const
{
    if (auto* parameter = parameters.getParameter (parameterID))
        return parameter->convertFrom0to1 (parameter->getValue());

    return 0.0f;
}

namespace
{
    void writeNotifyingHost (juce::AudioProcessorParameter& parameter, float normalisedValue, EditGesture* gesture)
    {
        if (gesture != nullptr)
            gesture->write (parameter, normalisedValue);
        else
            parameter.setValueNotifyingHost (normalisedValue);
    }
} // namespace

void KarveloAudioProcessor::setParameterPlain (const juce::String& parameterID, float value, EditGesture* gesture)
{
    if (auto* parameter = parameters.getParameter (parameterID))
        writeNotifyingHost (*parameter, parameter->convertTo0to1 (value), gesture);
}

juce::Point<float> KarveloAudioProcessor::getEQPoint (int index) const
{
    if (! juce::isPositiveAndBelow (index, ParameterIDs::numEQPoints))
        return {};

    return { eqXParameters[(size_t) index]->getValue(), eqYParameters[(size_t) index]->getValue() };
}

void KarveloAudioProcessor::setEQPoint (int index, juce::Point<float> position, EditGesture* gesture)
{
    if (! juce::isPositiveAndBelow (index, ParameterIDs::numEQPoints))
        return;

    // x before y: whoever follows the point sees its new x by the time the y change arrives.
    writeNotifyingHost (*eqXParameters[(size_t) index], position.x, gesture);
    writeNotifyingHost (*eqYParameters[(size_t) index], position.y, gesture);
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

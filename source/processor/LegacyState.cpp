#include "KarveloAudioProcessor.h"
#include "StateDocument.h"

#include <cstring>

// The state layout that the plug-in's earlier versions stored, 2724 bytes of little-endian
// 32-bit floats:
//   0 parActive, 4 parStereoWidth, 8 parPunch, 12 parSizzle, 16 parShape, 20 parGain,
//   24 numEQ (normalised), 28 + 8i eqX<i>, 32 + 8i eqY<i> stored upside down (i = 0..15),
//   156 parEQGain; the rest is not read. The layout has no algorithm, help switch or display
//   style, so those go back to 0.
namespace
{
    constexpr int legacyEditorHeight = 512;

    float floatAt (const void* layout, int offset) noexcept
    {
        // Bytewise, so that a layout starting 4 bytes into the host's block needs no alignment.
        const auto bits = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (layout, offset));
        float value;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }

    // The point index of "eqX<i>" or "eqY<i>": what is left once the letters of the prefix are
    // taken out, -1 unless that is a point the layout holds.
    int pointIndex (const juce::String& parameterID, const char* prefix)
    {
        const auto rest = parameterID.removeCharacters (prefix);

        if (rest.isEmpty() || rest.length() > 2 || ! rest.containsOnly ("0123456789"))
            return -1;

        const auto index = rest.getIntValue();
        return index < ParameterIDs::numEQPoints ? index : -1;
    }
} // namespace

float KarveloAudioProcessor::legacyValueFor (const void* layout, const juce::String& parameterID)
{
    namespace ID = ParameterIDs;

    static constexpr struct
    {
        const char* id;
        int offset;
    } fields[] = {
        { ID::active, 0 }, { ID::gain, 20 }, { ID::stereoWidth, 4 }, { ID::punch, 8 },
        { ID::sizzle, 12 }, { ID::shape, 16 }, { ID::eqGain, 156 },
    };

    for (const auto& field : fields)
        if (parameterID == field.id)
            return floatAt (layout, field.offset);

    if (parameterID.contains ("eqX"))
    {
        const auto i = pointIndex (parameterID, "eqX");
        return i >= 0 ? floatAt (layout, 28 + 8 * i) : 0.0f;
    }

    if (parameterID.contains ("eqY"))
    {
        const auto i = pointIndex (parameterID, "eqY");
        return i >= 0 ? 1.0f - floatAt (layout, 32 + 8 * i) : 0.0f;
    }

    if (parameterID == ID::numEQ)
        return floatAt (layout, 24);

    return 0.0f;
}

void KarveloAudioProcessor::loadLegacyState (const void* layout)
{
    for (auto* parameter : getParameters())
        if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            StateDocument::restoreValue (*parameter, (double) legacyValueFor (layout, withID->getParameterID()));

    // These states predate the resizable window; an open editor goes back to the size they
    // knew. With none open the stored height is left alone.
    if (getActiveEditor() != nullptr)
    {
        uiHeight.store (legacyEditorHeight, std::memory_order_relaxed);
        editorResizer.resizeTo (legacyEditorHeight);
    }

    engine->markEQCurveStale();
}

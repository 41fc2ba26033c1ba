#include "KarveloAudioProcessor.h"
#include "StateDocument.h"

#include <limits>

namespace
{
    constexpr int legacyLayoutSize = 2724;
    constexpr int legacyBlockWithHeaderSize = legacyLayoutSize + 4;
} // namespace

void KarveloAudioProcessor::writeStateXml (juce::XmlElement& element)
{
    element.setTagName (StateDocument::tag);
    element.setAttribute ("uiHeight", uiHeight.load (std::memory_order_relaxed));

    {
        const juce::ScopedLock lock (programInfoLock);
        element.setAttribute ("currentProgram", currentProgram);
        element.setAttribute ("currentName", currentName);
    }

    for (auto* parameter : getParameters())
        if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            element.setAttribute (withID->getParameterID(), (double) parameter->getValue());
}

void KarveloAudioProcessor::readStateXml (const juce::XmlElement& element)
{
    if (element.getNumAttributes() == 0 || ! StateDocument::hasStateTag (element))
        return;

    // A state saved before any editor was opened has uiHeight 0. It is an ordinary state, so
    // the rest of the element is read all the same; only the resize is left out.
    uiHeight.store (StateDocument::leadingInt (element.getStringAttribute ("uiHeight")), std::memory_order_relaxed);

    {
        const juce::ScopedLock lock (programInfoLock);
        currentProgram = StateDocument::leadingInt (element.getStringAttribute ("currentProgram"));
        currentName = StateDocument::withinUnicode (element.getStringAttribute ("currentName"));
    }

    // An absent attribute reads as NaN, which leaves the parameter where it is.
    for (auto* parameter : getParameters())
        if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            StateDocument::restoreValue (*parameter, StateDocument::numberAttribute (element, withID->getParameterID()));

    stateLoaded.store (true, std::memory_order_release);
}

void KarveloAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement element (StateDocument::tag);
    writeStateXml (element);
    copyXmlToBinary (element, destData);
}

void KarveloAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    const auto element = StateDocument::fromBlock (data, sizeInBytes);

    // The layout of the plug-in's earlier versions is known by its size alone, but a wrapped
    // state can have that size too (a long program name is enough). One that carries our element
    // is read as the state it is; a block in the earlier versions' layout never does.
    if (element == nullptr || ! StateDocument::hasStateTag (*element))
    {
        if (sizeInBytes == legacyLayoutSize)
        {
            loadLegacyState (data);
            return;
        }

        if (sizeInBytes == legacyBlockWithHeaderSize)
        {
            loadLegacyState (juce::addBytesToPointer (data, 4));
            return;
        }
    }

    if (element == nullptr)
        return;

    readStateXml (*element);

    // Also after an element that was refused: the editor then takes the height it already had.
    if (getActiveEditor() != nullptr)
        editorResizer.resizeTo (uiHeight.load (std::memory_order_relaxed));
}

#include "KarveloAudioProcessor.h"

// The state element is filled in by the host-state work; until then the host gets an empty
// block and nothing is read back.
void KarveloAudioProcessor::getStateInformation (juce::MemoryBlock&) {}
void KarveloAudioProcessor::setStateInformation (const void*, int) {}
void KarveloAudioProcessor::writeStateXml (juce::XmlElement&) {}
void KarveloAudioProcessor::readStateXml (const juce::XmlElement&) {}

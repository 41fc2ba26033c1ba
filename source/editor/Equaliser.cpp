#include "Equaliser.h"

Equaliser::Equaliser (KarveloAudioProcessor& processorToEdit)
    : processor (processorToEdit)
{
}

Equaliser::~Equaliser() = default;

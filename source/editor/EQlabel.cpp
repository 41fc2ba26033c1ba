#include "EQlabel.h"

EQlabel::EQlabel() = default;

EQlabel::~EQlabel() = default;

void EQlabel::paint (juce::Graphics&)
{
}

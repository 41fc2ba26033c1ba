/*
 * Wraps a user action's parameter writes in host change gestures, opening each parameter's gesture
 * once and closing all of them together in end().
 */
#include "EditGesture.h"

#include <algorithm>

EditGesture::~EditGesture()
{
    end();
}

void EditGesture::write (juce::AudioProcessorParameter& parameter, float normalisedValue)
{
    // An unchanged value neither opens a gesture nor notifies the host.
    if (parameter.getValue() == normalisedValue)
        return;

    if (std::find (open.begin(), open.end(), &parameter) == open.end())
    {
        open.push_back (&parameter);
        parameter.beginChangeGesture();
    }

    parameter.setValueNotifyingHost (normalisedValue);
}

void EditGesture::end()
{
    for (auto* parameter : open)
        parameter->endChangeGesture();

    open.clear();
}

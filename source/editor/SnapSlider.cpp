#include "SnapSlider.h"

double SnapSlider::snapValue (double attemptedValue, DragMode)
{
    if (juce::ModifierKeys::currentModifiers.isShiftDown())
        return attemptedValue;

    // roundToInt sends a half to the even neighbour: 0.125 snaps to 0.12.
    return juce::roundToInt (attemptedValue * 100.0) * 0.01;
}

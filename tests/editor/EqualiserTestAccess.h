#pragma once

#include "editor/Equaliser.h"

// Reaches the curve editor's records, selection and path for the tests; declared a friend of
// Equaliser.
struct EqualiserTestAccess
{
    static const juce::OwnedArray<EQPoint>& points (const Equaliser& e) { return e.points; }
    static int numPoints (const Equaliser& e) { return e.numPoints; }
    static const juce::Path& curvePath (const Equaliser& e) { return e.curvePath; }
    static int& selectedIndex (Equaliser& e) { return e.selectedIndex; }

    // Applies the parameter changes that other threads left, as the timer does.
    static void applyPendingChanges (Equaliser& e) { e.applyPendingChanges(); }
};

#pragma once

#include "ParameterIDs.h"

#include <juce_core/juce_core.h>

#include <iterator>

// Every parameter of the plug-in, in the order hosts list them and the state stores them. The
// parameter objects, the working values and the change handler's dispatch are all made from
// this list.
namespace ParameterList
{
    // The parameter's class and range.
    enum class Range
    {
        unit,     // float, 0..1
        count,    // float, 0..16
        algorithm // integer, 0..3
    };

    // How the working value w follows from a value v in the parameter's own range; each is
    // evaluated in single precision in exactly this order.
    enum class Working
    {
        same,    // v
        gain,    // v * v * 4
        doubled, // v + v
        punch,   // ((v * v) * 8 sqrt 2) * sqrt (v) - 1
        sizzle,  // v * 24 + 1
        eqRange  // v * 22 + 2 (decibels)
    };

    // Where a change goes.
    enum class Target
    {
        none,         // read by the editor alone
        active,       // the engine's fade, on while v > 0
        outputGain,   // the engine's outputGain = w
        stereoWidth,  // the engine's stereoWidth = w; the width display takes v itself
        algorithm,    // the engine's algorithm = v truncated toward zero
        punchAmount,  // the engine's punchAmount = w
        sizzleAmount, // the engine's sizzleAmount = w
        shape,        // the engine's shapeTarget = w, and the displays' shapeValue
        eqGain,       // the engine's eqGain = w, and the curve is rebuilt before the next frame
        eqCurve       // the curve is rebuilt before the next frame (the points and their number)
    };

    struct Descriptor
    {
        const char* id;
        const char* name;
        Range range;
        float defaultValue; // in the parameter's own range
        Working working;
        Target target;
    };

    // A point coordinate: named by its ID, 0..1, handed to the curve as it is.
    constexpr Descriptor pointCoordinate (const char* id, float defaultValue)
    {
        return { id, id, Range::unit, defaultValue, Working::same, Target::eqCurve };
    }

    // clang-format off
    inline constexpr Descriptor descriptors[] = {
        { ParameterIDs::active,      "Active",         Range::unit,      1.0f,         Working::same,    Target::active },
        { ParameterIDs::info,        "Information",    Range::unit,      0.0f,         Working::same,    Target::none },
        { ParameterIDs::stereoWidth, "StereoWidth",    Range::unit,      0.5f,         Working::doubled, Target::stereoWidth },
        { ParameterIDs::algorithm,   "Algorithm",      Range::algorithm, 0.0f,         Working::same,    Target::algorithm },
        { ParameterIDs::punch,       "Punch",          Range::unit,      0.5f,         Working::punch,   Target::punchAmount },
        { ParameterIDs::sizzle,      "Sizzle",         Range::unit,      0.0f,         Working::sizzle,  Target::sizzleAmount },
        { ParameterIDs::shape,       "Shape",          Range::unit,      0.0f,         Working::doubled, Target::shape },
        { ParameterIDs::gain,        "Gain",           Range::unit,      0.5f,         Working::gain,    Target::outputGain },
        { ParameterIDs::eqGain,      "EQualiser Gain", Range::unit,      5.0f / 11.0f, Working::eqRange, Target::eqGain },
        { ParameterIDs::imaging,     "Imaging",        Range::count,     0.0f,         Working::same,    Target::none },

        // The equaliser's points: x from the left end of the curve, y as the editor stores it
        // (0 at the top). The default curve runs flat through points 0 and 1 at mid height.
        pointCoordinate ("eqX0", 0.0f),   pointCoordinate ("eqY0", 0.5f),
        pointCoordinate ("eqX1", 1.0f),   pointCoordinate ("eqY1", 0.5f),
        pointCoordinate ("eqX2", 1.0f),   pointCoordinate ("eqY2", 1.0f),
        pointCoordinate ("eqX3", 1.0f),   pointCoordinate ("eqY3", 1.0f),
        pointCoordinate ("eqX4", 1.0f),   pointCoordinate ("eqY4", 1.0f),
        pointCoordinate ("eqX5", 1.0f),   pointCoordinate ("eqY5", 1.0f),
        pointCoordinate ("eqX6", 1.0f),   pointCoordinate ("eqY6", 1.0f),
        pointCoordinate ("eqX7", 1.0f),   pointCoordinate ("eqY7", 1.0f),
        pointCoordinate ("eqX8", 1.0f),   pointCoordinate ("eqY8", 1.0f),
        pointCoordinate ("eqX9", 1.0f),   pointCoordinate ("eqY9", 1.0f),
        pointCoordinate ("eqX10", 1.0f),  pointCoordinate ("eqY10", 1.0f),
        pointCoordinate ("eqX11", 1.0f),  pointCoordinate ("eqY11", 1.0f),
        pointCoordinate ("eqX12", 1.0f),  pointCoordinate ("eqY12", 1.0f),
        pointCoordinate ("eqX13", 1.0f),  pointCoordinate ("eqY13", 1.0f),
        pointCoordinate ("eqX14", 1.0f),  pointCoordinate ("eqY14", 1.0f),
        pointCoordinate ("eqX15", 1.0f),  pointCoordinate ("eqY15", 1.0f),

        { ParameterIDs::numEQ,       "numEQ",          Range::count,     2.0f,         Working::same,    Target::eqCurve },
    };
    // clang-format on

    constexpr int numParameters = (int) std::size (descriptors);

    // Point i's two rows: x, then y.
    constexpr int firstPointRow = 10;

    constexpr const Descriptor& pointXRow (int point) { return descriptors[firstPointRow + 2 * point]; }
    constexpr const Descriptor& pointYRow (int point) { return descriptors[firstPointRow + 2 * point + 1]; }

    // The row of a parameter ID, or null for an ID that names none. Safe on the audio thread.
    const Descriptor* find (const juce::String& parameterID) noexcept;

    // The working value w of a value v in the parameter's own range.
    float workingValue (Working working, float v) noexcept;
} // namespace ParameterList

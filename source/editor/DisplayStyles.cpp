/*
 * Holds the table of display styles and picks the one for a display type. all builds its six
 * entries once, on first call, in menu order. forType clamps the type before indexing, so any int
 * selects a valid entry.
 */
#include "DisplayStyles.h"

#include <BinaryData.h>

namespace DisplayStyles
{
    const std::array<DisplayStyle, count>& all()
    {
        using namespace BinaryData;

        static const std::array<DisplayStyle, count> styles { {
            { "Fractal Orange", display_frag, display_fragSize, { 255, 255, 200 }, { 255, 64, 16 } },
            { "Fractal Blue", displayBlue_frag, displayBlue_fragSize, { 200, 255, 255 }, { 16, 64, 255 } },
            { "Green Rings", dispGreenRings_frag, dispGreenRings_fragSize, { 200, 255, 200 }, { 64, 150, 64 } },
            { "Ghost Shell", displayGhost_frag, displayGhost_fragSize, { 255, 255, 255 }, { 120, 120, 120 } },
            { "Rainbow Spike", displayRainbowRings_frag, displayRainbowRings_fragSize, { 255, 155, 255 }, { 220, 90, 220 } },
            { "1980s", display80sArcade_frag, display80sArcade_fragSize, { 255, 255, 0 }, { 150, 150, 100 } },
        } };

        return styles;
    }

    int clampType (int type) noexcept
    {
        // For example, -3 gives 0 and 9 gives 5, while 0 to 5 pass through unchanged.
        return juce::jlimit (0, count - 1, type);
    }

    const DisplayStyle& forType (int type) noexcept
    {
        // After clamping, the index is always within the array, so the cast to size_t cannot wrap.
        return all()[(size_t) clampType (type)];
    }
} // namespace DisplayStyles

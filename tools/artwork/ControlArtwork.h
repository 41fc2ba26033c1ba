#pragma once

#include "ArtworkStyle.h"

// The pictures that the editor's picture buttons and sliders draw over the background.
namespace ControlArtwork
{
    // Round push switch with a lamp ring: 82 x 82, transparent outside the switch.
    juce::Image toggleButton (bool on);

    // Fader cap. alongVertical: the thumb of a vertical slider (its index line runs across).
    // The slider draws the picture 8 pixels smaller than it is, so the cap fills it to the edge.
    juce::Image puck (int width, int height, bool alongVertical);

    // The menu button, raised when released and sunk with a lit legend while pressed.
    juce::Image menuButton (const ArtworkStyle& style, int width, int height, bool pressed);
}

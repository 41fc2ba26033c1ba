#pragma once

#include "ArtworkStyle.h"

// A stand-in for the running editor, for judging the artwork without a host: the pictures laid
// out at the editor's size, the controls drawn over them the way the editor's look-and-feels draw
// them, and plausible display contents in the three windows.
struct ArtworkSet
{
    juce::Image background, buttonOff, buttonOn, puckHori, puckVert, puckEQ, menuOff, menuOn;
};

class PreviewRenderer
{
public:
    PreviewRenderer (const ArtworkSet& artworkToShow, const ArtworkStyle& styleToUse);

    // The editor at the given width (the height follows the background's aspect ratio).
    juce::Image render (int editorWidth, bool menuPressed) const;

private:
    void drawDisplays (juce::Graphics& g, float scale) const;
    void drawKnob (juce::Graphics& g, juce::Rectangle<int> bounds, float proportion, bool selector) const;
    void drawSlider (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::Image& thumb, bool horizontal,
                     float value, float scale) const;
    void drawFrequencyScale (juce::Graphics& g, juce::Rectangle<int> bounds, float scale) const;

    const ArtworkSet& artwork;
    const ArtworkStyle& style;
};

#pragma once

#include "ArtworkStyle.h"

// The editor's 1024 x 1248 background: the front panel with the product name, the legends of
// every control, the knob bodies under the pointers that the editor draws, the slider grooves and
// scales, and the bezels around the three displays, whose windows are left fully transparent.
class BackgroundArtwork
{
public:
    explicit BackgroundArtwork (const ArtworkStyle& styleToUse);

    juce::Image render() const;

private:
    void drawPanel (juce::Image& image) const;
    void drawFaceplateEdge (juce::Graphics& g) const;
    void drawScrews (juce::Image& image, juce::Graphics& g) const;
    void drawHeader (juce::Graphics& g) const;
    void drawDisplayBezels (juce::Graphics& g) const;
    void drawButtonSockets (juce::Graphics& g) const;
    void drawGainSlider (juce::Graphics& g) const;
    void drawWidthSlider (juce::Graphics& g) const;
    void drawEQGainSlider (juce::Graphics& g) const;
    void drawKnobBody (juce::Image& image, juce::Graphics& g, juce::Rectangle<int> knob) const;
    void drawKnobScale (juce::Graphics& g, juce::Rectangle<int> knob) const;
    void drawSelectorScale (juce::Graphics& g, juce::Rectangle<int> knob) const;
    void drawLegends (juce::Graphics& g) const;
    void cutDisplayWindows (juce::Image& image) const;

    const ArtworkStyle& style;
};

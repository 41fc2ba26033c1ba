/*
 * Draws a likeness of the running editor from an ArtworkSet, scaled to a requested width. render
 * sets the scale from the background's size and paints a black base and the mock displays first.
 * It then stretches the background over them, so the displays show only through its transparent
 * parts. After that it draws the buttons, knob pointers, sliders, menu button and frequency
 * legend. The renderer holds only references to the artwork and style, so both must outlive it.
 */
#include "PreviewRenderer.h"

#include "ArtworkGeometry.h"

#include "editor/KnobPointers.h"

#include <cmath>

using namespace ArtworkGeometry;

// Stores references only; nothing is copied or drawn here.
PreviewRenderer::PreviewRenderer (const ArtworkSet& artworkToShow, const ArtworkStyle& styleToUse)
    : artwork (artworkToShow), style (styleToUse)
{
}

juce::Image PreviewRenderer::render (int editorWidth, bool menuPressed) const
{
    // One factor scales every layout rectangle, font and offset; for example, half the
    // background's width gives 0.5, and the height is then half the background's height, rounded.
    const auto scale = (float) editorWidth / (float) backgroundWidth;
    const auto editorHeight = juce::roundToInt ((float) backgroundHeight * scale);
    // A cleared ARGB software image, so frames can be drawn and written to PNG without any GPU
    // context.
    juce::Image frame (juce::Image::ARGB, editorWidth, editorHeight, true, juce::SoftwareImageType());
    juce::Graphics g (frame);

    // What OpenGL draws first, behind the component layer.
    g.fillAll (juce::Colours::black);
    drawDisplays (g, scale);

    // Stretched to the whole frame; because the height was rounded, the aspect ratio can differ by
    // less than a pixel.
    g.drawImage (artwork.background, frame.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit, false);

    // Centred placement scales each button picture to fit its rectangle while keeping the
    // picture's own aspect ratio.
    g.drawImage (artwork.buttonOff, scaled (infoButton, scale).toFloat(), juce::RectanglePlacement::centred);
    g.drawImage (artwork.buttonOn, scaled (activeButton, scale).toFloat(), juce::RectanglePlacement::centred);

    // Fixed sample positions along each knob's arc; only the algorithm knob uses the selector
    // pointer.
    drawKnob (g, scaled (algoKnob, scale), 0.0f, true);
    drawKnob (g, scaled (punchKnob, scale), 0.5f, false);
    drawKnob (g, scaled (sizzleKnob, scale), 0.25f, false);
    drawKnob (g, scaled (shapeKnob, scale), 0.7f, false);

    // Width and gain sit at mid travel and the EQ gain at 0.3, measured from the left or the
    // bottom.
    drawSlider (g, scaled (widthSlider, scale), artwork.puckHori, true, 0.5f, scale);
    drawSlider (g, scaled (gainSlider, scale), artwork.puckVert, false, 0.5f, scale);
    drawSlider (g, scaled (eqGainSlider, scale), artwork.puckEQ, false, 0.3f, scale);

    // The two menu pictures differ in size by a pixel, but both are stretched to the same
    // rectangle.
    g.drawImage (menuPressed ? artwork.menuOn : artwork.menuOff, scaled (menuButton, scale).toFloat(),
                 juce::RectanglePlacement::stretchToFit);

    drawFrequencyScale (g, scaled (frequencyScale, scale), scale);
    return frame;
}

void PreviewRenderer::drawDisplays (juce::Graphics& g, float scale) const
{
    // Rough likenesses of the live displays, only to judge the frames and contrast around them.
    const auto main = scaled (mainPanel, scale).toFloat();
    // Radial gradient from orange at the centre to black at 5% of the height below the top,
    // clipped to an ellipse inset 18% and 8% from each side.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffff9a30), main.getCentreX(), main.getCentreY(),
                                             juce::Colours::black, main.getCentreX(), main.getY() + main.getHeight() * 0.05f, true));
    g.fillEllipse (main.reduced (main.getWidth() * 0.18f, main.getHeight() * 0.08f));

    const auto width = scaled (widthPanel, scale).toFloat();
    // Both gradient points have y 0, so the blue runs horizontally from the left edge to the
    // centre of a bar 60% as wide as the panel.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1a4a80), width.getX(), 0.0f,
                                             juce::Colour (0xff60b0ff), width.getCentreX(), 0.0f, false));
    g.fillRect (width.withSizeKeepingCentre (width.getWidth() * 0.6f, width.getHeight()));

    const auto eq = scaled (equaliserPanel, scale).toFloat();
    // A fixed seed makes every run draw the same spectrum, so preview files stay comparable.
    juce::Random random (7);

    for (int i = 0; i < 128; ++i)
    {
        const auto x = eq.getX() + eq.getWidth() * (float) i / 128.0f;
        // Squaring the random value favours low levels, and the sine over 0 to 3.1 fades both
        // ends. At i 64 the sine is about 1, so a random 0.8 gives level 0.64, then 0.96 after the
        // 1.5 gain, and alpha 0.48.
        const auto level = std::pow (random.nextFloat(), 2.0f) * std::sin ((float) i / 128.0f * 3.1f);
        g.setColour (juce::Colour (0xffff8a20).withAlpha (0.5f * juce::jlimit (0.0f, 1.0f, level * 1.5f)));
        // The extra half pixel of width overlaps neighbouring strips so fractional positions leave
        // no gaps.
        g.fillRect (juce::Rectangle<float> (x, eq.getY(), eq.getWidth() / 128.0f + 0.5f, eq.getHeight()));
    }

    g.setColour (juce::Colour (200, 200, 200).withAlpha (0.3f));
    g.drawHorizontalLine ((int) eq.getCentreY(), eq.getX(), eq.getRight());

    juce::Path curve;
    curve.startNewSubPath (eq.getX(), eq.getCentreY());
    curve.cubicTo (eq.getX() + eq.getWidth() * 0.3f, eq.getCentreY(),
                   eq.getX() + eq.getWidth() * 0.4f, eq.getY() + eq.getHeight() * 0.25f,
                   eq.getX() + eq.getWidth() * 0.6f, eq.getY() + eq.getHeight() * 0.4f);
    curve.lineTo (eq.getRight(), eq.getY() + eq.getHeight() * 0.6f);
    g.setColour (juce::Colour (0xffffa040));
    // Stroke width follows the panel: 1/256 of its width.
    g.strokePath (curve, juce::PathStrokeType (eq.getWidth() / 256.0f));
}

void PreviewRenderer::drawKnob (juce::Graphics& g, juce::Rectangle<int> bounds, float proportion, bool selector) const
{
    // KnobGeometry turns the bounds and proportion into a pointer position between the shared arc
    // limits.
    const KnobGeometry knob (bounds, proportion, knobArcStart, knobArcEnd);

    // The pointer colours the editor's look-and-feels draw with: the selector keeps the
    // framework's default thumb colour, the other knobs get the accent.
    if (selector)
        KnobPointers::drawSelectorPointer (g, knob, juce::Colour (0xff42a2c8));
    else
        KnobPointers::drawShadowedPointer (g, knob, ArtworkPalette::accent);
}

void PreviewRenderer::drawSlider (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::Image& thumb,
                                  bool horizontal, float value, float scale) const
{
    // The slider keeps its thumb radius from each end, then draws a thin track and the thumb
    // picture, 8 pixels smaller than it is, over two soft shadows.
    const auto radius = (int) ((float) (horizontal ? thumb.getWidth() : thumb.getHeight()) * 0.5f * scale);
    const auto area = horizontal ? bounds.reduced (radius, 0) : bounds.reduced (0, radius);
    const auto x = (float) area.getX(), y = (float) area.getY();
    const auto w = (float) area.getWidth(), h = (float) area.getHeight();
    const auto thickness = horizontal ? h : w;

    juce::Path track;
    if (horizontal)
        track.startNewSubPath (x, y + h * 0.5f), track.lineTo (x + w, y + h * 0.5f);
    else
        track.startNewSubPath (x + w * 0.5f, y + h), track.lineTo (x + w * 0.5f, y);

    g.setColour (juce::Colours::black);
    // Track thickness is 4% of the cross dimension, never thinner than one pixel.
    g.strokePath (track, juce::PathStrokeType (juce::jmax (0.04f * thickness, 1.0f), juce::PathStrokeType::curved,
                                               juce::PathStrokeType::rounded));

    // Vertical sliders invert the value so that 0 is at the bottom.
    const auto position = horizontal ? x + value * w : y + (1.0f - value) * h;
    const auto centre = horizontal ? juce::Point<float> (position, y + h * 0.5f) : juce::Point<float> (x + w * 0.5f, position);
    const auto tw = (float) (thumb.getWidth() - 8) * scale, th = (float) (thumb.getHeight() - 8) * scale;

    for (auto offset : { 4.0f, 8.0f })
    {
        g.setColour (juce::Colours::black.withAlpha (0.18f));
        // Two shadows offset 4 and 8 scaled pixels down and right overlap to darken toward the
        // thumb; the corner radius of 8 is not scaled.
        g.fillRoundedRectangle (centre.x - tw * 0.5f + offset * scale, centre.y - th * 0.5f + offset * scale, tw, th, 8.0f);
    }

    // setColour left the context at 0.18 opacity, which drawImage would otherwise apply to the
    // thumb.
    g.setOpacity (1.0f);
    g.drawImage (thumb, { centre.x - tw * 0.5f, centre.y - th * 0.5f, tw, th }, juce::RectanglePlacement::stretchToFit);
}

void PreviewRenderer::drawFrequencyScale (juce::Graphics& g, juce::Rectangle<int> bounds, float scale) const
{
    const int frequencies[] = { 50, 100, 250, 500, 1000, 2000, 4000, 8000, 16000 };
    const auto width = (float) bounds.getWidth();

    // Restores origin, colour and font when the legend is done.
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (bounds.getPosition());
    g.setColour (juce::Colour (223, 171, 117));
    g.setFont (style.legendFont (20.0f * scale, 0.0f));

    for (auto f : frequencies)
    {
        // Places each frequency by a power curve. For 50 Hz the base is 0.00025 and e is about
        // 0.13; for 1000 Hz it is about 0.47, and for 16000 Hz about 0.95. Every listed frequency
        // keeps the base positive.
        const auto e = std::pow (0.00005f * (float) f - 0.00225f, 0.24691357f);
        // Keeps an 8-pixel scaled margin at each end of the strip.
        const auto x = 8.0f * scale + e * (width - 16.0f * scale);
        // Integer division gives labels such as 1K and 16K.
        const auto text = f < 1000 ? juce::String (f) : juce::String (f / 1000) + "K";
        // Short ticks at the top and bottom edges, with the label box 80 wide, centred on the tick
        // and lifted one scaled pixel.
        g.drawLine (x, 0.0f, x, 3.0f * scale, 1.0f);
        g.drawLine (x, 21.0f * scale, x, 24.0f * scale, 1.0f);
        g.drawText (text, juce::Rectangle<float> (x - 40.0f * scale, -scale, 80.0f * scale, 24.0f * scale),
                    juce::Justification::centred, true);
    }
}

/*
 * Renders the editor's full-size background picture from the shared geometry and style. drawPanel
 * first writes every pixel as opaque textured metal through a bitmap. A Graphics context then
 * paints the chamfer, screws, header, display bezels, button sockets, slider grooves and scales,
 * knob bodies and legends in order, so later layers sit on earlier ones. Screws and knob bodies
 * mix both paths: a shadow through Graphics, then per-pixel shading through shadePixels on the
 * same image. Last, after the Graphics context has closed, the display windows are cleared to full
 * transparency.
 */
#include "BackgroundArtwork.h"

#include "ArtworkGeometry.h"

#include <cmath>

using namespace ArtworkGeometry;
using namespace ArtworkDrawing;

namespace
{
    constexpr float legendHeight = 18.5f;
    // Smaller than the control legends so the four algorithm names fit between the knob and the
    // displays.
    constexpr float selectorLegendHeight = 15.0f;
    constexpr float scaleLegendHeight = 14.0f;

    // Knob bodies: the pointer bars reach 0.5 of the 106-pixel knob from its centre, so the cap
    // ends exactly there and the bars run to its rim.
    constexpr float capRadius = 53.0f;
    // The skirt shows as a 5.5-pixel ring outside the cap; the scale ticks start 4 pixels beyond
    // it, so they never touch the knob.
    constexpr float skirtRadius = 58.5f;
    constexpr float scaleInner = 62.5f;
    constexpr float scaleOuter = 68.0f;

    // One module encloses both displays with a 12-pixel margin; drawDisplayBezels sinks it into
    // the panel.
    const juce::Rectangle<float> displayModule = mainDisplay.getUnion (widthDisplay).toFloat().expanded (12.0f);
    // A negative trim makes the frame 4 pixels taller at the bottom before the 10-pixel margin is
    // added all round.
    const juce::Rectangle<float> equaliserModule = equaliserDisplay.getUnion (frequencyScale).toFloat()
                                                       .withTrimmedBottom (-4.0f).expanded (10.0f, 10.0f);

    void drawTick (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, float thickness)
    {
        g.drawLine ({ from, to }, thickness);
    }
}

BackgroundArtwork::BackgroundArtwork (const ArtworkStyle& styleToUse)
    : style (styleToUse)
{
}

juce::Image BackgroundArtwork::render() const
{
    // The image starts cleared; drawPanel then makes every pixel opaque.
    juce::Image image (juce::Image::ARGB, backgroundWidth, backgroundHeight, true, juce::SoftwareImageType());
    // Runs before the Graphics context exists because it overwrites every pixel and would erase
    // anything painted earlier.
    drawPanel (image);

    {
        // The scope ends the context before cutDisplayWindows, so no painting can land in the
        // cleared windows.
        juce::Graphics g (image);
        drawFaceplateEdge (g);
        drawScrews (image, g);
        drawHeader (g);
        drawDisplayBezels (g);
        drawButtonSockets (g);
        drawGainSlider (g);
        drawWidthSlider (g);
        drawEQGainSlider (g);

        // All four knobs share one body; only their scales differ below.
        for (auto knob : { algoKnob, punchKnob, sizzleKnob, shapeKnob })
            drawKnobBody (image, g, knob);

        // The algorithm knob gets four labelled detents; the other three get a continuous
        // eleven-tick scale.
        drawSelectorScale (g, algoKnob);

        for (auto knob : { punchKnob, sizzleKnob, shapeKnob })
            drawKnobScale (g, knob);

        drawLegends (g);
    }

    cutDisplayWindows (image);
    return image;
}

void BackgroundArtwork::drawPanel (juce::Image& image) const
{
    // Bead-blasted metal: a vertical fall of light, horizontal grain and a fine speckle, all
    // fixed by seed so that the committed picture is reproducible.
    const auto width = (float) image.getWidth();
    const auto height = (float) image.getHeight();

    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < image.getHeight(); ++y)
    {
        const auto fall = (float) y / height;
        const auto base = ArtworkPalette::panelTop.interpolatedWith (ArtworkPalette::panelBottom, fall);

        for (int x = 0; x < image.getWidth(); ++x)
        {
            // Grain cells are 37 pixels wide and each row gets its own noise, so streaks run
            // horizontally. At x = 55, grainCell is about 1.486, cell is 1, and t is about 0.479
            // between the noise of cells 1 and 2.
            const auto grainCell = (float) x / 37.0f;
            const auto cell = (int) std::floor (grainCell);
            const auto t = smoothStep (0.0f, 1.0f, grainCell - (float) cell);
            const auto grain = juce::jmap (t, hashNoise (cell, y, 11), hashNoise (cell + 1, y, 11));
            // A different seed from the grain keeps the speckle unrelated to it.
            const auto speckle = hashNoise (x, y, 23);

            // A soft vignette keeps the eye on the displays.
            const auto dx = ((float) x / width - 0.5f) * 2.0f;
            const auto dy = ((float) y / height - 0.45f) * 2.0f;
            // 1 at mid-width, 45 % of the way down, falling toward the edges. At the top-left
            // pixel dx = -1 and dy = -0.9, so the vignette is about 0.908.
            const auto vignette = 1.0f - 0.10f * (dx * dx * 0.6f + dy * dy * 0.4f);

            // At most about 2.4 eight-bit levels either way, enough to break up banding without
            // visible noise.
            const auto delta = (grain * 1.3f + speckle * 1.1f) / 255.0f;
            const auto shade = [&] (float channel)
            {
                return juce::jlimit (0.0f, 1.0f, channel * vignette + delta);
            };

            pixels.setPixelColour (x, y, juce::Colour::fromFloatRGBA (shade (base.getFloatRed()),
                                                                      shade (base.getFloatGreen()),
                                                                      shade (base.getFloatBlue()),
                                                                      1.0f));
        }
    }
}

void BackgroundArtwork::drawFaceplateEdge (juce::Graphics& g) const
{
    const auto bounds = juce::Rectangle<float> (0.0f, 0.0f, (float) backgroundWidth, (float) backgroundHeight);

    // A machined chamfer round the faceplate: lit along the top, in shade along the bottom.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.10f), 0.0f, 0.0f,
                                             juce::Colours::black.withAlpha (0.35f), 0.0f, bounds.getBottom(), false));
    // A 2-pixel gradient stroke inside a 1-pixel black outline gives the lit-top, shaded-bottom
    // chamfer.
    g.drawRect (bounds.reduced (1.0f), 2.0f);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawRect (bounds, 1.0f);
}

void BackgroundArtwork::drawScrews (juce::Image& image, juce::Graphics& g) const
{
    // Four fixed screw centres, one near each corner.
    const juce::Point<float> screws[] = { { 20.0f, 20.0f }, { 1004.0f, 20.0f }, { 20.0f, 1228.0f }, { 1004.0f, 1228.0f } };
    constexpr float radius = 7.5f;

    for (auto centre : screws)
    {
        juce::Path head;
        head.addEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
        // The shadow goes through Graphics first; shadePixels then blends the screw head over it.
        dropShadow (g, head, juce::Colours::black.withAlpha (0.6f), 4, { 0, 1 });

        // Two pixels of margin cover the anti-aliased edge that discCoverage spreads past the
        // radius.
        const auto area = head.getBounds().expanded (2.0f).getSmallestIntegerContainer();
        shadePixels (image, area, [centre] (float x, float y)
        {
            const auto dx = x - centre.x, dy = y - centre.y;
            const auto r = std::sqrt (dx * dx + dy * dy);
            const auto coverage = discCoverage (r, radius);

            if (coverage <= 0.0f)
                return juce::Colours::transparentBlack;

            const auto ny = dy / radius;
            // Lit from above: the top (ny = -1) gives 0.5 and the bottom gives 0.22.
            auto level = 0.36f - 0.14f * ny;

            // Hexagonal socket, darker, lit on its lower inner wall.
            const auto angle = std::atan2 (dy, dx);
            const auto sector = juce::MathConstants<float>::pi / 3.0f;
            // Folds the angle into one 60-degree sector centred on zero, so local runs from -30 to
            // +30 degrees.
            const auto local = std::fmod (angle + juce::MathConstants<float>::twoPi, sector) - sector * 0.5f;
            // Dividing by cos(local) traces straight sides: 3.4 in the middle of each side, about
            // 3.93 at the corners.
            const auto hexRadius = 3.4f / std::cos (local);

            if (r < hexRadius)
                level = 0.08f + 0.10f * juce::jmax (0.0f, ny);
            else if (r < hexRadius + 0.8f)
                level = 0.16f;

            // A 1.2-pixel rim band is brightened on the upper half and darkened on the lower.
            if (r > radius - 1.2f)
                level += 0.08f * -ny;

            return grey (level, coverage);
        });
    }
}

void BackgroundArtwork::drawHeader (juce::Graphics& g) const
{
    // The product name centred over the main display, with a mark of two crossing stereo
    // fields in the pointer blue.
    const auto centreX = (float) mainDisplay.getCentreX();
    const auto nameHeight = 50.0f;
    // Subtracts the trailing tracking, as drawLegend does, so mark, gap and name centre as one
    // group.
    const auto nameWidth = style.textWidth ("Karvelo", nameHeight, 0.04f) - 0.04f * nameHeight;
    const auto markSize = 34.0f;
    const auto gap = 14.0f;
    const auto total = markSize + gap + nameWidth;
    const auto left = centreX - total * 0.5f;
    const auto nameCentreY = 56.0f;

    {
        const auto markCentre = juce::Point<float> (left + markSize * 0.5f, nameCentreY);
        juce::Path mark;
        const auto ring = juce::Rectangle<float> (markSize * 0.62f, markSize * 0.62f);
        mark.addEllipse (ring.withCentre (markCentre.translated (-markSize * 0.19f, 0.0f)));
        // Two rings of diameter about 21.1 are set about 6.5 to each side of the mark centre, so
        // they overlap in the middle.
        mark.addEllipse (ring.withCentre (markCentre.translated (markSize * 0.19f, 0.0f)));

        g.setColour (ArtworkPalette::accent.withAlpha (0.25f));
        // A wide faint stroke under a narrow full-colour one gives the line a soft glow.
        g.strokePath (mark, juce::PathStrokeType (6.0f));
        g.setColour (ArtworkPalette::accent);
        g.strokePath (mark, juce::PathStrokeType (2.6f));

        g.setColour (juce::Colours::white.withAlpha (0.9f));
        g.fillEllipse (juce::Rectangle<float> (4.0f, 4.0f).withCentre (markCentre));
    }

    style.drawLegend (g, "Karvelo", { left + markSize + gap + nameWidth * 0.5f, nameCentreY }, nameHeight,
                      juce::Colour (0xffeef1f5), 0.04f);

    style.drawLegend (g, "STEREO IMAGE PROCESSOR", { centreX, 94.0f }, 12.5f, ArtworkPalette::legendDim, 0.38f);
}

void BackgroundArtwork::drawDisplayBezels (juce::Graphics& g) const
{
    const auto drawModule = [&g] (juce::Rectangle<float> module, std::initializer_list<juce::Rectangle<int>> windows)
    {
        constexpr float corner = 14.0f;

        juce::Path outline;
        outline.addRoundedRectangle (module, corner);

        // The module is set into the faceplate: a light lower lip, a dark cut all round.
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.fillRoundedRectangle (module.translated (0.0f, 1.5f).expanded (1.0f), corner + 1.0f);
        g.setColour (juce::Colours::black.withAlpha (0.85f));
        g.fillRoundedRectangle (module.expanded (1.0f), corner + 1.0f);

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff15171a), 0.0f, module.getY(),
                                                 juce::Colour (0xff0c0d0f), 0.0f, module.getBottom(), false));
        g.fillPath (outline);

        // Inner shadow under the upper edge of the cut.
        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (outline);
            juce::Path rim;
            // The frame is built from an outer rectangle and the module outline with even-odd
            // filling, so only its shadow falls inside the clip along the top edge.
            rim.addRectangle (module.expanded (30.0f));
            rim.addRoundedRectangle (module, corner);
            rim.setUsingNonZeroWinding (false);
            dropShadow (g, rim, juce::Colours::black, 10, { 0, 3 });
        }

        for (auto window : windows)
        {
            const auto glass = window.toFloat();

            // A thin bright lip at the lower edge of each window and a dark rebate round it, as
            // the edge of a screen sunk in its bezel.
            g.setColour (juce::Colours::white.withAlpha (0.10f));
            // Trimming the top leaves the light strip only below and beside the window; the black
            // rebate then hides all of it but the lower band.
            g.fillRect (glass.expanded (3.0f).withTrimmedTop (3.0f));
            g.setColour (juce::Colours::black);
            g.fillRect (glass.expanded (2.0f));
            g.setColour (ArtworkPalette::bezelLip.withAlpha (0.5f));
            g.drawRect (glass.expanded (3.0f), 1.0f);
        }
    };

    drawModule (displayModule, { mainDisplay, widthDisplay });
    drawModule (equaliserModule, { equaliserDisplay });
}

void BackgroundArtwork::drawButtonSockets (juce::Graphics& g) const
{
    for (auto button : { infoButton, activeButton })
    {
        // The corner is half the 92-pixel width, so the recess becomes a circle round each button.
        const auto socket = button.toFloat().withSizeKeepingCentre (92.0f, 92.0f);
        recess (g, socket, socket.getWidth() * 0.5f, juce::Colour (0xff101114));
    }

    recess (g, menuButton.toFloat().expanded (4.0f), 11.0f, juce::Colour (0xff101114));
}

void BackgroundArtwork::drawGainSlider (juce::Graphics& g) const
{
    const auto top = gainThumbCentre (1.0f);
    const auto bottom = gainThumbCentre (0.0f);
    const auto centreX = top.x;

    // The groove runs 30 pixels past each end of the thumb travel, so the thumb picture never
    // overhangs it.
    recess (g, juce::Rectangle<float> (centreX - 6.0f, top.y - 30.0f, 12.0f, bottom.y - top.y + 60.0f), 6.0f,
            ArtworkPalette::groove);

    // Decibel marks: the gain is 4 v^2, so a level of d dB sits at v = sqrt(10^(d/20) / 4).
    struct Mark { float decibels; const char* text; };
    const Mark marks[] = { { 12.0f, "+12" }, { 6.0f, "+6" }, { 0.0f, "0" }, { -6.0f, "-6" },
                           { -12.0f, "-12" }, { -24.0f, "-24" } };

    const auto tickLeft = (float) gainSlider.getX() - 10.0f;
    const auto tickRight = (float) gainSlider.getRight() + 10.0f;

    for (const auto& mark : marks)
    {
        // 0 dB gives sqrt(1/4) = 0.5, the middle of the travel; +12 dB gives about 0.998; -6 dB
        // gives about 0.354.
        const auto v = std::sqrt (std::pow (10.0f, mark.decibels / 20.0f) / 4.0f);
        // Caps v at 1 so a mark above the slider's top value cannot land beyond the travel.
        const auto y = gainThumbCentre (juce::jmin (1.0f, v)).y;
        const auto major = mark.decibels == 0.0f;

        g.setColour (major ? ArtworkPalette::legend : ArtworkPalette::scale);
        drawTick (g, { tickLeft, y }, { tickLeft + (major ? 12.0f : 8.0f), y }, 2.0f);
        drawTick (g, { tickRight - (major ? 12.0f : 8.0f), y }, { tickRight, y }, 2.0f);

        // Replaces the hyphen with the typographic minus sign so negative marks match the plus
        // sign in width.
        const auto text = juce::String (mark.text).replace ("-", juce::String::charToString (0x2212));
        const auto width = style.textWidth (text, scaleLegendHeight, 0.02f);
        // The number is centred so its right side sits about 5 pixels left of the left ticks.
        style.drawLegend (g, text, { tickLeft - 5.0f - width * 0.5f, y }, scaleLegendHeight,
                          major ? ArtworkPalette::legend : ArtworkPalette::legendDim, 0.02f);
    }

    // Silence at the bottom of the travel.
    g.setColour (ArtworkPalette::scale);
    // Value 0 is silence, for which no decibel value exists, so the bottom of the travel gets an
    // unlabelled tick.
    drawTick (g, { tickLeft, bottom.y }, { tickLeft + 8.0f, bottom.y }, 2.0f);
    drawTick (g, { tickRight - 8.0f, bottom.y }, { tickRight, bottom.y }, 2.0f);
}

void BackgroundArtwork::drawWidthSlider (juce::Graphics& g) const
{
    const auto left = widthThumbCentre (0.0f);
    const auto right = widthThumbCentre (1.0f);
    const auto centreY = left.y;

    recess (g, juce::Rectangle<float> (left.x - 30.0f, centreY - 6.0f, right.x - left.x + 60.0f, 12.0f), 6.0f,
            ArtworkPalette::groove);

    // Ten steps of ten per cent; the middle is the untouched stereo image.
    for (int i = 0; i <= 10; ++i)
    {
        const auto x = widthThumbCentre ((float) i / 10.0f).x;
        // Ticks at the ends and the middle are longer; the middle one also gets the brightest
        // colour.
        const auto major = i == 0 || i == 5 || i == 10;
        const auto length = major ? 10.0f : 6.0f;

        g.setColour (i == 5 ? ArtworkPalette::legend : (major ? ArtworkPalette::legendDim : ArtworkPalette::scale));
        // Each position gets a pair of ticks, one at the top and one at the bottom of the slider
        // area, each set 2 pixels in.
        drawTick (g, { x, (float) widthSlider.getY() + 2.0f }, { x, (float) widthSlider.getY() + 2.0f + length }, 2.0f);
        drawTick (g, { x, (float) widthSlider.getBottom() - 2.0f - length }, { x, (float) widthSlider.getBottom() - 2.0f }, 2.0f);
    }
}

void BackgroundArtwork::drawEQGainSlider (juce::Graphics& g) const
{
    const auto top = eqGainThumbCentre (1.0f);
    const auto bottom = eqGainThumbCentre (0.0f);

    recess (g, juce::Rectangle<float> (top.x - 4.0f, top.y - 12.0f, 8.0f, bottom.y - top.y + 24.0f), 4.0f,
            ArtworkPalette::groove);

    for (int i = 0; i <= 4; ++i)
    {
        // Five ticks at quarter steps, right of the slider; the two end ticks are brighter than
        // the three between.
        const auto y = eqGainThumbCentre ((float) i / 4.0f).y;
        g.setColour (i == 0 || i == 4 ? ArtworkPalette::legendDim : ArtworkPalette::scale);
        drawTick (g, { (float) eqGainSlider.getRight() + 2.0f, y }, { (float) eqGainSlider.getRight() + 8.0f, y }, 2.0f);
    }
}

void BackgroundArtwork::drawKnobBody (juce::Image& image, juce::Graphics& g, juce::Rectangle<int> knob) const
{
    const auto centre = knob.toFloat().getCentre();

    juce::Path footprint;
    footprint.addEllipse (juce::Rectangle<float> (skirtRadius * 2.0f, skirtRadius * 2.0f).withCentre (centre));
    dropShadow (g, footprint, juce::Colours::black.withAlpha (0.75f), 18, { 0, 7 });
    // A wide, far shadow and a tight, near one together give the knob height above the panel.
    dropShadow (g, footprint, juce::Colours::black.withAlpha (0.6f), 4, { 0, 2 });

    const auto area = footprint.getBounds().expanded (2.0f).getSmallestIntegerContainer();

    shadePixels (image, area, [centre] (float x, float y)
    {
        const auto dx = x - centre.x, dy = y - centre.y;
        const auto r = std::sqrt (dx * dx + dy * dy);
        const auto skirt = discCoverage (r, skirtRadius);

        if (skirt <= 0.0f)
            return juce::Colours::transparentBlack;

        // Clamping r keeps the centre pixel from dividing by zero.
        const auto nx = dx / juce::jmax (r, 0.001f), ny = dy / juce::jmax (r, 0.001f);
        const auto angle = std::atan2 (dy, dx);

        if (r > capRadius + 0.5f)
        {
            // The skirt: dark, knurled for grip, its rim catching the light from above.
            const auto knurl = 0.5f + 0.5f * std::sin (angle * 120.0f);
            auto level = 0.10f - 0.035f * ny + 0.035f * knurl;
            // Brightens only the outer 1.5 pixels of the skirt, and only on its upper half.
            level += 0.10f * smoothStep (skirtRadius - 2.0f, skirtRadius - 0.5f, r) * juce::jmax (0.0f, -ny);
            return grey (level, skirt);
        }

        // The cap: satin-finished aluminium, lit from above, with the conical sheen that a
        // turned surface throws and fine turning rings.
        const auto fall = -ny * (r / capRadius);
        auto level = 0.30f + 0.07f * fall;
        // Raising |cos| to the tenth power leaves two narrow bright bands on opposite sides;
        // smoothStep fades them out near the centre.
        const auto sheen = std::pow (std::abs (std::cos (angle + 0.9f)), 10.0f);
        level += 0.085f * sheen * smoothStep (4.0f, 30.0f, r);
        // Noise keyed on r * 2.5 is constant over bands 0.4 pixels wide, drawing the turning
        // rings.
        level += 0.010f * hashNoise ((int) (r * 2.5f), 0, 5);

        // A chamfer round the rim and a shallow dish in the middle.
        const auto chamfer = smoothStep (capRadius - 3.5f, capRadius - 1.0f, r);
        level += chamfer * 0.16f * -ny - chamfer * 0.04f;

        const auto rimShadow = smoothStep (capRadius - 0.6f, capRadius + 0.5f, r);
        // Over the last pixel of the cap the level is blended toward 0.06, drawing a dark seam
        // between cap and skirt.
        level = juce::jmap (rimShadow, level, 0.06f);
        juce::ignoreUnused (nx);
        // The cap lies well inside the skirt, where coverage is always full, so it is drawn
        // opaque.
        return grey (level, 1.0f);
    });
}

void BackgroundArtwork::drawKnobScale (juce::Graphics& g, juce::Rectangle<int> knob) const
{
    constexpr int steps = 10;

    for (int i = 0; i <= steps; ++i)
    {
        // The eleven ticks run evenly over the knob's angular travel as knobAngle maps value 0..1.
        const auto angle = knobAngle ((float) i / (float) steps);
        const auto major = i == 0 || i == steps / 2 || i == steps;

        g.setColour (major ? ArtworkPalette::legend : ArtworkPalette::scale);
        // Ticks at the ends and the middle are 1.5 pixels longer and slightly thicker.
        drawTick (g, pointOnKnob (knob, angle, scaleInner), pointOnKnob (knob, angle, major ? scaleOuter + 1.5f : scaleOuter),
                  major ? 2.4f : 2.0f);
    }
}

void BackgroundArtwork::drawSelectorScale (juce::Graphics& g, juce::Rectangle<int> knob) const
{
    // Four detents for the four algorithms; the names sit off the outer end of each detent,
    // moved up or down where the panel between the display and the window edge is narrow.
    struct Detent { const char* name; juce::Point<float> legendCentre; };
    const auto c = knob.toFloat().getCentre();
    // Hand-placed offsets; entry i belongs to the detent at value i / 3 in the loop below.
    const Detent detents[] = { { "Karvelo", c.translated (-47.0f, 71.0f) },
                               { "Panning", c.translated (-52.0f, -63.0f) },
                               { "Karvelo 1", c.translated (47.0f, -63.0f) },
                               { "Mono Split", c.translated (45.0f, 71.0f) } };

    // The arc that the pointer travels, faint, to tie the four names to the knob.
    juce::Path arc;
    // Radius 65 puts the arc between the inner and outer ends of the ticks, over the same travel
    // as the detents.
    arc.addCentredArc (c.x, c.y, scaleInner + 2.5f, scaleInner + 2.5f, 0.0f, knobArcStart, knobArcEnd, true);
    g.setColour (ArtworkPalette::scale.withAlpha (0.55f));
    g.strokePath (arc, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    for (int i = 0; i < 4; ++i)
    {
        // The four detents sit at values 0, 1/3, 2/3 and 1.
        const auto angle = knobAngle ((float) i / 3.0f);
        g.setColour (ArtworkPalette::legend);
        drawTick (g, pointOnKnob (knob, angle, scaleInner), pointOnKnob (knob, angle, scaleOuter + 1.5f), 2.6f);

        style.drawLegend (g, detents[i].name, detents[i].legendCentre, selectorLegendHeight, ArtworkPalette::legend, 0.04f);
    }
}

void BackgroundArtwork::drawLegends (juce::Graphics& g) const
{
    // A point straight above a control's centre; the algorithm legend sits higher than the others
    // to clear its detent names.
    const auto above = [] (juce::Rectangle<int> control, float distance)
    {
        return juce::Point<float> ((float) control.getCentreX(), (float) control.getCentreY() - distance);
    };

    style.drawLegend (g, "Info", { (float) infoButton.getCentreX(), 26.0f }, legendHeight, ArtworkPalette::legend);
    style.drawLegend (g, "Active", { (float) activeButton.getCentreX(), 26.0f }, legendHeight, ArtworkPalette::legend);
    style.drawLegend (g, "Gain", { (float) gainSlider.getCentreX(), 180.0f }, legendHeight, ArtworkPalette::legend);

    style.drawLegend (g, "Algorithm", above (algoKnob, 101.0f), legendHeight, ArtworkPalette::legend);
    style.drawLegend (g, "Punch", above (punchKnob, 85.0f), legendHeight, ArtworkPalette::legend);
    style.drawLegend (g, "Sizzle", above (sizzleKnob, 85.0f), legendHeight, ArtworkPalette::legend);
    style.drawLegend (g, "Shape", above (shapeKnob, 85.0f), legendHeight, ArtworkPalette::legend);

    const auto belowWidthSlider = (float) widthSlider.getBottom() + 16.0f;
    style.drawLegend (g, "Stereo Width", { (float) widthSlider.getCentreX(), belowWidthSlider }, legendHeight,
                      ArtworkPalette::legend);
    // The end labels sit under the end positions of the thumb centre, not the slider edges, so
    // they line up with the end ticks.
    style.drawLegend (g, "Mono", { widthThumbCentre (0.0f).x, belowWidthSlider }, legendHeight - 2.0f,
                      ArtworkPalette::legend.withMultipliedBrightness (0.85f));
    style.drawLegend (g, "Wide", { widthThumbCentre (1.0f).x, belowWidthSlider }, legendHeight - 2.0f,
                      ArtworkPalette::legend.withMultipliedBrightness (0.85f));

    // The column beside the equaliser is too narrow for "EQ Gain" on one line; the two words
    // stand over the slider, the second on the line of the other slider legends.
    const auto eqGainCentreX = (float) eqGainSlider.getCentreX();
    // "EQ" sits one 19-pixel line above "Gain", which shares the baseline of the other slider
    // legends.
    style.drawLegend (g, "EQ", { eqGainCentreX, belowWidthSlider - 19.0f }, legendHeight - 2.0f, ArtworkPalette::legend, 0.06f);
    style.drawLegend (g, "Gain", { eqGainCentreX, belowWidthSlider }, legendHeight - 2.0f, ArtworkPalette::legend, 0.06f);
}

void BackgroundArtwork::cutDisplayWindows (juce::Image& image) const
{
    // Exactly transparent, so that the OpenGL frame behind the component layer shows through.
    for (auto window : { mainDisplay, widthDisplay, equaliserDisplay })
        image.clear (window, juce::Colours::transparentBlack);
}

/*
 * Renders the pictures that the editor draws over its background: the round lamp switch, the fader
 * cap and the menu button. The switch and the cap are shaded pixel by pixel through shadePixels.
 * Each of their callbacks works out coverage from the pixel's distance to the shape's edge, which
 * softens the rim and leaves everything outside transparent. The menu button is painted with
 * ordinary Graphics fills. Each function builds and returns its own blank image and shares no
 * state with the others, so they can be called in any order.
 */
#include "ControlArtwork.h"

#include <cmath>

using namespace ArtworkDrawing;

namespace
{
    juce::Image emptyPicture (int width, int height)
    {
        // The true argument clears the image, so any pixel that no shading or fill reaches stays
        // fully transparent.
        return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    }
}

namespace ControlArtwork
{
    juce::Image toggleButton (bool on)
    {
        // The radii are measured from the centre at (41, 41), and the band is chosen by r. For
        // example, r = 33 is not beyond 35 but is beyond 30.5, so it is shaded as lamp.
        constexpr int size = 82;
        constexpr float outer = 40.0f;     // satin bezel
        constexpr float ringOuter = 35.0f; // lamp ring
        constexpr float ringInner = 30.5f;
        constexpr float cap = 28.5f;       // the push cap

        auto picture = emptyPicture (size, size);
        const auto centre = juce::Point<float> (size * 0.5f, size * 0.5f);
        const auto accent = ArtworkPalette::accent;

        shadePixels (picture, picture.getBounds(), [=] (float x, float y)
        {
            const auto dx = x - centre.x, dy = y - centre.y;
            const auto r = std::sqrt (dx * dx + dy * dy);
            const auto coverage = discCoverage (r, outer);

            if (coverage <= 0.0f)
                return juce::Colours::transparentBlack;

            // ny is the vertical part of the unit direction from the centre: -1 at the top, +1 at
            // the bottom. The jmax keeps the centre pixel from dividing by zero, and the jmax (0,
            // -ny) terms light only the upper half.
            const auto ny = dy / juce::jmax (r, 0.001f);
            // With these radii ringCentre is 32.75 and ringHalf is 2.25, so across runs from -1 at
            // the inner edge to +1 at the outer edge.
            const auto ringCentre = (ringOuter + ringInner) * 0.5f;
            const auto ringHalf = (ringOuter - ringInner) * 0.5f;

            if (r > ringOuter)
            {
                // Bezel: lit top edge, the lamp's spill when on.
                auto level = 0.26f - 0.10f * ny * (r / outer);
                level += 0.12f * smoothStep (outer - 2.0f, outer - 0.6f, r) * juce::jmax (0.0f, -ny);
                level -= 0.10f * smoothStep (ringOuter + 1.5f, ringOuter, r);
                auto colour = grey (level, coverage);

                if (on)
                    colour = colour.interpolatedWith (accent.withAlpha (coverage), 0.35f * std::exp (-(r - ringOuter) / 2.0f));

                return colour;
            }

            if (r > ringInner)
            {
                // The lamp: a frosted ring, lit across its width when on, dark glass when off.
                const auto across = (r - ringCentre) / ringHalf;
                // The profile is 1 in the middle of the ring and 0 at its edges. For example, r =
                // 34 gives across 0.556 and profile 0.69.
                const auto profile = 1.0f - across * across;

                if (on)
                {
                    const auto core = juce::Colour (0xffe6f3ff);
                    return accent.interpolatedWith (core, 0.55f * profile).brighter (0.1f * profile);
                }

                const auto glint = 0.05f * profile * juce::jmax (0.0f, -ny);
                return juce::Colour::fromFloatRGBA (0.07f + glint, 0.09f + glint, 0.12f + glint * 1.3f, 1.0f);
            }

            if (r > cap)
            {
                // The gap between lamp and cap.
                auto colour = grey (0.05f);
                if (on)
                    colour = colour.interpolatedWith (accent, 0.5f * smoothStep (cap, ringInner, r));
                return colour;
            }

            // Cap: gently domed, a soft highlight upper left; sunk a little and lit at its edge when on.
            const auto nx = dx / cap, nyCap = dy / cap;
            // dome is the height of a unit hemisphere over the cap's normalised position: 1 at the
            // centre and 0 at the rim. The -0.08 * nyCap term then brightens the top and darkens
            // the bottom.
            const auto dome = std::sqrt (juce::jmax (0.0f, 1.0f - (nx * nx + nyCap * nyCap)));
            auto level = (on ? 0.20f : 0.24f) + 0.06f * dome - 0.08f * nyCap;
            const auto hx = nx + 0.35f, hy = nyCap + 0.45f;
            // A Gaussian highlight centred at nx = -0.35, nyCap = -0.45, which is up and to the
            // left of the cap's centre.
            level += 0.10f * std::exp (-(hx * hx + hy * hy) * 5.0f);
            // Over the last two pixels of the cap, the lower rim is darkened and the upper rim is
            // brightened.
            level -= 0.08f * smoothStep (cap - 2.0f, cap, r) * juce::jmax (0.0f, nyCap);
            level += 0.10f * smoothStep (cap - 1.8f, cap - 0.4f, r) * juce::jmax (0.0f, -nyCap);
            auto colour = grey (level);

            if (on)
                colour = colour.interpolatedWith (accent, 0.30f * smoothStep (cap - 5.0f, cap, r));

            return colour;
        });

        return picture;
    }

    juce::Image puck (int width, int height, bool alongVertical)
    {
        auto picture = emptyPicture (width, height);
        const auto bounds = picture.getBounds().toFloat().reduced (0.5f);
        // The corner radius is 17% of the shorter side. For a 64 x 86 picture the bounds are 63 x
        // 85, which gives a corner of about 10.7.
        const auto corner = juce::jmin (bounds.getWidth(), bounds.getHeight()) * 0.17f;

        // Work in the cap's own frame: "along" runs with the slider's travel, "across" with the
        // index line.
        const auto alongLength = alongVertical ? bounds.getHeight() : bounds.getWidth();
        const auto acrossLength = alongVertical ? bounds.getWidth() : bounds.getHeight();
        // Longer caps get three ridges each side. For example, an 85-pixel travel length gives 3,
        // and a 27-pixel one gives 2.
        const auto ridgeCount = alongLength > 50.0f ? 3 : 2;
        const auto accent = ArtworkPalette::accent;

        juce::Path body;
        body.addRoundedRectangle (bounds, corner);

        shadePixels (picture, picture.getBounds(), [=] (float x, float y)
        {
            // Coverage of the rounded body from the distance to its rounded rectangle.
            const auto qx = std::abs (x - bounds.getCentreX()) - (bounds.getWidth() * 0.5f - corner);
            const auto qy = std::abs (y - bounds.getCentreY()) - (bounds.getHeight() * 0.5f - corner);
            const auto outside = std::sqrt (juce::square (juce::jmax (qx, 0.0f)) + juce::square (juce::jmax (qy, 0.0f)))
                                 + juce::jmin (juce::jmax (qx, qy), 0.0f) - corner;
            const auto coverage = juce::jlimit (0.0f, 1.0f, 0.5f - outside);

            if (coverage <= 0.0f)
                return juce::Colours::transparentBlack;

            const auto depth = -outside; // distance inside the edge
            const auto along = alongVertical ? y - bounds.getCentreY() : x - bounds.getCentreX();
            const auto across = alongVertical ? x - bounds.getCentreX() : y - bounds.getCentreY();
            const auto alongNorm = along / (alongLength * 0.5f);
            const auto verticalNorm = (y - bounds.getCentreY()) / (bounds.getHeight() * 0.5f);
            juce::ignoreUnused (across, acrossLength);

            // Brushed aluminium face, a little darker towards the middle as a dished cap is.
            auto level = 0.80f - 0.16f * verticalNorm - 0.10f * (1.0f - std::abs (alongNorm));
            // Each cap's noise takes only one coordinate, so it is constant along the travel and
            // forms brushed streaks that run with it.
            level += 0.012f * hashNoise (alongVertical ? (int) x : 0, alongVertical ? 0 : (int) y, 3);

            // Grip ridges either side of the index line.
            const auto ridgePitch = alongLength * (ridgeCount > 2 ? 0.09f : 0.13f);
            const auto fromCentre = std::abs (along);
            const auto ridgeZone = fromCentre > alongLength * 0.12f
                                   && fromCentre < alongLength * 0.12f + ridgePitch * (float) ridgeCount;

            if (ridgeZone)
            {
                // Each ridge: a soft groove with its lit lip on the side towards the light.
                const auto phase = std::fmod (fromCentre - alongLength * 0.12f, ridgePitch) / ridgePitch;
                const auto groove = std::exp (-juce::square ((phase - 0.35f) / 0.16f));
                const auto lip = std::exp (-juce::square ((phase - 0.65f) / 0.12f));
                level += -0.17f * groove + 0.07f * lip;
            }

            // Index line: a dark slot across the cap with the pointer blue inlaid.
            const auto slotHalf = juce::jmax (2.0f, alongLength * 0.045f);
            auto colour = grey (level);

            if (fromCentre < slotHalf + 0.8f)
            {
                const auto slot = smoothStep (slotHalf + 0.8f, slotHalf - 0.2f, fromCentre);
                colour = colour.interpolatedWith (grey (0.08f), slot);
                const auto inlayHalf = slotHalf * 0.55f;
                colour = colour.interpolatedWith (accent, smoothStep (inlayHalf + 0.6f, inlayHalf - 0.4f, fromCentre));
            }

            // Bevelled edge: bright upper rim, shaded lower rim, a dark outline.
            const auto rim = 1.0f - smoothStep (0.0f, 2.5f, depth);
            colour = colour.interpolatedWith (verticalNorm < 0.0f ? grey (0.95f) : grey (0.35f), rim * 0.6f);
            colour = colour.interpolatedWith (grey (0.10f), 1.0f - smoothStep (0.0f, 0.9f, depth));
            return colour.withAlpha (coverage);
        });

        return picture;
    }

    juce::Image menuButton (const ArtworkStyle& style, int width, int height, bool pressed)
    {
        auto picture = emptyPicture (width, height);
        juce::Graphics g (picture);

        // The face is inset by 1 pixel so that the black outline, drawn half a pixel larger, still
        // fits inside the image.
        const auto bounds = picture.getBounds().toFloat().reduced (1.0f);
        constexpr float corner = 8.0f;

        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.fillRoundedRectangle (bounds.expanded (0.5f), corner + 0.5f);

        const auto top = pressed ? juce::Colour (0xff1b1d21) : juce::Colour (0xff40444c);
        const auto bottom = pressed ? juce::Colour (0xff24272c) : juce::Colour (0xff26292e);
        g.setGradientFill (juce::ColourGradient (top, 0.0f, bounds.getY(), bottom, 0.0f, bounds.getBottom(), false));
        g.fillRoundedRectangle (bounds.reduced (0.5f), corner);

        if (pressed)
        {
            // Shadow of the upper edge on the sunk face.
            g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.5f), 0.0f, bounds.getY(),
                                                     juce::Colours::transparentBlack, 0.0f, bounds.getY() + 8.0f, false));
            g.fillRoundedRectangle (bounds.reduced (0.5f), corner);
        }
        else
        {
            g.setColour (juce::Colours::white.withAlpha (0.16f));
            g.drawHorizontalLine ((int) bounds.getY() + 1, bounds.getX() + corner * 0.6f, bounds.getRight() - corner * 0.6f);
        }

        // "Menu" with three short bars before it.
        const auto legendColour = pressed ? ArtworkPalette::accent : ArtworkPalette::legend;
        const auto textHeight = 15.0f;
        // The measured width has one tracking step taken off: 0.08 * 15 = 1.2 pixels.
        const auto textWidth = style.textWidth ("Menu", textHeight, 0.08f) - 0.08f * textHeight;
        const auto iconWidth = 13.0f;
        const auto gap = 8.0f;
        // This centres the whole group of icon, gap and word. In an 84-wide picture the bounds run
        // from x 1 to 83, so the centre is 42.
        const auto left = bounds.getCentreX() - (iconWidth + gap + textWidth) * 0.5f;
        // While pressed, the legend moves down 1 pixel along with the sunk face.
        const auto centreY = bounds.getCentreY() + (pressed ? 1.0f : 0.0f);

        g.setColour (legendColour);

        // Three bars, each 2 pixels tall, centred 4.5 pixels above, on and below the legend's
        // centre line.
        for (int i = -1; i <= 1; ++i)
            g.fillRoundedRectangle (left, centreY + (float) i * 4.5f - 1.0f, iconWidth, 2.0f, 1.0f);

        // The word is placed by its centre, which lies after the icon and the gap.
        style.drawLegend (g, "Menu", { left + iconWidth + gap + textWidth * 0.5f, centreY }, textHeight, legendColour, 0.08f);
        return picture;
    }
}

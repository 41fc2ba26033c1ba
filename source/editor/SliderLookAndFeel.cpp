/*
 * Draws the linear sliders. A rounded track line runs through the slider's centre. Then, for a
 * SnapSlider with a valid picture, two offset translucent rounded rectangles form the shadow, and
 * the picture is stretched over a thumb rectangle centred on sliderPos. getSliderThumbRadius
 * reports half the picture's extent along the slider's axis, and the editor-written scale sizes
 * the thumb, the shadow offsets and that radius alike.
 */
#include "SliderLookAndFeel.h"

#include "SnapSlider.h"

namespace
{
    const juce::Image* thumbPictureOf (juce::Slider& slider) noexcept
    {
        // Only a SnapSlider carries a picture; any other slider, a null pointer or an invalid
        // image yields null.
        if (auto* snapSlider = dynamic_cast<SnapSlider*> (&slider))
            if (snapSlider->thumbImage != nullptr && snapSlider->thumbImage->isValid())
                return snapSlider->thumbImage;

        return nullptr;
    }
} // namespace

void SliderLookAndFeel::drawLinearSlider (juce::Graphics& g,
                                          int x,
                                          int y,
                                          int width,
                                          int height,
                                          float sliderPos,
                                          float,
                                          float,
                                          juce::Slider::SliderStyle,
                                          juce::Slider& slider)
{
    const auto horizontal = slider.isHorizontal();
    // The track's thickness follows the cross dimension: a horizontal slider 50 pixels high
    // strokes at 2 pixels, and one under 25 pixels high stays at 1.
    const auto thickness = (float) (horizontal ? height : width);

    juce::Path track;

    if (horizontal)
    {
        const auto centreY = (float) y + (float) height * 0.5f;
        track.startNewSubPath ((float) x, centreY);
        track.lineTo ((float) (x + width), centreY);
    }
    else
    {
        const auto centreX = (float) x + (float) width * 0.5f;
        // A vertical track runs from the bottom edge up to the top edge.
        track.startNewSubPath (centreX, (float) (y + height));
        track.lineTo (centreX, (float) y);
    }

    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    g.strokePath (track,
                  juce::PathStrokeType (juce::jmax (0.04f * thickness, 1.0f),
                                        juce::PathStrokeType::curved,
                                        juce::PathStrokeType::rounded),
                  juce::AffineTransform());

    // Every slider the editor gives this look has a picture; one without gets the track alone.
    const auto* picture = thumbPictureOf (slider);

    if (picture == nullptr)
        return;

    const auto centre = horizontal ? juce::Point<float> (sliderPos, (float) y + (float) height * 0.5f)
                                   : juce::Point<float> ((float) x + (float) width * 0.5f, sliderPos);

    // The pictures carry a 4-pixel transparent rim of their own, left out of the drawn size.
    const auto w = (float) (picture->getWidth() - 8) * scale;
    // For example, a 72-pixel-high picture at scale 0.5 draws 32 pixels high.
    const auto h = (float) (picture->getHeight() - 8) * scale;
    const juce::Rectangle<float> thumb (centre.x - w * 0.5f, centre.y - h * 0.5f, w, h);
    constexpr float shadowCorner = 8.0f;

    // The shadows fill with the track colour still set on g. Two passes at 4 and 8 scaled pixels
    // overlap, so the region they share is darker than either alone.
    g.setOpacity (0.18f);
    g.fillRoundedRectangle (thumb.translated (4.0f * scale, 4.0f * scale), shadowCorner);
    g.setOpacity (0.18f);
    g.fillRoundedRectangle (thumb.translated (8.0f * scale, 8.0f * scale), shadowCorner);

    g.setOpacity (1.0f);
    g.drawImage (*picture, thumb, juce::RectanglePlacement::stretchToFit, false);
}

int SliderLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    const auto* picture = thumbPictureOf (slider);

    if (picture == nullptr)
        return 100;

    const auto extent = slider.isHorizontal() ? picture->getWidth() : picture->getHeight();
    // Measured from the full picture, rim included: an 80-pixel-wide picture on a horizontal
    // slider at scale 1.25 gives 80 × 0.5 × 1.25 = 50.
    return (int) ((float) extent * 0.5f * scale);
}

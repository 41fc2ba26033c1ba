#include "ShapePanel.h"

#include "../engine/EngineMaths.h"
#include "../processor/KarveloAudioProcessor.h"

namespace
{
    constexpr int numCurvePoints = 21;
    constexpr float inset = 2.0f;
} // namespace

ShapePanel::ShapePanel (KarveloAudioProcessor& processorToShow)
    : processor (processorToShow)
{
}

ShapePanel::~ShapePanel() = default;

void ShapePanel::paint (juce::Graphics& g)
{
    const auto width = getWidth();
    const auto height = getHeight();

    curvePath.clear();
    g.fillAll (juce::Colour (0xc0401010));

    const auto shape = processor.handOff.shapeValue.load (std::memory_order_relaxed);

    // Input -1..1 across, output upwards (the path's y runs down, hence 1 - output).
    for (int k = 0; k < numCurvePoints; ++k)
    {
        const auto input = -1.0f + (float) k / 10.0f;
        const juce::Point<float> point (input, 1.0f - EngineMaths::shapeOutputSample (input, shape));

        if (k == 0)
            curvePath.startNewSubPath (point);
        else
            curvePath.lineTo (point);
    }

    // Stretched to the panel whatever the curve's height: the graph shows the shape of the
    // curve, not its level.
    curvePath.scaleToFit (inset, inset, (float) width - 2.0f * inset, (float) height - 2.0f * inset, false);

    g.setColour (juce::Colours::white);
    g.strokePath (curvePath, juce::PathStrokeType (2.0f), juce::AffineTransform());
}

/*
 * Draws the width strip by filling a quad with one fragment shader, fed the processor's raw width
 * value and a clock made from a frame counter. createShaders builds the program, and renderDisplay
 * draws each frame when a linked program exists.
 */
#include "WidthPanel.h"

#include "../processor/KarveloAudioProcessor.h"

#include <BinaryData.h>

using namespace juce::gl;

WidthPanel::WidthPanel (KarveloAudioProcessor& processorToShow, juce::OpenGLContext& context)
    : OpenGLPanel (processorToShow, context, &DisplayLayout::Snapshot::widthPanel)
{
}

WidthPanel::~WidthPanel() = default;

WidthPanelUniforms::WidthPanelUniforms (const juce::OpenGLShaderProgram& program)
    : width (findUniform (program, "width"))
    , ticker (findUniform (program, "ticker"))
{
}

void WidthPanel::createShaders()
{
    buildPrograms ({ shaderText (BinaryData::WidthDisplay_frag, BinaryData::WidthDisplay_fragSize) });
}

void WidthPanel::renderDisplay (const DisplayFrame& frame)
{
    // Nothing to draw with when the program did not link.
    if (const auto* linked = beginFrame (0, frame))
    {
        // The raw slider value 0..1 (0.5 leaves the width as it is), not the working value.
        if (linked->uniforms->width != nullptr)
            linked->uniforms->width->set (processor.handOff.widthValue.load (std::memory_order_relaxed));

        // Clock in seconds-like units: 0.05 per frame, so frame 200 gives 10.0.
        if (linked->uniforms->ticker != nullptr)
            linked->uniforms->ticker->set ((float) frameCount.load (std::memory_order_relaxed) * 0.05f);

        glDisable (GL_BLEND);

        programs.quad->drawQuad (*linked->attributes);

        // Leaves no buffer bound for the next drawing on the shared context.
        glBindBuffer (GL_ARRAY_BUFFER, 0);
        glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    // Counted even when nothing was drawn, so the clock keeps advancing.
    frameCount.fetch_add (1, std::memory_order_relaxed);
}

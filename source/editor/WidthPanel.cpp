#include "WidthPanel.h"

#include "DisplayViewport.h"
#include "KarveloAudioProcessorEditor.h"

#include <BinaryData.h>

using namespace juce::gl;

WidthPanel::WidthPanel (KarveloAudioProcessor& processorToShow, KarveloAudioProcessorEditor& owningEditor)
    : processor (processorToShow)
    , editor (owningEditor)
{
}

WidthPanel::~WidthPanel() = default;

void WidthPanel::paint (juce::Graphics&)
{
}

WidthPanel::ShaderUniforms::ShaderUniforms (const juce::OpenGLShaderProgram& program)
    : width (findUniform (program, "width"))
    , ticker (findUniform (program, "ticker"))
{
}

void WidthPanel::createShaders()
{
    shaders.create (editor.openGLContext,
                    shaderText (BinaryData::display_vert, BinaryData::display_vertSize),
                    { shaderText (BinaryData::WidthDisplay_frag, BinaryData::WidthDisplay_fragSize) });
}

void WidthPanel::releaseShaders()
{
    shaders.release();
}

void WidthPanel::renderDisplay()
{
    // Nothing to draw with when the program did not link.
    if (const auto* linked = shaders.select (0); linked != nullptr && shaders.quad != nullptr)
    {
        const auto layout = editor.displayLayout.read();

        setViewport (displayViewport (layout.widthPanel,
                                      layout.editor.getHeight(),
                                      (float) editor.openGLContext.getRenderingScale()));
        linked->program->use();

        // The raw slider value 0..1 (0.5 leaves the width as it is), not the working value.
        if (linked->uniforms->width != nullptr)
            linked->uniforms->width->set (processor.handOff.widthValue.load (std::memory_order_relaxed));

        if (linked->uniforms->ticker != nullptr)
            linked->uniforms->ticker->set ((float) frameCount.load (std::memory_order_relaxed) * 0.05f);

        glDisable (GL_BLEND);

        shaders.quad->drawQuad (*linked->attributes);

        glBindBuffer (GL_ARRAY_BUFFER, 0);
        glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    frameCount.fetch_add (1, std::memory_order_relaxed);
}

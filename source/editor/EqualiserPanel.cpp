#include "EqualiserPanel.h"

#include "DisplayStyles.h"

#include "../processor/KarveloAudioProcessor.h"

#include <BinaryData.h>

static_assert (StereoEngine::displaySize == DynamicTexture::width, "one texture column per display-spectrum value");

EqualiserPanelUniforms::EqualiserPanelUniforms (const juce::OpenGLShaderProgram& program)
    : parShape (findUniform (program, "parShape"))
    , ticker (findUniform (program, "ticker"))
    , texture0 (findUniform (program, "texture0"))
    , colour (findUniform (program, "colour"))
{
}

//==============================================================================
EqualiserPanel::EqualiserPanel (KarveloAudioProcessor& processorToShow, juce::OpenGLContext& context)
    : OpenGLPanel (processorToShow, context, &DisplayLayout::Snapshot::equaliserPanel)
{
    equaliser = std::make_unique<Equaliser> (processor);
    addAndMakeVisible (*equaliser);
    equaliser->setName ("equaliser");
    equaliser->initPoints();
}

EqualiserPanel::~EqualiserPanel()
{
    // Normally empty already: the editor closes its OpenGL context before the panels go.
    releaseShaders();
}

void EqualiserPanel::resized()
{
    equaliser->setBounds (getLocalBounds());
}

//==============================================================================
void EqualiserPanel::createShaders()
{
    buildPrograms ({ shaderText (BinaryData::fft_back_frag, BinaryData::fft_back_fragSize) });
}

void EqualiserPanel::releaseShaders()
{
    OpenGLPanel::releaseShaders();

    if (spectrumTexture.getTextureID() != 0)
        spectrumTexture.release();
}

void EqualiserPanel::renderDisplay (const DisplayFrame& frame)
{
    using namespace juce::gl;

    spectrumTexture.bind();

    // A copy that keeps failing (frames completing faster than it reads) leaves last frame's
    // picture in the texture.
    if (processor.engine != nullptr && processor.engine->copyLatestDisplaySpectrum (spectrum))
        dynamicTexture.uploadSpectrum (spectrumTexture, spectrum.data());

    // Without a linked program (a shader that failed to build) the panel draws nothing.
    if (const auto* linked = beginFrame (0, frame))
    {
        glDisable (GL_BLEND);
        glActiveTexture (GL_TEXTURE0);

        // No glEnable (GL_TEXTURE_2D): that switch belongs to the fixed-function pipeline, has no
        // effect on a shader's sampling and is an error on a core-profile context.
        spectrumTexture.bind();
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

        // The shader samples at (x, 0). Nearest sampling makes that exactly row 0 (a linear
        // filter would mix in the clear row that wraps round from the far edge and halve every
        // band) and makes column x show value 512 x itself rather than a blend of neighbours.
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

        const auto& uniforms = *linked->uniforms;
        const auto framesDrawn = frameCount.load (std::memory_order_relaxed);

        if (uniforms.colour != nullptr)
        {
            const auto colour = DisplayStyles::forType (imaging.load()).backgroundColour;
            uniforms.colour->set (colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue());
        }

        if (uniforms.texture0 != nullptr)
            uniforms.texture0->set ((GLint) 0);

        if (uniforms.parShape != nullptr)
            uniforms.parShape->set (processor.handOff.shapeValue.load (std::memory_order_relaxed));

        if (uniforms.ticker != nullptr)
            uniforms.ticker->set ((float) framesDrawn * 0.05f);

        programs.quad->drawQuad (*linked->attributes);

        glBindBuffer (GL_ARRAY_BUFFER, 0);
        glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    frameCount.fetch_add (1, std::memory_order_relaxed);
}

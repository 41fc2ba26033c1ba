#include "MainPanel.h"

#include "DisplayViewport.h"
#include "KarveloAudioProcessorEditor.h"

#include <BinaryData.h>

using namespace juce::gl;

MainPanel::MainPanel (KarveloAudioProcessor& processorToShow, KarveloAudioProcessorEditor& owningEditor)
    : processor (processorToShow)
    , editor (owningEditor)
    , algorithmValue (*processorToShow.parameters.getRawParameterValue (ParameterIDs::algorithm))
{
    // The context is created only once the editor is on screen, so this request still counts.
    editor.openGLContext.setOpenGLVersionRequired (juce::OpenGLContext::openGL3_2);

    addAndMakeVisible (infoPanel);
    infoPanel.setVisible (false);
    infoPanel.setInterceptsMouseClicks (false, false);

    addAndMakeVisible (warningPanel);
    warningPanel.setVisible (false);
    warningPanel.setInterceptsMouseClicks (false, false);
}

MainPanel::~MainPanel() = default;

void MainPanel::paint (juce::Graphics&)
{
}

void MainPanel::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    infoPanel.setBounds (16, 16, juce::jmax (w, 32) - 32, juce::jmax (h, 32) - 32);
    warningPanel.setBounds (40, 40, juce::jmax (w, 80) - 80, juce::jmax (h, 80) - 80);
}

//==============================================================================
MainPanel::ShaderUniforms::ShaderUniforms (const juce::OpenGLShaderProgram& program)
    : clipped (findUniform (program, "clipped"))
    , ticker (findUniform (program, "ticker"))
    , stereo (findUniform (program, "stereo"))
    , monoExpand (findUniform (program, "monoExpand"))
    , resolution (findUniform (program, "resolution"))
{
}

void MainPanel::createShaders()
{
    auto text = [] (const char* data, int size) { return shaderText (data, size); };

    shaders.create (editor.openGLContext,
                    text (BinaryData::display_vert, BinaryData::display_vertSize),
                    { text (BinaryData::display_frag, BinaryData::display_fragSize),
                      text (BinaryData::displayBlue_frag, BinaryData::displayBlue_fragSize),
                      text (BinaryData::dispGreenRings_frag, BinaryData::dispGreenRings_fragSize),
                      text (BinaryData::displayGhost_frag, BinaryData::displayGhost_fragSize),
                      text (BinaryData::displayRainbowRings_frag, BinaryData::displayRainbowRings_fragSize),
                      text (BinaryData::display80sArcade_frag, BinaryData::display80sArcade_fragSize) });
}

void MainPanel::releaseShaders()
{
    shaders.release();
}

void MainPanel::renderDisplay()
{
    const auto layout = editor.displayLayout.read();
    const auto* linked = shaders.select (imaging.load (std::memory_order_relaxed));

    const auto values = takeHandOffValues (processor,
                                           algorithmValue.load (std::memory_order_relaxed),
                                           processor.handOff.widthValue.load (std::memory_order_relaxed),
                                           frameCount.load (std::memory_order_relaxed));

    // Without a linked program nothing is drawn, but the hand-offs are still consumed above, so
    // the peaks and the clip level keep falling as they do while the display draws.
    if (linked != nullptr && shaders.quad != nullptr)
    {
        setViewport (displayViewport (layout.mainPanel,
                                      layout.editor.getHeight(),
                                      (float) editor.openGLContext.getRenderingScale()));
        linked->program->use();

        const auto& uniforms = *linked->uniforms;

        if (uniforms.clipped != nullptr)
        {
            uniforms.clipped->set (values.clipped);
            warningPanel.countFrame (infoPanel.isShownForRenderer(), values.clipped);
        }

        if (uniforms.stereo != nullptr)
            uniforms.stereo->set (values.stereo[0], values.stereo[1], values.stereo[2], values.stereo[3]);

        if (uniforms.ticker != nullptr)
            uniforms.ticker->set (values.ticker);

        if (uniforms.monoExpand != nullptr)
            uniforms.monoExpand->set (values.monoExpand);

        // In component pixels: the shaders' bands are spaced in these, not in physical pixels.
        if (uniforms.resolution != nullptr)
            uniforms.resolution->set ((float) layout.mainPanel.getWidth(), (float) layout.mainPanel.getHeight());

        // Blended over the previous frame: a style's alpha sets how long its trails last.
        glEnable (GL_BLEND);
        glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

        shaders.quad->drawQuad (*linked->attributes);
    }

    frameCount.fetch_add (1, std::memory_order_relaxed);
}

//==============================================================================
MainPanel::FrameValues MainPanel::takeHandOffValues (KarveloAudioProcessor& source,
                                                     float algorithm,
                                                     float width,
                                                     juce::uint32 frame) noexcept
{
    const auto levels = source.handOff.takeFrame();

    FrameValues values;
    values.clipped = levels.clipLevel;
    values.stereo[0] = displayLevel (levels.peakLeft);
    values.stereo[1] = displayLevel (levels.peakRight);
    values.stereo[2] = levels.punchMeter;
    values.stereo[3] = levels.sizzleMeter;
    values.ticker = (float) frame * 0.05f;
    values.monoExpand = monoBandWidth ((int) algorithm, width);

    return values;
}

float MainPanel::displayLevel (float peak) noexcept
{
    const auto quiet = 1.0f - peak;
    return 1.0f - quiet * quiet * quiet;
}

float MainPanel::monoBandWidth (int algorithm, float width) noexcept
{
    constexpr int monoSplit = 3;
    const auto pastCentre = width - 0.5f;

    return algorithm == monoSplit && pastCentre >= 0.0f ? 2.0f * pastCentre : 0.0f;
}

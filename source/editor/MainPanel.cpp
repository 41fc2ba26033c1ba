/*
 * Draws the main display as an OpenGL panel, building one fragment program per display style and
 * drawing a blended quad with the program chosen by imaging. Each frame takes the processor's
 * hand-off levels, turns them into uniform values and advances a frame counter. The counter drives
 * the ticker uniform. The info and warning panels are children laid over the display and let every
 * click through. The warning panel is fed from the render thread.
 */
#include "MainPanel.h"

#include "DisplayStyles.h"

#include "../processor/KarveloAudioProcessor.h"

using namespace juce::gl;

// The raw parameter value is read with relaxed loads on the render thread each frame.
MainPanel::MainPanel (KarveloAudioProcessor& processorToShow, juce::OpenGLContext& context)
    : OpenGLPanel (processorToShow, context, &DisplayLayout::Snapshot::mainPanel)
    , algorithmValue (*processorToShow.parameters.getRawParameterValue (ParameterIDs::algorithm))
{
    // The context is created only once the editor is on screen, so this request still counts.
    openGLContext.setOpenGLVersionRequired (juce::OpenGLContext::openGL3_2);

    addAndMakeVisible (infoPanel);
    // Added hidden. The info panel only shows once it is given a help text.
    infoPanel.setVisible (false);
    infoPanel.setInterceptsMouseClicks (false, false);

    addAndMakeVisible (warningPanel);
    warningPanel.setVisible (false);
    warningPanel.setInterceptsMouseClicks (false, false);
}

MainPanel::~MainPanel() = default;

void MainPanel::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // jmax keeps sizes from going negative. With w = 20, the width is jmax(20, 32) - 32 = 0.
    infoPanel.setBounds (16, 16, juce::jmax (w, 32) - 32, juce::jmax (h, 32) - 32);
    warningPanel.setBounds (40, 40, juce::jmax (w, 80) - 80, juce::jmax (h, 80) - 80);
}

//==============================================================================
MainPanelUniforms::MainPanelUniforms (const juce::OpenGLShaderProgram& program)
    : clipped (findUniform (program, "clipped"))
    , ticker (findUniform (program, "ticker"))
    , stereo (findUniform (program, "stereo"))
    , monoExpand (findUniform (program, "monoExpand"))
    , resolution (findUniform (program, "resolution"))
{
}

void MainPanel::createShaders()
{
    std::vector<juce::String> fragmentTexts;

    // One fragment text per style, in the order DisplayStyles::all() gives them.
    for (const auto& style : DisplayStyles::all())
        fragmentTexts.push_back (shaderText (style.fragmentShader, style.fragmentShaderSize));

    buildPrograms (fragmentTexts);
}

void MainPanel::renderDisplay (const DisplayFrame& frame)
{
    const auto values = takeHandOffValues (processor,
                                           algorithmValue.load (std::memory_order_relaxed),
                                           processor.handOff.widthValue.load (std::memory_order_relaxed),
                                           frameCount.load (std::memory_order_relaxed));

    // Without a linked program nothing is drawn, but the hand-offs are still consumed above, so
    // the peaks and the clip level keep falling as they do while the display draws.
    if (const auto* linked = beginFrame (imaging.load (std::memory_order_relaxed), frame))
    {
        const auto& uniforms = *linked->uniforms;

        if (uniforms.clipped != nullptr)
        {
            uniforms.clipped->set (values.clipped);
            // The info panel's state comes through its atomic, since this runs on the OpenGL
            // thread. Clipped frames are only counted when the program has a clipped uniform.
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
            uniforms.resolution->set ((float) frame.layout.mainPanel.getWidth(), (float) frame.layout.mainPanel.getHeight());

        // Blended over the previous frame: a style's alpha sets how long its trails last.
        glEnable (GL_BLEND);
        glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

        programs.quad->drawQuad (*linked->attributes);
    }

    // The counter advances even when nothing is drawn, so the ticker keeps moving.
    frameCount.fetch_add (1, std::memory_order_relaxed);
}

//==============================================================================
MainPanel::FrameValues MainPanel::takeHandOffValues (KarveloAudioProcessor& source,
                                                     float algorithm,
                                                     float width,
                                                     juce::uint32 frame) noexcept
{
    // Taking the frame consumes the levels the processor handed off since the last frame.
    const auto levels = source.handOff.takeFrame();

    FrameValues values;
    values.clipped = levels.clipLevel;
    values.stereo[0] = displayLevel (levels.peakLeft);
    values.stereo[1] = displayLevel (levels.peakRight);
    values.stereo[2] = levels.punchMeter;
    values.stereo[3] = levels.sizzleMeter;
    // Slow animation phase: frame 200 gives a ticker of 10.0.
    values.ticker = (float) frame * 0.05f;
    // The algorithm value is truncated, so 3.7 counts as 3.
    values.monoExpand = monoBandWidth ((int) algorithm, width);

    return values;
}

float MainPanel::displayLevel (float peak) noexcept
{
    // The curve lifts quiet peaks and keeps 0 and 1 fixed. A peak of 0.5 leaves quiet = 0.5 and
    // shows as 1 - 0.125 = 0.875.
    const auto quiet = 1.0f - peak;
    return 1.0f - quiet * quiet * quiet;
}

float MainPanel::monoBandWidth (int algorithm, float width) noexcept
{
    constexpr int monoSplit = 3;
    const auto pastCentre = width - 0.5f;

    // Nonzero only for algorithm 3 with width at or past its centre. Width 0.75 gives 0.5, width 1
    // gives 1, and width 0.4 gives 0.
    return algorithm == monoSplit && pastCentre >= 0.0f ? 2.0f * pastCentre : 0.0f;
}

#pragma once

#include "InfoPanel.h"
#include "OpenGLPanel.h"
#include "WarningPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <memory>

class KarveloAudioProcessor;

struct MainPanelUniforms
{
    explicit MainPanelUniforms (const juce::OpenGLShaderProgram& program);

    // The uniforms of one of the six programs; a handle is null when the program lacks it.
    std::unique_ptr<juce::OpenGLShaderProgram::Uniform> clipped, ticker, stereo, monoExpand, resolution;
};

// The large stereo display. Its picture is drawn with OpenGL behind the component layer, in one
// of six styles, from the output levels, the band meters and the clip state; as a component it
// carries the hover help and the clip warning above that picture.
class MainPanel : public OpenGLPanel<MainPanelUniforms>
{
public:
    // Asks the context for OpenGL 3.2, which the display programs need.
    MainPanel (KarveloAudioProcessor& processorToShow, juce::OpenGLContext& context);
    ~MainPanel() override;

    void resized() override;

    // Builds the six programs, one per display type, in the order of the types.
    void createShaders();
    // Draws one frame in the display type's style over what the surface holds, and consumes the
    // processor's hand-off values.
    void renderDisplay (const DisplayFrame& frame);

    // What one frame feeds the programs.
    struct FrameValues
    {
        float clipped = 0.0f;
        float ticker = 0.0f;
        float stereo[4] {}; // left level, right level, punch meter, sizzle meter
        float monoExpand = 0.0f;
    };

    // Takes this frame's values from the processor's hand-offs and then lowers them: both peaks
    // by the factor 0.93, the clip level by 0.1 down to 0, both meters to 0. A peak the audio
    // thread raises in between is decayed, not lost. Any thread; the OpenGL thread in use.
    static FrameValues takeHandOffValues (KarveloAudioProcessor& source,
                                          float algorithm,
                                          float width,
                                          juce::uint32 frame) noexcept;

    // A channel's level on the display from its peak: 1 - (1 - peak)^3.
    static float displayLevel (float peak) noexcept;

    // Half-width of the mono bands: the "Mono Split" algorithm shows how far the width slider is
    // past its centre; the others show none.
    static float monoBandWidth (int algorithm, float width) noexcept;

    // Display type 0..5; written on the message thread, read by the renderer every frame.
    std::atomic<int> imaging { 0 };
    // Raised on the OpenGL thread when a context has been created; the editor's timer lowers it
    // and lays the window out again.
    std::atomic<bool> layoutPending { false };
    InfoPanel infoPanel;

private:
    friend struct DisplayTestAccess;

    // Frames drawn (wraps at 2^32); the programs' clock.
    std::atomic<juce::uint32> frameCount { 0 };
    WarningPanel warningPanel;

    // The framework's own atomic holding parAlgo's value.
    std::atomic<float>& algorithmValue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainPanel)
};

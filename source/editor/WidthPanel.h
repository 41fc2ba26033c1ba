#pragma once

#include "OpenGLPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <memory>

class KarveloAudioProcessor;

struct WidthPanelUniforms
{
    explicit WidthPanelUniforms (const juce::OpenGLShaderProgram& program);

    // The shader declares "ticker" without reading it; a compiler that drops it leaves the
    // handle null.
    std::unique_ptr<juce::OpenGLShaderProgram::Uniform> width, ticker;
};

// The width strip under the main display: a pattern that shows the stereo width setting, drawn
// with OpenGL behind the component layer.
class WidthPanel : public OpenGLPanel<WidthPanelUniforms>
{
public:
    WidthPanel (KarveloAudioProcessor& processorToShow, juce::OpenGLContext& context);
    ~WidthPanel() override;

    void createShaders();
    // Draws one frame; the strip replaces what the surface holds in its rectangle.
    void renderDisplay (const DisplayFrame& frame);

private:
    friend struct DisplayTestAccess;

    // Frames drawn; the program's clock.
    std::atomic<juce::uint64> frameCount { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WidthPanel)
};

#pragma once

#include "DisplayPrograms.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <memory>

class KarveloAudioProcessor;
class KarveloAudioProcessorEditor;

// The width strip under the main display: a pattern that shows the stereo width setting, drawn
// with OpenGL behind the component layer.
//
// createShaders, renderDisplay and releaseShaders run on the OpenGL thread with the context
// current; everything else on the message thread.
class WidthPanel : public juce::Component
{
public:
    WidthPanel (KarveloAudioProcessor& processorToShow, KarveloAudioProcessorEditor& owningEditor);
    ~WidthPanel() override;

    // Draws nothing: the OpenGL strip shows through.
    void paint (juce::Graphics& g) override;

    void createShaders();
    // Draws one frame; the strip replaces what the surface holds in its rectangle.
    void renderDisplay();
    void releaseShaders();

    struct ShaderUniforms
    {
        explicit ShaderUniforms (const juce::OpenGLShaderProgram& program);

        // The shader declares "ticker" without reading it; a compiler that drops it leaves
        // the handle null.
        std::unique_ptr<juce::OpenGLShaderProgram::Uniform> width, ticker;
    };

    // Frames drawn; the program's clock.
    std::atomic<juce::uint64> frameCount { 0 };
    KarveloAudioProcessor& processor;
    KarveloAudioProcessorEditor& editor;

    DisplayPrograms<ShaderUniforms> shaders;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WidthPanel)
};

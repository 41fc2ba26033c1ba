#pragma once

#include "../engine/StereoEngine.h"
#include "DynamicTexture.h"
#include "Equaliser.h"
#include "OpenGLPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <array>
#include <atomic>
#include <memory>

class KarveloAudioProcessor;

// This display's uniform handles; fft_back declares only texture0 and colour, so the other two
// stay null and are never set.
struct EqualiserPanelUniforms
{
    explicit EqualiserPanelUniforms (const juce::OpenGLShaderProgram& program);

    std::unique_ptr<juce::OpenGLShaderProgram::Uniform> parShape, ticker, texture0, colour;
};

// The equaliser area: the live output spectrum drawn with OpenGL behind it, and the curve
// editor on top covering the whole panel. The panel paints nothing itself; the editor's
// background is transparent here, so the OpenGL frame shows through under the curve.
//
// Across the panel, position x shows display-spectrum value 512 x, the frequency
// 40 + 20000 x^4 Hz. That is the spectrum's own mapping; the curve's mapping in the engine and
// the frequency scale's are different formulas, deliberately kept apart.
class EqualiserPanel : public OpenGLPanel<EqualiserPanelUniforms>
{
public:
    EqualiserPanel (KarveloAudioProcessor& processorToShow, juce::OpenGLContext& context);
    ~EqualiserPanel() override;

    void resized() override;

    // OpenGL thread, context current: build the program and quad for a new context, draw one
    // frame, and give the GL objects (and the texture) back before the context goes.
    void createShaders();
    void renderDisplay (const DisplayFrame& frame);
    void releaseShaders() override;

    // Display type 0..5; written on the message thread, read by the renderer every frame.
    std::atomic<int> imaging { 0 };

    std::unique_ptr<Equaliser> equaliser;

private:
    friend struct DisplayTestAccess;

    // Frames drawn since construction; read by other threads only for information.
    std::atomic<juce::uint32> frameCount { 0 };

    // OpenGL thread only, from here on.
    juce::OpenGLTexture spectrumTexture;
    DynamicTexture dynamicTexture;

    // The spectrum completed last, copied out of the engine each frame.
    StereoEngine::DisplaySpectrum spectrum {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqualiserPanel)
};

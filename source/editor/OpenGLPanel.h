#pragma once

#include "DisplayLayout.h"
#include "DisplayPrograms.h"
#include "DisplayViewport.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <vector>

class KarveloAudioProcessor;

// What the three OpenGL displays (main display, width strip, equaliser background) have in
// common: each is a component that paints nothing, so that the picture the editor's OpenGL
// context draws behind the component layer shows through, and each draws that picture itself
// on the OpenGL thread, with programs built from the shared vertex text and its own fragment
// texts, into the viewport of its own place in the editor.
//
// createShaders, renderDisplay and releaseShaders run on the OpenGL thread with the context
// current; everything else on the message thread. Each frame the renderer reads the displays'
// places and measures the rendering scale once, and hands the same frame to every display, so
// that they draw one layout at one scale.
template <typename Uniforms>
class OpenGLPanel : public juce::Component
{
public:
    using Linked = typename DisplayPrograms<Uniforms>::Linked;

    // Which of the displays' places in the layout snapshot is this display's.
    using Place = juce::Rectangle<int> DisplayLayout::Snapshot::*;

    void paint (juce::Graphics&) override {}

    // Gives the GL objects back before the context goes.
    virtual void releaseShaders() { programs.release(); }

protected:
    friend struct DisplayTestAccess;

    OpenGLPanel (KarveloAudioProcessor& processorToShow, juce::OpenGLContext& contextToDrawWith, Place placeOfThisDisplay)
        : processor (processorToShow)
        , openGLContext (contextToDrawWith)
        , place (placeOfThisDisplay)
    {
    }

    // Builds one program per fragment text, each with the displays' shared vertex text.
    void buildPrograms (const std::vector<juce::String>& fragmentTexts)
    {
        programs.create (openGLContext, displayVertexShader(), fragmentTexts);
    }

    // Starts drawing a frame with the program built from fragment text number sourceIndex (or
    // the first that linked): sets the viewport to this display's place and makes the program
    // current. Null when there is nothing to draw with, and then nothing is touched.
    const Linked* beginFrame (int sourceIndex, const DisplayFrame& frame)
    {
        const auto* linked = programs.select (sourceIndex);

        if (linked == nullptr || programs.quad == nullptr)
            return nullptr;

        setViewport (displayViewport (frame.layout.*place, frame.layout.editor.getHeight(), frame.renderingScale));
        linked->program->use();
        return linked;
    }

    KarveloAudioProcessor& processor;
    juce::OpenGLContext& openGLContext;

    // The programs that linked, each with its handles, and the quad.
    DisplayPrograms<Uniforms> programs;

private:
    const Place place;

    JUCE_DECLARE_NON_COPYABLE (OpenGLPanel)
};

#include "KarveloAudioProcessorEditor.h"

#include "DisplayViewport.h"
#include "EqualiserPanel.h"
#include "MainPanel.h"
#include "WidthPanel.h"

// The editor's OpenGL callbacks: they run on the framework's OpenGL thread with the context
// current and drive the three displays. Each display builds its programs and buffers when the
// context has been made and releases them before it goes.

using namespace juce::gl;

void KarveloAudioProcessorEditor::newOpenGLContextCreated()
{
    // One swap per display refresh where the platform allows it; otherwise its own pacing.
    openGLContext.setSwapInterval (1);

    mainPanel->createShaders();

    // The editor's next timer tick lays the window out again, which also clears the surface for
    // two frames.
    mainPanel->layoutPending.store (true);

    // The equaliser background empties itself first, whatever an earlier context left.
    equaliserPanel->releaseShaders();
    equaliserPanel->createShaders();

    widthPanel->createShaders();
}

void KarveloAudioProcessorEditor::renderOpenGL()
{
    framePacer.beginFrame();

    // Errors left by earlier frames (or the framework) would be mistaken for ours: discard them.
    while (glGetError() != GL_NO_ERROR)
    {
    }

    // One layout for the whole frame, even should the editor lay itself out meanwhile, drawn at
    // the scale of the surface the framework sized for this frame.
    DisplayFrame frame { displayLayout.read() };
    frame.renderingScale = surfaceScale (surfaceAtFrameStart().getWidth(), frame.layout.editor.getWidth());

    // A surface at a new scale (the host has set one, or the window went to another screen)
    // holds nothing drawn at it yet: it is cleared as after a layout.
    if (frame.renderingScale != lastRenderingScale)
    {
        lastRenderingScale = frame.renderingScale;
        auto pending = glClearFrames.load();

        while (pending < framesToClearAfterLayout && ! glClearFrames.compare_exchange_weak (pending, framesToClearAfterLayout))
        {
        }
    }

    // Nothing else clears the surface: the main display blends each frame over the last one.
    auto framesToClear = glClearFrames.load();

    while (framesToClear != 0 && ! glClearFrames.compare_exchange_weak (framesToClear, framesToClear - 1))
    {
    }

    if (framesToClear != 0)
    {
        setViewport (surfaceViewport (frame.layout.editor.getWidth(), frame.layout.editor.getHeight(), frame.renderingScale));
        glUseProgram (0);
        glClearColor (0.0f, 0.0f, 0.0f, 1.0f);
        glClear (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

    mainPanel->renderDisplay (frame);

    equaliserPanel->renderDisplay (frame);

    widthPanel->renderDisplay (frame);
}

void KarveloAudioProcessorEditor::openGLContextClosing()
{
    mainPanel->releaseShaders();

    equaliserPanel->releaseShaders();

    widthPanel->releaseShaders();
}

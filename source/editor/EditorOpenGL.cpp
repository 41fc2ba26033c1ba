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

    // Nothing else clears the surface: the main display blends each frame over the last one.
    auto framesToClear = glClearFrames.load();

    while (framesToClear != 0 && ! glClearFrames.compare_exchange_weak (framesToClear, framesToClear - 1))
    {
    }

    // One layout for the whole frame, even should the editor lay itself out meanwhile.
    const auto layout = displayLayout.read();

    if (framesToClear != 0)
    {
        setViewport (surfaceViewport (layout.editor.getWidth(),
                                      layout.editor.getHeight(),
                                      (float) openGLContext.getRenderingScale()));
        glUseProgram (0);
        glClearColor (0.0f, 0.0f, 0.0f, 1.0f);
        glClear (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

    mainPanel->renderDisplay (layout);

    equaliserPanel->renderDisplay (layout);

    widthPanel->renderDisplay (layout);
}

void KarveloAudioProcessorEditor::openGLContextClosing()
{
    mainPanel->releaseShaders();

    equaliserPanel->releaseShaders();

    widthPanel->releaseShaders();
}

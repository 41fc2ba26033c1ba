#include "KarveloAudioProcessorEditor.h"

// The editor's OpenGL callbacks: they run on the framework's OpenGL thread with the context
// current and drive the three displays.

void KarveloAudioProcessorEditor::newOpenGLContextCreated()
{
}

void KarveloAudioProcessorEditor::renderOpenGL()
{
}

void KarveloAudioProcessorEditor::openGLContextClosing()
{
}

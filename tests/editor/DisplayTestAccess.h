#pragma once

#include "editor/EqualiserPanel.h"
#include "editor/MainPanel.h"
#include "editor/WidthPanel.h"

// Reaches what the OpenGL displays keep to themselves, for the tests: their programs, frame
// counters, the equaliser background's texture and picture, and the main display's clip
// warning. Declared a friend of the displays.
struct DisplayTestAccess
{
    template <typename Uniforms>
    static const DisplayPrograms<Uniforms>& programs (const OpenGLPanel<Uniforms>& panel) { return panel.programs; }

    template <typename Panel>
    static auto frameCount (const Panel& panel) { return panel.frameCount.load(); }

    static WarningPanel& warningPanel (MainPanel& panel) { return panel.warningPanel; }
    static const juce::OpenGLTexture& spectrumTexture (const EqualiserPanel& panel) { return panel.spectrumTexture; }
    static const DynamicTexture& dynamicTexture (const EqualiserPanel& panel) { return panel.dynamicTexture; }
};

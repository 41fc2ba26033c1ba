#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Whether a component's window can be seen: the component is showing, and its window and every
// window that holds it are mapped on the screen. A host may hide the window it gave an editor
// (unmap it) and keep the editor, and a minimised window is unmapped too; the framework tells
// the editor of neither, so this asks the window system.
bool isWindowViewable (const juce::Component& component);

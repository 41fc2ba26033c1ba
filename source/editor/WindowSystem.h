#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the editor asks of the window system beyond what the framework offers. Message thread.
namespace WindowSystem
{
    // Whether a component's window can be seen: the component is showing, and its window and
    // every window that holds it are mapped on the screen. A host may hide the window it gave
    // an editor (unmap it) and keep the editor, and a minimised window is unmapped too; the
    // framework tells the editor of neither.
    bool isViewable (const juce::Component& component);

    // The framework reads the window system's events when their connection has data waiting,
    // and only then. A reply read on that connection by any other call (the question above, or
    // the OpenGL driver's calls on the render thread each frame) takes the events that came
    // with it off the connection into the window system library's queue, where they wait unseen
    // until more data arrives: a press or a drag can then wait for seconds. When events wait
    // there, this sends the component's window an event that the framework ignores, so that the
    // connection has data again and the framework reads them all.
    void wakeQueuedEvents (const juce::Component& component);
} // namespace WindowSystem

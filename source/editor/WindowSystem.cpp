// The X11 declarations of the framework's windowing, which only this file needs.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "WindowSystem.h"

namespace WindowSystem
{
    bool isViewable (const juce::Component& component)
    {
        if (! component.isShowing())
            return false;

        auto* peer = component.getPeer();

        if (peer == nullptr)
            return false;

#if JUCE_LINUX || JUCE_BSD
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();

        // Without an answer the window counts as seen: better drawn for nobody than never.
        if (display == nullptr)
            return true;

        // A window is viewable when it and all its ancestors are mapped. A host's window higher
        // up being unmapped leaves ours mapped, and sends it nothing.
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        XWindowAttributes attributes {};

        return juce::X11Symbols::getInstance()->xGetWindowAttributes (display, (::Window) peer->getNativeHandle(), &attributes) != 0
               && attributes.map_state == IsViewable;
#else
        return ! peer->isMinimised();
#endif
    }

    void wakeQueuedEvents ([[maybe_unused]] const juce::Component& component)
    {
#if JUCE_LINUX || JUCE_BSD
        auto* peer = component.getPeer();
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();

        if (peer == nullptr || display == nullptr)
            return;

        auto& x11 = *juce::X11Symbols::getInstance();
        const juce::XWindowSystemUtilities::ScopedXLock lock;

        // Counts what is queued already, without reading the connection.
        if (x11.xEventsQueued (display, QueuedAlready) == 0)
            return;

        // A client message of no type: the framework's handlers each look for a type of theirs.
        XEvent wake {};
        wake.xclient.type = ClientMessage;
        wake.xclient.window = (::Window) peer->getNativeHandle();
        wake.xclient.message_type = None;
        wake.xclient.format = 32;

        x11.xSendEvent (display, wake.xclient.window, False, NoEventMask, &wake);
        x11.xFlush (display);
#endif
    }
} // namespace WindowSystem

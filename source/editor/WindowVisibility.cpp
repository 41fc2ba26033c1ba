// The X11 declarations of the framework's windowing, which only this file needs.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "WindowVisibility.h"

bool isWindowViewable (const juce::Component& component)
{
    if (! component.isShowing())
        return false;

    auto* peer = component.getPeer();

    if (peer == nullptr)
        return false;

#if JUCE_LINUX || JUCE_BSD
    // A window is viewable when it and all its ancestors are mapped. A host's window higher up
    // being unmapped leaves ours mapped, and sends it nothing.
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (display == nullptr)
        return false;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    XWindowAttributes attributes {};

    return juce::X11Symbols::getInstance()->xGetWindowAttributes (display, (::Window) peer->getNativeHandle(), &attributes) != 0
           && attributes.map_state == IsViewable;
#else
    return ! peer->isMinimised();
#endif
}

/*
 * Drives the pointer through XTEST on a connection of its own, apart from the host's. open checks
 * for the extension and records where the pointer was, so that the destructor can let go of a held
 * button and put it back. Each fake event is followed by XSync, so the server has acted on it when
 * the call returns. findPressableWindow walks the windows under an ancestor with the host's helper
 * and picks the one a press lands on.
 */
#include "X11Pointer.h"

#include "X11HostWindow.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

std::unique_ptr<X11Pointer> X11Pointer::open()
{
    // The host's connection first: it initialises Xlib's threading and installs the host's error
    // handler, which the window search below relies on when the plug-in destroys a window while
    // it is being looked at.
    if (! X11HostWindow::prepareDisplay())
        return nullptr;

    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return nullptr;

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    if (! XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay (display);
        return nullptr;
    }

    Window root = 0, child = 0;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    XQueryPointer (display, DefaultRootWindow (display), &root, &child, &x, &y, &windowX, &windowY, &buttons);

    return std::unique_ptr<X11Pointer> (new X11Pointer (display, x, y));
}

X11Pointer::X11Pointer (_XDisplay* d, int x, int y)
    : display (d), startX (x), startY (y)
{
}

X11Pointer::~X11Pointer()
{
    // Release before moving back: moving with the button down would be a drag that the window
    // under the pointer would see.
    if (buttonHeld)
        releaseLeftButton();

    moveTo (startX, startY);
    XCloseDisplay (display);
}

void X11Pointer::moveTo (int x, int y)
{
    XTestFakeMotionEvent (display, -1, x, y, CurrentTime);
    XSync (display, False);
}

void X11Pointer::pressLeftButton()
{
    XTestFakeButtonEvent (display, Button1, True, CurrentTime);
    XSync (display, False);
    buttonHeld = true;
}

void X11Pointer::releaseLeftButton()
{
    XTestFakeButtonEvent (display, Button1, False, CurrentTime);
    XSync (display, False);
    buttonHeld = false;
}

// Keeps the viewable window with the largest area among those that some client asked for presses
// on; all_event_masks holds every client's selection, not just this connection's. On equal areas
// the first found stays. Its top-left corner is translated into root coordinates. A window gone
// mid-search fails one of the queries and is skipped.
std::optional<X11Pointer::ScreenRect> X11Pointer::findPressableWindow (unsigned long ancestor) const
{
    std::optional<ScreenRect> found;

    for (const auto window : X11HostWindow::windowsInside (ancestor))
    {
        XWindowAttributes attributes;

        // Viewable: mapped, and so is every window it lies in.
        if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable
            || (attributes.all_event_masks & ButtonPressMask) == 0)
            continue;

        int x = 0, y = 0;
        Window under = 0;

        if (! XTranslateCoordinates (display, window, attributes.root, 0, 0, &x, &y, &under))
            continue;

        if (! found.has_value() || attributes.width * attributes.height > found->width * found->height)
            found = ScreenRect { x, y, attributes.width, attributes.height };
    }

    return found;
}

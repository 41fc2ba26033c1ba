/*
 * Keeps one process-wide Xlib connection for the host's side, opened on first use by hostDisplay,
 * and sends every window operation here through it. Each call that changes the server's state ends
 * with XSync, so its effect and any protocol error it raises have reached the server before the
 * call returns. Protocol errors only raise a shared atomic count, which tests compare before and
 * after, and which readScreen uses to reject a failed image. An X11HostWindow object owns one
 * top-level window and destroys it when it goes; the static members act on any window by its ID.
 */
#include "X11HostWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <thread>

namespace
{
    std::atomic<int> errors { 0 };

    // Installing this handler replaces Xlib's default one, which ends the process on an error;
    // here each error is only counted and work carries on.
    int countError (Display*, XErrorEvent*)
    {
        ++errors;
        return 0;
    }

    // One connection for the host's lifetime, as a host has. It also keeps the atoms that a
    // desktop's window manager would have made (the plug-in's window code looks them up without
    // creating them) alive: a bare X server forgets them once its last client has gone.
    Display* hostDisplay()
    {
        // A function-local static: the lambda runs once, on the first call, and every later call
        // returns the same connection, or null if it failed; a failure is never retried.
        static Display* const display = []
        {
            // Xlib needs XInitThreads before its other calls to be used from several threads, and
            // opening the host's connection first is what lets it run first.
            XInitThreads();

            // A display that is there may still turn a connection away for a moment while many
            // tests connect to it at once; that is no reason to skip a test.
            auto* d = XOpenDisplay (nullptr);

            // Retries only while DISPLAY is set, at most 50 times 100 ms, about five seconds; with
            // no DISPLAY the null result comes at once.
            for (int attempt = 0; d == nullptr && std::getenv ("DISPLAY") != nullptr && attempt < 50; ++attempt)
            {
                std::this_thread::sleep_for (std::chrono::milliseconds (100));
                d = XOpenDisplay (nullptr);
            }

            if (d != nullptr)
            {
                XSetErrorHandler (countError);

                const char* names[] = { "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING",
                                        "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE",
                                        "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" };
                Atom atoms[std::size (names)];
                // False for only_if_exists, so each atom is created if missing and then lives as
                // long as this connection does.
                XInternAtoms (d, const_cast<char**> (names), (int) std::size (names), False, atoms);
                XSync (d, False);
            }

            return d;
        }();

        return display;
    }
} // namespace

bool X11HostWindow::prepareDisplay()
{
    return hostDisplay() != nullptr;
}

std::unique_ptr<X11HostWindow> X11HostWindow::open (int width, int height)
{
    auto* display = hostDisplay();

    if (display == nullptr)
        return nullptr;

    const auto screen = DefaultScreen (display);
    const auto window = XCreateSimpleWindow (display, RootWindow (display, screen), 40, 40,
                                             (unsigned) width, (unsigned) height, 0,
                                             BlackPixel (display, screen), BlackPixel (display, screen));
    XSelectInput (display, window, StructureNotifyMask | ExposureMask);
    XMapWindow (display, window);
    XSync (display, False);
    return std::unique_ptr<X11HostWindow> (new X11HostWindow (window));
}

X11HostWindow::X11HostWindow (unsigned long w)
    : window (w)
{
}

X11HostWindow::~X11HostWindow()
{
    XDestroyWindow (hostDisplay(), window);
    XSync (hostDisplay(), False);
}

void X11HostWindow::resize (int width, int height)
{
    XResizeWindow (hostDisplay(), window, (unsigned) width, (unsigned) height);
    XSync (hostDisplay(), False);
}

void X11HostWindow::setMapped (unsigned long window, bool mapped)
{
    auto* display = hostDisplay();

    if (mapped)
        XMapWindow (display, window);
    else
        XUnmapWindow (display, window);

    XSync (display, False);
}

void X11HostWindow::moveTo (unsigned long window, int x, int y)
{
    XMoveWindow (hostDisplay(), window, x, y);
    XSync (hostDisplay(), False);
}

// A depth-first walk with an explicit stack: each child is both returned and queued for its own
// children, so the result is in discovery order. A window destroyed during the walk makes
// XQueryTree fail and is skipped; the error it raises goes to countError.
std::vector<unsigned long> X11HostWindow::windowsInside (unsigned long window)
{
    std::vector<unsigned long> found;
    std::vector<Window> pending { (Window) window };

    while (! pending.empty())
    {
        const auto parent = pending.back();
        pending.pop_back();

        Window root = 0, parentOfParent = 0;
        Window* children = nullptr;
        unsigned int numChildren = 0;

        if (XQueryTree (hostDisplay(), parent, &root, &parentOfParent, &children, &numChildren) == 0)
            continue;

        for (unsigned int i = 0; i < numChildren; ++i)
        {
            found.push_back (children[i]);
            pending.push_back (children[i]);
        }

        if (children != nullptr)
            XFree (children);
    }

    return found;
}

std::vector<std::uint32_t> X11HostWindow::readScreen (int x, int y, int width, int height)
{
    auto* display = hostDisplay();
    // Any error counted during this call means the image cannot be relied on, so the pixels stay
    // empty even if an image came back.
    const auto errorsBefore = errors.load();

    // The root window's image holds what every window on it shows, the plug-in's OpenGL windows
    // included.
    auto* image = XGetImage (display, DefaultRootWindow (display), x, y, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap);
    XSync (display, False);

    std::vector<std::uint32_t> pixels;

    if (image == nullptr)
        return pixels;

    if (errors.load() == errorsBefore)
    {
        pixels.reserve ((size_t) width * (size_t) height);

        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                pixels.push_back ((std::uint32_t) XGetPixel (image, column, row) & 0xffffffu);
    }

    XDestroyImage (image);
    return pixels;
}

void X11HostWindow::handleEvents()
{
    auto* display = hostDisplay();

    // Drains only what has already arrived and never blocks: XPending returns 0 once the queue is
    // empty.
    while (XPending (display) > 0)
    {
        XEvent event;
        XNextEvent (display, &event);
    }
}

int X11HostWindow::errorsReported()
{
    return errors.load();
}

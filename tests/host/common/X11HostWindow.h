#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// The window a VST2 host gives a plug-in's editor to live in on Linux: a plain top-level X11
// window whose ID goes to effEditOpen. The plug-in reparents its own window into it.
class X11HostWindow
{
public:
    // Sets up the host's side of the X display as a running host has it, before any editor
    // opens: its own connection for its lifetime, an error handler, and the atoms a desktop's
    // window manager would have made. False when no X display can be opened.
    static bool prepareDisplay();

    // Null when no X display can be opened.
    static std::unique_ptr<X11HostWindow> open (int width, int height);
    ~X11HostWindow();

    unsigned long windowID() const { return window; }

    void resize (int width, int height);

    // Hides or shows again any top-level window of the process, from the host's connection, as
    // a host hides the window it gave an editor when the user closes it but keeps the editor:
    // the window is unmapped, and the plug-in's windows inside it can no longer be seen.
    static void setMapped (unsigned long window, bool mapped);

    // Places any top-level window of the process on the screen, as a host places each editor's
    // window where it does not cover another's.
    static void moveTo (unsigned long window, int x, int y);

    // Every window inside `window` at any depth: the plug-in's own and those it made in it.
    static std::vector<unsigned long> windowsInside (unsigned long window);

    // What the screen shows in a rectangle, as a screenshot takes it from the X server: 0xRRGGBB
    // pixels, row by row from the top; empty when the rectangle is not all on the screen.
    static std::vector<std::uint32_t> readScreen (int x, int y, int width, int height);

    // Reads and drops what the server sent the host's connection, as a host's event loop would.
    void handleEvents();

    // X protocol errors reported on any connection of the process: plug-in clients leave the
    // error handler to the host, as the framework's client does, and a host ignores them.
    static int errorsReported();

private:
    explicit X11HostWindow (unsigned long window);

    unsigned long window = 0;
};

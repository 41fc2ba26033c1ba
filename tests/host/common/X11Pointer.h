#pragma once

#include <memory>
#include <optional>

struct _XDisplay;

// The user's mouse, driven through the X server's XTEST extension: the server moves the pointer
// and presses its buttons as if a device had, so the plug-in's windows get the events a real
// hand makes (including the implicit grab that keeps a drag's events with the window it began
// in). It uses a connection of its own, as an input device's driver does.
class X11Pointer
{
public:
    // Null when no X display can be opened or its server has no XTEST extension.
    static std::unique_ptr<X11Pointer> open();

    // Lets go of a button still held, so that a failed test leaves no grab behind, and puts the
    // pointer back where it was found: other tests keep their windows away from it.
    ~X11Pointer();

    // Screen coordinates. Each call returns once the server has acted on it.
    void moveTo (int x, int y);
    void pressLeftButton();
    void releaseLeftButton();

    struct ScreenRect
    {
        int x = 0, y = 0, width = 0, height = 0;

        bool contains (int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    };

    // The window inside `ancestor` that takes the pointer's presses (the largest viewable one
    // that asks for them), where it is on the screen. Once the plug-in's editor has embedded
    // itself this is the editor's own window: the host's embedding windows in between and the
    // OpenGL displays' windows inside it leave presses to their parents.
    std::optional<ScreenRect> findPressableWindow (unsigned long ancestor) const;

private:
    X11Pointer (_XDisplay* display, int startX, int startY);

    _XDisplay* display = nullptr;
    int startX = 0, startY = 0;
    bool buttonHeld = false;
};

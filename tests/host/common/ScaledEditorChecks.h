#pragma once

// A host on a high-density screen tells the plug-in's editor the screen's scale, and may tell it
// another while the editor is open (its window moved to another screen). The window then grows
// by that factor, and everything in it must be drawn at the new size: the OpenGL displays too,
// each across its whole place, as on a screen of ordinary density. Shared by the VST3 and VST2
// hosts' tests: each says how it opens an editor, and the checks walk the same table of scales
// through it while audio plays, reading the window back from the X server.

#include "HostedEditor.h"
#include "X11Pointer.h"

#include <functional>
#include <memory>

namespace ScaledEditorChecks
{
    struct Host
    {
        // The editor shown in a window of the host's, told the screen's scale before it is
        // shown, as a host that scales its plug-ins' editors does.
        std::function<std::unique_ptr<HostedEditor> (float scale)> openEditor;

        // One block of noise through the prepared plug-in, 512 samples at 44.1 kHz, as the
        // host's audio thread plays a session: the displays then show a signal in every part of
        // their places.
        std::function<void()> processBlock;
    };

    // For each case, opens an editor, at a scale or not, and sets the case's scales in turn;
    // after each, waits for
    // the window's new size and a few frames, then reads the screen and checks that every part
    // of each display's place shows the display. Last, drags the editor's resize corner at the
    // scale it was left at and checks the window keeps the picture's shape and the displays
    // their places. Any fault fails the running test. The host's display and the pointer are
    // opened first (EqualiserPointerActions::openDisplayAndPointer).
    void run (const Host& host, X11Pointer& pointer);
} // namespace ScaledEditorChecks

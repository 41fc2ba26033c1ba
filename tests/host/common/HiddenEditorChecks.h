#pragma once

// A host that keeps the plug-in's editor when the user closes its window, as some Linux hosts
// do: the window is only hidden (unmapped), and shown again when the user reopens it. While it
// cannot be seen, the plug-in's displays must not draw, whatever the host automates meanwhile;
// while it can, no faster than a screen refreshes. Shared by the VST3 and VST2 hosts' tests:
// each says how its event loop runs, how it opens an editor and how it sets a parameter, and the
// checks walk the same table of states through it.

#include "HostedEditor.h"

#include <functional>
#include <memory>

namespace HiddenEditorChecks
{
    struct Host
    {
        std::function<void (int milliseconds)> runEventLoopWithoutEditor;
        std::function<std::unique_ptr<HostedEditor>()> openEditor;

        // Called from a thread of the host's own, as automation arrives.
        std::function<void (int index, float normalisedValue)> setParameter;
        int numParameters = 0;
    };

    // Takes the host from no editor to an editor shown, hidden (idle, then automated), shown
    // again, through twenty more hides and shows, and closes it while hidden; reads the frames
    // that reach the screen and the process's CPU in each state, and fails the running test on
    // any fault. The host's display connection is prepared before the plug-in is made
    // (X11HostWindow::prepareDisplay), as in a host that is already running.
    void run (const Host& host);
} // namespace HiddenEditorChecks

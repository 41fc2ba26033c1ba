#pragma once

// The user editing the equaliser curve with the real pointer, in a host's window, and what the
// host must hear of it: every parameter one action (press, drags, release) changes lies inside
// a change gesture of its own, begun before its first change and ended when the action ends,
// wherever the button is let go or if the editor closes first. Hosts record touch automation
// and group undo steps by these gestures. Shared by the VST3 and VST2 hosts' tests, each of
// which runs every action on an editor of its own.

#include "HostedEditor.h"
#include "ParameterEditLog.h"
#include "X11Pointer.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace EqualiserPointerActions
{
    struct Step
    {
        enum class Kind
        {
            move, // with the button up or held, whichever it is
            press,
            release,
            closeEditor
        };

        // What the step is known to cause, waited for before the next step so that the host's
        // calls into the plug-in do not overtake the pointer's events.
        enum class Await
        {
            nothing,
            change,
            gesturesEnded
        };

        Kind kind;

        // Where, as the equaliser's parameters hold a point: 0..1 across the equaliser from
        // the left, 0..1 down from its top; beyond that range outside it.
        float x, y;

        Await await;
    };

    struct Action
    {
        std::string name;
        std::vector<Step> steps;
        std::set<std::string> mustChange; // the parameters it certainly changes
        bool releasesOutsideWindow = false;

        // The screen's scale the host sets before the action (1: none set); with one, the
        // action must change its parameters and no others, having taken the point under the
        // pointer.
        float hostScale = 1.0f;
    };

    // Each starts from the default flat curve: points at (0, 0.5) and (1, 0.5).
    const std::vector<Action>& actions();

    // The host's display connection, then the user's pointer on that display; null, with the
    // reason a test skips for, when there is no display or it has no XTEST extension.
    std::unique_ptr<X11Pointer> openDisplayAndPointer (std::string& whyNot);

    // The editor's window on the screen once it has embedded itself and kept its size (with a
    // host's scale given, the size a new editor opens at, times that scale); none if it has not
    // within the time.
    std::optional<X11Pointer::ScreenRect> awaitEditorWindow (HostedEditor& host, const X11Pointer& pointer, int timeoutMs = 5000, float hostScale = 0.0f);

    // Performs the action on the editor with the pointer, then checks what the host heard; any
    // fault fails the running test.
    void performAndCheck (const Action& action, HostedEditor& host, X11Pointer& pointer);
} // namespace EqualiserPointerActions

#pragma once

// A host with two instances of the plug-in, both editors shown side by side, as a user has two on
// a track. Whatever the host does to the first (hides its window and shows it again, closes its
// editor, deletes the instance) leaves the second's editor drawing and taking input: the two
// share the plug-in binary's message handling, which goes through the host's one loop. Shared by
// the VST3 and VST2 hosts' tests: each says how it makes an instance and opens its editor, and
// the checks walk the same table of cases through it.

#include "HostedEditor.h"
#include "X11Pointer.h"

#include <functional>
#include <memory>

namespace TwoEditorChecks
{
    // One instance as the host holds it: the instance goes when the last owner lets it go.
    struct Instance
    {
        std::shared_ptr<void> owner;
        std::function<std::unique_ptr<HostedEditor>()> openEditor;
    };

    struct Host
    {
        // A new instance, ready to open its editor; none (with a failure recorded) if it cannot be
        // made.
        std::function<Instance()> createInstance;
    };

    // For each case, makes two instances and shows both editors, then takes the first through
    // the case's steps; after each, reads the frames that reach the screen from the second
    // editor's window and drags a point of its equaliser with the pointer. Any fault fails the
    // running test. The host's display and the pointer are opened first
    // (EqualiserPointerActions::openDisplayAndPointer).
    void run (const Host& host, X11Pointer& pointer);
} // namespace TwoEditorChecks

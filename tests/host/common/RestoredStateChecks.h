#pragma once

// A session's settings must survive the editor: making, showing, hiding or closing it changes no
// parameter and tells the host of no edit, whatever the order in which a host restores the
// session's state and makes, shows and closes the plug-in's views, and on whichever of its
// threads it restores. Shared by the VST3 and VST2 hosts' tests: each says how its host makes
// an instance, reads and sets parameters, stores and restores a state and opens an editor, and
// the checks walk the same table of orders through it.

#include "ParameterEditLog.h"

#include <functional>
#include <memory>
#include <vector>

namespace RestoredStateChecks
{
    // One instance of the plug-in as a host holds it.
    class HostedInstance
    {
    public:
        virtual ~HostedInstance() = default;

        // Every parameter's normalised value as the host reads it, in the host's order.
        virtual std::vector<float> parameterValues() = 0;
        virtual void setParameter (int index, float normalisedValue) = 0;

        // The state as a host stores it with a session, and its restore on the calling thread.
        virtual std::vector<char> state() = 0;
        virtual void restoreState (const std::vector<char>& state) = 0;

        // What the host's own thread does while another of its threads restores a state,
        // until `finished` holds.
        virtual void awaitRestoreOnAnotherThread (const std::function<bool()>& finished) = 0;

        // Makes a view and releases it at once, as a host does while it loads a session to learn
        // whether the plug-in has an editor (Host::probesForEditor).
        virtual void probeForEditor() = 0;

        // The editor made with no window of the host's around it yet; then shown in one.
        virtual void makeEditor() = 0;
        virtual void showEditor() = 0;
        virtual void closeEditor() = 0;

        // The host's window the editor is shown in; 0 while there is none.
        virtual unsigned long hostWindow() = 0;

        // The host's event loop, with or without an editor.
        virtual void runEventLoop (int milliseconds) = 0;

        // Everything the plug-in has told the host about edits of its parameters.
        virtual ParameterEditLog& edits() = 0;
    };

    struct Host
    {
        std::function<std::unique_ptr<HostedInstance>()> createInstance;

        // Whether the format has views a host can make and release without an editor window
        // (VST3); the orders that do so are left out otherwise.
        bool probesForEditor = false;
    };

    // Builds a state in which every parameter is away from its default, then takes a fresh
    // instance through each order of the table; after each step the parameters must hold what
    // the restores so far alone give them, and the host must have heard no edit. Any fault
    // fails the running test. The host's display connection must be prepared
    // (X11HostWindow::prepareDisplay).
    void run (const Host& host);
} // namespace RestoredStateChecks

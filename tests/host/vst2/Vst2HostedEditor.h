#pragma once

#include "HostedEditor.h"
#include "Vst2Host.h"
#include "X11HostWindow.h"

#include <memory>

// The editor opened in a window of the host's, as a Linux host shows it, and the host's event
// loop around it.
class Vst2HostedEditor : public HostedEditor
{
public:
    explicit Vst2HostedEditor (Vst2Plugin& pluginToShow);
    ~Vst2HostedEditor() override;

    bool isOpen() const { return open; }

    unsigned long hostWindow() const override { return window != nullptr ? window->windowID() : 0; }

    // Its own window's events, the plug-in's idle call (which runs the plug-in's pending
    // messages on this thread) and any size the plug-in asked for.
    void runEventLoop (int milliseconds) override;

    // The same loop in a host that has no editor of the plug-in's open: the idle calls alone.
    static void runEventLoopWithoutEditor (Vst2Plugin& plugin, int milliseconds);

    void closeEditor() override;

    ParameterEditLog& edits() override { return plugin.edits; }

private:
    static void runLoop (Vst2Plugin& plugin, X11HostWindow* window, int& resizes, int milliseconds);

    Vst2Plugin& plugin;
    std::unique_ptr<X11HostWindow> window;
    bool open = false;
    int resizes = 0;
};

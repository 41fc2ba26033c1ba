#pragma once

#include "HostedEditor.h"
#include "Vst2Host.h"
#include "X11HostWindow.h"

#include <chrono>
#include <memory>

// The editor opened in a window of the host's, as a Linux host shows it, and the host's event
// loop around it.
class Vst2HostedEditor : public HostedEditor
{
public:
    // How often the host calls the plug-in's idle: real hosts do it every 20 to 70 ms, from a
    // timer of their toolkit's; the shortest interval here stands for a host that idles the
    // plug-in whenever its own loop comes round.
    static constexpr int idleAsOftenAsPossible = 0;

    // A host that scales its plug-ins' editors tells the plug-in the screen's scale before it
    // asks for the editor's size and opens it; 0 for a host that tells none.
    static constexpr float noScaleTold = 0.0f;

    explicit Vst2HostedEditor (Vst2Plugin& pluginToShow, int idleIntervalMs = idleAsOftenAsPossible, float hostScale = noScaleTold);
    ~Vst2HostedEditor() override;

    bool isOpen() const { return open; }

    unsigned long hostWindow() const override { return window != nullptr ? window->windowID() : 0; }

    // Its own window's events, every few milliseconds; the plug-in's idle call (which runs the
    // plug-in's pending messages on this thread) at the host's interval; and any size the
    // plug-in asked for.
    void runEventLoop (int milliseconds) override;

    // The same loop in a host that has no editor of the plug-in's open: the idle calls alone.
    static void runEventLoopWithoutEditor (Vst2Plugin& plugin, int milliseconds);

    void closeEditor() override;

    // The framework's scale opcode: effVendorSpecific with 'PreS' and 'AeCs', the factor in opt.
    void setHostScale (float factor) override;

    ParameterEditLog& edits() override { return plugin.edits; }

private:
    using Clock = std::chrono::steady_clock;

    // What the host's loop keeps from one run to the next.
    struct Loop
    {
        X11HostWindow* window = nullptr;
        int resizesSeen = 0;
        Clock::duration idleInterval {};
        Clock::time_point nextIdle {};
    };

    static void run (Vst2Plugin& plugin, Loop& loop, int milliseconds);

    Vst2Plugin& plugin;
    std::unique_ptr<X11HostWindow> window;
    bool open = false;
    Loop loop;
};

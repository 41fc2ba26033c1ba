/*
 * Shows the plug-in's editor in an X11 window and runs the event loop a Linux host runs around it.
 * The constructor may tell the scale first, then asks effEditGetRect for the size, opens a window
 * of that size and passes its ID to effEditOpen. run handles window events, calls effEditIdle on
 * the host's interval and applies any size the plug-in asked for. Loop carries the idle schedule
 * and the resize count between runs.
 */
#include "Vst2HostedEditor.h"

#include <algorithm>
#include <thread>

Vst2HostedEditor::Vst2HostedEditor (Vst2Plugin& pluginToShow, int idleIntervalMs, float hostScale)
    : plugin (pluginToShow)
{
    loop.idleInterval = std::chrono::milliseconds (idleIntervalMs);

    // Told before effEditGetRect, so the size asked for already follows the scale.
    if (hostScale != noScaleTold)
        setHostScale (hostScale);

    ERect* rect = nullptr;
    plugin.dispatch (effEditGetRect, 0, 0, &rect);

    if (rect == nullptr)
        return;

    // At least 10 pixels a side, so an empty or inverted rect still gets a window.
    window = X11HostWindow::open (std::max (rect->right - rect->left, 10), std::max (rect->bottom - rect->top, 10));
    loop.window = window.get();

    if (window != nullptr)
        open = plugin.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (window->windowID())) != 0;
}

Vst2HostedEditor::~Vst2HostedEditor()
{
    closeEditor();
    // A last 30 ms of idle calls after effEditClose lets the messages the plug-in posted while
    // closing run on this thread.
    runEventLoop (30);
}

void Vst2HostedEditor::runEventLoop (int milliseconds)
{
    run (plugin, loop, milliseconds);
}

void Vst2HostedEditor::runEventLoopWithoutEditor (Vst2Plugin& plugin, int milliseconds)
{
    Loop withoutWindow;
    withoutWindow.resizesSeen = plugin.sizeWindowCalls.load();
    run (plugin, withoutWindow, milliseconds);
}

void Vst2HostedEditor::run (Vst2Plugin& plugin, Loop& loop, int milliseconds)
{
    const auto until = Clock::now() + std::chrono::milliseconds (milliseconds);

    do
    {
        if (loop.window != nullptr)
            loop.window->handleEvents();

        // On the host's own timer, which does not make up for the calls it was late for.
        if (const auto now = Clock::now(); now >= loop.nextIdle)
        {
            plugin.dispatch (effEditIdle);
            // Stepping one interval keeps a steady cadence; if that step is still past, the
            // schedule restarts from now rather than firing the missed calls back to back. With an
            // interval of 0, idle runs on every pass.
            loop.nextIdle += loop.idleInterval;

            if (loop.nextIdle <= now)
                loop.nextIdle = now + loop.idleInterval;
        }

        // The request counter is compared, not the size, so a repeated request for the same size
        // still resizes.
        if (plugin.sizeWindowCalls.load() != loop.resizesSeen && loop.window != nullptr)
        {
            loop.resizesSeen = plugin.sizeWindowCalls.load();
            loop.window->resize (plugin.editorWidth.load(), plugin.editorHeight.load());
        }

        // The sleep sets how often window events are handled and the finest idle timing; do-while
        // gives at least one pass even for 0 ms.
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    } while (Clock::now() < until);
}

void Vst2HostedEditor::setHostScale (float factor)
{
    constexpr auto fourCharacters = [] (const char (&code)[5])
    {
        return (intptr_t) (((uint32_t) (unsigned char) code[0] << 24) | ((uint32_t) (unsigned char) code[1] << 16)
                           | ((uint32_t) (unsigned char) code[2] << 8) | (uint32_t) (unsigned char) code[3]);
    };

    plugin.dispatch (effVendorSpecific, (int) fourCharacters ("PreS"), fourCharacters ("AeCs"), nullptr, factor);
}

void Vst2HostedEditor::closeEditor()
{
    if (open)
        plugin.dispatch (effEditClose);

    // Cleared in any case, so a later close or the destructor sends no second effEditClose.
    open = false;
}

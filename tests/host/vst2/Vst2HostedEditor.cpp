#include "Vst2HostedEditor.h"

#include <algorithm>
#include <chrono>
#include <thread>

Vst2HostedEditor::Vst2HostedEditor (Vst2Plugin& pluginToShow)
    : plugin (pluginToShow)
{
    ERect* rect = nullptr;
    plugin.dispatch (effEditGetRect, 0, 0, &rect);

    if (rect == nullptr)
        return;

    window = X11HostWindow::open (std::max (rect->right - rect->left, 10), std::max (rect->bottom - rect->top, 10));

    if (window != nullptr)
        open = plugin.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (window->windowID())) != 0;
}

Vst2HostedEditor::~Vst2HostedEditor()
{
    closeEditor();
    runEventLoop (30);
}

void Vst2HostedEditor::runEventLoop (int milliseconds)
{
    runLoop (plugin, window.get(), resizes, milliseconds);
}

void Vst2HostedEditor::runEventLoopWithoutEditor (Vst2Plugin& plugin, int milliseconds)
{
    int resizes = plugin.sizeWindowCalls.load();
    runLoop (plugin, nullptr, resizes, milliseconds);
}

void Vst2HostedEditor::runLoop (Vst2Plugin& plugin, X11HostWindow* window, int& resizes, int milliseconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);

    do
    {
        if (window != nullptr)
            window->handleEvents();

        plugin.dispatch (effEditIdle);

        if (plugin.sizeWindowCalls.load() != resizes && window != nullptr)
        {
            resizes = plugin.sizeWindowCalls.load();
            window->resize (plugin.editorWidth.load(), plugin.editorHeight.load());
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    } while (std::chrono::steady_clock::now() < until);
}

void Vst2HostedEditor::closeEditor()
{
    if (open)
        plugin.dispatch (effEditClose);

    open = false;
}

#pragma once

#include "ParameterEditLog.h"

#include <chrono>

// A host with the plug-in's editor open in a window of its own, as each host test shows it.
class HostedEditor
{
public:
    virtual ~HostedEditor() = default;

    // The host's window the editor embeds itself in.
    virtual unsigned long hostWindow() const = 0;

    // The host's event loop, which also runs the plug-in's handling of its window events.
    virtual void runEventLoop (int milliseconds) = 0;

    // Runs the event loop until the condition holds; false if it still does not after the
    // timeout.
    template <typename Condition>
    bool runEventLoopUntil (Condition condition, int timeoutMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

        while (! condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;

            runEventLoop (10);
        }

        return true;
    }

    virtual void closeEditor() = 0;

    // Tells the editor the scale of the screen it is on, through the format's own path, as a
    // host does on a high-density screen; the editor then asks for a window that much larger.
    virtual void setHostScale (float factor) = 0;

    // Everything the plug-in has told this host about its parameters' edits.
    virtual ParameterEditLog& edits() = 0;
};

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

#include <cstdio>
#include <mutex>
#include <set>
#include <utility>

namespace
{
    // A window that goes away under the framework's feet, or a property that a server without
    // a window manager does not know, is not a failure: log it and carry on. Each kind of error
    // is logged once, since the framework asks for the same missing properties over and over.
    int logXError (Display* display, XErrorEvent* event)
    {
        static std::mutex lock;
        static std::set<std::pair<int, int>> seen;
        const std::lock_guard<std::mutex> guard (lock);

        if (seen.insert ({ (int) event->error_code, (int) event->request_code }).second)
        {
            char text[256] = {};
            XGetErrorText (display, event->error_code, text, (int) sizeof (text));
            std::fprintf (stderr, "X error ignored (logged once): %s, request %d\n", text, (int) event->request_code);
        }

        return 0;
    }
} // namespace

// The framework prepares Xlib for threads only inside a JUCE application; the OpenGL thread
// talks to the server too, so the tests must do it before anything else touches Xlib.
int main (int argc, char** argv)
{
    XInitThreads();
    XSetErrorHandler (logXError);

    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}

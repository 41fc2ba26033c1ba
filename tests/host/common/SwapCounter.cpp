#include "SwapCounter.h"

#include "X11HostWindow.h"

#include <GL/glx.h>
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <unordered_map>

namespace
{
    using Clock = std::chrono::steady_clock;

    std::atomic<std::uint64_t> swaps { 0 };

    // The render threads swap while a test reads; a lock per frame costs nothing beside one.
    std::mutex swapsByDrawableLock;
    std::unordered_map<GLXDrawable, std::uint64_t> swapsByDrawable;

    // Steady-clock nanoseconds; the first swap after the mark is 0 until it comes.
    std::atomic<std::int64_t> markedAt { 0 }, firstSwapAfterMark { 0 };

    std::int64_t now()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds> (Clock::now().time_since_epoch()).count();
    }

    using SwapBuffers = void (*) (Display*, GLXDrawable);

    // The plug-in loads libGL into a scope of its own, which a lookup of the next definition
    // from here would not search: the library itself is asked.
    SwapBuffers libGLSwapBuffers()
    {
        static const auto swapBuffers = []
        {
            auto* library = dlopen ("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
            return library != nullptr ? reinterpret_cast<SwapBuffers> (dlsym (library, "glXSwapBuffers")) : nullptr;
        }();

        return swapBuffers;
    }
} // namespace

extern "C" __attribute__ ((visibility ("default"))) void glXSwapBuffers (Display* display, GLXDrawable drawable)
{
    if (auto* swapBuffers = libGLSwapBuffers())
        swapBuffers (display, drawable);

    ++swaps;

    {
        const std::lock_guard<std::mutex> lock (swapsByDrawableLock);
        ++swapsByDrawable[drawable];
    }

    std::int64_t none = 0;
    firstSwapAfterMark.compare_exchange_strong (none, now());
}

namespace SwapCounter
{
    std::uint64_t swapsSoFar()
    {
        return swaps.load();
    }

    std::uint64_t swapsOn (unsigned long drawable)
    {
        const std::lock_guard<std::mutex> lock (swapsByDrawableLock);
        const auto found = swapsByDrawable.find ((GLXDrawable) drawable);
        return found != swapsByDrawable.end() ? found->second : 0;
    }

    std::uint64_t swapsInside (unsigned long window)
    {
        std::uint64_t frames = 0;

        for (const auto inside : X11HostWindow::windowsInside (window))
            frames += swapsOn (inside);

        return frames;
    }

    void forgetDrawables()
    {
        const std::lock_guard<std::mutex> lock (swapsByDrawableLock);
        swapsByDrawable.clear();
    }

    void markTime()
    {
        markedAt = now();
        firstSwapAfterMark = 0;
    }

    double millisecondsToFirstSwapSinceMark()
    {
        const auto first = firstSwapAfterMark.load();
        return first == 0 ? -1.0 : (double) (first - markedAt.load()) * 1.0e-6;
    }
} // namespace SwapCounter

#pragma once

#include <atomic>
#include <thread>

// A thread of the host's that repeats one step until it goes, as its audio thread plays blocks
// or an automation lane sets values while a test watches the editor.
class HostThread
{
public:
    template <typename Step>
    explicit HostThread (Step step)
        : thread ([this, step]() mutable
                  {
                      while (! stopped.load())
                          step();
                  })
    {
    }

    ~HostThread()
    {
        stopped = true;
        thread.join();
    }

private:
    std::atomic<bool> stopped { false };
    std::thread thread;

    HostThread (const HostThread&) = delete;
    HostThread& operator= (const HostThread&) = delete;
};

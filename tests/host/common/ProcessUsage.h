#pragma once

#include <cstddef>

// What this process costs the machine, as read from the kernel: all of its threads together,
// the plug-in's and the OpenGL driver's included.
namespace ProcessUsage
{
    // User and system time of the whole process so far.
    double cpuSeconds();

    int threadCount();

    std::size_t residentBytes();
} // namespace ProcessUsage

/*
 * Reads the process's cost from the kernel: CPU time from getrusage, threads as entries under
 * /proc/self/task, and resident memory from /proc/self/statm.
 */
#include "ProcessUsage.h"

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace ProcessUsage
{
    double cpuSeconds()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);

        // Joins whole seconds and microseconds, so 2 s and 500000 µs give 2.5.
        const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec * 1.0e-6; };
        return seconds (usage.ru_utime) + seconds (usage.ru_stime);
    }

    int threadCount()
    {
        int count = 0;

        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator ("/proc/self/task"))
            ++count;

        return count;
    }

    std::size_t residentBytes()
    {
        std::ifstream statm ("/proc/self/statm");
        std::size_t totalPages = 0, residentPages = 0;
        // The first field is total size and the second is resident size, both counted in pages.
        statm >> totalPages >> residentPages;
        return residentPages * (std::size_t) sysconf (_SC_PAGESIZE);
    }
} // namespace ProcessUsage

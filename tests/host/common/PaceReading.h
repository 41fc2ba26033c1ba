#pragma once

#include <algorithm>

// How the host tests hold a pace of frames to a floor on a shared machine. A stall that is not
// the plug-in's (the machine busy elsewhere for a moment, the software renderer compiling a
// program on its first use) takes a tenth of a second's frames from a reading and never adds
// any. So the floor is met by the best of a few readings, while a plug-in that keeps a slower
// pace misses it in every one; a ceiling is checked on each reading as it comes.
namespace PaceReading
{
    constexpr int attemptsToReachFloor = 3;

    // Reads frames per second until a reading reaches the floor or the attempts run out, and
    // returns the best. The reading is told whether it is a second look, so that it can say so.
    template <typename ReadFramesPerSecond>
    double bestTowards (double floor, ReadFramesPerSecond&& readFramesPerSecond)
    {
        auto best = readFramesPerSecond (false);

        for (int attempt = 1; attempt < attemptsToReachFloor && best < floor; ++attempt)
            best = std::max (best, readFramesPerSecond (true));

        return best;
    }
} // namespace PaceReading

#pragma once

#include <cstdint>

// The frames that reach the screen: every buffer swap made through GLX anywhere in the process.
// The test executable exports a glXSwapBuffers of its own, which the dynamic linker hands the
// loaded plug-in in place of libGL's, and which counts each call and passes it on to libGL.
namespace SwapCounter
{
    std::uint64_t swapsSoFar();

    // From now on, remember when the first swap to follow returns.
    void markTime();

    // Milliseconds from the last markTime to the first swap after it; negative while none came.
    double millisecondsToFirstSwapSinceMark();
} // namespace SwapCounter

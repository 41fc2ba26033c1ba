#pragma once

#include <cstdint>

// The frames that reach the screen: every buffer swap made through GLX anywhere in the process.
// The test executable exports a glXSwapBuffers of its own, which the dynamic linker hands the
// loaded plug-in in place of libGL's, and which counts each call and passes it on to libGL.
namespace SwapCounter
{
    std::uint64_t swapsSoFar();

    // Those made on one drawable (the window an OpenGL context draws into), so that one editor's
    // frames can be told from another's in the same process.
    std::uint64_t swapsOn (unsigned long drawable);

    // Those made on any window inside `window` at any depth: the frames an editor drew in the
    // host's window it lives in.
    std::uint64_t swapsInside (unsigned long window);

    // Starts every drawable's count again from none: once a plug-in's last editor has closed,
    // the IDs of its windows may come back as another editor's.
    void forgetDrawables();

    // From now on, remember when the first swap to follow returns.
    void markTime();

    // Milliseconds from the last markTime to the first swap after it; negative while none came.
    double millisecondsToFirstSwapSinceMark();
} // namespace SwapCounter

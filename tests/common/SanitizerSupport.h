#pragma once

#include <dlfcn.h>

// What the test executables do differently when built with a sanitizer, so that the sanitizers'
// reports name what they find. SanitizerSupport.cpp is linked into every test executable.
namespace SanitizerSupport
{
    // Under a sanitizer a plug-in module is never unmapped once loaded: the leak check runs at
    // exit, and a report whose frames lie in a module that has gone can name none of the
    // functions in it, the framework's included, so it could neither be read nor told apart
    // from the framework's known leaks. Hosts unload modules; that path is the normal build's.
    inline constexpr int keepLoaded =
       #if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
        RTLD_NODELETE;
       #else
        0;
       #endif

    // Under AddressSanitizer freed memory waits in a quarantine before it is used again, so a
    // process's resident size grows with all it frees, leaked or not; its leak check at exit
    // looks for leaks instead.
    inline constexpr bool residentSizeShowsLeaks =
       #if defined (__SANITIZE_ADDRESS__)
        false;
       #else
        true;
       #endif
} // namespace SanitizerSupport

#include "SanitizerSupport.h"

#include <cstdlib>
#include <string>

namespace
{
    // The leak check at exit runs after the libraries' destructors, and by then the OpenGL
    // dispatch library has unloaded Mesa's GLX vendor library and software driver. Memory that
    // only their globals still pointed to would then read as leaked, from frames in modules that
    // are gone. Loaded here for good (as the framework's OpenGL code would load them anyway),
    // they stay mapped and their globals keep counting as roots. The software driver is the one
    // the tests draw with (LIBGL_ALWAYS_SOFTWARE on a virtual display).
    struct KeepMesaLoaded
    {
        KeepMesaLoaded()
        {
            if (SanitizerSupport::keepLoaded == 0)
                return;

            dlopen ("libGLX_mesa.so.0", RTLD_NOW | RTLD_GLOBAL | SanitizerSupport::keepLoaded);

            const char* folder = std::getenv ("LIBGL_DRIVERS_PATH");
            const std::string drivers = folder != nullptr ? folder : "/usr/lib/x86_64-linux-gnu/dri";
            dlopen ((drivers + "/swrast_dri.so").c_str(), RTLD_NOW | RTLD_GLOBAL | SanitizerSupport::keepLoaded);
        }
    };

    const KeepMesaLoaded keepMesaLoaded;
} // namespace

// Sanitizer settings built into every test executable and the sanitized program, so that they
// hold however these are run. Mesa's GL driver and the EGL libraries cache allocations for the life
// of the process; they are kept loaded (SDL_Quit would unload them) so that LeakSanitizer still
// finds those allocations reachable at exit. SDL and the GL dispatch library keep a few allocations
// of their own until the process ends, and so does fontconfig once it has loaded its configuration
// (once per process). The program's runs skip the scan of thread-local storage (see
// tests/support/ProgramRun.h); the blocks that only it holds, the dynamic loader's of each library
// opened at run time and the sound server client's, then come up as leaks and are passed over here.
#include <dlfcn.h>

#include <initializer_list>

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libGLdispatch.so\n"
           "leak:libSDL2-2.0.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:swrast_dri.so\n"
           "leak:libfontconfig.so\n"
           "leak:_dl_map_object_deps\n"
           "leak:add_to_global_resize\n"
           "leak:libpulse.so\n";
}

namespace
{
// Loaded by SDL on demand and unloaded again at SDL_Quit.
const bool g_GLKeptLoaded = [] {
    bool all = true;
    for (const char* library : {"libEGL.so.1", "libEGL_mesa.so.0", "libGLESv2.so.2"})
        all = dlopen(library, RTLD_NOW | RTLD_NODELETE) && all;
    for (const char* driver : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                               "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"}) {
        if (dlopen(driver, RTLD_NOW | RTLD_NODELETE))
            return all;
    }
    return false;
}();
}

// Sanitizer settings built into every test executable, so that they hold however a test is run.
// Mesa's GL drivers and SDL keep allocations until the process ends, and the drivers are unloaded
// at SDL_Quit: their leak reports need full stacks to be matched against the suppressions.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0:detect_leaks=1";
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libGLdispatch.so\n"
           "leak:libSDL2-2.0.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n";
}

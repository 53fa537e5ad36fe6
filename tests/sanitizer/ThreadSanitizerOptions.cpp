// ThreadSanitizer settings built into every test executable of the ThreadSanitizer build, so that
// they hold however a test is run: the first report ends the test with a failure. Mesa's and SDL's
// threads need no suppressions: their own synchronisation is not instrumented, and the engine's
// shared state is reached only under its locks, events and atomics. OpenAL Soft's mixer thread
// takes the source changes the engine makes through lock-free queues of its own, so the memory
// calls it makes are not checked; what the engine shares with it goes through OpenAL's calls.
extern "C" const char* __tsan_default_options()
{
    return "halt_on_error=1:second_deadlock_stack=1";
}

extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libopenal.so.1\n";
}

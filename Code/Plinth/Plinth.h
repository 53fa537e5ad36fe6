// Process-wide services of the engine base layer: start-up, the per-frame pump,
// the orderly end of the process, the fatal-error report and the debug log.
#pragma once

#include <cstdlib>

namespace Plinth
{
using ExitCallback = void (*)();
using FatalErrorCallback = void (*)(const char* file, int line, const char* message);

// Size of the buffer a fatal message is formatted into; longer messages are cut.
constexpr int kFatalMessageSize = 4096;
// Status the process ends with after a fatal error when exit-on-fatal is set.
constexpr int kFatalExitStatus = 1;

// One-time start-up of the base layer; later calls do nothing. Main thread only.
void Init(void* application);
// Per-frame pump: false once the platform has ended the run (the exit callback has then run).
bool Update();

void SetExitCallback(ExitCallback callback);
// Once per process: runs the exit callback when set, then stops the audio controller; later calls do
// nothing.
void CallExitCallback();
// Once per process: exit callback, engine shut-down, then ends the process with the status.
// A second call returns at once. Main thread only, as is the exit callback.
void Exit(int status = 0);
// A failure found as the run ends (an output that could not be written): the orderly Exit that
// follows ends the process with this status where it would have reported success.
void SetFailureExitStatus(int status);

// Formats the message (cut to kFatalMessageSize - 1 characters) and logs "%s(%d): %s". On the main
// thread (or when no main thread is recorded) it then runs the fatal path: the fatal callback, then
// the end of the process with kFatalExitStatus (exit-on-fatal) or the platform's display, after
// which it returns and the reporting site aborts. On any other thread it hands the failure over to
// the main thread (the first one only, when several threads fail), wakes the main thread's waits and
// ends the calling thread (EndCurrentThread) without returning; the main thread runs the fatal path
// in its next Plinth::Update or engine wait (TakeOverHandedFatal).
void FatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Main thread: when another thread has handed a fatal error over, runs the fatal path for it and
// does not return; otherwise returns at once. Plinth::Update, Plinth::Exit and every engine wait
// (Plinth::WaitUntil) call it.
void TakeOverHandedFatal();
void SetFatalErrorCallback(FatalErrorCallback callback);
void SetExitOnFatalError(bool exitOnFatal);
// The reporting site's source location, read by the next FatalError on this thread.
void SetFatalLocation(const char* file, int line);
// Strips the build's source root and the extension: ".../Code/Plinth/Thread.cpp" -> "Plinth/Thread".
const char* SourcePath(const char* file);

// The debug log. Its body is empty: it prints nothing.
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

bool IsInitialised();
}

// Reports a fatal error through Plinth::FatalError and aborts: a fatal error never continues.
#define PLINTH_FATAL(...)                                                                                    \
    do {                                                                                                     \
        Plinth::SetFatalLocation(Plinth::SourcePath(__FILE__), __LINE__);                                    \
        Plinth::FatalError(__VA_ARGS__);                                                                     \
        std::abort();                                                                                        \
    } while (0)

// An internal invariant; a failure is fatal with the condition's text.
#define PLINTH_ASSERT(cond)                                                                                  \
    do {                                                                                                     \
        if (!(cond))                                                                                         \
            PLINTH_FATAL("%s", "Assertion failed: " #cond);                                                  \
    } while (0)

// Start-up, per-frame pump, end of the process and the fatal-error path of the base layer.
#include "Plinth/Plinth.h"

#include "Plinth/GlobalParams.h"
#include "Plinth/Language.h"
#include "Plinth/Log.h"
#include "Plinth/PlinthAudioController.h"
#include "Plinth/PlinthInput.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/PlinthTesting.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxA_Animator.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/PxR_Renderer.h"
#include "Plinth/SimpleGeometry.h"
#include "Plinth/Thread.h"
#include "Plinth/Timer.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Plinth
{
namespace
{
// The folder of the sources below the checkout.
constexpr const char* kCodeFolder = "Code/";
bool g_Initialised = false;
// Simple geometry compiles programs, so it starts only where a GL context exists.
bool g_SimpleGeometryStarted = false;
std::atomic<bool> g_ExitCallbackCalled{false};
std::atomic<bool> g_ExitPerformed{false};
std::atomic<int> g_FailureExitStatus{0};
bool g_Running = true;
ExitCallback g_ExitCallback = nullptr;
FatalErrorCallback g_FatalCallback = nullptr;
std::atomic<bool> g_ExitOnFatal{false};

// Per thread, so that two threads reporting at once keep their own locations.
thread_local const char* t_FatalFile = "";
thread_local int t_FatalLine = 0;

// Room for a source path in a handed-over failure; the reporting thread's own copy dies with it.
constexpr size_t kFatalFileSize = 512;

// A fatal error raised on another thread, kept for the main thread. Written once, by the first
// thread that claims it; read by the main thread once ready is set.
struct HandedFatal
{
    std::atomic<bool> claimed{false};
    std::atomic<bool> ready{false};
    char file[kFatalFileSize];
    int line;
    char message[kFatalMessageSize];
};
HandedFatal g_Handed;
// Set when the main thread (or the only thread) begins a fatal path; one path runs per process.
std::atomic<bool> g_FatalPathStarted{false};

// The fatal callback, then the end of the process or the platform's display.
void RunFatalPath(const char* file, int line, const char* message)
{
    // A fatal error raised inside the path (by the callback itself) goes straight to the end.
    const bool nested = g_FatalPathStarted.exchange(true);
    if (g_FatalCallback && !nested)
        g_FatalCallback(file, line, message);
    if (g_ExitOnFatal) {
        Exit(kFatalExitStatus);
        // Exit returns only when an orderly end is already under way: its remaining steps are
        // skipped so that the status still tells of the failure.
        std::fflush(nullptr);
        std::_Exit(kFatalExitStatus);
    }
    Platform::ShowFatalError(file, line, message);
}

[[noreturn]] void HandOver(const char* file, int line, const char* message)
{
    if (!g_Handed.claimed.exchange(true)) {
        std::snprintf(g_Handed.file, sizeof(g_Handed.file), "%s", file);
        g_Handed.line = line;
        std::snprintf(g_Handed.message, sizeof(g_Handed.message), "%s", message);
        g_Handed.ready.store(true, std::memory_order_release);
    }
    WakeWaiters();
    EndCurrentThread();
}
}

void Init(void* application)
{
    if (g_Initialised)
        return;
    g_Initialised = true;
    SetMainThread();
    Motion::Start();

    const int32_t detected = Language::DetectSystemLanguage();
    const uint32_t supported = Language::GetSupportedMask();
    int32_t language = detected;
    if (!(supported & (1u << detected))) {
        if (supported & (1u << Language::LANG_UK))
            language = Language::LANG_UK;
        else if (supported & (1u << Language::LANG_ES))
            language = Language::LANG_ES;
        else
            PLINTH_FATAL("Don't know which language to use as default");
    }
    Language::SetCurrent(language);

    GlobalParams::RegisterBuiltins();
    Animation::RegisterBuiltinAnimatorTypes();
    Render::Init();
    if (Platform::Get().HasGLContext()) {
        sgInit();
        g_SimpleGeometryStarted = true;
    }
    Render::SetUpRenderers(application);
    PxAC::Init();

    Timer::Init();
    Timer::ResetFrameTime();
}

bool IsInitialised()
{
    return g_Initialised;
}

bool Update()
{
    TakeOverHandedFatal();
    if (!g_Running)
        return false;
    Motion::Poll();
    PlinthAudioController_Tick();
    g_Running = Platform::PumpEvents();
    if (!Timer::IsUpdatedAtFrameStart())
        Timer::UpdateFrameTime();
    if (g_Running)
        return true;
    CallExitCallback();
    return false;
}

void SetExitCallback(ExitCallback callback)
{
    g_ExitCallback = callback;
}

void CallExitCallback()
{
    PLINTH_ASSERT(!HasMainThread() || IsMainThread());
    if (g_ExitCallbackCalled.exchange(true))
        return;
    if (g_ExitCallback)
        g_ExitCallback();
    PxAC::Exit();
}

void Exit(int status)
{
    PLINTH_ASSERT(!HasMainThread() || IsMainThread());
    // A failure a worker has handed over ends the process with the fatal status instead.
    TakeOverHandedFatal();
    if (g_ExitPerformed.exchange(true))
        return;
    CallExitCallback();
    if (g_SimpleGeometryStarted) {
        sgExit();
        g_SimpleGeometryStarted = false;
    }
    // GL objects are freed while the platform's context still exists.
    VideoMemory::Shutdown();
    Motion::Stop();
    Render::Shutdown();
    GlobalParams::Shutdown();
    Animation::UnregisterBuiltinAnimatorTypes();
    std::fflush(nullptr);
    std::exit(status != 0 ? status : g_FailureExitStatus.load());
}

void SetFailureExitStatus(int status)
{
    g_FailureExitStatus.store(status);
}

void SetFatalErrorCallback(FatalErrorCallback callback)
{
    g_FatalCallback = callback;
}

void SetExitOnFatalError(bool exitOnFatal)
{
    g_ExitOnFatal = exitOnFatal;
}

void SetFatalLocation(const char* file, int line)
{
    t_FatalFile = file ? file : "";
    t_FatalLine = line;
}

const char* SourcePath(const char* file)
{
    // The compiler sees sources relative to the checkout, relative to the build folder under
    // ccache's base directory, or through a batch file of the build folder that includes them by a
    // path that climbs back to the checkout: what follows the last climb is relative to it.
    for (const char* climb = std::strstr(file, "../"); climb; climb = std::strstr(file, "../"))
        file = climb + 3;
    while (std::strncmp(file, "./", 2) == 0)
        file += 2;
    if (std::strncmp(file, kCodeFolder, std::strlen(kCodeFolder)) == 0)
        file += std::strlen(kCodeFolder);
    // One buffer per thread is enough: the path is read by the next FatalError only.
    thread_local char path[512];
    std::snprintf(path, sizeof(path), "%s", file);
    if (char* dot = std::strrchr(path, '.'); dot && !std::strchr(dot, '/'))
        *dot = '\0';
    return path;
}

void FatalError(const char* format, ...)
{
    const char* file = t_FatalFile;
    const int line = t_FatalLine;

    char message[kFatalMessageSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);

    // Printed unconditionally: the debug log is silent, and a fatal error must say why.
    Log("%s(%d): %s", file, line, message);

    // The fatal callback and the end of the process are the main thread's: run on a worker they
    // would race the main thread over the state they flush and wait for the worker itself.
    if (HasMainThread() && !IsMainThread())
        HandOver(file, line, message);
    RunFatalPath(file, line, message);
}

void TakeOverHandedFatal()
{
    if (!g_Handed.ready.load(std::memory_order_acquire) || g_FatalPathStarted.load() || !IsMainThread())
        return;
    RunFatalPath(g_Handed.file, g_Handed.line, g_Handed.message);
    // The display returned: the process ends here, as at a reporting site.
    std::abort();
}

void DebugPrintf(const char* /*format*/, ...) {}

namespace Testing
{
void ResetFatalPath()
{
    g_FatalPathStarted.store(false);
}
}
}

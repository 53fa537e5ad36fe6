// Start-up, per-frame pump, end of the process and the fatal-error path of the base layer.
#include "Plinth/Plinth.h"

#include "Plinth/GlobalParams.h"
#include "Plinth/Language.h"
#include "Plinth/Log.h"
#include "Plinth/PlinthInput.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/PlinthVideoMemory.h"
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
    Render::Init();
    if (Platform::Get().HasGLContext()) {
        sgInit();
        g_SimpleGeometryStarted = true;
    }
    Render::SetUpRenderers(application);

    Timer::Init();
    Timer::ResetFrameTime();
}

bool IsInitialised()
{
    return g_Initialised;
}

bool Update()
{
    if (!g_Running)
        return false;
    Motion::Poll();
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
    if (g_ExitCallbackCalled.exchange(true))
        return;
    if (g_ExitCallback)
        g_ExitCallback();
}

void Exit(int status)
{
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
    static const size_t rootLength = std::strlen(SKYHAUL_SOURCE_ROOT);
    if (std::strncmp(file, SKYHAUL_SOURCE_ROOT, rootLength) == 0) {
        file += rootLength;
    } else {
        // ccache's base directory turns source paths into paths relative to the build folder.
        while (std::strncmp(file, "../", 3) == 0 || std::strncmp(file, "./", 2) == 0)
            file += file[1] == '/' ? 2 : 3;
        if (std::strncmp(file, kCodeFolder, std::strlen(kCodeFolder)) == 0)
            file += std::strlen(kCodeFolder);
    }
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

    if (g_FatalCallback)
        g_FatalCallback(file, line, message);

    if (g_ExitOnFatal)
        Exit(kFatalExitStatus);
    else
        Platform::ShowFatalError(file, line, message);
}

void DebugPrintf(const char* /*format*/, ...) {}
}

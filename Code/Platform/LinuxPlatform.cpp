// Engine platform services over SDL2 and EGL. With no display (or --headless) SDL's offscreen
// driver still gives a real GL ES context on Mesa, so headless runs draw and read back frames.
#include "Platform/LinuxPlatform.h"

#include "Platform/AppDelegate.h"
#include "Platform/OpenGLView.h"
#include "Plinth/IOS/PxAC_IOS.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthInput.h"
#include "Plinth/Plinth_OpenGL_Program.h"
#include "Plinth/PxVM_Texture.h"
#include "Plinth/ScreenMetrics.h"
#include "Plinth/Thread.h"
#include "Plinth/Timer.h"
#include "Sdk/AVFoundation/AVAudioPlayer.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace Platform
{
namespace
{
LinuxPlatform* g_Instance = nullptr;
// Advanced by the event pump on the main thread, read by whichever thread begins a frame (the
// loading screen's too).
std::atomic<float> g_FixedClock{0.0f};

constexpr uint64_t kMouseTouchId = 1;
// Finger ids are offset so they never meet the mouse's touch.
constexpr uint64_t kFingerTouchBase = 0x100;
constexpr size_t kMaxPathLength = 4095;
constexpr const char* kMakerFolder = "Harbrook";
constexpr const char* kAppName = "Skyhaul";
// The run did its work but an output it was asked for is missing.
constexpr int kOutputFailureStatus = 1;

// Set by SIGINT and SIGTERM: the run ends at the next pump, the way closing the window ends it.
volatile sig_atomic_t g_QuitRequested = 0;

void OnQuitSignal(int)
{
    g_QuitRequested = 1;
}

void InstallQuitSignals()
{
    struct sigaction action = {};
    action.sa_handler = &OnQuitSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction previous = {};
        sigaction(signal, nullptr, &previous);
        // A shell that runs the program in the background ignores SIGINT for it; that stays.
        if (previous.sa_handler != SIG_IGN)
            sigaction(signal, &action, nullptr);
    }
}

float FixedClock()
{
    return g_FixedClock;
}

uint64_t FixedTouchClock()
{
    return static_cast<uint64_t>(static_cast<double>(g_FixedClock.load()) * 1e6);
}

void SeeLogLine(const char* line, void* watch)
{
    static_cast<LogWatch*>(watch)->See(line);
}

double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double NowSeconds()
{
    return static_cast<double>(Plinth::Timer::GetMicroseconds()) / 1e6;
}

std::string ExecutableDir()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return "./";
    path[n] = '\0';
    std::string dir(path);
    return dir.substr(0, dir.rfind('/') + 1);
}

// A folder opens like a file and reads as nothing; it is refused with the reason.
bool ReadWholeFile(const std::string& path, std::string& contents, std::string& error)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    contents.clear();
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        contents.append(buffer, n);
    const bool failed = std::ferror(file) != 0;
    const int reason = errno;
    std::fclose(file);
    if (failed)
        error = std::string("cannot be read: ") + std::strerror(reason);
    return !failed;
}

// False with the folder that could not be made and the system's reason; something else in a
// folder's place is refused too.
bool MakeDirs(const std::string& path, std::string& failed, int& reason)
{
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            const std::string part = path.substr(0, i);
            struct stat info;
            if (mkdir(part.c_str(), 0700) == 0)
                continue;
            reason = errno;
            if (reason == EEXIST && stat(part.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
                continue;
            if (reason == EEXIST)
                reason = ENOTDIR;
            failed = part;
            return false;
        }
    }
    return true;
}
}

LinuxPlatform& LinuxPlatform::Create(const LaunchSettings& settings, AppDelegate& delegate)
{
    PLINTH_ASSERT(g_Instance == nullptr);
    g_Instance = new LinuxPlatform(settings, delegate);
    Plinth::Platform::SetPlatform(g_Instance);
    // The engine ends the run with exit(); the window and GL context go with it, so the GL
    // driver's worker threads end before the process does.
    std::atexit([] { delete g_Instance; });
    return *g_Instance;
}

LinuxPlatform* LinuxPlatform::Instance()
{
    return g_Instance;
}

LinuxPlatform::LinuxPlatform(const LaunchSettings& settings, AppDelegate& delegate)
    : m_Settings(settings), m_Delegate(delegate)
{
    const bool noDisplay = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
    m_Headless = settings.headless || noDisplay;
    if (m_Headless)
        setenv("SDL_VIDEODRIVER", "offscreen", 1);

    const char* lang = std::getenv("LC_ALL");
    if (!lang || !*lang)
        lang = std::getenv("LANG");
    if (lang && *lang) {
        // "de_DE.UTF-8" -> "de-DE": the form of the phone's preferred-language tags.
        std::string tag(lang);
        tag = tag.substr(0, tag.find_first_of(".@"));
        for (char& c : tag)
            if (c == '_')
                c = '-';
        // The C locale names no language; the default stays.
        if (tag != "C" && tag != "POSIX" && !tag.empty())
            std::snprintf(m_Language, sizeof(m_Language), "%s", tag.c_str());
    }
    Plinth::Log("lang:%s\n", m_Language);

    if (!settings.inputScript.empty()) {
        std::string source;
        std::string error;
        std::vector<ScriptedEvent> events;
        if (!ReadWholeFile(settings.inputScript, source, error) || !ParseInputScript(source, events, error)) {
            Plinth::Log("Input script %s: %s\n", settings.inputScript.c_str(), error.c_str());
            std::exit(2);
        }
        m_Script = InputSchedule(std::move(events));
        if (m_Script.HasWaitForLog())
            Plinth::SetLogObserver(&SeeLogLine, &m_LogWatch);
        ArmLogWatch();
    }
    m_Paced = ShouldPace(settings);
    if (settings.fixedStep > 0.0f) {
        g_FixedClock = 0.0f;
        Plinth::Timer::SetExternalClock(&FixedClock);
        // Touch velocities come from the touches' timestamps: on the wall clock a scripted drag would
        // move at whatever speed the frames happen to run.
        Plinth::Input::SetTouchClock(&FixedTouchClock);
    }
}

LinuxPlatform::~LinuxPlatform()
{
    if (m_Script.HasWaitForLog())
        Plinth::SetLogObserver(nullptr, nullptr);
    if (m_Settings.fixedStep > 0.0f)
        Plinth::Input::SetTouchClock(nullptr);
    if (m_Context)
        SDL_GL_DeleteContext(m_Context);
    if (m_Window)
        SDL_DestroyWindow(m_Window);
    SDL_Quit();
    Plinth::Platform::SetPlatform(nullptr);
    g_Instance = nullptr;
}

bool LinuxPlatform::Launch()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Plinth::Log("Failed to init gl context\n");
        Plinth::Log("SDL: %s\n", SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    InstallQuitSignals();

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!m_Headless)
        flags |= SDL_WINDOW_RESIZABLE;
    m_Window = SDL_CreateWindow(kAppName, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, m_Settings.width,
                                m_Settings.height, flags);
    if (m_Window)
        m_Context = SDL_GL_CreateContext(m_Window);
    if (!m_Context) {
        Plinth::Log("Failed to init gl context\n");
        Plinth::Log("SDL: %s\n", SDL_GetError());
        return false;
    }
    int major = 0;
    int minor = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
    Plinth::Log("EAGL %d.%d\n", major, minor);
    if (SDL_GL_MakeCurrent(m_Window, m_Context) != 0) {
        Plinth::Log("Failed to switch gl context\n");
        return false;
    }
    // A window presents at the display's rate, as the phone's view does; headless frames run free.
    if (!m_Headless)
        SDL_GL_SetSwapInterval(1);
    OpenGLView::ResetSharedText();
    SetupBuffers();
    LoadLaunchImage();
    return true;
}

void LinuxPlatform::SetupBuffers()
{
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(m_Window, &w, &h);
    m_ScreenWidth = w;
    m_ScreenHeight = h;
    // The window's own framebuffer is the system framebuffer: 0.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Plinth::Render::SetBackBufferSize(static_cast<unsigned>(w), static_cast<unsigned>(h), 0);
    Plinth::Log("Render buffer %d x %d\n", w, h);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        Plinth::Log("Failed to make complete framebuffer object %x\n", status);
}

const uint8_t* LinuxPlatform::GetSplashPixels(uint32_t* width, uint32_t* height) const
{
    if (m_SplashPixels.empty())
        return nullptr;
    *width = static_cast<uint32_t>(m_SplashWidth);
    *height = static_cast<uint32_t>(m_SplashHeight);
    return m_SplashPixels.data();
}

void LinuxPlatform::LoadLaunchImage()
{
    const std::string path = std::string(GetResourcePath()) + "Default.png";
    int w = 0;
    int h = 0;
    int channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        Plinth::Log("Failed to detect splash screen\n");
        return;
    }
    Plinth::Log("Splash: %s\n", "Default.png");
    // Textures take their rows bottom first; the file stores them top first.
    const size_t row = static_cast<size_t>(w) * 4;
    m_SplashPixels.resize(row * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(&m_SplashPixels[row * static_cast<size_t>(h - 1 - y)],
                    pixels + row * static_cast<size_t>(y), row);
    m_SplashWidth = w;
    m_SplashHeight = h;
    m_HasLaunchView = true;
    stbi_image_free(pixels);
}

void LinuxPlatform::ScaleToDrawable(float& x, float& y) const
{
    int ww = 0;
    int wh = 0;
    SDL_GetWindowSize(m_Window, &ww, &wh);
    if (ww > 0 && wh > 0) {
        x *= static_cast<float>(m_ScreenWidth) / static_cast<float>(ww);
        y *= static_cast<float>(m_ScreenHeight) / static_cast<float>(wh);
    }
}

void LinuxPlatform::MouseTouch(int32_t phase, int windowX, int windowY, double now)
{
    float x = static_cast<float>(windowX);
    float y = static_cast<float>(windowY);
    ScaleToDrawable(x, y);
    if (phase == TOUCH_BEGAN)
        m_ViewController.TouchesBegan(kMouseTouchId, x, y, now);
    else if (phase == TOUCH_MOVED)
        m_ViewController.TouchesMoved(kMouseTouchId, x, y, now);
    else
        m_ViewController.TouchesEnded(kMouseTouchId, x, y, now);
}

void LinuxPlatform::HandleEvent(const SDL_Event& e)
{
    const double now = NowSeconds();
    switch (e.type) {
    case SDL_QUIT:
        m_Delegate.ApplicationWillTerminate();
        m_Ended = true;
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            m_Delegate.ApplicationWillResignActive();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            m_Delegate.ApplicationWillResignActive();
            m_Delegate.ApplicationDidEnterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
            m_Delegate.ApplicationWillEnterForeground();
            m_Delegate.ApplicationDidBecomeActive();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            m_Delegate.ApplicationDidBecomeActive();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            SetupBuffers();
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            MouseTouch(e.type == SDL_MOUSEBUTTONDOWN ? TOUCH_BEGAN : TOUCH_ENDED, e.button.x, e.button.y,
                       now);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
            MouseTouch(TOUCH_MOVED, e.motion.x, e.motion.y, now);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const uint64_t id = kFingerTouchBase + static_cast<uint64_t>(e.tfinger.fingerId);
        const float x = e.tfinger.x * static_cast<float>(m_ScreenWidth);
        const float y = e.tfinger.y * static_cast<float>(m_ScreenHeight);
        if (e.type == SDL_FINGERDOWN)
            m_ViewController.TouchesBegan(id, x, y, now);
        else if (e.type == SDL_FINGERMOTION)
            m_ViewController.TouchesMoved(id, x, y, now);
        else
            m_ViewController.TouchesEnded(id, x, y, now);
        break;
    }
    case SDL_TEXTINPUT:
        OpenGLView::InsertText(e.text.text);
        break;
    case SDL_TEXTEDITING: {
        TextRange selected{static_cast<uint64_t>(e.edit.start), static_cast<uint64_t>(e.edit.length)};
        OpenGLView::SetMarkedText(e.edit.text, selected);
        break;
    }
    case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_BACKSPACE && OpenGLView::IsFirstResponder())
            OpenGLView::DeleteBackward();
        // SDL sends no text for Return; the phone's keyboard types a line break.
        else if ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                 OpenGLView::IsFirstResponder())
            OpenGLView::InsertText("\n");
        break;
    default:
        break;
    }
}

void LinuxPlatform::InjectScriptedEvents()
{
    const double now = NowSeconds();
    m_Script.Advance(
        m_Pumps, SteadySeconds(),
        [this](const ScriptedEvent& wait) {
            return wait.kind == ScriptedEvent::Kind::WaitForUnit ? IsUnitShown(wait.text)
                                                                 : m_LogWatch.HasSeen();
        },
        m_DueEvents);
    for (const ScriptedEvent* e : m_DueEvents)
        Inject(*e, now);
    ArmLogWatch();
    if (m_Script.HasRunOut()) {
        const ScriptedEvent& wait = *m_Script.CurrentWait();
        char why[64];
        std::snprintf(why, sizeof(why), "waited %g s", wait.seconds);
        FailWait(why);
    }
}

void LinuxPlatform::ArmLogWatch()
{
    // Lines count for a wait from the moment the one before it is over.
    const ScriptedEvent* next = m_Script.NextWait();
    if (next == m_ArmedWait)
        return;
    m_ArmedWait = next;
    m_LogWatch.Arm(next && next->kind == ScriptedEvent::Kind::WaitForLog ? next->text : std::string());
}

void LinuxPlatform::FailWait(const char* why)
{
    const ScriptedEvent& wait = *m_Script.CurrentWait();
    Plinth::Log("Input: line %d: %s for %s \"%s\"\n", wait.line, why,
                wait.kind == ScriptedEvent::Kind::WaitForUnit ? "unit" : "log", wait.text.c_str());
    Plinth::SetFailureExitStatus(kOutputFailureStatus);
    m_Ended = true;
}

void LinuxPlatform::Inject(const ScriptedEvent& e, double now)
{
    switch (e.kind) {
    case ScriptedEvent::Kind::Down:
        m_ViewController.TouchesBegan(kFingerTouchBase + e.id, e.x, e.y, now);
        break;
    case ScriptedEvent::Kind::Move:
        m_ViewController.TouchesMoved(kFingerTouchBase + e.id, e.x, e.y, now);
        break;
    case ScriptedEvent::Kind::Up:
        m_ViewController.TouchesEnded(kFingerTouchBase + e.id, e.x, e.y, now);
        break;
    case ScriptedEvent::Kind::Cancel:
        m_ViewController.TouchesCancelled(kFingerTouchBase + e.id, now);
        break;
    case ScriptedEvent::Kind::Text:
        OpenGLView::InsertText(e.text.c_str());
        break;
    case ScriptedEvent::Kind::Backspace:
        OpenGLView::DeleteBackward();
        break;
    case ScriptedEvent::Kind::Quit:
        m_Delegate.ApplicationWillTerminate();
        m_Ended = true;
        break;
    case ScriptedEvent::Kind::Screenshot:
        WriteFrameTo(e.text);
        break;
    case ScriptedEvent::Kind::WaitForUnit:
    case ScriptedEvent::Kind::WaitForLog:
        PLINTH_FATAL("Input: a wait is no event to inject");
        break;
    }
}

void LinuxPlatform::KeepPace()
{
    const auto step = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(m_Settings.fixedStep));
    if (m_Pumps > 0)
        std::this_thread::sleep_until(m_LastFrameStart + step);
    m_LastFrameStart = std::chrono::steady_clock::now();
}

bool LinuxPlatform::PumpEvents()
{
    if (char* fatal = m_PendingFatal.exchange(nullptr)) {
        const SDL_MessageBoxButtonData button{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0, ":("};
        const SDL_MessageBoxData box{
            SDL_MESSAGEBOX_ERROR, m_Headless ? nullptr : m_Window, "Fatal error", fatal, 1, &button, nullptr};
        int pressed = 0;
        if (!m_Headless)
            SDL_ShowMessageBox(&box, &pressed);
        std::free(fatal);
        m_Ended = true;
        return false;
    }
    if (m_Ended)
        return false;

    if (m_Paced)
        KeepPace();
    ++m_Pumps;
    if (m_Settings.fixedStep > 0.0f)
        g_FixedClock.store(g_FixedClock.load() + m_Settings.fixedStep);

    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(event);
    if (g_QuitRequested && !m_Ended) {
        m_Delegate.ApplicationWillTerminate();
        m_Ended = true;
    }
    InjectScriptedEvents();
    // The music player's end-of-track notice arrives in the run loop's pass, as on the phone.
    AVFoundation::AVAudioPlayer::DeliverFinishedPlaying();
    // There is no separate tracking run-loop mode off the phone; the counter keeps its rhythm.
    if (m_TrackingMode)
        ++m_PumpCounter;
    Plinth::Input::UpdateTouches();
    // Brings the audio device back after an interruption that ended without a notification.
    if (AppDelegate::IsActive())
        PxAC::OnAudioInterruption(false);

    // The run ends after the requested frames: the constructor's pump and the loop's first pump
    // come before the first frame.
    if (m_Settings.frames >= 0 && m_Pumps > m_Settings.frames + 1 && !m_Ended) {
        m_Ended = true;
        // The script did not get where it waited to be.
        if (m_Script.CurrentWait() && !m_Script.HasRunOut())
            FailWait(
                ("--frames " + std::to_string(m_Settings.frames) + " ended the run while waiting").c_str());
    }
    if (m_Ended) {
        WriteScreenshot();
        return false;
    }
    return true;
}

void LinuxPlatform::ShowFatalError(const char* file, int line, const char* message)
{
    Plinth::Print("%s:%d %s\n", file, line, message);
    char text[Plinth::kFatalMessageSize + 600];
    std::snprintf(text, sizeof(text), "%s:%d %s", file, line, message);
    // Without a recorded main thread the caller may be the process's first thread, which must not end.
    if (Plinth::IsMainThread() || !Plinth::HasMainThread()) {
        if (!m_Headless && m_Window) {
            const SDL_MessageBoxButtonData button{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0, ":("};
            const SDL_MessageBoxData box{
                SDL_MESSAGEBOX_ERROR, m_Window, "Fatal error", text, 1, &button, nullptr};
            int pressed = 0;
            SDL_ShowMessageBox(&box, &pressed);
        }
        return;
    }
    char* copy = strdup(text);
    char* expected = nullptr;
    if (!m_PendingFatal.compare_exchange_strong(expected, copy))
        std::free(copy);
    // The main thread's pump shows the message; this thread ends, letting its locks go.
    Plinth::EndCurrentThread();
}

bool LinuxPlatform::BeginFrame()
{
    // The launch image has no view of its own here: it is handed to the engine as a texture.
    if (m_HasLaunchView && !m_KeepSplash)
        m_HasLaunchView = false;
    if (!m_Context || !AppDelegate::IsActive())
        return false;
    AcquireGLContext();
    Plinth::VideoMemory::PrepareFrameState();
    return true;
}

void LinuxPlatform::PresentFrame()
{
    Plinth::VideoMemory::BindSystemFrameBuffer();
    if (!AppDelegate::IsActive())
        return;
    m_FrameWidth = m_ScreenWidth;
    m_FrameHeight = m_ScreenHeight;
    m_FrameDrawn = true;
    if (m_Headless) {
        // The offscreen swap neither flushes nor waits: without this the driver queues every
        // frame's work, memory grows with the run and frame times leave the drawing out.
        glFinish();
    } else if (KeepsFrames()) {
        ReadFrame();
    }
    SDL_GL_SwapWindow(m_Window);
}

void LinuxPlatform::ReadFrame()
{
    m_Frame.resize(static_cast<size_t>(m_FrameWidth) * static_cast<size_t>(m_FrameHeight) * 4);
    GLint readFramebuffer = 0;
    GLint alignment = 4;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_FrameWidth, m_FrameHeight, GL_RGBA, GL_UNSIGNED_BYTE, m_Frame.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
}

namespace
{
void WriteToFile(void* context, void* data, int size)
{
    std::fwrite(data, 1, static_cast<size_t>(size), static_cast<std::FILE*>(context));
}
}

bool LinuxPlatform::KeepsFrames() const
{
    return !m_Settings.screenshot.empty() || m_Script.HasScreenshot();
}

void LinuxPlatform::WriteScreenshot()
{
    if (m_Settings.screenshot.empty())
        return;
    const std::string path = m_Settings.screenshot;
    m_Settings.screenshot.clear();
    WriteFrameTo(path);
}

void LinuxPlatform::WriteFrameTo(const std::string& path)
{
    if (!m_FrameDrawn) {
        Plinth::Log("Screenshot: no frame was drawn for %s\n", path.c_str());
        Plinth::SetFailureExitStatus(kOutputFailureStatus);
        return;
    }
    if (m_Headless) {
        // The offscreen surface keeps what was drawn across the swap: the last frame is read once,
        // under the context bracket that waits for a loading thread's frame.
        Plinth::OpenGL::CContextScope context;
        ReadFrame();
    }
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    int reason = errno;
    bool written = false;
    if (file) {
        // GL rows run bottom first; PNG rows top first.
        stbi_flip_vertically_on_write(1);
        written = stbi_write_png_to_func(&WriteToFile, file, m_FrameWidth, m_FrameHeight, 4, m_Frame.data(),
                                         m_FrameWidth * 4) != 0 &&
                  std::ferror(file) == 0;
        reason = errno;
        if (std::fclose(file) != 0 && written) {
            written = false;
            reason = errno;
        }
    }
    if (!written) {
        Plinth::Log("Screenshot: cannot write %s: %s\n", path.c_str(),
                    reason ? std::strerror(reason) : "the image could not be made");
        Plinth::SetFailureExitStatus(kOutputFailureStatus);
    }
}

void LinuxPlatform::AcquireGLContext()
{
    if (!m_Context || SDL_GL_GetCurrentContext() == m_Context)
        return;
    if (SDL_GL_MakeCurrent(m_Window, m_Context) != 0)
        Plinth::Log(":(\n");
}

void LinuxPlatform::ReleaseGLContext()
{
    // EGL lets a context be current on one thread at a time, so it is really released here.
    if (m_Context && SDL_GL_GetCurrentContext() == m_Context)
        SDL_GL_MakeCurrent(m_Window, nullptr);
    // Worker threads (the loading screen's) are not SDL threads: SDL would never free the
    // thread-local state it made for them when they end.
    if (!Plinth::IsMainThread())
        SDL_TLSCleanup();
}

std::string LinuxPlatform::DataFolder(const std::string& dataDir)
{
    std::string folder = dataDir.empty() ? ExecutableDir() : dataDir;
    if (folder.back() != '/')
        folder += '/';
    if (folder.size() > kMaxPathLength)
        folder.resize(kMaxPathLength);
    return folder;
}

const char* LinuxPlatform::GetResourcePath()
{
    if (m_ResourcePath.empty()) {
        m_ResourcePath = DataFolder(m_Settings.dataDir);
        Plinth::Print("Game data:%s\n", m_ResourcePath.c_str());
    }
    return m_ResourcePath.c_str();
}

const char* LinuxPlatform::GetSavePath()
{
    if (m_SavePath.empty()) {
        std::string base;
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
            base = xdg;
        else if (const char* home = std::getenv("HOME"); home && *home)
            base = std::string(home) + "/.local/share";
        else
            base = "/tmp";
        const std::string path = base + "/" + kMakerFolder + "/" + kAppName + "/";
        std::string failed = path;
        int reason = ENAMETOOLONG;
        if (path.size() > kMaxPathLength)
            PLINTH_FATAL("Failed to create dir %s: %s", failed.c_str(), std::strerror(reason));
        // The game still plays: each save fails, and the save module tells the player once.
        if (!MakeDirs(path, failed, reason))
            Plinth::Log("Failed to create dir %s: %s; progress cannot be saved\n", failed.c_str(),
                        std::strerror(reason));
        m_SavePath = path;
        Plinth::Print("Save:%s\n", m_SavePath.c_str());
    }
    return m_SavePath.c_str();
}

void LinuxPlatform::ShowKeyboard()
{
    OpenGLView::ShowOSK();
}

void LinuxPlatform::HideKeyboard()
{
    OpenGLView::HideOSK();
}

bool LinuxPlatform::IsKeyboardVisible()
{
    return OpenGLView::IsFirstResponder();
}

const char* LinuxPlatform::GetKeyboardText()
{
    thread_local std::string text;
    text = OpenGLView::GetText();
    return text.c_str();
}

void LinuxPlatform::SetKeyboardText(const char* utf8)
{
    OpenGLView::SetText(utf8);
}

void LinuxPlatform::SetKeyboardTextCallback(Plinth::Platform::KeyboardTextCallback callback)
{
    OpenGLView::SetTextCallback(callback);
}

void LinuxPlatform::SetKeyboardVisibilityCallback(Plinth::Platform::KeyboardVisibilityCallback callback)
{
    OpenGLView::SetVisibilityCallback(callback);
}

int LinuxPlatform::ShowMessageDialog(const char* title, const char* message, const char** buttons,
                                     unsigned count)
{
    constexpr unsigned kMaxButtons = 254;
    count = count > kMaxButtons ? kMaxButtons : count;
    int result = -1;
    if (m_Headless || !m_Window) {
        result = m_Settings.dialogAnswer;
        Plinth::Log("Dialog \"%s\": %s\n", title ? title : "", message ? message : "");
    } else {
        std::vector<SDL_MessageBoxButtonData> data(count);
        for (unsigned i = 0; i < count; ++i)
            data[i] = SDL_MessageBoxButtonData{
                i == 0 ? static_cast<Uint32>(SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT) : 0u,
                static_cast<int>(i), buttons[i]};
        const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, m_Window,    title,  message,
                                     static_cast<int>(count),    data.data(), nullptr};
        if (SDL_ShowMessageBox(&box, &result) != 0)
            result = 0;
    }
    Plinth::Log("Dialog returned %d\n", result);
    return result;
}

void LinuxPlatform::ShowActivityIndicator(int style, float x, float y)
{
    m_ActivityIndicator = true;
    Plinth::Log("Activity indicator %d at (%g, %g)\n", style, x, y);
}

void LinuxPlatform::HideActivityIndicator()
{
    if (m_ActivityIndicator)
        Plinth::Log("Activity indicator hidden\n");
    m_ActivityIndicator = false;
}

void LinuxPlatform::OpenLink(const char* url)
{
    if (m_Headless) {
        Plinth::Log("OpenLink: %s\n", url ? url : "");
        return;
    }
    if (url && SDL_OpenURL(url) != 0)
        Plinth::Log("OpenLink: %s\n", SDL_GetError());
}
}

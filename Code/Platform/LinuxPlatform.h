// The engine's platform services on Linux: an SDL window (or the offscreen driver when
// headless) with an OpenGL ES 3.0 context, the per-frame event pump, dialogs, paths and the
// in-memory cloud store.
#pragma once

#include "Platform/InputScript.h"
#include "Platform/LaunchSettings.h"
#include "Platform/ViewController.h"
#include "Plinth/PlinthPlatform.h"

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace Platform
{
class AppDelegate;

class LinuxPlatform final : public Plinth::Platform::CNullPlatform
{
public:
    // The one platform of the process, installed as the engine's platform.
    static LinuxPlatform& Create(const LaunchSettings& settings, AppDelegate& delegate);
    static LinuxPlatform* Instance();
    // The folder that holds VFS/, ending in "/": the --data folder, else the executable's.
    static std::string DataFolder(const std::string& dataDir);
    ~LinuxPlatform() override;

    // Window, GL context and buffers; false after "Failed to init gl context" or
    // "Failed to switch gl context".
    bool Launch();

    bool PumpEvents() override;
    void ShowFatalError(const char* file, int line, const char* message) override;
    bool BeginFrame() override;
    void PresentFrame() override;
    void AcquireGLContext() override;
    void ReleaseGLContext() override;
    bool HasGLContext() const override { return m_Context != nullptr; }
    int GetScreenWidth() const override { return m_ScreenWidth; }
    int GetScreenHeight() const override { return m_ScreenHeight; }
    const char* GetResourcePath() override;
    const char* GetSavePath() override;
    const char* GetPreferredLanguage() override { return m_Language; }
    void ShowKeyboard() override;
    void HideKeyboard() override;
    bool IsKeyboardVisible() override;
    const char* GetKeyboardText() override;
    void SetKeyboardText(const char* utf8) override;
    void SetKeyboardTextCallback(Plinth::Platform::KeyboardTextCallback callback) override;
    void SetKeyboardVisibilityCallback(Plinth::Platform::KeyboardVisibilityCallback callback) override;
    int ShowMessageDialog(const char* title, const char* message, const char** buttons,
                          unsigned count) override;
    void ShowActivityIndicator(int style, float x, float y) override;
    void HideActivityIndicator() override;
    void OpenLink(const char* url) override;
    void SetKeepSplash(bool keep) override { m_KeepSplash = keep; }
    void SetSplashFadeDuration(float seconds) override { m_SplashFadeDuration = seconds; }
    void SetTrackingRunLoop(bool on) override { m_TrackingMode = on; }

    ViewController& GetViewController() { return m_ViewController; }
    bool IsHeadless() const { return m_Headless; }
    int GetPumpCount() const { return m_Pumps; }
    // The launch image's pixels (RGBA, top row first) until the engine takes them.
    const uint8_t* GetSplashPixels(uint32_t* width, uint32_t* height) const override;

private:
    LinuxPlatform(const LaunchSettings& settings, AppDelegate& delegate);
    void SetupBuffers();
    void LoadLaunchImage();
    void HandleEvent(const SDL_Event& event);
    void InjectScriptedEvents();
    void Inject(const ScriptedEvent& event, double now);
    void ArmLogWatch();
    // Ends the run with a failure and one line naming the script line of the wait in progress.
    void FailWait(const char* why);
    // Waits until the fixed step has passed since the last frame started.
    void KeepPace();
    // The system framebuffer's pixels at the last present's size into m_Frame.
    void ReadFrame();
    // Once, as the run ends; a screenshot that cannot be written fails the run.
    void WriteScreenshot();
    // The last drawn frame to path; one that cannot be written fails the run.
    void WriteFrameTo(const std::string& path);
    // A window's swap leaves the back buffer undefined: a run that writes screenshots keeps each frame.
    bool KeepsFrames() const;
    void ScaleToDrawable(float& x, float& y) const;
    // The mouse is finger 0: its left button is a touch.
    void MouseTouch(int32_t phase, int windowX, int windowY, double now);

    LaunchSettings m_Settings;
    AppDelegate& m_Delegate;
    ViewController m_ViewController;
    SDL_Window* m_Window = nullptr;
    void* m_Context = nullptr;
    bool m_Headless = false;
    bool m_Ended = false;
    int m_ScreenWidth = 0;
    int m_ScreenHeight = 0;
    int m_Pumps = 0;
    char m_Language[16] = "en";
    std::string m_ResourcePath;
    std::string m_SavePath;
    InputSchedule m_Script;
    std::vector<const ScriptedEvent*> m_DueEvents;
    // The script's waits for a log line read the log through this, armed for the next wait's text.
    LogWatch m_LogWatch;
    const ScriptedEvent* m_ArmedWait = nullptr;
    bool m_Paced = false;
    std::chrono::steady_clock::time_point m_LastFrameStart;
    bool m_TrackingMode = false;
    uint8_t m_PumpCounter = 0;
    bool m_KeepSplash = false;
    float m_SplashFadeDuration = 0.0f;
    bool m_HasLaunchView = false;
    std::vector<unsigned char> m_SplashPixels;
    int m_SplashWidth = 0;
    int m_SplashHeight = 0;
    std::vector<unsigned char> m_Frame;
    int m_FrameWidth = 0;
    int m_FrameHeight = 0;
    bool m_FrameDrawn = false;
    std::atomic<char*> m_PendingFatal{nullptr};
    bool m_ActivityIndicator = false;
};
}

// The threaded loading-screen base: while the main thread loads synchronously, a worker thread
// draws whole frames of a loading screen. The one GL context is handed over explicitly, since EGL
// lets a context be current on one thread at a time: the thread that starts a loading screen gives
// the context up, the loading thread takes it for each frame it draws (under the loading-screen
// mutex) and gives it up afterwards, other threads take it inside AcquireRenderContext /
// ReleaseRenderContext, and StopCurrent hands it back to the calling thread.
#pragma once

#include "Plinth/Thread.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Plinth::VideoMemory
{
class CTextureBase;
}

class CLoadScreen : public CThread
{
public:
    struct Colour
    {
        uint8_t r;
        uint8_t g;
        uint8_t b;
    };

    // Frames per second of the loading thread and of KeepAlive.
    static constexpr float kFrameRate = 60.0f;

    CLoadScreen(Colour background, Colour foreground, int32_t textureGroup);
    // Stops the thread and releases the texture list into the texture group. Main thread, with the
    // GL context current. A derived screen stops the thread in its own destructor, since the
    // thread calls its drawing.
    ~CLoadScreen() override;

    // One iteration of the loading thread: while GL work elsewhere holds the render context it
    // waits for the context's release; then draws one frame (unless a frame cannot begin) and
    // waits one frame period. Stop ends either wait at once. Always true.
    bool Run() override;

    // Gives the calling thread's GL context up unless that thread is inside a render-context
    // bracket, starts the thread (returning once it runs), and the first time only calls Prepare
    // on the calling thread. The holder makes the screen current before starting it.
    void Start();

    // The current loading screen, null when none is shown. Set by the loading-screen holder.
    static CLoadScreen* GetCurrent();
    static void SetCurrent(CLoadScreen* screen);
    // Stops the current screen's thread (waiting for it), clears the current pointer, makes the GL
    // context current on the calling thread again and deletes the screen. Nothing without one.
    static void StopCurrent();

    // The counting half of the render-context bracket; the engine's render-context functions add
    // the GL context switch. Calls on the current screen's own thread are not counted. While the
    // count is above 0 the loading thread draws nothing; it never drops below 0. When the count
    // returns to 0 while a loading screen exists, the releasing thread gives the GL context up so
    // that the loading thread can take it.
    static void AcquireRenderContext();
    static void ReleaseRenderContext();
    static int32_t GetRenderContextUsers();

    // Called by the virtual file system at every file open and close: when a loading screen is
    // current, no frame is being drawn and no render-context bracket is open, and at least one
    // frame period of the frame clock's source (an external clock when one is set) has passed since
    // the first call of the period, draws one frame on the calling thread. Any thread.
    static void KeepAlive();

    int32_t GetFrameCount() const { return m_FrameCount.load(); }
    float GetProgress() const { return m_Progress.load(); }
    // 0..1; values above 1 are drawn as 1.
    void SetProgress(float progress) { m_Progress.store(progress); }
    float GetStartTime() const { return m_StartTime.load(); }
    uint32_t GetLoadedCount() const { return m_LoadedCount.load(); }
    void SetLoadedCount(uint32_t count) { m_LoadedCount.store(count); }
    uint32_t GetExpectedCount() const { return m_ExpectedCount.load(); }
    void SetExpectedCount(uint32_t count) { m_ExpectedCount.store(count); }

protected:
    // The frame a screen with the custom-draw flag draws.
    virtual void DrawCustom() = 0;
    // One-time set-up on the starting thread, right after the thread started.
    virtual void Prepare() = 0;
    // The default frame: a backdrop in the background colour and three pulsing dots in the
    // foreground colour near the bottom right.
    virtual void Draw();

    bool m_CustomDraw = false;
    Colour m_Background;
    Colour m_Foreground;
    int32_t m_TextureGroup;
    // Released into the texture group by the destructor, after the thread has stopped.
    std::vector<Plinth::VideoMemory::CTextureBase*> m_Textures;

private:
    // Begins, draws and ends one frame on the calling thread; the mutex is held and no bracket is
    // open. Gives the GL context up again afterwards. False when no frame could begin.
    bool DrawFrameLocked();

    std::atomic<int32_t> m_FrameCount{0};
    std::atomic<float> m_Progress{0.0f};
    std::atomic<float> m_StartTime{0.0f};
    std::atomic<uint32_t> m_LoadedCount{0};
    std::atomic<uint32_t> m_ExpectedCount{0};
    bool m_Prepared = false;
    // Start of the current KeepAlive period; negative until its first call. Guarded by the mutex.
    float m_KeepAliveStart = -1.0f;
};

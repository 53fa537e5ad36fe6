// The threaded loading-screen base, the process-wide loading-screen state (current screen, mutex,
// render-context user count) and the hand-over of the one GL context between threads.
#include "Framework/Core/Application/ovLoadScreen.h"

#include "Plinth/Plinth.h"
#include "Plinth/PlinthAudioController.h"
#include "Plinth/PlinthMath.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/SimpleGeometry.h"
#include "Plinth/Timer.h"

#include <cmath>

namespace
{
constexpr uint32_t kStackSize = 0x10000;
constexpr const char* kThreadName = "LoadScreen";
constexpr float kFramePeriod = 1.0f / CLoadScreen::kFrameRate;
constexpr float kPi = 3.14159265358979f;

// The default drawing, in virtual-screen units.
constexpr float kScreenMin = 1792.0f;
constexpr float kScreenMax = 2304.0f;
constexpr int kDefaultDotCount = 3;
constexpr float kDefaultDotY = 2240.0f;
constexpr float kDefaultDotX = 2240.0f;
constexpr float kDefaultDotSpacing = 32.0f;
constexpr float kDefaultDotSize = 5.0f;
constexpr float kDefaultDotPulse = 2.0f;

CMutex& LoadScreenMutex()
{
    static CMutex mutex;
    return mutex;
}

std::atomic<CLoadScreen*> g_Current{nullptr};
// Written under the mutex only.
std::atomic<int32_t> g_Users{0};
// Set while this thread draws a loading-screen frame: its own GL work inside the frame must
// neither wait for the mutex it holds nor give the context up.
thread_local bool t_InFrame = false;

bool BypassesCount()
{
    if (t_InFrame)
        return true;
    const CLoadScreen* current = g_Current.load();
    return current && current->IsCurrentThread();
}

// Holds the loading-screen mutex for the scope: waits for it, takes it only when free, or adopts it
// from the caller. The loading thread waits for the mutex in a wait that Stop can end, so letting it
// go wakes the waits.
class LoadScreenLock
{
public:
    enum Mode
    {
        kWait,
        kTry,
        kHeld,
    };

    explicit LoadScreenLock(Mode mode = kWait)
    {
        if (mode == kWait)
            LoadScreenMutex().Lock();
        m_Locked = mode != kTry || LoadScreenMutex().TryLock();
    }
    ~LoadScreenLock()
    {
        if (!m_Locked)
            return;
        LoadScreenMutex().Unlock();
        Plinth::WakeWaiters();
    }
    LoadScreenLock(const LoadScreenLock&) = delete;
    LoadScreenLock& operator=(const LoadScreenLock&) = delete;
    bool IsLocked() const { return m_Locked; }

private:
    bool m_Locked = false;
};
}

CLoadScreen::CLoadScreen(Colour background, Colour foreground, int32_t textureGroup)
    : CThread(kStackSize, 0, false), m_Background(background), m_Foreground(foreground),
      m_TextureGroup(textureGroup)
{
    SetName(kThreadName);
}

CLoadScreen::~CLoadScreen()
{
    Stop();
    for (Plinth::VideoMemory::CTextureBase* texture : m_Textures)
        if (texture)
            Plinth::VideoMemory::ReleaseTexture(static_cast<uint32_t>(m_TextureGroup), texture);
}

bool CLoadScreen::Run()
{
    // While GL work elsewhere holds the render context, the thread waits for its last release. It
    // waits for the mutex the same way: a fatal error may end the process on a thread that holds it,
    // and the exit path must still be able to stop this thread.
    if (!WaitWhileRunning([] { return g_Users.load() <= 0 && LoadScreenMutex().TryLock(); }))
        return true;
    bool drawn = false;
    {
        LoadScreenLock lock(LoadScreenLock::kHeld);
        if (g_Users.load() <= 0)
            drawn = DrawFrameLocked();
    }
    // Streams go on playing while the main thread loads.
    if (drawn)
        PlinthAudioController_Tick();
    // The frame rate; Stop cuts the pause short.
    WaitWhileRunning([] { return false; }, kFramePeriod);
    return true;
}

bool CLoadScreen::DrawFrameLocked()
{
    // Also when no frame could begin, the platform may have made the context current; and a fatal
    // error unwinding the thread mid-frame must not leave it current on a thread that has ended.
    struct FrameScope
    {
        FrameScope() { t_InFrame = true; }
        ~FrameScope()
        {
            ::ReleaseGLContext();
            t_InFrame = false;
        }
        FrameScope(const FrameScope&) = delete;
        FrameScope& operator=(const FrameScope&) = delete;
    } scope;
    if (Plinth::Render::BeginFrame()) {
        if (m_Progress.load() > 1.0f)
            m_Progress.store(1.0f);
        if (m_FrameCount.load() == 0)
            m_StartTime.store(Plinth::Timer::GetSeconds());
        if (m_CustomDraw)
            DrawCustom();
        else
            Draw();
        Plinth::Render::EndFrame();
        // Counted before the mutex is let go, so no frame is counted once a bracket has begun.
        ++m_FrameCount;
        return true;
    }
    return false;
}

void CLoadScreen::Start()
{
    {
        LoadScreenLock lock;
        if (g_Users.load() <= 0)
            ::ReleaseGLContext();
    }
    CThread::Start();
    if (!m_Prepared) {
        m_Prepared = true;
        Prepare();
    }
}

CLoadScreen* CLoadScreen::GetCurrent()
{
    return g_Current.load();
}

void CLoadScreen::SetCurrent(CLoadScreen* screen)
{
    bool shown = false;
    {
        LoadScreenLock lock;
        shown = screen && g_Current.load() && g_Current.load() != screen;
        if (!shown)
            g_Current.store(screen);
    }
    // Raised with the mutex let go, which the shown screen's thread takes before the exit path stops it.
    if (shown)
        PLINTH_FATAL("A loading screen is already shown");
}

void CLoadScreen::StopCurrent()
{
    CLoadScreen* screen = g_Current.load();
    if (!screen)
        return;
    if (screen->IsCurrentThread())
        PLINTH_FATAL("The loading screen cannot stop itself");
    screen->Stop();
    {
        // On the exit path of a fatal error raised in a frame that this thread draws, it holds the
        // mutex already.
        LoadScreenLock lock(t_InFrame ? LoadScreenLock::kHeld : LoadScreenLock::kWait);
        g_Current.store(nullptr);
    }
    ::AcquireGLContext();
    delete screen;
}

void CLoadScreen::AcquireRenderContext()
{
    if (BypassesCount())
        return;
    LoadScreenLock lock;
    g_Users.store(g_Users.load() + 1);
}

void CLoadScreen::ReleaseRenderContext()
{
    if (BypassesCount())
        return;
    // Letting the mutex go wakes the loading thread, which waits for the count to reach 0.
    LoadScreenLock lock;
    const int32_t users = g_Users.load();
    g_Users.store(users < 2 ? 0 : users - 1);
    // Given up before the mutex is let go: the loading thread takes the context as soon as it may
    // draw again. An inner bracket keeps it, as its outer bracket goes on with GL work.
    if (g_Users.load() == 0 && g_Current.load())
        ::ReleaseGLContext();
}

int32_t CLoadScreen::GetRenderContextUsers()
{
    return g_Users.load();
}

void CLoadScreen::KeepAlive()
{
    if (BypassesCount() || !g_Current.load())
        return;
    // A frame in progress means the screen is alive already.
    LoadScreenLock lock(LoadScreenLock::kTry);
    if (!lock.IsLocked())
        return;
    CLoadScreen* screen = g_Current.load();
    if (screen && g_Users.load() <= 0) {
        const float now = Plinth::Timer::GetSourceSeconds();
        if (screen->m_KeepAliveStart < 0.0f) {
            screen->m_KeepAliveStart = now;
        } else if (now - screen->m_KeepAliveStart >= kFramePeriod) {
            screen->m_KeepAliveStart = now;
            screen->DrawFrameLocked();
        }
    }
}

void CLoadScreen::Draw()
{
    Plinth::Render::Clear(true, true, true, true);
    Plinth::Render::DisableDepthTest();
    Plinth::Render::EnableBlending();
    Plinth::Render::SetBlendAlpha();

    const RGBA backdrop(m_Background.r, m_Background.g, m_Background.b, 255);
    const sgVertex strip[4] = {
        sgVertex(Plinth::V2{kScreenMin, kScreenMin}, backdrop),
        sgVertex(Plinth::V2{kScreenMax, kScreenMin}, backdrop),
        sgVertex(Plinth::V2{kScreenMin, kScreenMax}, backdrop),
        sgVertex(Plinth::V2{kScreenMax, kScreenMax}, backdrop),
    };

    // Square on screen: one virtual unit is wider than tall by the aspect.
    const float aspect = Plinth::Render::GetScreenAspect();
    const float t = Plinth::Timer::GetSeconds();
    const RGBA dotColour(m_Foreground.r, m_Foreground.g, m_Foreground.b, 255);
    sgVertex dots[kDefaultDotCount * 4];
    for (int i = 0; i < kDefaultDotCount; ++i) {
        const float halfHeight =
            kDefaultDotSize + kDefaultDotPulse * std::cos(t * kPi + static_cast<float>(i) * kPi / 2.0f);
        const float halfWidth = halfHeight / aspect;
        const float x = kDefaultDotX - kDefaultDotSpacing * static_cast<float>(i);
        sgVertex* quad = dots + i * 4;
        quad[0] = sgVertex(Plinth::V2{x - halfWidth, kDefaultDotY - halfHeight}, dotColour);
        quad[1] = sgVertex(Plinth::V2{x + halfWidth, kDefaultDotY - halfHeight}, dotColour);
        quad[2] = sgVertex(Plinth::V2{x + halfWidth, kDefaultDotY + halfHeight}, dotColour);
        quad[3] = sgVertex(Plinth::V2{x - halfWidth, kDefaultDotY + halfHeight}, dotColour);
    }

    sgBegin();
    sgSetMatrixMode(kSgMatrixScreen);
    sgSetTexture(nullptr);
    sgDraw(kSgTriangleStrip, strip, 4);
    sgDraw(kSgQuads, dots, kDefaultDotCount * 4);
    sgEnd();
}

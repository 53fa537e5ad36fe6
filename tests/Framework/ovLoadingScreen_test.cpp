// The threaded loading screen on Mesa with the one GL context really handed over between threads:
// the loading thread draws frames (black backdrop, spinner dots in the bottom-right corner) while
// the main thread is busy without GL, the render-context bracket holds the thread's frames back and
// nests, the context comes back to the main thread at the end, KeepAlive draws on the calling
// thread, the base class's default drawing and custom-draw flag, the dot texture's reuse and the
// built-in dot image. The application installs the bracket as the engine's GL-access hooks.
#include "Framework/Core/Application/ovLoadingScreen.h"

#include "Framework/Core/Application/ovAS_Start.h"
#include "Framework/Core/Application/ovAppConfig.h"
#include "Framework/Core/Application/ovApplication.h"
#include "Framework/Core/Application/ovApplicationState.h"
#include "Platform/AppDelegate.h"
#include "Platform/LaunchSettings.h"
#include "Platform/LinuxPlatform.h"
#include "Plinth/Language.h"
#include "Plinth/Multiview_private.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/Plinth_OpenGL_Program.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/PxVM_Data.h"
#include "Plinth/ScreenMetrics.h"
#include "Plinth/SimpleGeometry.h"
#include "Plinth/Thread.h"
#include "Plinth/Timer.h"

#include "Plinth/DrawingGL.h"
#include "SoundFixture.h"
#include "support/HeadlessGL.h"
#include "support/ScriptedPlatform.h"
#include "support/TempDir.h"
#include "support/Wait.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

using Orvane::CLoading;
using Orvane::CLoadingScreen;
using TestSupport::Rgba;

namespace
{
namespace VM = Plinth::VideoMemory;

constexpr float kPi = 3.14159265358979f;
constexpr float kFramePeriod = 1.0f / CLoadScreen::kFrameRate;

using TestSupport::WaitFor;

// The frame clock's source, on which KeepAlive measures its period.
std::atomic<float> g_Clock{0.0f};

float TestClock()
{
    return g_Clock.load();
}

// A platform over one real GL context whose acquire and release make it current and not current
// on the calling thread, as EGL allows one thread at a time. Every presented frame is read back.
class HandOverPlatform : public Plinth::Platform::CNullPlatform
{
public:
    HandOverPlatform(SDL_Window* window, SDL_GLContext context, int width, int height)
        : m_Window(window), m_Context(context), m_Width(width), m_Height(height)
    {}

    bool BeginFrame() override
    {
        AcquireGLContext();
        return SDL_GL_GetCurrentContext() == m_Context;
    }
    void PresentFrame() override
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, m_Width, m_Height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        {
            std::lock_guard<std::mutex> lock(m_FrameMutex);
            m_Frame.swap(pixels);
            m_LastPresenter = pthread_self();
        }
        // Tests wait for frames.
        TestSupport::Announce();
    }
    void AcquireGLContext() override
    {
        if (SDL_GL_GetCurrentContext() == m_Context)
            return;
        if (SDL_GL_MakeCurrent(m_Window, m_Context) != 0) {
            std::fprintf(stderr, "make current: %s\n", SDL_GetError());
            ++m_Failures;
        }
    }
    void ReleaseGLContext() override
    {
        if (SDL_GL_GetCurrentContext() == m_Context)
            SDL_GL_MakeCurrent(m_Window, nullptr);
    }
    bool HasGLContext() const override { return true; }
    int GetScreenWidth() const override { return m_Width; }
    int GetScreenHeight() const override { return m_Height; }

    bool IsCurrentHere() const { return SDL_GL_GetCurrentContext() == m_Context; }
    int GetFailures() const { return m_Failures.load(); }
    std::vector<uint8_t> GetFrame(pthread_t* presenter = nullptr)
    {
        std::lock_guard<std::mutex> lock(m_FrameMutex);
        if (presenter)
            *presenter = m_LastPresenter;
        return m_Frame;
    }

private:
    SDL_Window* m_Window;
    SDL_GLContext m_Context;
    int m_Width;
    int m_Height;
    std::atomic<int> m_Failures{0};
    std::mutex m_FrameMutex;
    std::vector<uint8_t> m_Frame;
    pthread_t m_LastPresenter{};
};

// A read-back frame, rows from the bottom.
struct Frame
{
    std::vector<uint8_t> pixels;
    int width;
    int height;

    uint32_t At(int x, int y) const
    {
        const uint8_t* p =
            &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
        return Rgba(p[0], p[1], p[2], p[3]);
    }
};

uint8_t Red(uint32_t rgba)
{
    return static_cast<uint8_t>(rgba >> 24);
}
uint8_t Green(uint32_t rgba)
{
    return static_cast<uint8_t>(rgba >> 16);
}
uint8_t Blue(uint32_t rgba)
{
    return static_cast<uint8_t>(rgba >> 8);
}

// The base class's own drawing, in blue and yellow, or a green custom frame.
class PlainScreen : public CLoadScreen
{
public:
    explicit PlainScreen(bool custom) : CLoadScreen(Colour{0, 0, 255}, Colour{255, 255, 0}, 0)
    {
        m_CustomDraw = custom;
    }
    ~PlainScreen() override { Stop(); }
    int m_Prepares = 0;

protected:
    void DrawCustom() override
    {
        Plinth::Render::SetClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        Plinth::Render::Clear(true, true, false, false);
        Plinth::Render::SetClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    }
    void Prepare() override { ++m_Prepares; }
};

class LoadingScreenGL : public testing::TestWithParam<std::pair<int, int>>
{
protected:
    void SetUp() override { Start(GetParam().first, GetParam().second); }

    void Start(int width, int height)
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        DrawingGL::Prepare();
        m_Width = width;
        m_Height = height;
        m_GL = std::make_unique<TestSupport::HeadlessGL>(width, height);
        ASSERT_TRUE(m_GL->IsValid());
        m_Context = SDL_GL_GetCurrentContext();
        m_Platform = std::make_unique<HandOverPlatform>(SDL_GL_GetCurrentWindow(), m_Context, width, height);
        Plinth::SetMainThread();
        Plinth::Timer::Init();
        Plinth::Multiview::Detail::Reset();
        Plinth::ScreenMetrics::ResetAspectLimits();
        Plinth::Render::SetBackBufferSize(static_cast<unsigned>(width), static_cast<unsigned>(height), 0);
        Plinth::Platform::SetPlatform(m_Platform.get());
        Plinth::Render::Init();
        sgInit();
        Plinth::OpenGL::SetContextHooks(&Orvane::AcquireRenderContext, &Orvane::ReleaseRenderContext);
        m_Started = true;
    }

    void TearDown() override
    {
        if (!m_Started)
            return;
        CLoadScreen::StopCurrent();
        while (CLoadScreen::GetRenderContextUsers() > 0)
            CLoadScreen::ReleaseRenderContext();
        m_Platform->AcquireGLContext();
        EXPECT_EQ(m_Platform->GetFailures(), 0);
        Plinth::OpenGL::SetContextHooks(nullptr, nullptr);
        sgExit();
        VM::Shutdown();
        Plinth::Multiview::Detail::Reset();
        Plinth::Platform::SetPlatform(nullptr);
        Plinth::Render::SetBackBufferSize(0, 0, 0);
        m_Platform.reset();
        m_GL.reset();
    }

    Frame LastFrame(pthread_t* presenter = nullptr)
    {
        return Frame{m_Platform->GetFrame(presenter), m_Width, m_Height};
    }

    // The main thread draws with the context and reads its own pixel back.
    uint32_t MainThreadClearsTo(float r, float g, float b)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, m_Width, m_Height);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        return m_GL->ReadPixel(m_Width / 2, m_Height / 2);
    }

    int m_Width = 0;
    int m_Height = 0;
    bool m_Started = false;
    SDL_GLContext m_Context = nullptr;
    std::unique_ptr<TestSupport::HeadlessGL> m_GL;
    std::unique_ptr<HandOverPlatform> m_Platform;
};

struct DotCentre
{
    float x;
    float y;
};

// Where the spinner's dots land in pixels (rows from the bottom) for a full-window viewport.
std::vector<DotCentre> SpinnerDots(int width, int height, float* halfSize, float* radius)
{
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const float s = std::min(1.0f, aspect);
    const float cx = aspect - 0.2f * s;
    const float cy = 0.2f * s - 1.0f;
    const float r = 0.15f * 0.275f * s;
    const float h = 0.15f * 0.225f * 0.5f * s;
    const float pixelsPerUnit = static_cast<float>(height) / 2.0f;
    *halfSize = h * pixelsPerUnit;
    *radius = r * pixelsPerUnit;
    std::vector<DotCentre> dots;
    for (int e = 0; e < 8; ++e) {
        const float angle = static_cast<float>(e) * kPi / 4.0f;
        const float x = cx + r * std::sin(angle);
        const float y = cy + r * std::cos(angle);
        dots.push_back(DotCentre{(x / aspect + 1.0f) * static_cast<float>(width) / 2.0f,
                                 (y + 1.0f) * static_cast<float>(height) / 2.0f});
    }
    return dots;
}

// Every dot lit in white-ish grey, the brightest near white, everything else opaque black.
void ExpectSpinnerOnBlack(const Frame& frame)
{
    ASSERT_EQ(frame.pixels.size(), static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 4);
    float half = 0.0f;
    float radius = 0.0f;
    const std::vector<DotCentre> dots = SpinnerDots(frame.width, frame.height, &half, &radius);
    const float cx = (dots[0].x + dots[4].x) / 2.0f;
    const float cy = (dots[2].y + dots[6].y) / 2.0f;
    const float reach = radius + half + 1.5f;
    int brightest = 0;
    for (size_t e = 0; e < dots.size(); ++e) {
        SCOPED_TRACE(e);
        const uint32_t p = frame.At(static_cast<int>(dots[e].x), static_cast<int>(dots[e].y));
        EXPECT_EQ(Red(p), Green(p));
        EXPECT_EQ(Red(p), Blue(p));
        EXPECT_GT(Red(p), 10);
        brightest = std::max<int>(brightest, Red(p));
    }
    EXPECT_GT(brightest, 200);
    int stray = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            if (std::fabs(px - cx) < reach && std::fabs(py - cy) < reach)
                continue;
            if (frame.At(x, y) != Rgba(0, 0, 0, 255))
                ++stray;
        }
    }
    EXPECT_EQ(stray, 0);
}

TEST_P(LoadingScreenGL, DrawsOnItsThreadWhileTheMainThreadIsBusyThenHandsTheContextBack)
{
    CLoading<CLoadingScreen> loading;
    loading.Begin();
    CLoadScreen* screen = CLoadScreen::GetCurrent();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(m_Platform->IsCurrentHere());

    // Busy without GL, as a synchronous load between file reads.
    ASSERT_TRUE(WaitFor([&] { return screen->GetFrameCount() >= 3; }));
    pthread_t presenter{};
    const Frame frame = LastFrame(&presenter);
    EXPECT_FALSE(pthread_equal(presenter, pthread_self()));
    ExpectSpinnerOnBlack(frame);

    loading.End();
    EXPECT_EQ(CLoadScreen::GetCurrent(), nullptr);
    EXPECT_TRUE(m_Platform->IsCurrentHere());
    EXPECT_EQ(MainThreadClearsTo(0.0f, 0.0f, 1.0f), Rgba(0, 0, 255, 255));
    EXPECT_EQ(m_Platform->GetFailures(), 0);
}

// Square, narrower than tall (the spinner scales with the aspect) and wider than tall.
INSTANTIATE_TEST_SUITE_P(Screens, LoadingScreenGL,
                         testing::Values(std::make_pair(256, 256), std::make_pair(256, 512),
                                         std::make_pair(512, 256)));

class LoadingScreenBracket : public LoadingScreenGL
{
protected:
    void SetUp() override
    {
        g_Clock.store(0.0f);
        Plinth::Timer::SetExternalClock(&TestClock);
        Start(128, 128);
    }
    void TearDown() override
    {
        LoadingScreenGL::TearDown();
        Plinth::Timer::SetExternalClock(nullptr);
    }
};

TEST_F(LoadingScreenBracket, ReleaseWithoutAcquireLeavesTheCountAtZero)
{
    EXPECT_EQ(CLoadScreen::GetRenderContextUsers(), 0);
    Plinth::OpenGL::ReleaseContext();
    EXPECT_EQ(CLoadScreen::GetRenderContextUsers(), 0);
    // Without a loading screen the main thread keeps its context.
    EXPECT_TRUE(m_Platform->IsCurrentHere());

    CLoading<CLoadingScreen> loading;
    loading.Begin();
    Plinth::OpenGL::ReleaseContext();
    EXPECT_EQ(CLoadScreen::GetRenderContextUsers(), 0);
    CLoadScreen* screen = CLoadScreen::GetCurrent();
    ASSERT_TRUE(WaitFor([&] { return screen->GetFrameCount() >= 1; }));
    loading.End();
}

TEST_F(LoadingScreenBracket, NestedBracketsHoldFramesBackUntilTheLastRelease)
{
    CLoading<CLoadingScreen> loading;
    loading.Begin();
    CLoadScreen* screen = CLoadScreen::GetCurrent();
    ASSERT_TRUE(WaitFor([&] { return screen->GetFrameCount() >= 1; }));

    Plinth::OpenGL::AcquireContext();
    Plinth::OpenGL::AcquireContext();
    EXPECT_EQ(CLoadScreen::GetRenderContextUsers(), 2);
    ASSERT_TRUE(m_Platform->IsCurrentHere());
    EXPECT_EQ(MainThreadClearsTo(1.0f, 0.0f, 0.0f), Rgba(255, 0, 0, 255));
    const int held = screen->GetFrameCount();
    EXPECT_TRUE(
        TestSupport::StaysFalseFor(3.0f * kFramePeriod, [&] { return screen->GetFrameCount() > held; }));

    // The inner release keeps the context: the outer bracket goes on drawing.
    Plinth::OpenGL::ReleaseContext();
    EXPECT_EQ(CLoadScreen::GetRenderContextUsers(), 1);
    EXPECT_TRUE(m_Platform->IsCurrentHere());
    EXPECT_EQ(MainThreadClearsTo(0.0f, 1.0f, 0.0f), Rgba(0, 255, 0, 255));
    EXPECT_TRUE(
        TestSupport::StaysFalseFor(3.0f * kFramePeriod, [&] { return screen->GetFrameCount() > held; }));

    // The last release wakes the loading thread.
    Plinth::OpenGL::ReleaseContext();
    EXPECT_EQ(CLoadScreen::GetRenderContextUsers(), 0);
    EXPECT_FALSE(m_Platform->IsCurrentHere());
    EXPECT_TRUE(WaitFor([&] { return screen->GetFrameCount() > held; }));
    ExpectSpinnerOnBlack(LastFrame());

    loading.End();
    EXPECT_TRUE(m_Platform->IsCurrentHere());
}

TEST_F(LoadingScreenBracket, EndStopsAThreadWaitingForTheRenderContext)
{
    CLoading<CLoadingScreen> loading;
    loading.Begin();
    CLoadScreen* screen = CLoadScreen::GetCurrent();
    ASSERT_TRUE(WaitFor([&] { return screen->GetFrameCount() >= 1; }));
    Plinth::OpenGL::AcquireContext();
    // The thread waits for the bracket to close; Stop must end that wait. End itself takes the GL
    // context back, so it runs here once the thread has stopped.
    TestSupport::ReturnsWithin([&] { screen->Stop(); });
    EXPECT_FALSE(screen->IsRunning());
    loading.End();
    EXPECT_EQ(CLoadScreen::GetCurrent(), nullptr);
    EXPECT_TRUE(m_Platform->IsCurrentHere());
    Plinth::OpenGL::ReleaseContext();
    EXPECT_TRUE(m_Platform->IsCurrentHere());
    EXPECT_EQ(MainThreadClearsTo(0.0f, 0.0f, 1.0f), Rgba(0, 0, 255, 255));
}

TEST_F(LoadingScreenBracket, KeepAliveDrawsOnTheCallingThreadOncePerFramePeriod)
{
    // Shown but its thread never started: only KeepAlive draws.
    CLoadScreen::SetCurrent(new CLoadingScreen());
    CLoadScreen* screen = CLoadScreen::GetCurrent();

    // The first call starts the period, calls within it draw nothing, the first one after it draws.
    CLoadScreen::KeepAlive();
    CLoadScreen::KeepAlive();
    EXPECT_EQ(screen->GetFrameCount(), 0);
    g_Clock.store(0.9f * kFramePeriod);
    CLoadScreen::KeepAlive();
    EXPECT_EQ(screen->GetFrameCount(), 0);
    g_Clock.store(kFramePeriod);
    CLoadScreen::KeepAlive();
    ASSERT_EQ(screen->GetFrameCount(), 1);
    pthread_t presenter{};
    const Frame frame = LastFrame(&presenter);
    EXPECT_TRUE(pthread_equal(presenter, pthread_self()));
    ExpectSpinnerOnBlack(frame);
    // Given up again for the loading thread.
    EXPECT_FALSE(m_Platform->IsCurrentHere());

    // The frame began a new period. Inside a bracket nothing is drawn, however long it lasts.
    g_Clock.store(1.9f * kFramePeriod);
    CLoadScreen::KeepAlive();
    EXPECT_EQ(screen->GetFrameCount(), 1);
    Plinth::OpenGL::AcquireContext();
    g_Clock.store(10.0f);
    CLoadScreen::KeepAlive();
    EXPECT_EQ(screen->GetFrameCount(), 1);
    EXPECT_TRUE(m_Platform->IsCurrentHere());
    Plinth::OpenGL::ReleaseContext();

    CLoadScreen::StopCurrent();
    EXPECT_TRUE(m_Platform->IsCurrentHere());
}

TEST_F(LoadingScreenBracket, BaseDrawsBackdropAndDotsOrTheCustomFrame)
{
    const struct
    {
        bool custom;
        uint32_t centre;
        uint32_t firstDot;
    } cases[] = {
        {false, Rgba(0, 0, 255, 255), Rgba(255, 255, 0, 255)},
        {true, Rgba(0, 255, 0, 255), Rgba(0, 255, 0, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.custom);
        auto* screen = new PlainScreen(c.custom);
        CLoadScreen::SetCurrent(screen);
        screen->SetProgress(3.0f);
        g_Clock.store(0.0f);
        CLoadScreen::KeepAlive();
        g_Clock.store(kFramePeriod);
        CLoadScreen::KeepAlive();
        ASSERT_EQ(screen->GetFrameCount(), 1);
        const Frame frame = LastFrame();
        EXPECT_EQ(frame.At(64, 64), c.centre);
        // The first dot sits at 7/8 of the width and 1/8 of the height from the bottom.
        EXPECT_EQ(frame.At(112, 16), c.firstDot);
        EXPECT_FLOAT_EQ(screen->GetProgress(), 1.0f);
        EXPECT_GT(screen->GetStartTime(), 0.0f);
        CLoadScreen::StopCurrent();
    }
}

TEST_F(LoadingScreenBracket, EachFrameOfTheLoadingThreadTicksTheAudioController)
{
    SoundTest::AudioSession audio;
    audio.WriteWav("Once.wav", 100);
    PxAC::Sound* sound = PxAC::LoadSound("Once", 0, false);
    ASSERT_NE(sound, nullptr);
    const PxAC::VoiceHandle handle = PxAC::Play(sound, 1.0f, 1.0f, 1.0f);
    SoundTest::AudioSession::Pass(1.0);
    auto* screen = new PlainScreen(false);
    CLoadScreen::SetCurrent(screen);
    screen->Start();
    // Only the loading thread ticks here; a tick that stops a voice wakes the wait.
    EXPECT_TRUE(WaitFor([&] { return PxAC::IsStopped(handle); }));
    EXPECT_GE(screen->GetFrameCount(), 1);
    CLoadScreen::StopCurrent();
    PxAC::UnloadSound(sound);
}

TEST_F(LoadingScreenBracket, PrepareRunsOnTheFirstStartOnly)
{
    auto* screen = new PlainScreen(false);
    CLoadScreen::SetCurrent(screen);
    screen->Start();
    EXPECT_EQ(screen->m_Prepares, 1);
    ASSERT_TRUE(WaitFor([&] { return screen->GetFrameCount() >= 1; }));
    const float startTime = screen->GetStartTime();
    screen->Stop();
    screen->Start();
    EXPECT_EQ(screen->m_Prepares, 1);
    const int before = screen->GetFrameCount();
    ASSERT_TRUE(WaitFor([&] { return screen->GetFrameCount() > before; }));
    // Taken at the first frame only.
    EXPECT_EQ(screen->GetStartTime(), startTime);
    CLoadScreen::StopCurrent();
}

TEST_F(LoadingScreenBracket, DotTextureIsReusedOrMadeFromTheBuiltInDot)
{
    const struct
    {
        bool existing;
        uint32_t width;
    } cases[] = {{true, 2}, {false, CLoadingScreen::kDotSize}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.existing);
        const uint32_t baseline = VM::GetCachedTextureCount();
        VM::CTextureBase* existing = nullptr;
        if (c.existing) {
            std::vector<uint8_t> red = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
            existing = VM::AcquireTexture(0, CLoadingScreen::kDotTextureName,
                                          new VM::CDataRGBA(red.data(), false, 2, 2, 2, 2, false), true);
            ASSERT_NE(existing, nullptr);
        }
        auto screen = std::make_unique<CLoadingScreen>();
        VM::CTextureBase* dot = screen->GetDotTexture();
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(dot->GetWidth(), c.width);
        EXPECT_EQ(dot->GetHeight(), c.width);
        if (c.existing) {
            EXPECT_EQ(dot, existing);
            EXPECT_EQ(dot->GetOwnerCount(), 2u);
        }
        VM::CTextureBase* cached = VM::FindTexture(0, "loadingdot.BMP");
        EXPECT_EQ(cached, dot);
        VM::ReleaseTexture(0, cached);

        screen.reset();
        if (c.existing) {
            EXPECT_EQ(existing->GetOwnerCount(), 1u);
            VM::ReleaseTexture(0, existing);
        }
        EXPECT_EQ(VM::GetCachedTextureCount(), baseline);
    }
}

TEST_F(LoadingScreenBracket, PrepareLooksForTheLocalisedPictureAndRestoresTheTextureRoot)
{
    const struct
    {
        bool present;
        const char* name;
    } cases[] = {{true, "Loading_de.mpt"}, {false, ""}};
    const int32_t language = Plinth::Language::GetCurrent();
    Plinth::Language::SetCurrent(Plinth::Language::LANG_DE);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.present);
        TestSupport::TempDir dir;
        if (c.present)
            dir.WriteFile("System/Loading/Loading_de.mpt", "picture");
        CVolumeDir_Ios volume(dir.Path().c_str());
        Plinth::VirtualFileSystem::Mount(&volume, Plinth::VirtualFileSystem::kMountFront);
        VM::SetTextureRoot("Before");

        CLoading<CLoadingScreen> loading;
        loading.Begin();
        const auto* screen = static_cast<const CLoadingScreen*>(CLoadScreen::GetCurrent());
        EXPECT_STREQ(screen->GetPictureName().CStr(), c.name);
        EXPECT_STREQ(VM::GetTextureRoot(), "Before");
        loading.End();

        Plinth::VirtualFileSystem::Unmount(&volume);
        VM::SetTextureRoot("");
    }
    Plinth::Language::SetCurrent(language);
}

// Fails in its first frame, on the loading thread, holding the loading-screen mutex.
class FailingScreen : public PlainScreen
{
public:
    FailingScreen() : PlainScreen(true) {}
    ~FailingScreen() override { Stop(); }

protected:
    void DrawCustom() override { PLINTH_FATAL("cannot draw the loading screen"); }
};

class LoadingScreenDeathTest : public LoadingScreenBracket
{
};

TEST_F(LoadingScreenDeathTest, FatalErrorInAFrameIsRunOnTheMainThread)
{
    EXPECT_EXIT(
        {
            Plinth::SetExitOnFatalError(true);
            Plinth::SetFatalErrorCallback([](const char*, int, const char* message) {
                // The failed frame must have let go of the mutex and the context.
                Plinth::OpenGL::AcquireContext();
                std::fprintf(stderr, "fatal callback on main %d: %s\n", Plinth::IsMainThread(), message);
                Plinth::OpenGL::ReleaseContext();
            });
            CLoading<FailingScreen> loading;
            loading.Begin();
            // The main thread waits for a frame, as a synchronous load waits for a file.
            (void)WaitFor([&] { return CLoadScreen::GetCurrent()->GetFrameCount() >= 1; });
            std::fprintf(stderr, "the wait ended\n");
        },
        testing::ExitedWithCode(Plinth::kFatalExitStatus),
        "tests/Framework/ovLoadingScreen_test\\([0-9]+\\): cannot draw the loading screen\n"
        "fatal callback on main 1: cannot draw the loading screen\n");
}

TEST(LoadingScreenDot, BuiltInImageIsTheMirroredAlphaTable)
{
    const uint8_t alpha[8][8] = {
        {0, 0, 4, 12, 12, 4, 0, 0},
        {0, 20, 65, 105, 105, 65, 20, 0},
        {4, 65, 168, 225, 225, 168, 65, 4},
        {12, 105, 225, 254, 254, 225, 105, 12},
        {12, 105, 225, 254, 254, 225, 105, 12},
        {4, 65, 168, 225, 225, 168, 65, 4},
        {0, 20, 65, 105, 105, 65, 20, 0},
        {0, 0, 4, 12, 12, 4, 0, 0},
    };
    const CLoadingScreen::DotImage image = CLoadingScreen::BuiltInDot();
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            SCOPED_TRACE(testing::Message() << row << "," << column);
            const uint8_t* p = &image[static_cast<size_t>(row * 8 + column) * 4];
            const uint8_t grey = alpha[row][column] ? 255 : 0;
            EXPECT_EQ(p[0], grey);
            EXPECT_EQ(p[1], grey);
            EXPECT_EQ(p[2], grey);
            EXPECT_EQ(p[3], alpha[row][column]);
        }
    }
}

// Counts through the engine's GL-access hooks of a freshly built application, then ends the
// process as the application's destruction does.
void CountThroughTheApplicationsHooks()
{
    TestSupport::ScriptedPlatform platform(2, 0.01f, false);
    static char arg0[] = "test";
    static char* argv[] = {arg0, nullptr};
    auto* app = new Orvane::CApplication(1, argv);
    Plinth::OpenGL::AcquireContext();
    Plinth::OpenGL::AcquireContext();
    const int32_t inside = CLoadScreen::GetRenderContextUsers();
    Plinth::OpenGL::ReleaseContext();
    Plinth::OpenGL::ReleaseContext();
    std::fprintf(stderr, "users %d %d\n", inside, CLoadScreen::GetRenderContextUsers());
    delete app;
}

TEST(LoadingScreenApplicationDeathTest, ApplicationInstallsTheRenderContextBracket)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CountThroughTheApplicationsHooks(), testing::ExitedWithCode(0), "users 2 0");
}

// Where the main thread is when the failure comes while the loading thread draws.
enum class FailurePlace
{
    // In a synchronous load, as a damaged texture of a state's resources fails.
    Load,
    // In a load inside a render-context bracket: the loading thread waits for the context.
    LoadInBracket,
    // In a frame that KeepAlive draws on the main thread, which then holds the loading-screen mutex.
    KeepAliveFrame,
    // In showing a second loading screen, which looks at the current one under the mutex.
    SecondScreen,
};

// The engine's loading screen, failing in a frame drawn anywhere but on its thread.
class FailsOffItsThreadScreen : public CLoadingScreen
{
public:
    ~FailsOffItsThreadScreen() override { Stop(); }

protected:
    void Draw() override
    {
        if (!IsCurrentThread())
            PLINTH_FATAL("cannot draw the loading screen here");
        CLoadingScreen::Draw();
    }
};

class FailingState : public Orvane::IApplicationState
{
public:
    FailingState(Orvane::CApplication* app, FailurePlace place)
        : IApplicationState(app, app->GetConfig()), m_Place(place)
    {}
    void Prepare(const char*) override
    {
        const CLoadScreen* screen = CLoadScreen::GetCurrent();
        (void)WaitFor([&] { return screen->GetFrameCount() >= 2; });
        if (m_Place == FailurePlace::KeepAliveFrame) {
            // Each look moves the clock a period on; a look that finds the loading thread drawing
            // waits for its next release of the mutex.
            (void)WaitFor([] {
                g_Clock.store(g_Clock.load() + 1.0f);
                CLoadScreen::KeepAlive();
                return false;
            });
        }
        if (m_Place == FailurePlace::SecondScreen)
            CLoadScreen::SetCurrent(new CLoadingScreen());
        if (m_Place == FailurePlace::LoadInBracket)
            Plinth::OpenGL::AcquireContext();
        VM::SetTextureRoot("");
        VM::LoadTexture(0, "Broken.mpt", false);
        std::fprintf(stderr, "the load went on\n");
    }
    void Enter() override {}
    void Leave() override {}
    void HandleInput(float) override {}
    void Update(float) override {}

private:
    FailurePlace m_Place;
};

// On the program's own platform, whose window and GL context go when the process ends.
void FailBehindTheLoadingScreen(const std::string& dataDir, FailurePlace place)
{
    // A run whose end hangs is ended by the alarm instead of hanging the test.
    alarm(300);
    Plinth::SetExitOnFatalError(true);
    Plinth::Timer::SetExternalClock(&TestClock);
    setenv("XDG_DATA_HOME", dataDir.c_str(), 1);
    Platform::LaunchSettings settings;
    settings.headless = true;
    settings.dataDir = SKYHAUL_TEST_RESOURCE_DIR;
    static Platform::AppDelegate delegate;
    if (!Platform::LinuxPlatform::Create(settings, delegate).Launch())
        std::_Exit(3);
    static char arg0[] = "test";
    static char* argv[] = {arg0, nullptr};
    auto* app = new Orvane::CApplication(1, argv);
    app->GetConfig()->AddVolume(Orvane::MOUNT_PKF, "VFS/Shader", nullptr);
    app->GetConfig()->AddVolume(Orvane::MOUNT_DIR, dataDir.c_str(), nullptr);
    static CLoading<FailsOffItsThreadScreen> loading;
    const uint32_t failing = app->AddState("Failing", new FailingState(app, place), &loading, false);
    app->GetStartState()->SetStartupState(static_cast<int32_t>(failing), "", -1.0f);
    app->Init();
    app->Run();
    std::fprintf(stderr, "the run ended\n");
}

TEST(LoadingScreenApplicationDeathTest, AFatalErrorBehindTheLoadingScreenEndsWithTheFatalStatus)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TestSupport::TempDir dir;
    dir.WriteFile("Broken.mpt", "not a texture");
    const struct
    {
        FailurePlace place;
        const char* message;
    } cases[] = {
        {FailurePlace::Load, "\\): Not a MPT\n+$"},
        {FailurePlace::LoadInBracket, "\\): Not a MPT\n+$"},
        {FailurePlace::KeepAliveFrame, "\\): cannot draw the loading screen here\n+$"},
        {FailurePlace::SecondScreen, "\\): A loading screen is already shown\n+$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.place));
        // A loading thread that went on drawing while the engine and the platform went failed in some
        // runs only, on a signal or in a second fatal error; one waiting for the mutex hung the end.
        for (int run = 0; run < 5; ++run) {
            SCOPED_TRACE(run);
            EXPECT_EXIT(FailBehindTheLoadingScreen(dir.Path(), c.place),
                        testing::ExitedWithCode(Plinth::kFatalExitStatus), c.message);
        }
    }
}
}

// The multiview queue and tables: requests carried out at the next frame start in queue order,
// view 0 fitted to the letterboxed viewport, the surface hooks, and the fatal requests.
#include "Plinth/Multiview.h"

#include "Plinth/Multiview_private.h"
#include "Plinth/ScreenMetrics.h"
#include "Plinth/ViewCamera.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace MV = Plinth::Multiview;

namespace
{
// Drives the multiview module as a frame loop would: a test queues shared sizes and views, calls
// ProcessCommands as the start of a frame, then reads the tables back. The fixture puts tables,
// aspect limits and reported screen back to their start around each test, because all of them are
// process-wide. Surface hooks are bare function pointers without a context argument, so they
// report through this global log, and its order shows the order of the calls. The death tests at
// the end cover requests that cannot be queued or carried out.
std::vector<std::string> g_HookLog;

void OnSharedSizeAdded(MV::CSharedSize* size)
{
    g_HookLog.push_back(std::string("size ") + size->GetName());
}

void OnViewAdded(MV::CView* view)
{
    g_HookLog.push_back(std::string("view ") + view->GetName());
}

// The dimensions are read inside the hook, so the logged text also shows that the new size is
// stored before the hook is called.
void OnSharedSizeResized(MV::CSharedSize* size)
{
    g_HookLog.push_back(std::string("resized ") + size->GetName() + " " + std::to_string(size->GetWidth()) +
                        "x" + std::to_string(size->GetHeight()));
}

class Multiview : public testing::Test
{
protected:
    // Restoring on both sides keeps a test independent of what ran before it and leaves nothing
    // behind for later suites.
    void SetUp() override { Restore(); }
    void TearDown() override { Restore(); }

    static void Restore()
    {
        // Also needed after the death tests: the fatal call runs in a child process, so the
        // parent's queue still holds its requests.
        MV::Detail::Reset();
        Plinth::ScreenMetrics::ResetAspectLimits();
        Plinth::Render::SetBackBufferSize(0, 0, 0);
        g_HookLog.clear();
    }

    // Hooks are opt-in per test, so a test can build its tables first and log only what happens
    // afterwards.
    static void InstallHooks()
    {
        MV::SurfaceHooks hooks;
        hooks.sharedSizeAdded = &OnSharedSizeAdded;
        hooks.viewAdded = &OnViewAdded;
        hooks.sharedSizeResized = &OnSharedSizeResized;
        MV::SetSurfaceHooks(hooks);
    }

    // ViewRect initialisers are written left, right, bottom, top, as fractions of the screen, so
    // {0, 1, 0, 1} is the whole of it.
    static void ExpectRect(const MV::ViewRect& expected, const MV::CView* view)
    {
        const MV::ViewRect rect = MV::GetViewRect(view);
        EXPECT_FLOAT_EQ(expected.left, rect.left);
        EXPECT_FLOAT_EQ(expected.right, rect.right);
        EXPECT_FLOAT_EQ(expected.bottom, rect.bottom);
        EXPECT_FLOAT_EQ(expected.top, rect.top);
    }
};

TEST_F(Multiview, RequestsAreCarriedOutAtTheNextFrameInQueueOrder)
{
    InstallHooks();
    MV::QueueAddSharedSize(__FILE__, __LINE__, "Window", 640, 480);
    MV::QueueAddView(__FILE__, __LINE__, "Display", "Window");
    // Queueing alone changes no table; a look-up before the frame start finds nothing.
    EXPECT_EQ(0u, MV::GetSharedSizeCount());
    EXPECT_EQ(0u, MV::GetViewCount());
    EXPECT_EQ(nullptr, MV::FindView("Display"));

    MV::ProcessCommands();
    ASSERT_EQ(1u, MV::GetSharedSizeCount());
    ASSERT_EQ(1u, MV::GetViewCount());
    MV::CSharedSize* window = MV::FindSharedSize("Window");
    MV::CView* display = MV::FindView("Display");
    ASSERT_NE(nullptr, window);
    ASSERT_NE(nullptr, display);
    EXPECT_EQ(display, MV::GetView(0));
    // An index past the last view gives null and is not fatal.
    EXPECT_EQ(nullptr, MV::GetView(1));
    EXPECT_EQ(0u, window->GetIndex());
    EXPECT_EQ(0u, display->GetIndex());
    EXPECT_EQ(window, display->GetSharedSize());
    // Names are compared with case and over their whole length, so neither a lower-case spelling
    // nor a longer name with the same beginning matches.
    EXPECT_EQ(nullptr, MV::FindView("display"));
    EXPECT_EQ(nullptr, MV::FindSharedSize("Window2"));
    // View 0's shared size follows the screen (none reported here), and the hooks saw it all.
    EXPECT_EQ(0u, window->GetWidth());
    // The size was requested as 640 x 480 but the reported screen is 0 x 0, so the same frame that
    // adds the view also resizes its shared size, giving the third entry.
    EXPECT_EQ((std::vector<std::string>{"size Window", "view Display", "resized Window 0x0"}), g_HookLog);
    // Without a screen the rectangle keeps its start value.
    ExpectRect({0, 1, 0, 1}, display);

    // The queue was emptied by the first pass and the size already matches the screen, so a second
    // frame adds no view and calls no hook.
    MV::ProcessCommands();
    EXPECT_EQ(1u, MV::GetViewCount());
    EXPECT_EQ(3u, g_HookLog.size());
}

TEST_F(Multiview, ViewCameraUsesTheViewDefaults)
{
    Plinth::Render::SetBackBufferSize(1200, 600, 0);
    MV::QueueAddSharedSize(__FILE__, __LINE__, "Window", 1200, 600);
    MV::QueueAddView(__FILE__, __LINE__, "Display", "Window");
    MV::ProcessCommands();
    CViewCamera* camera = MV::FindView("Display")->GetCamera();
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ(0, camera->GetAspectMode());
    // A quarter of pi in radians, which is 45 degrees.
    EXPECT_NEAR(0.7853982f, camera->GetFov(), 1e-6f);
    EXPECT_FLOAT_EQ(0.01f, camera->GetNear());
    EXPECT_FLOAT_EQ(1000.0f, camera->GetFar());
    // The aspect comes from the screen: 1200 / 600 = 2.
    EXPECT_FLOAT_EQ(2.0f, camera->GetAspect());
}

struct FitCase
{
    const char* name;
    uint32_t screenWidth;
    uint32_t screenHeight;
    float minAspect;
    float maxAspect;
    MV::ViewRect expected;
};

TEST_F(Multiview, ViewZeroIsFittedToTheLetterboxedViewport)
{
    // In the first case 1024 / 768 is narrower than 16:9, so the height shrinks to 1024 * 9 / 16 =
    // 576, leaving bars of 96 lines, and 96 / 768 = 0.125. In the second, 3000 / 1000 is wider
    // than 2, so the width shrinks to 2000 with 500 columns on each side.
    const FitCase cases[] = {
        {"1024 x 768 letterboxed to 1024 x 576",
         1024,
         768,
         16.0f / 9.0f,
         Plinth::ScreenMetrics::kNoMaxAspect,
         {0, 1, 0.125f, 0.875f}},
        {"3000 x 1000 with bars left and right",
         3000,
         1000,
         Plinth::ScreenMetrics::kNoMinAspect,
         2.0f,
         {500.0f / 3000, 2500.0f / 3000, 0, 1}},
        {"unlimited",
         800,
         600,
         Plinth::ScreenMetrics::kNoMinAspect,
         Plinth::ScreenMetrics::kNoMaxAspect,
         {0, 1, 0, 1}},
    };
    // Queued once, before the loop: the first pass adds the entries and the later ones run with an
    // empty queue, which shows that fitting happens without any request. The 1 x 1 size differs
    // from each screen below, so it has to be replaced.
    MV::QueueAddSharedSize(__FILE__, __LINE__, "Window", 1, 1);
    MV::QueueAddView(__FILE__, __LINE__, "Display", "Window");
    MV::QueueAddView(__FILE__, __LINE__, "Inset", "Window");
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both limits are dropped first, so a new minimum never stands beside the maximum of the
        // previous case.
        Plinth::ScreenMetrics::ResetAspectLimits();
        Plinth::ScreenMetrics::SetMinAspect(c.minAspect);
        Plinth::ScreenMetrics::SetMaxAspect(c.maxAspect);
        Plinth::Render::SetBackBufferSize(c.screenWidth, c.screenHeight, 0);
        MV::ProcessCommands();
        ExpectRect(c.expected, MV::GetView(0));
        // The shared size takes the full screen, bars included: 1024 x 768 in the first case,
        // although the view covers only 576 lines.
        EXPECT_EQ(c.screenWidth, MV::GetView(0)->GetSharedSize()->GetWidth());
        EXPECT_EQ(c.screenHeight, MV::GetView(0)->GetSharedSize()->GetHeight());
        // Only view 0 is fitted.
        ExpectRect({0, 1, 0, 1}, MV::FindView("Inset"));
    }
}

TEST_F(Multiview, ResizeHookRunsOnlyWhenTheScreenSizeChanged)
{
    Plinth::Render::SetBackBufferSize(640, 480, 0);
    MV::QueueAddSharedSize(__FILE__, __LINE__, "Window", 640, 480);
    MV::QueueAddSharedSize(__FILE__, __LINE__, "Shadow", 256, 256);
    MV::QueueAddView(__FILE__, __LINE__, "Display", "Window");
    MV::ProcessCommands();
    // Installed after the first frame, so the additions stay out of the log and only later resizes
    // can appear.
    InstallHooks();
    MV::ProcessCommands();
    EXPECT_TRUE(g_HookLog.empty());

    Plinth::Render::SetBackBufferSize(800, 600, 0);
    MV::ProcessCommands();
    // The second frame sees the same 800 x 600 screen, so one change gives one entry.
    MV::ProcessCommands();
    EXPECT_EQ((std::vector<std::string>{"resized Window 800x600"}), g_HookLog);
    // Only the shared size of view 0 follows the screen; the other keeps its requested 256.
    EXPECT_EQ(256u, MV::FindSharedSize("Shadow")->GetWidth());
    EXPECT_EQ(1u, MV::FindSharedSize("Shadow")->GetIndex());
}

TEST_F(Multiview, SetViewRectClampsEachValue)
{
    MV::QueueAddSharedSize(__FILE__, __LINE__, "Window", 640, 480);
    MV::QueueAddView(__FILE__, __LINE__, "Display", "Window");
    MV::ProcessCommands();
    MV::CView* view = MV::GetView(0);
    // Takes effect at once, unlike the queued requests. Each edge is limited to 0..1 by itself:
    // -0.5 becomes 0, 1.5 and 2.0 become 1, and 0.25 stays.
    MV::SetViewRect(view, -0.5f, 1.5f, 0.25f, 2.0f);
    ExpectRect({0, 1, 0.25f, 1}, view);
    MV::SetViewRect(view, 0.1f, 0.9f, 0.2f, 0.8f);
    ExpectRect({0.1f, 0.9f, 0.2f, 0.8f}, view);
}

TEST_F(Multiview, CurrentView)
{
    EXPECT_EQ(nullptr, MV::GetCurrentView());
    MV::QueueAddSharedSize(__FILE__, __LINE__, "Window", 640, 480);
    MV::QueueAddView(__FILE__, __LINE__, "Display", "Window");
    MV::QueueAddView(__FILE__, __LINE__, "Second", "Window");
    MV::ProcessCommands();
    MV::SetCurrentView(MV::GetView(1));
    EXPECT_EQ(MV::FindView("Second"), MV::GetCurrentView());
    EXPECT_EQ(1u, MV::GetCurrentView()->GetIndex());
    // Null is a valid argument and clears the current view.
    MV::SetCurrentView(nullptr);
    EXPECT_EQ(nullptr, MV::GetCurrentView());
}

TEST_F(Multiview, RequestsFromOtherThreadsAreAllCarriedOut)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        // The index is captured by value because the loop moves on while the thread runs. The name
        // string dies with the lambda, so the look-ups below succeed only if the queue keeps its
        // own copy of the name.
        threads.emplace_back([i] {
            const std::string size = "Size" + std::to_string(i);
            MV::QueueAddSharedSize(__FILE__, __LINE__, size.c_str(), 64u * (i + 1), 32);
        });
    }
    // Joining first guarantees that all four requests are queued before the frame starts.
    for (std::thread& thread : threads)
        thread.join();
    MV::ProcessCommands();
    ASSERT_EQ(4u, MV::GetSharedSizeCount());
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const MV::CSharedSize* size = MV::FindSharedSize(("Size" + std::to_string(i)).c_str());
        ASSERT_NE(nullptr, size);
        // There is no view 0 here, so no size is overwritten by the screen and the widths stay 64,
        // 128, 192 and 256.
        EXPECT_EQ(64u * (i + 1), size->GetWidth());
        // The threads may queue in any order, so only the range of the index is certain.
        EXPECT_LT(size->GetIndex(), 4u);
    }
}

TEST_F(Multiview, FifteenPendingRequestsFitBetweenTwoFrames)
{
    // Fills the queue to its limit with Size0 to Size14; one more before the frame start would be
    // fatal. Size0 asks for 0 x 0 and is added like the others.
    for (uint32_t i = 0; i < MV::kMaxPendingCommands; ++i)
        MV::QueueAddSharedSize(__FILE__, __LINE__, ("Size" + std::to_string(i)).c_str(), i, i);
    MV::ProcessCommands();
    EXPECT_EQ(MV::kMaxPendingCommands, MV::GetSharedSizeCount());
    EXPECT_EQ(14u, MV::FindSharedSize("Size14")->GetIndex());
}

using MultiviewDeathTest = Multiview;

// Googletest runs suites whose names end in DeathTest before the others, so these child processes
// start before the test above creates its threads.
TEST_F(MultiviewDeathTest, ViewBeforeItsSharedSizeIsFatalWithTheQueuedLocation)
{
    MV::QueueAddView("Game/Boot.cpp", 42, "Display", "Window");
    MV::QueueAddSharedSize("Game/Boot.cpp", 43, "Window", 640, 480);
    EXPECT_DEATH(MV::ProcessCommands(), "Game/Boot\\.cpp\\(42\\): SharedSize named \"Window\" not found");
}

TEST_F(MultiviewDeathTest, AFullQueueIsFatal)
{
    // The repeated name does no harm here: queueing does not look at the tables, and no frame ever
    // carries these requests out.
    for (uint32_t i = 0; i < MV::kMaxPendingCommands; ++i)
        MV::QueueAddSharedSize(__FILE__, __LINE__, "Size", 1, 1);
    // A full queue is fatal in the queueing call itself, not at the next frame.
    EXPECT_DEATH(MV::QueueAddView(__FILE__, __LINE__, "Display", "Size"), "Multiview command queue is full");
}

TEST_F(MultiviewDeathTest, TooManySharedSizesAreFatal)
{
    // One request a frame: the table holds more than the queue does.
    for (uint32_t i = 0; i < MV::kMaxSharedSizes; ++i) {
        MV::QueueAddSharedSize(__FILE__, __LINE__, ("Size" + std::to_string(i)).c_str(), 1, 1);
        MV::ProcessCommands();
    }
    // Queueing the extra size still succeeds; the table limit is checked only when the request is
    // carried out.
    MV::QueueAddSharedSize("Game/Boot.cpp", 7, "OneTooMany", 1, 1);
    EXPECT_DEATH(MV::ProcessCommands(), "Game/Boot\\.cpp\\(7\\): Too many shared sizes for \"OneTooMany\"");
}

TEST_F(MultiviewDeathTest, TooManyViewsAreFatal)
{
    MV::QueueAddSharedSize(__FILE__, __LINE__, "Size0", 1, 1);
    for (uint32_t i = 0; i < MV::kMaxViews; ++i) {
        MV::QueueAddView(__FILE__, __LINE__, ("View" + std::to_string(i)).c_str(), "Size0");
        // The first pass adds the shared size and View0 together, in that order; later passes add
        // one view each.
        MV::ProcessCommands();
    }
    EXPECT_EQ(MV::kMaxViews, MV::GetViewCount());
    MV::QueueAddView("Game/Boot.cpp", 9, "OneTooMany", "Size0");
    EXPECT_DEATH(MV::ProcessCommands(), "Game/Boot\\.cpp\\(9\\): Too many views for \"OneTooMany\"");
}
}

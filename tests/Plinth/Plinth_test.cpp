/*
 * Checks how a run ends, by fatal error, by exit or by the platform, and how source paths are
 * shortened for messages. The ending cases run in death test child processes, whose callbacks
 * print to stderr, so the order of the printed lines shows the order of the steps. A fatal error
 * on a worker thread stays pending until the main thread meets it in Join, WaitUntil or Update,
 * and the main thread then runs the callbacks and ends the process. Callbacks and platforms set
 * inside a child do not reach the other tests.
 */
#include "Plinth/Plinth.h"

#include "Plinth/PlinthPlatform.h"
#include "Plinth/Thread.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

namespace
{
// Printed by the exit callbacks, so a second run would show up as a 2.
int g_ExitCalls = 0;

// A platform whose run ends on the second pump and whose error display goes to stderr, where a
// death test can match it.
class EndingPlatform : public Plinth::Platform::CNullPlatform
{
public:
    // The first call compares 0 with 1 and returns true; the second compares 1 with 1 and returns
    // false, as do later ones.
    bool PumpEvents() override { return m_Pumps++ < 1; }
    void ShowFatalError(const char* file, int line, const char* message) override
    {
        std::fprintf(stderr, "display %s:%d %s\n", file, line, message);
    }

private:
    int m_Pumps = 0;
};
}

TEST(FatalErrorDeathTest, PrintsTheLocationAndEndsWithAFailureStatus)
{
    EXPECT_EXIT(
        {
            Plinth::SetExitOnFatalError(true);
            Plinth::SetFatalErrorCallback([](const char* file, int, const char* message) {
                // The callback gets the bare message. The location in front of it, with the line
                // in brackets, belongs to the line printed before the callback runs.
                std::fprintf(stderr, "cb %s %s\n", file, message);
            });
            PLINTH_FATAL("No such file: %s", "a.txt");
        },
        testing::ExitedWithCode(Plinth::kFatalExitStatus),
        "tests/Plinth/Plinth_test\\([0-9]+\\): No such file: a.txt\ncb .*tests/Plinth/Plinth_test No such "
        "file: a.txt");
}

TEST(FatalErrorDeathTest, CutsLongMessagesTo4095Characters)
{
    EXPECT_EXIT(
        {
            Plinth::SetExitOnFatalError(true);
            Plinth::SetFatalErrorCallback([](const char*, int, const char* message) {
                // Measures up to the terminator, so this is the length a callback really sees:
                // 4095 of the 5000 characters.
                std::fprintf(stderr, "length %zu\n", std::string(message).size());
            });
            const std::string longText(5000, 'x');
            PLINTH_FATAL("%s", longText.c_str());
        },
        testing::ExitedWithCode(Plinth::kFatalExitStatus), "length 4095");
}

TEST(FatalErrorDeathTest, WithoutExitOnFatalThePlatformShowsItAndTheSiteAborts)
{
    // Static, so the pointer given to SetPlatform stays valid until the process ends.
    static EndingPlatform platform;
    EXPECT_DEATH(
        {
            Plinth::Platform::SetPlatform(&platform);
            PLINTH_FATAL("broken");
        },
        "display .*tests/Plinth/Plinth_test:[0-9]+ broken");
}

// The callback runs in CallExitCallback, and Exit must not run it again. The closing $ in the
// pattern rejects a further line such as "exit callback 2".
TEST(ExitDeathTest, RunsTheExitCallbackOnceAndEndsWithTheStatus)
{
    EXPECT_EXIT(
        {
            Plinth::SetExitCallback([] { std::fprintf(stderr, "exit callback %d\n", ++g_ExitCalls); });
            Plinth::CallExitCallback();
            Plinth::Exit(3);
        },
        testing::ExitedWithCode(3), "exit callback 1\n$");
}

// The first Update pumps successfully, the second meets the end and runs the exit callback, and
// the third must still return false. The callback's line comes before the updates line, so it ran
// inside Update, and Exit adds no second one.
TEST(UpdateDeathTest, KeepsReportingTheEndAfterThePlatformEndedTheRun)
{
    EXPECT_EXIT(
        {
            static EndingPlatform platform;
            Plinth::Platform::SetPlatform(&platform);
            Plinth::Init(nullptr);
            Plinth::SetExitCallback([] { std::fprintf(stderr, "exit callback %d\n", ++g_ExitCalls); });
            const bool first = Plinth::Update();
            const bool second = Plinth::Update();
            const bool third = Plinth::Update();
            std::fprintf(stderr, "updates %d %d %d\n", first, second, third);
            Plinth::Exit(0);
        },
        testing::ExitedWithCode(0), "exit callback 1\nupdates 1 0 0\n$");
}

namespace
{
// Set up as the game is: the calling thread is the main one, a fatal error ends the process, and
// the callbacks say on which thread they run.
void StartAsTheGameDoes()
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Has to be called on the thread that will wait, as the 1 or 0 printed by the callbacks
    // depends on it.
    Plinth::SetMainThread();
    Plinth::SetExitOnFatalError(true);
    Plinth::SetFatalErrorCallback([](const char*, int, const char* message) {
        std::fprintf(stderr, "fatal callback on main %d: %s\n", Plinth::IsMainThread(), message);
    });
    Plinth::SetExitCallback(
        [] { std::fprintf(stderr, "exit callback on main %d\n", Plinth::IsMainThread()); });
}

// Reports a fatal error from its first Run; whatever waits for it to finish waits for a thread
// that never finishes its work.
class FailingThread : public CThread
{
public:
    explicit FailingThread(CMutex* held = nullptr) : CThread(0x10000, 0, false), m_Held(held) {}
    // Stops the thread while m_Held and this class's Run still exist; in the base destructor they
    // would already be gone.
    ~FailingThread() override { Stop(); }
    bool Run() override
    {
        // The lock is held when the error is raised, so it is released only if the failing thread
        // leaves this scope.
        if (m_Held) {
            CMutexLock lock(*m_Held);
            PLINTH_FATAL("worker broke %d", 3);
        }
        PLINTH_FATAL("worker broke %d", 3);
    }

private:
    // Borrowed and may be null; the mutex has to outlive the thread.
    CMutex* m_Held;
};

// The worker prints its message first, then both callbacks report 1, meaning that they ran on the
// main thread.
constexpr const char* kHandedOver = "tests/Plinth/Plinth_test\\([0-9]+\\): worker broke 3\n"
                                    "fatal callback on main 1: worker broke 3\n"
                                    "exit callback on main 1\n";
}

// Join must not return here. If it did, the statement would reach its end without exiting, which
// EXPECT_EXIT counts as a failure.
TEST(FatalErrorOffTheMainThreadDeathTest, MainThreadJoiningTheFailedThreadRunsTheFatalPath)
{
    EXPECT_EXIT(
        {
            StartAsTheGameDoes();
            FailingThread thread;
            thread.Start();
            thread.Join();
            std::fprintf(stderr, "join returned\n");
        },
        testing::ExitedWithCode(Plinth::kFatalExitStatus), kHandedOver);
}

// Uses a plain std::thread, so the handover cannot depend on CThread. The thread is detached and
// the flag never turns true, which leaves WaitUntil as the one place where the failure can be
// noticed.
TEST(FatalErrorOffTheMainThreadDeathTest, WaitThatOnlyTheFailedThreadCouldEndRunsTheFatalPath)
{
    EXPECT_EXIT(
        {
            StartAsTheGameDoes();
            std::atomic<bool> never{false};
            std::thread worker([] { PLINTH_FATAL("worker broke %d", 3); });
            worker.detach();
            Plinth::WaitUntil([&] { return never.load(); });
            std::fprintf(stderr, "wait returned\n");
        },
        testing::ExitedWithCode(Plinth::kFatalExitStatus), kHandedOver);
}

// Both workers print their message as they fail, but the callback lines name the first alone, and
// the closing $ leaves no room for a second report.
TEST(FatalErrorOffTheMainThreadDeathTest, UpdateRunsTheFatalPathOfAThreadThatHasEnded)
{
    EXPECT_EXIT(
        {
            StartAsTheGameDoes();
            // Joined outside the engine's waits: the failure is still pending afterwards, and only
            // the first of two failing threads is reported.
            std::thread first([] { PLINTH_FATAL("worker broke %d", 3); });
            first.join();
            std::thread second([] { PLINTH_FATAL("second worker broke"); });
            second.join();
            std::fprintf(stderr, "both ended\n");
            Plinth::Update();
        },
        testing::ExitedWithCode(Plinth::kFatalExitStatus),
        "worker broke 3\n.*second worker broke\nboth ended\nfatal callback on main 1: worker broke 3\n"
        "exit callback on main 1\n$");
}

// The callback on the main thread locks the mutex that the worker held when it failed. Were it
// still held, the callback would block and "lock taken" would never be printed.
TEST(FatalErrorOffTheMainThreadDeathTest, FailedThreadLetsGoOfItsScopedLocks)
{
    EXPECT_EXIT(
        {
            StartAsTheGameDoes();
            static CMutex mutex;
            Plinth::SetFatalErrorCallback([](const char*, int, const char*) {
                // The fatal path flushes state that the failed thread may have held locked.
                CMutexLock lock(mutex);
                std::fprintf(stderr, "lock taken\n");
            });
            FailingThread thread(&mutex);
            thread.Start();
            thread.Join();
        },
        testing::ExitedWithCode(Plinth::kFatalExitStatus), "worker broke 3\nlock taken\nexit callback");
}

TEST(FatalErrorOffTheMainThreadDeathTest, FailureInADestructorThatCannotUnwindIsStillHandedOver)
{
    EXPECT_EXIT(
        {
            StartAsTheGameDoes();
            struct FailsWhenDestroyed
            {
                // Destructors are noexcept by default, so an exception leaving this one would call
                // std::terminate. The error has to reach the main thread without unwinding through
                // it.
                ~FailsWhenDestroyed() { PLINTH_FATAL("worker broke %d", 3); }
            };
            struct DestroyingThread : CThread
            {
                DestroyingThread() : CThread(0x10000, 0, false) {}
                ~DestroyingThread() override { Stop(); }
                bool Run() override
                {
                    // Destroyed on the way out of Run, so the failure comes after the return
                    // statement has been reached.
                    FailsWhenDestroyed failing;
                    return false;
                }
            } thread;
            thread.Start();
            thread.Join();
        },
        testing::ExitedWithCode(Plinth::kFatalExitStatus), kHandedOver);
}

// Does not use StartAsTheGameDoes, which would turn exit on fatal error on. The callback comes
// first, then the platform's display, both on the main thread.
TEST(FatalErrorOffTheMainThreadDeathTest, WithoutExitOnFatalTheMainThreadShowsItAndAborts)
{
    static EndingPlatform platform;
    EXPECT_DEATH(
        {
            GTEST_FLAG_SET(death_test_style, "threadsafe");
            Plinth::SetMainThread();
            Plinth::Platform::SetPlatform(&platform);
            Plinth::SetFatalErrorCallback([](const char*, int, const char*) {
                std::fprintf(stderr, "callback on main %d\n", Plinth::IsMainThread());
            });
            FailingThread thread;
            thread.Start();
            thread.Join();
        },
        "worker broke 3\ncallback on main 1\ndisplay .*tests/Plinth/Plinth_test:[0-9]+ worker broke 3");
}

// Exit(0) is already under way when the worker fails, and Join inside the exit callback picks the
// failure up. The status must change from 0 to the fatal one, and the closing $ shows that the
// exit callback is not started again.
TEST(FatalErrorOffTheMainThreadDeathTest, FailureDuringTheOrderlyEndStillEndsWithTheFatalStatus)
{
    EXPECT_EXIT(
        {
            StartAsTheGameDoes();
            static FailingThread* thread = new FailingThread;
            // The exit callback joins the worker, as the application's exit hook joins its loader.
            Plinth::SetExitCallback([] {
                std::fprintf(stderr, "exit callback\n");
                thread->Start();
                thread->Join();
            });
            Plinth::Exit(0);
        },
        testing::ExitedWithCode(Plinth::kFatalExitStatus),
        "exit callback\n.*worker broke 3\nfatal callback on main 1: worker broke 3\n$");
}

// Leading dot segments go, and so does everything up to the last Code folder: the unity path
// contains Code twice and must still give Plinth/CString. A path without that folder keeps its
// own, as tests does, and loses just the extension.
TEST(SourcePath, DropsTheSourceFolderAndTheExtension)
{
    const struct
    {
        const char* file;
        const char* path;
    } cases[] = {
        // Relative to the checkout, as the compiler's prefix map leaves them.
        {"Code/Framework/Core/Application/ovProjectSettings.cpp", "Framework/Core/Application/ovProjectSettings"},
        // Relative to a build folder, as compilers see sources under ccache's base directory.
        {"../../Code/Plinth/PxVM_Texture.cpp", "Plinth/PxVM_Texture"},
        {"./Code/Plinth/Plinth.h", "Plinth/Plinth"},
        // Through a batch file of a unity build.
        {"Code/Plinth/unity/plinth/../../../../../Code/Plinth/CString.cpp", "Plinth/CString"},
        {"Plinth/Thread.cpp", "Plinth/Thread"},
        {"../tests/Plinth/Plinth_test.cpp", "tests/Plinth/Plinth_test"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(Plinth::SourcePath(c.file), c.path) << c.file;
}

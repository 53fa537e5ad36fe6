// Tests of the worker-thread base class, the mutex and the main-thread record.
#include "Plinth/Thread.h"

#include "Plinth/Timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Runs a body given the 1-based call number; its result is Run's.
class BodyThread : public CThread
{
public:
    explicit BodyThread(std::function<bool(int)> body) : CThread(0x10000, 0, false), m_Body(std::move(body))
    {}
    // The body is a member of this class, so the thread must end before it is destroyed.
    ~BodyThread() override { Stop(); }

    bool Run() override
    {
        const int call = ++m_Calls;
        {
            std::lock_guard<std::mutex> lock(m_IdsMutex);
            m_Ids.insert(std::this_thread::get_id());
        }
        m_SawItself = m_SawItself && IsCurrentThread();
        return m_Body(call);
    }

    int Calls() const { return m_Calls; }
    bool SawItself() const { return m_SawItself; }
    size_t DistinctThreads()
    {
        std::lock_guard<std::mutex> lock(m_IdsMutex);
        return m_Ids.size();
    }

private:
    std::function<bool(int)> m_Body;
    std::atomic<int> m_Calls{0};
    std::atomic<bool> m_SawItself{true};
    std::mutex m_IdsMutex;
    std::set<std::thread::id> m_Ids;
};

// A thread that ends by itself can only be seen ending through its flags, which owners poll in
// 1 ms steps; the bound turns a thread that never ends into a failure instead of a hang.
bool WaitUntilEnded(CThread& thread)
{
    for (int step = 0; step < 10000; ++step) {
        if (!thread.IsRunning())
            return true;
        Plinth::Timer::Sleep(0.001f);
    }
    return false;
}
}

TEST(Thread, StopOnANeverStartedThreadReturnsAtOnce)
{
    BodyThread thread([](int) { return true; });
    EXPECT_FALSE(thread.IsRunning());
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.Calls(), 0);
}

TEST(Thread, RunReturningFalseAtOnceEndsTheThread)
{
    BodyThread thread([](int) { return false; });
    thread.Start();
    ASSERT_TRUE(WaitUntilEnded(thread));
    EXPECT_EQ(thread.Calls(), 1);
    EXPECT_TRUE(thread.SawItself());
    EXPECT_FALSE(thread.IsCurrentThread());
}

TEST(Thread, EndedThreadIsNotRunningAndCanBeStartedAgain)
{
    BodyThread thread([](int call) { return call % 3 != 0; });
    thread.Start();
    ASSERT_TRUE(WaitUntilEnded(thread));
    EXPECT_EQ(thread.Calls(), 3);
    EXPECT_FALSE(thread.IsRunning());

    thread.Start();
    ASSERT_TRUE(WaitUntilEnded(thread));
    EXPECT_EQ(thread.Calls(), 6);
    EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, StopWaitsForTheCurrentRunToReturn)
{
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> firstRunReturned{false};
    BodyThread thread([&](int call) {
        if (call == 1) {
            entered.set_value();
            released.wait();
            firstRunReturned = true;
        }
        return true;
    });
    thread.Start();
    entered.get_future().wait();
    EXPECT_TRUE(thread.IsRunning());

    bool returnedBeforeStopEnded = false;
    std::thread stopper([&] {
        thread.Stop();
        returnedBeforeStopEnded = firstRunReturned;
    });
    release.set_value();
    stopper.join();
    EXPECT_TRUE(returnedBeforeStopEnded);
    EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, StopFromItsOwnRunEndsTheLoopWithoutWaiting)
{
    BodyThread* self = nullptr;
    BodyThread thread([&](int) {
        self->Stop();
        return true;
    });
    self = &thread;
    thread.Start();
    ASSERT_TRUE(WaitUntilEnded(thread));
    EXPECT_EQ(thread.Calls(), 1);
}

TEST(Thread, StartOnARunningThreadDoesNotStartASecondOne)
{
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> thirdCall;
    BodyThread thread([&](int call) {
        if (call == 1) {
            entered.set_value();
            released.wait();
        } else if (call == 3) {
            thirdCall.set_value();
        }
        return call < 3;
    });
    thread.Start();
    entered.get_future().wait();
    // Returns at once: the first Run is still busy and its run flag set.
    thread.Start();
    release.set_value();
    thirdCall.get_future().wait();
    ASSERT_TRUE(WaitUntilEnded(thread));
    EXPECT_EQ(thread.Calls(), 3);
    EXPECT_EQ(thread.DistinctThreads(), 1u);
}

TEST(Thread, ConcurrentStartsEachRunTheirOwnObject)
{
    constexpr int kStarters = 4;
    constexpr int kThreadsPerStarter = 16;
    std::vector<std::unique_ptr<BodyThread>> threads;
    for (int i = 0; i < kStarters * kThreadsPerStarter; ++i)
        threads.emplace_back(new BodyThread([](int) { return false; }));

    std::vector<std::thread> starters;
    for (int s = 0; s < kStarters; ++s)
        starters.emplace_back([&threads, s] {
            for (int i = 0; i < kThreadsPerStarter; ++i)
                threads[s * kThreadsPerStarter + i]->Start();
        });
    for (std::thread& starter : starters)
        starter.join();

    for (size_t i = 0; i < threads.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(WaitUntilEnded(*threads[i]));
        EXPECT_EQ(threads[i]->Calls(), 1);
        EXPECT_TRUE(threads[i]->SawItself());
    }
}

TEST(Thread, NameKeepsAtMost27Characters)
{
    struct Case
    {
        const char* name;
        const char* stored;
    };
    const Case cases[] = {
        {"CAsyncLoader", "CAsyncLoader"},
        {"0123456789012345678901234567890123456789", "012345678901234567890123456"},
        {"012345678901234567890123456", "012345678901234567890123456"},
        {"", ""},
        {nullptr, ""},
    };
    BodyThread thread([](int) { return false; });
    EXPECT_STREQ(thread.GetName(), "");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.stored);
        thread.SetName(test.name);
        EXPECT_STREQ(thread.GetName(), test.stored);
    }
}

TEST(Thread, MainThreadIsTheOneThatRecordedIt)
{
    Plinth::SetMainThread();
    EXPECT_TRUE(Plinth::IsMainThread());
    bool otherIsMain = true;
    std::thread other([&] { otherIsMain = Plinth::IsMainThread(); });
    other.join();
    EXPECT_FALSE(otherIsMain);
}

TEST(Mutex, TryLockFailsWhileAnotherThreadHoldsIt)
{
    CMutex mutex;
    std::promise<void> locked;
    std::promise<void> done;
    std::thread holder([&] {
        CMutexLock lock(mutex);
        locked.set_value();
        done.get_future().wait();
    });
    locked.get_future().wait();
    // Blocking here would deadlock the test: the holder waits for us before it unlocks.
    EXPECT_FALSE(mutex.TryLock());
    done.set_value();
    holder.join();

    ASSERT_TRUE(mutex.TryLock());
    mutex.Unlock();
}

TEST(Mutex, TryLockSucceedsOnAFreeMutexAndHoldsIt)
{
    CMutex mutex;
    ASSERT_TRUE(mutex.TryLock());
    bool otherGotIt = true;
    std::thread other([&] { otherGotIt = mutex.TryLock(); });
    other.join();
    EXPECT_FALSE(otherGotIt);
    mutex.Unlock();
}

// Tests of the worker-thread base class, the mutex and the main-thread record.
#include "Plinth/Thread.h"

#include "Plinth/Timer.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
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
        // The count carries on over a second Start: a thread that ended at call 3 goes on with
        // call 4.
        const int call = ++m_Calls;
        {
            // The lock ends before the body runs, because a body may block on a latch for a long
            // time.
            std::lock_guard<std::mutex> lock(m_IdsMutex);
            m_Ids.insert(std::this_thread::get_id());
        }
        // Once false it stays false, so a single Run on the wrong thread is still seen at the end.
        m_SawItself = m_SawItself && IsCurrentThread();
        return m_Body(call);
    }

    int Calls() const { return m_Calls; }
    bool SawItself() const { return m_SawItself; }
    // The system may reuse the id of an ended thread, so over several starts this is only a lower
    // bound.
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

// Started threads here end by themselves; joining them within the limit shows they did.
bool Ended(CThread& thread)
{
    TestSupport::ReturnsWithin([&] { thread.Join(); });
    return !thread.IsRunning();
}
}

TEST(Thread, StopOnANeverStartedThreadReturnsAtOnce)
{
    BodyThread thread([](int) { return true; });
    EXPECT_FALSE(thread.IsRunning());
    // The destructor calls Stop once more, so a repeated Stop on an idle thread has to return too.
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.Calls(), 0);
}

TEST(Thread, RunReturningFalseAtOnceEndsTheThread)
{
    BodyThread thread([](int) { return false; });
    thread.Start();
    ASSERT_TRUE(Ended(thread));
    EXPECT_EQ(thread.Calls(), 1);
    EXPECT_TRUE(thread.SawItself());
    EXPECT_FALSE(thread.IsCurrentThread());
}

TEST(Thread, EndedThreadIsNotRunningAndCanBeStartedAgain)
{
    // Calls 1 and 2 return true and call 3 ends the loop. After the second Start, calls 4 and 5 go
    // on and call 6 ends it, which gives the totals 3 and 6.
    BodyThread thread([](int call) { return call % 3 != 0; });
    thread.Start();
    ASSERT_TRUE(Ended(thread));
    EXPECT_EQ(thread.Calls(), 3);
    EXPECT_FALSE(thread.IsRunning());

    thread.Start();
    ASSERT_TRUE(Ended(thread));
    EXPECT_EQ(thread.Calls(), 6);
    EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, StopWaitsForTheCurrentRunToReturn)
{
    TestSupport::Latch entered;
    TestSupport::Latch release;
    std::atomic<bool> firstRunReturned{false};
    // The latches and the flag are declared before the thread, so its destructor has stopped it
    // before the captured references die.
    BodyThread thread([&](int call) {
        if (call == 1) {
            entered.Open();
            EXPECT_TRUE(release.Wait());
            firstRunReturned = true;
        }
        return true;
    });
    thread.Start();
    ASSERT_TRUE(entered.Wait());
    EXPECT_TRUE(thread.IsRunning());

    std::atomic<bool> returnedBeforeStopEnded{false};
    TestSupport::Latch stopped;
    // Stop blocks until Run returns, so it needs a thread of its own; this one must stay free to
    // open the release latch.
    std::thread stopper([&] {
        thread.Stop();
        // Read right after Stop returns. A later look could find the flag set even if Stop had
        // come back too early.
        returnedBeforeStopEnded = firstRunReturned.load();
        stopped.Open();
    });
    // Stop must still be waiting: the first Run has not returned.
    EXPECT_TRUE(TestSupport::StaysFalseFor(0.05f, [&] { return stopped.IsOpen(); }));
    release.Open();
    EXPECT_TRUE(stopped.Wait());
    stopper.join();
    EXPECT_TRUE(returnedBeforeStopEnded);
    EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, StopFromItsOwnRunEndsTheLoopWithoutWaiting)
{
    BodyThread* self = nullptr;
    BodyThread thread([&](int) {
        // Waiting here would be the thread waiting for itself. Stop only ends the loop, so no
        // second call follows although the body returns true.
        self->Stop();
        return true;
    });
    // The body reads this pointer on the new thread, so it must be set before Start.
    self = &thread;
    thread.Start();
    ASSERT_TRUE(Ended(thread));
    EXPECT_EQ(thread.Calls(), 1);
}

TEST(Thread, StartOnARunningThreadDoesNotStartASecondOne)
{
    TestSupport::Latch entered;
    TestSupport::Latch release;
    BodyThread thread([&](int call) {
        if (call == 1) {
            entered.Open();
            EXPECT_TRUE(release.Wait());
        }
        return call < 3;
    });
    thread.Start();
    // Without this wait the second Start could come after the thread had ended, where starting a
    // new one is right.
    ASSERT_TRUE(entered.Wait());
    // Returns at once: the first Run is still busy and its run flag set.
    TestSupport::ReturnsWithin([&] { thread.Start(); });
    release.Open();
    ASSERT_TRUE(Ended(thread));
    EXPECT_EQ(thread.Calls(), 3);
    EXPECT_EQ(thread.DistinctThreads(), 1u);
}

TEST(Thread, JoinReturnsAtOnceWhenNotRunningAndOnTheThreadItself)
{
    BodyThread* self = nullptr;
    BodyThread thread([&](int) {
        self->Join();
        return false;
    });
    self = &thread;
    TestSupport::ReturnsWithin([&] { thread.Join(); });
    thread.Start();
    ASSERT_TRUE(Ended(thread));
    EXPECT_EQ(thread.Calls(), 1);
    TestSupport::ReturnsWithin([&] { thread.Join(); });
}

namespace
{
// Takes one unit of work per Run, waiting for the owner to hand it over.
class WorkerThread : public CThread
{
public:
    WorkerThread() : CThread(0x10000, 0, false) {}
    ~WorkerThread() override { Stop(); }

    bool Run() override
    {
        // Counted before the wait, so this is the number of Runs begun: after three finished units
        // the thread sits in its fourth.
        ++m_Calls;
        TestSupport::Announce();
        // A false result here means that the thread is being stopped. Returning true is then
        // harmless, as the stop ends the loop whatever Run returns.
        if (!WaitWhileRunning([this] { return m_Work.load() > 0; }))
            return true;
        // Run is the only taker, so the count seen above zero cannot have dropped in between.
        --m_Work;
        ++m_Done;
        TestSupport::Announce();
        return true;
    }
    void Give()
    {
        // The work is added before the wake-up, so the woken thread finds its condition true.
        ++m_Work;
        Wake();
    }
    // The wait of Run, called on another thread.
    bool Probe()
    {
        return WaitWhileRunning([this] {
            ++m_Probes;
            return m_Work.load() > 0;
        });
    }

    std::atomic<int> m_Work{0};
    std::atomic<int> m_Done{0};
    std::atomic<int> m_Calls{0};
    std::atomic<int> m_Probes{0};
};
}

TEST(Thread, WaitingThreadRunsOncePerUnitOfWorkAndStopEndsItsWait)
{
    WorkerThread thread;
    thread.Start();
    for (int unit = 1; unit <= 3; ++unit) {
        SCOPED_TRACE(unit);
        thread.Give();
        ASSERT_TRUE(TestSupport::WaitFor([&] { return thread.m_Done.load() == unit; }));
    }
    // Waiting for the fourth unit, once the thread is in its fourth Run; Stop ends the wait, and the loop
    // with it.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return thread.m_Calls.load() == 4; }));
    TestSupport::ReturnsWithin([&] { thread.Stop(); });
    EXPECT_FALSE(thread.IsRunning());
    // No Run between the units: the thread waited instead of polling.
    EXPECT_EQ(thread.m_Calls.load(), 4);
    EXPECT_EQ(thread.m_Done.load(), 3);
}

TEST(Thread, WaitOfRunOffItsThreadLooksOnceWithoutBlocking)
{
    WorkerThread thread;
    // The thread was never started and nobody hands over work, so a wait that blocked here would
    // not end.
    EXPECT_FALSE(thread.Probe());
    EXPECT_EQ(thread.m_Probes.load(), 1);
    thread.m_Work = 1;
    EXPECT_TRUE(thread.Probe());
}

TEST(Thread, WaitOfRunWithALimitEndsWhenTheTimeHasPassed)
{
    constexpr float kLimit = 0.02f;
    struct TimedThread : CThread
    {
        TimedThread() : CThread(0x10000, 0, false) {}
        ~TimedThread() override { Stop(); }
        bool Run() override
        {
            const float start = Plinth::Timer::GetSeconds();
            // The condition never holds and nobody stops the thread meanwhile, so only the limit
            // can end this wait.
            held = WaitWhileRunning([] { return false; }, kLimit);
            waited = Plinth::Timer::GetSeconds() - start;
            return false;
        }
        // Both fields start with values that fail the checks below, so a Run that stored nothing
        // would be noticed.
        std::atomic<bool> held{true};
        std::atomic<float> waited{0.0f};
    } thread;
    Plinth::Timer::Init();
    thread.Start();
    ASSERT_TRUE(Ended(thread));
    EXPECT_FALSE(thread.held);
    // The lower bound is 0.018 s, a little under the limit to leave room for rounding. There is no
    // upper bound, since a busy machine may wake the thread late.
    EXPECT_GE(thread.waited, kLimit * 0.9f);
}

TEST(WaitUntil, NoWakeUpIsLostBetweenTwoThreadsTakingTurns)
{
    constexpr int kTurns = 2000;
    std::atomic<int> turn{0};
    auto play = [&](int parity) {
        // The main thread takes turns 0 to 1998 and the other 1 to 1999. The last one sets turn to
        // 2000; a wait that gives up leaves it short.
        for (int t = parity; t < kTurns; t += 2) {
            if (!TestSupport::WaitFor([&] { return turn.load() == t; }))
                return;
            turn = t + 1;
            Plinth::WakeWaiters();
        }
    };
    std::thread odd(play, 1);
    play(0);
    odd.join();
    EXPECT_EQ(turn.load(), kTurns);
}

TEST(WaitUntil, ConditionMayTakeALockAndKeepItWhenItHolds)
{
    CMutex mutex;
    bool ready = false;
    std::thread setter([&] {
        CMutexLock lock(mutex);
        ready = true;
        // Called with the mutex still held, which the waiter's condition takes too. If the wait
        // held a lock of its own around the condition and WakeWaiters needed it, the two threads
        // could block each other.
        Plinth::WakeWaiters();
    });
    ASSERT_TRUE(TestSupport::WaitFor([&] {
        mutex.Lock();
        // Returning true leaves the mutex locked for the caller, so the condition must not be
        // called again once it has held; the single Unlock below would no longer match.
        if (ready)
            return true;
        mutex.Unlock();
        return false;
    }));
    EXPECT_TRUE(ready);
    mutex.Unlock();
    setter.join();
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
            // Each starter has its own 16 of the 64 objects: starter 2 starts 32 to 47. The vector
            // is complete by now, so it is only read.
            for (int i = 0; i < kThreadsPerStarter; ++i)
                threads[s * kThreadsPerStarter + i]->Start();
        });
    for (std::thread& starter : starters)
        starter.join();

    for (size_t i = 0; i < threads.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(Ended(*threads[i]));
        // A thread that ran another's object would leave one count at 0 and raise another to 2.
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
        // The stored text labels the case because the name may be null.
        SCOPED_TRACE(test.stored);
        thread.SetName(test.name);
        EXPECT_STREQ(thread.GetName(), test.stored);
    }
}

TEST(Thread, MainThreadIsTheOneThatRecordedIt)
{
    Plinth::SetMainThread();
    EXPECT_TRUE(Plinth::IsMainThread());
    // Starts as true so that the expected false can only come from the other thread.
    bool otherIsMain = true;
    std::thread other([&] { otherIsMain = Plinth::IsMainThread(); });
    other.join();
    EXPECT_FALSE(otherIsMain);
}

TEST(Mutex, TryLockFailsWhileAnotherThreadHoldsIt)
{
    CMutex mutex;
    TestSupport::Latch locked;
    TestSupport::Latch done;
    std::thread holder([&] {
        CMutexLock lock(mutex);
        locked.Open();
        EXPECT_TRUE(done.Wait());
    });
    // Before the holder has the lock, TryLock could rightly succeed.
    ASSERT_TRUE(locked.Wait());
    // Blocking here would deadlock the test: the holder waits for us before it unlocks.
    EXPECT_FALSE(mutex.TryLock());
    done.Open();
    // Opening the latch does not free the mutex yet; after the join the holder's CMutexLock is
    // surely gone.
    holder.join();

    ASSERT_TRUE(mutex.TryLock());
    mutex.Unlock();
}

TEST(Mutex, TryLockSucceedsOnAFreeMutexAndHoldsIt)
{
    CMutex mutex;
    ASSERT_TRUE(mutex.TryLock());
    bool otherGotIt = true;
    // Asked from a second thread, so the answer does not depend on whether an owner may lock
    // twice.
    std::thread other([&] { otherGotIt = mutex.TryLock(); });
    other.join();
    EXPECT_FALSE(otherGotIt);
    mutex.Unlock();
}

// Background loader. Most tests do not start the thread and call the worker step themselves, so the
// order of events is fixed; the others run the real thread, which waits for work instead of polling.
#include "Framework/Resources/ovAsyncLoader.h"
#include "Plinth/Plinth.h"
#include "ResourceTestKind.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <thread>

using namespace Orvane;
using namespace ResourceTest;

namespace
{
// Tests hand the loader raw pointers from get(), while the fixture keeps ownership. Members are
// destroyed in reverse order, so the journal, declared first, outlives the resources that point to
// it.
class AsyncLoaderTest : public ::testing::Test
{
protected:
    Journal journal;
    std::unique_ptr<TestResource> a{MakeResource("a")};
    std::unique_ptr<TestResource> b{MakeResource("b")};
    std::unique_ptr<TestResource> c{MakeResource("c")};
    // Declared last so that its thread, when started, stops before the resources go.
    CAsyncLoader loader;

    void SetUp() override
    {
        // One journal serves all three resources, so a single string shows the order across them,
        // such as "load:a load:b finish:a".
        for (TestResource* r : {a.get(), b.get(), c.get()})
            r->journal = &journal;
    }
    // Runs finishing steps as the manager's frame update does.
    void Frame()
    {
        // The order matters: finishing puts resources on the finished list, and clearing drops
        // them from it. The other way round, a resource just finished would stay known until the
        // next frame.
        loader.ProcessLoaded();
        loader.ClearFinished();
    }
};
}

TEST_F(AsyncLoaderTest, StartsIdleUnderItsThreadName)
{
    EXPECT_STREQ(loader.GetName(), "CAsyncLoader");
    EXPECT_TRUE(loader.IsIdle());
    EXPECT_TRUE(loader.IsFinishedEmpty());
    EXPECT_EQ(loader.GetLoadContext(), nullptr);
    EXPECT_FALSE(loader.IsRunning());
}

TEST_F(AsyncLoaderTest, WorkerLoadsOneResourceEachStepInQueueOrderAndIdlesWhenDrained)
{
    loader.Enqueue(a.get());
    loader.Enqueue(b.get());
    EXPECT_FALSE(loader.IsIdle());

    loader.Run();
    EXPECT_EQ(journal.Joined(), "load:a");
    EXPECT_FALSE(a->IsLoaded()) << "finishing is the main thread's";
    loader.ProcessLoaded();
    EXPECT_TRUE(a->IsLoaded());
    EXPECT_FALSE(loader.IsFinishedEmpty());
    EXPECT_TRUE(loader.IsQueued(a.get())) << "finished resources are still known until cleared";
    loader.ClearFinished();
    EXPECT_FALSE(loader.IsQueued(a.get()));

    // The first of these steps loads b; the second finds the queue empty, yet b still lacks its
    // finishing step.
    loader.Run();
    loader.Run();
    EXPECT_FALSE(loader.IsIdle()) << "a loaded resource waits for its finishing step";
    Frame();
    loader.Run();
    EXPECT_TRUE(loader.IsIdle());
    EXPECT_EQ(journal.Joined(), "load:a finish:a load:b finish:b");
}

TEST_F(AsyncLoaderTest, EnqueueAddsNothingForAResourceItAlreadyHolds)
{
    // In progress: a enqueues itself from its load step.
    a->onLoad = [this](TestResource& self) { loader.Enqueue(&self); };
    // Enqueue is tried in each state a passes through: already queued, loading (from onLoad),
    // loaded, and finished but not yet cleared.
    loader.Enqueue(a.get());
    loader.Enqueue(a.get());
    loader.Run();
    loader.Enqueue(a.get());
    loader.ProcessLoaded();
    loader.Enqueue(a.get());
    loader.ClearFinished();
    loader.Run();
    EXPECT_TRUE(loader.IsIdle());
    EXPECT_EQ(a->loadCount, 1);
    EXPECT_EQ(a->finishCount, 1);
}

TEST_F(AsyncLoaderTest, ResourceAlreadyLoadedWhenReachedIsDroppedUnfinished)
{
    loader.Enqueue(a.get());
    // Loads a behind the loader's back while its queue entry remains. Clearing the journal
    // afterwards leaves only what the loader itself does to be recorded.
    a->Load();
    a->FinishLoad();
    journal.Clear();
    loader.Run();
    EXPECT_TRUE(loader.IsIdle());
    EXPECT_FALSE(loader.IsQueued(a.get()));
    Frame();
    EXPECT_EQ(journal.Joined(), "");
}

TEST_F(AsyncLoaderTest, CancelTakesBackOnlyQueuedResources)
{
    // Runs inside the load step, when a has left the queue but is not yet loaded.
    a->onLoad = [this](TestResource& self) { loader.Cancel(&self); };
    loader.Enqueue(a.get());
    loader.Enqueue(b.get());
    loader.Enqueue(c.get());
    loader.Cancel(c.get());
    EXPECT_FALSE(loader.IsQueued(c.get()));
    loader.Run();
    EXPECT_TRUE(loader.IsQueued(a.get())) << "cancelling the load in progress changes nothing";
    // a is now loaded and awaiting its finishing step; the next Cancel comes when it is on the
    // finished list. Neither removes it, so the journal still shows finish:a.
    loader.Cancel(a.get());
    loader.Run();
    loader.ProcessLoaded();
    loader.Cancel(a.get());
    EXPECT_TRUE(loader.IsQueued(a.get()));
    loader.ClearFinished();
    loader.Run();
    EXPECT_TRUE(loader.IsIdle());
    EXPECT_EQ(journal.Joined(), "load:a load:b finish:a finish:b");
}

TEST_F(AsyncLoaderTest, WorkerStepDoesNotWaitForTheMutexTheMainThreadHolds)
{
    loader.LockBatch();
    loader.Enqueue(a.get());
    loader.Enqueue(b.get());
    EXPECT_TRUE(loader.IsQueued(b.get())) << "calls inside the batch do not lock again";
    // The step needs a thread of its own, because calls from the thread that holds the batch do
    // not lock again. The batch ends only after the join, so a step that waited for the mutex
    // would hang the test here.
    std::thread worker([this] { loader.Run(); });
    worker.join();
    EXPECT_EQ(a->loadCount, 0);
    loader.UnlockBatch();
    loader.Run();
    EXPECT_EQ(a->loadCount, 1);
}

TEST_F(AsyncLoaderTest, FinishingWaitsForTheNextFrameWhileAnotherThreadHoldsTheMutex)
{
    loader.Enqueue(a.get());
    loader.Run();
    TestSupport::Latch holding;
    TestSupport::Latch release;
    // The two latches fix the order: holding shows that the mutex is taken before finishing is
    // tried, and release keeps it taken until the checks are done.
    std::thread other([&] {
        loader.LockBatch();
        holding.Open();
        EXPECT_TRUE(release.Wait());
        loader.UnlockBatch();
    });
    ASSERT_TRUE(holding.Wait());
    // Must return without blocking, since this same thread opens release only further down. a
    // stays loaded, and the later call finishes it.
    loader.ProcessLoaded();
    EXPECT_EQ(a->finishCount, 0);
    EXPECT_TRUE(loader.IsFinishedEmpty());
    release.Open();
    other.join();
    loader.ProcessLoaded();
    EXPECT_EQ(a->finishCount, 1);
}

TEST_F(AsyncLoaderTest, FinishingStepMayCallBackIntoTheLoader)
{
    bool knownWhileFinishing = false;
    a->onFinish = [&](TestResource& self) {
        // The resource must still be known during its own finishing step, with no gap between the
        // loaded and the finished list. The result is kept in a local and checked once
        // ProcessLoaded has returned.
        knownWhileFinishing = loader.IsQueued(&self);
        loader.Enqueue(b.get());
        loader.Cancel(c.get());
    };
    loader.Enqueue(a.get());
    loader.Enqueue(c.get());
    loader.Run();
    loader.ProcessLoaded();
    EXPECT_TRUE(knownWhileFinishing);
    EXPECT_TRUE(loader.IsQueued(b.get()));
    EXPECT_FALSE(loader.IsQueued(c.get()));
}

TEST_F(AsyncLoaderTest, ClearingAListForgetsItsResources)
{
    loader.Enqueue(a.get());
    loader.Enqueue(b.get());
    loader.Run();
    loader.Run();
    loader.ProcessLoaded();
    loader.Enqueue(c.get());
    // Adds nothing, because a is on the finished list. The queue therefore holds only c, and
    // ClearQueue leaves a and b known.
    loader.Enqueue(a.get());
    EXPECT_FALSE(loader.IsFinishedEmpty());
    loader.ClearQueue();
    EXPECT_FALSE(loader.IsQueued(c.get()));
    loader.ClearFinished();
    EXPECT_FALSE(loader.IsQueued(a.get()));

    loader.Enqueue(c.get());
    loader.Run();
    // Clears between load and finish: c has been loaded, but its finishing step never runs.
    loader.ClearLoaded();
    EXPECT_FALSE(loader.IsQueued(c.get()));
    loader.ProcessLoaded();
    EXPECT_EQ(c->finishCount, 0);
}

TEST_F(AsyncLoaderTest, ForgetDropsAResourceFromEveryList)
{
    loader.Enqueue(a.get());
    loader.Enqueue(b.get());
    loader.Run();
    loader.Enqueue(c.get());
    // a is dropped from the loaded list, c from the queue and, further down, b from the finished
    // list. Only b gets as far as finishing, so the journal has no finish:a and no load:c.
    loader.Forget(a.get());
    loader.Forget(c.get());
    EXPECT_FALSE(loader.IsQueued(a.get()));
    EXPECT_FALSE(loader.IsQueued(c.get()));
    loader.Run();
    loader.ProcessLoaded();
    loader.Forget(b.get());
    EXPECT_TRUE(loader.IsFinishedEmpty());
    EXPECT_EQ(journal.Joined(), "load:a load:b finish:b");
}

namespace
{
// Counts the worker's steps.
class CountingLoader : public CAsyncLoader
{
public:
    // The thread calls the virtual Run and touches steps, so it has to end before this derived
    // part is destroyed; stopping in the base destructor would be too late.
    ~CountingLoader() override { Stop(); }
    bool Run() override
    {
        // Counted before the base step, which may wait for work, so a count of 1 means the first
        // step has begun, not that it has returned.
        ++steps;
        // The test waits on the count: wake it, or it sleeps out its limit.
        TestSupport::Announce();
        return CAsyncLoader::Run();
    }
    std::atomic<int> steps{0};
};

class AsyncLoaderThreadTest : public AsyncLoaderTest
{
protected:
    CountingLoader worker;
    void TearDown() override
    {
        // Also runs when an ASSERT leaves the test body early. A test may have stopped the worker
        // already, and the destructor stops it again, so Stop has to accept repeated calls.
        TestSupport::ReturnsWithin([this] { worker.Stop(); });
    }
    // Finishing steps as the manager's frame update runs them, each time the worker has loaded one.
    bool FinishUntil(const std::function<bool()>& done)
    {
        return TestSupport::WaitFor([&] {
            worker.ProcessLoaded();
            worker.ClearFinished();
            // Checked after finishing and clearing, so a condition such as IsIdle sees the lists
            // as this pass left them.
            if (done())
                return true;
            // The finishing step gives way while the worker holds the lists for a moment, and the
            // worker wakes no one when it lets go without work: while loaded resources wait, look
            // again at once rather than wait for a wake that may not come.
            if (worker.HasWorkForMainThread() && !worker.IsIdle())
                TestSupport::Announce();
            return false;
        });
    }
};
}

TEST_F(AsyncLoaderThreadTest, LoadsOffTheMainThreadAndFinishesOnIt)
{
    worker.Start();
    ASSERT_TRUE(worker.IsRunning());
    // Both resources go in under one lock, so the worker cannot take a before b is queued.
    worker.LockBatch();
    worker.Enqueue(a.get());
    worker.Enqueue(b.get());
    worker.UnlockBatch();
    ASSERT_TRUE(FinishUntil([&] { return a->IsLoaded() && b->IsLoaded() && worker.IsIdle(); }));
    for (TestResource* r : {a.get(), b.get()}) {
        EXPECT_NE(r->loadThread, std::this_thread::get_id());
        EXPECT_EQ(r->finishThread, std::this_thread::get_id());
    }
    TestSupport::ReturnsWithin([this] { worker.Stop(); });
    EXPECT_FALSE(worker.IsRunning());
}

TEST_F(AsyncLoaderThreadTest, IdleWorkerWaitsForWorkInsteadOfPolling)
{
    worker.Start();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return worker.steps.load() >= 1; }));
    // Idle: its first step waits. A worker polling every few milliseconds takes many steps here.
    EXPECT_TRUE(TestSupport::StaysFalseFor(0.1f, [&] { return worker.steps.load() > 1; }));

    // Loaded but not finished: it waits for the main thread's finishing step, again without polling.
    worker.Enqueue(a.get());
    ASSERT_TRUE(TestSupport::WaitFor([&] { return a->loadCount.load() == 1; }));
    // One further step may begin and then wait: if the count reads 2 here, 3 is accepted and 4
    // counts as polling.
    const int loaded = worker.steps.load();
    EXPECT_TRUE(TestSupport::StaysFalseFor(0.1f, [&] { return worker.steps.load() > loaded + 1; }));
    EXPECT_FALSE(worker.IsIdle());
    ASSERT_TRUE(FinishUntil([&] { return worker.IsIdle(); }));
    EXPECT_EQ(a->finishCount.load(), 1);
}

TEST_F(AsyncLoaderThreadTest, ForgetWaitsForTheLoadInProgress)
{
    TestSupport::Latch loading;
    TestSupport::Latch release;
    // Holds the load step open until release. Its journal entry is written just before the step
    // returns, so "forgotten" can follow it only if Forget waited.
    a->onLoad = [&](TestResource&) {
        loading.Open();
        EXPECT_TRUE(release.Wait());
        journal.Add("load ends");
    };
    worker.Start();
    worker.Enqueue(a.get());
    // Forget must meet a load in progress; called earlier, it could find a still in the queue and
    // have nothing to wait for.
    ASSERT_TRUE(loading.Wait());
    TestSupport::Latch forgotten;
    // Forget blocks until the load ends, and this thread has to stay free to open release, so it
    // runs on another one.
    std::thread forgetter([&] {
        worker.Forget(a.get());
        journal.Add("forgotten");
        forgotten.Open();
    });
    EXPECT_TRUE(TestSupport::StaysFalseFor(0.05f, [&] { return forgotten.IsOpen(); }));
    release.Open();
    EXPECT_TRUE(forgotten.Wait());
    forgetter.join();
    EXPECT_EQ(journal.Joined(), "load:a load ends forgotten");
    EXPECT_FALSE(worker.IsQueued(a.get()));
}

TEST(AsyncLoaderDeathTest, FatalErrorOfALoadStepIsRunOnTheMainThread)
{
    // This style runs the test binary afresh for the child process instead of carrying on from a
    // bare fork, which matters because the statement starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Plinth::SetMainThread();
            Plinth::SetExitOnFatalError(true);
            Plinth::SetFatalErrorCallback([](const char*, int, const char* message) {
                // Prints IsMainThread as a number, so the expected text can demand 1. The pattern
                // closes with $, so any later output, such as "the wait ended", fails the match.
                std::fprintf(stderr, "fatal callback on main %d: %s\n", Plinth::IsMainThread(), message);
            });
            std::unique_ptr<TestResource> broken{MakeResource("broken")};
            broken->onLoad = [](TestResource& self) { PLINTH_FATAL("cannot load %s", self.Label().c_str()); };
            CAsyncLoader loader;
            loader.Start();
            loader.Enqueue(broken.get());
            // The main thread waits for the load as a loading state does; the worker never ends it.
            (void)TestSupport::WaitFor([&] {
                loader.ProcessLoaded();
                return broken->IsLoaded();
            });
            std::fprintf(stderr, "the wait ended\n");
        },
        testing::ExitedWithCode(Plinth::kFatalExitStatus),
        "tests/Framework/ovAsyncLoader_test\\([0-9]+\\): cannot load broken\n"
        "fatal callback on main 1: cannot load broken\n$");
}

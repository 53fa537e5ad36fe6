// Background loader. Most tests do not start the thread and call the worker step themselves, so the
// order of events is fixed; one test runs the real thread.
#include "Framework/Resources/ovAsyncLoader.h"
#include "ResourceTestKind.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

using namespace Orvane;
using namespace ResourceTest;

namespace
{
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
        for (TestResource* r : {a.get(), b.get(), c.get()})
            r->journal = &journal;
    }
    // Runs finishing steps as the manager's frame update does.
    void Frame()
    {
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
    a->onLoad = [this](TestResource& self) { loader.Cancel(&self); };
    loader.Enqueue(a.get());
    loader.Enqueue(b.get());
    loader.Enqueue(c.get());
    loader.Cancel(c.get());
    EXPECT_FALSE(loader.IsQueued(c.get()));
    loader.Run();
    EXPECT_TRUE(loader.IsQueued(a.get())) << "cancelling the load in progress changes nothing";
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
    std::atomic<bool> holding{false};
    std::atomic<bool> release{false};
    std::thread other([&] {
        loader.LockBatch();
        holding = true;
        for (int i = 0; i < 20000 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        loader.UnlockBatch();
    });
    for (int i = 0; i < 20000 && !holding; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(holding);
    loader.ProcessLoaded();
    EXPECT_EQ(a->finishCount, 0);
    EXPECT_TRUE(loader.IsFinishedEmpty());
    release = true;
    other.join();
    loader.ProcessLoaded();
    EXPECT_EQ(a->finishCount, 1);
}

TEST_F(AsyncLoaderTest, FinishingStepMayCallBackIntoTheLoader)
{
    bool knownWhileFinishing = false;
    a->onFinish = [&](TestResource& self) {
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
    loader.Enqueue(a.get());
    EXPECT_FALSE(loader.IsFinishedEmpty());
    loader.ClearQueue();
    EXPECT_FALSE(loader.IsQueued(c.get()));
    loader.ClearFinished();
    EXPECT_FALSE(loader.IsQueued(a.get()));

    loader.Enqueue(c.get());
    loader.Run();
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

TEST_F(AsyncLoaderTest, StartedThreadLoadsOffTheMainThread)
{
    loader.Start();
    ASSERT_TRUE(loader.IsRunning());
    loader.LockBatch();
    loader.Enqueue(a.get());
    loader.Enqueue(b.get());
    loader.UnlockBatch();
    for (int i = 0; i < 20000 && !(a->IsLoaded() && b->IsLoaded() && loader.IsIdle()); ++i) {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(a->IsLoaded() && b->IsLoaded());
    for (TestResource* r : {a.get(), b.get()}) {
        EXPECT_NE(r->loadThread, std::this_thread::get_id());
        EXPECT_EQ(r->finishThread, std::this_thread::get_id());
    }
    EXPECT_TRUE(loader.IsIdle());
    loader.Stop();
    EXPECT_FALSE(loader.IsRunning());
}

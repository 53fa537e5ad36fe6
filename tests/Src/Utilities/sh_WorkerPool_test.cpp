// The worker pool: its threads run tasks side by side, a count of 0 still gives one, Stop joins once,
// and what is still queued when it stops is dropped. Every wait has a time limit.
#include "Src/Utilities/sh_WorkerPool.h"

#include "support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace
{
using Skyhaul::WorkerPool;

// Each task waits until as many tasks have started as the pool should run at once: they can only all
// finish when that many threads take them together.
TEST(WorkerPool, RunsOneTaskPerThreadAtOnceAndAtLeastOneThread)
{
    const struct
    {
        unsigned count;
        int threads;
    } cases[] = {{0, 1}, {1, 1}, {3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        WorkerPool pool(c.count);
        EXPECT_EQ(pool.GetThreadCount(), static_cast<size_t>(c.threads));
        std::atomic<int> started{0};
        std::atomic<int> finished{0};
        for (int i = 0; i < c.threads; ++i)
            pool.Submit([&] {
                ++started;
                TestSupport::Announce();
                if (TestSupport::WaitFor([&] { return started.load() == c.threads; }))
                    ++finished;
                TestSupport::Announce();
            });
        EXPECT_TRUE(TestSupport::WaitFor([&] { return finished.load() == c.threads; }));
    }
}

TEST(WorkerPool, StopJoinsTheThreadsOnce)
{
    auto pool = std::make_unique<WorkerPool>(2);
    TestSupport::Latch ran;
    pool->Submit([&] { ran.Open(); });
    ASSERT_TRUE(ran.Wait());
    // Joining a thread twice throws; the destructor stops a third time.
    TestSupport::ReturnsWithin([&] {
        EXPECT_NO_THROW(pool->Stop());
        EXPECT_TRUE(pool->IsStopped());
        EXPECT_NO_THROW(pool->Stop());
        EXPECT_NO_THROW(pool.reset());
    });
}

TEST(WorkerPool, TasksQueuedWhenItStopsAreNotRun)
{
    WorkerPool pool(1);
    TestSupport::Latch started;
    std::atomic<bool> queuedRan{false};
    // The one thread is busy until Stop has begun, so the second task is still queued then.
    pool.Submit([&] {
        started.Open();
        EXPECT_TRUE(TestSupport::WaitFor([&] { return pool.IsStopped(); }));
    });
    pool.Submit([&] { queuedRan = true; });
    ASSERT_TRUE(started.Wait());
    TestSupport::ReturnsWithin([&] { pool.Stop(); });
    EXPECT_FALSE(queuedRan.load());
    pool.Submit([&] { queuedRan = true; });
    EXPECT_FALSE(queuedRan.load());
}
}

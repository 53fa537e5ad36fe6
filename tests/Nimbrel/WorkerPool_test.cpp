// The process's worker pool: every job starts at once whatever the others wait for, and a thread that
// has gone idle takes the next job instead of a new thread. Jobs of earlier tests may still run in the
// pool, so nothing here counts on a pool of a given size.
#include "Nimbrel/Utils/WorkerPool.h"

#include "support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace
{
using Nimbrel::Utils::WorkerPool;

// Shared with the jobs, which may outlive a failed test.
struct Jobs
{
    std::atomic<int> started{0};
    std::atomic<int> ended{0};
    TestSupport::Latch gate;
};

void PostGated(const std::shared_ptr<Jobs>& jobs)
{
    WorkerPool::Get().Post([jobs] {
        ++jobs->started;
        TestSupport::Announce();
        EXPECT_TRUE(jobs->gate.Wait());
        ++jobs->ended;
    });
}

TEST(WorkerPool, EveryJobStartsAtOnceWhateverTheOthersWaitFor)
{
    constexpr int kJobs = 8;
    auto jobs = std::make_shared<Jobs>();
    // One at a time and then several at once, so that idle threads and new ones both take jobs.
    PostGated(jobs);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return jobs->started == 1; }));
    for (int job = 1; job < kJobs; ++job)
        PostGated(jobs);
    EXPECT_TRUE(TestSupport::WaitFor([&] { return jobs->started == kJobs; }));
    EXPECT_EQ(jobs->ended, 0);
    jobs->gate.Open();
    EXPECT_TRUE(TestSupport::WaitFor([&] { return jobs->ended == kJobs; }));
}

TEST(WorkerPool, AnIdleThreadTakesTheNextJob)
{
    WorkerPool& pool = WorkerPool::Get();
    auto jobs = std::make_shared<Jobs>();
    jobs->gate.Open();
    PostGated(jobs);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return jobs->ended == 1 && pool.GetIdleCount() != 0; }));
    const size_t threads = pool.GetThreadCount();
    for (int job = 2; job <= 4; ++job) {
        PostGated(jobs);
        ASSERT_TRUE(TestSupport::WaitFor([&] { return jobs->ended == job && pool.GetIdleCount() != 0; }));
    }
    EXPECT_EQ(pool.GetThreadCount(), threads);
}
}

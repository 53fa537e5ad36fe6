// The platform services' serial work queue: one worker thread runs jobs one at a time, each when the
// platform's monotonic clock reaches its due time, jobs due together in the order they were posted.
// The worker waits on the engine's wait event, woken by a post, by the platform setting its clock
// and by the real time until the next due job.
//
// Threads: Post from any thread. The destructor drops the jobs that have not started and joins the
// worker; it must not run on the worker.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace Nimbrel
{
namespace Platform
{
class IPlatform;
}
namespace Utils
{
class WorkQueue
{
public:
    explicit WorkQueue(Platform::IPlatform& platform);
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    void Post(std::function<void()> job, uint64_t delayMs = 0);
    // True while jobs wait or one runs.
    bool IsBusy();

private:
    void Run();

    Platform::IPlatform& m_Platform;
    std::mutex m_Mutex;
    // Due time in ns, then post order.
    std::multimap<uint64_t, std::function<void()>> m_Jobs;
    bool m_Running = false;
    bool m_Stopping = false;
    std::thread m_Worker;
};
}
}

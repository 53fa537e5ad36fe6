// The process's threads for work that may block longer than whoever started it lives, such as a name
// lookup, which nothing can interrupt. Each job starts at once: on an idle thread of the pool when
// there is one, otherwise on a new thread that the pool adds. The pool owns its threads and keeps
// them, idle ones waiting for the next job, for the rest of the process; it is never destroyed, so
// that no object's destruction and no exit waits for a name server.
//
// A job keeps alive by itself (shared state) everything it touches, since its starter may be gone
// before it ends; it must not throw.
//
// Threads: every operation from any thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Nimbrel
{
namespace Utils
{
class WorkerPool
{
public:
    static WorkerPool& Get();

    // Throws std::system_error when the job needs a new thread and none can start; the job is then
    // dropped.
    void Post(std::function<void()> job);

    size_t GetThreadCount() const;
    // Threads waiting for a job.
    size_t GetIdleCount() const;

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

private:
    WorkerPool() = default;
    ~WorkerPool() = default;
    void Run();

    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<std::function<void()>> m_Jobs;
    size_t m_Idle = 0;
    std::vector<std::thread> m_Threads;
};
}
}

// A pool of worker threads over one first-in, first-out queue of tasks. The program's one pool is
// made with its static objects and joined at exit; nothing gives it work. Tasks start in queue order
// and run concurrently, one per thread. Any thread may call every operation but Stop, which must not
// be called from a task.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Skyhaul
{
class WorkerPool
{
public:
    using Task = std::function<void()>;

    // Starts count threads, one when count is 0. A thread that cannot be made throws
    // std::system_error.
    explicit WorkerPool(unsigned count);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Appends the task and wakes one thread. After Stop the task is never run. An empty task throws
    // std::bad_function_call on the worker, which ends the process.
    void Submit(Task task);
    // Wakes every thread and joins each in creation order, after the task it runs; queued tasks are
    // dropped. Once: a second call returns at once.
    void Stop();
    bool IsStopped() const { return m_Stop.load(); }
    size_t GetThreadCount() const { return m_Threads.size(); }

private:
    void Work();

    std::vector<std::thread> m_Threads;
    std::deque<Task> m_Tasks;
    std::mutex m_Mutex;
    std::condition_variable m_WakeUp;
    std::atomic<bool> m_Stop{false};
};
}

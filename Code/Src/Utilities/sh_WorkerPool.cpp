// The worker pool.
#include "Src/Utilities/sh_WorkerPool.h"

#include "Plinth/Thread.h"

#include <utility>

namespace Skyhaul
{
// Runs submitted tasks on a fixed set of at least one thread. Submit queues a task and wakes a
// worker, which takes it from the front in Work. Stop raises the flag, joins the threads and drops
// what is still queued, so it must not be called from a task: the worker would join itself.
WorkerPool::WorkerPool(unsigned count)
{
    if (count == 0)
        count = 1;
    m_Threads.reserve(count);
    for (unsigned i = 0; i < count; ++i)
        m_Threads.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool()
{
    Stop();
}

void WorkerPool::Submit(Task task)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Tasks.push_back(std::move(task));
    }
    m_WakeUp.notify_one();
}

void WorkerPool::Stop()
{
    {
        // Set under the lock, so that a worker between its check and its wait cannot miss it.
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Stop.load())
            return;
        m_Stop.store(true);
    }
    Plinth::WakeWaiters();
    m_WakeUp.notify_all();
    for (std::thread& thread : m_Threads)
        thread.join();
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Tasks.clear();
}

void WorkerPool::Work()
{
    for (;;) {
        Task task;
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_WakeUp.wait(lock, [this] { return m_Stop.load() || !m_Tasks.empty(); });
            // Checked before the queue, so waiting tasks are not finished after a stop.
            if (m_Stop.load())
                return;
            task = std::move(m_Tasks.front());
            m_Tasks.pop_front();
        }
        // Run without the lock, so a task may itself call Submit.
        task();
    }
}
}

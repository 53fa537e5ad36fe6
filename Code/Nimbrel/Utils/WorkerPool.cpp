// The process's pool of threads for work that outlives its starter.
#include "Nimbrel/Utils/WorkerPool.h"

#include "Plinth/Thread.h"

#include <utility>

namespace Nimbrel
{
namespace Utils
{
WorkerPool& WorkerPool::Get()
{
    // Never destroyed: a lookup may still run while the process exits.
    static WorkerPool* pool = new WorkerPool();
    return *pool;
}

void WorkerPool::Post(std::function<void()> job)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Jobs.push_back(std::move(job));
    // Every queued job has an idle thread of its own, or it would wait behind a job that may block.
    if (m_Jobs.size() <= m_Idle) {
        m_Wake.notify_one();
        return;
    }
    try {
        m_Threads.emplace_back([this] { Run(); });
    } catch (...) {
        m_Jobs.pop_back();
        throw;
    }
}

size_t WorkerPool::GetThreadCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Threads.size();
}

size_t WorkerPool::GetIdleCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Idle;
}

void WorkerPool::Run()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;) {
        ++m_Idle;
        // Whoever waits for what a job held to go, or for a free thread, looks again.
        Plinth::WakeWaiters();
        m_Wake.wait(lock, [this] { return !m_Jobs.empty(); });
        --m_Idle;
        std::function<void()> job = std::move(m_Jobs.front());
        m_Jobs.pop_front();
        lock.unlock();
        job();
        job = nullptr;
        lock.lock();
    }
}
}
}

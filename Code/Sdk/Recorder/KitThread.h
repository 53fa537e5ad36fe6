// The one thread of a kit's stand-in: completions run there in the order of their requests, as the
// real kits' callbacks come from their own threads and never from the caller's. It starts with the
// first job; a hold keeps queued jobs waiting until it is released.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace Recorder
{
class KitThread
{
public:
    ~KitThread()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Stopping = true;
            m_Jobs.clear();
        }
        m_Wake.notify_all();
        if (m_Thread.joinable())
            m_Thread.join();
    }

    void Post(std::function<void()> job)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Jobs.push_back(std::move(job));
            if (!m_Thread.joinable())
                m_Thread = std::thread([this] { Run(); });
        }
        m_Wake.notify_all();
    }

    void Hold(bool held)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Held = held;
        }
        m_Wake.notify_all();
        m_Idle.notify_all();
    }

    void WaitUntilIdle()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Idle.wait(lock, [this] { return !m_Busy && (m_Jobs.empty() || m_Held); });
    }

    void DropQueued()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Jobs.clear();
        m_Held = false;
        m_Idle.wait(lock, [this] { return !m_Busy; });
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;) {
            m_Wake.wait(lock, [this] { return m_Stopping || (!m_Held && !m_Jobs.empty()); });
            if (m_Stopping)
                return;
            std::function<void()> job = std::move(m_Jobs.front());
            m_Jobs.pop_front();
            m_Busy = true;
            lock.unlock();
            job();
            job = nullptr;
            lock.lock();
            m_Busy = false;
            m_Idle.notify_all();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<std::function<void()>> m_Jobs;
    bool m_Held = false;
    bool m_Busy = false;
    bool m_Stopping = false;
    std::thread m_Thread;
};
}

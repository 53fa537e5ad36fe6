// The one thread of a kit's stand-in: completions run there in the order of their requests, as the
// real kits' callbacks come from their own threads and never from the caller's. It starts with the
// first job; a hold keeps queued jobs waiting until it is released. A job posted for a later time
// joins the queue at that time; until then it is not queued, and waiting for idle does not wait for it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace Recorder
{
class KitThread
{
public:
    using Clock = std::chrono::steady_clock;

    ~KitThread()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Stopping = true;
            m_Jobs.clear();
            m_Timed.clear();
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
            StartLocked();
        }
        m_Wake.notify_all();
    }

    // Jobs of the same time join the queue in the order of their posts.
    void PostAt(Clock::time_point due, std::function<void()> job)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Timed.emplace(due, std::move(job));
            StartLocked();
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

    // Drops the queued and the timed jobs and waits for the running one.
    void DropQueued()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Jobs.clear();
        m_Timed.clear();
        m_Held = false;
        m_Idle.wait(lock, [this] { return !m_Busy; });
    }

private:
    void StartLocked()
    {
        if (!m_Thread.joinable())
            m_Thread = std::thread([this] { Run(); });
    }

    void Run()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;) {
            const Clock::time_point now = Clock::now();
            while (!m_Timed.empty() && m_Timed.begin()->first <= now) {
                m_Jobs.push_back(std::move(m_Timed.begin()->second));
                m_Timed.erase(m_Timed.begin());
            }
            if (m_Stopping)
                return;
            if (m_Held || m_Jobs.empty()) {
                if (m_Timed.empty()) {
                    m_Wake.wait(lock);
                } else {
                    // A copy: the wait reads its deadline again after waking, when DropQueued may have
                    // freed the job's entry.
                    const Clock::time_point next = m_Timed.begin()->first;
                    m_Wake.wait_until(lock, next);
                }
                continue;
            }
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
    std::multimap<Clock::time_point, std::function<void()>> m_Timed;
    bool m_Held = false;
    bool m_Busy = false;
    bool m_Stopping = false;
    std::thread m_Thread;
};
}

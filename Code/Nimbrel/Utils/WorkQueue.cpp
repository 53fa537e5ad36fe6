// The serial work queue on the engine's wait event.
#include "Nimbrel/Utils/WorkQueue.h"

#include "Nimbrel/Platform/Platform.h"
#include "Plinth/Thread.h"

#include <limits>
#include <utility>

namespace Nimbrel
{
namespace Utils
{
WorkQueue::WorkQueue(Platform::IPlatform& platform) : m_Platform(platform)
{
    // Started in the body, when every member that Run reads has been initialised.
    m_Worker = std::thread([this] { Run(); });
}

WorkQueue::~WorkQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Set under the same lock as the clear, so a later Post adds nothing. A job already taken
        // still runs to its end before the join returns.
        m_Stopping = true;
        m_Jobs.clear();
    }
    Plinth::WakeWaiters();
    m_Worker.join();
}

void WorkQueue::Post(std::function<void()> job, uint64_t delayMs)
{
    // Milliseconds to nanoseconds: a delay of 250 adds 250000000.
    const uint64_t due = m_Platform.GetMonotonicNs() + delayMs * 1000000u;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Stopping)
            return;
        m_Jobs.emplace(due, std::move(job));
    }
    Plinth::WakeWaiters();
}

bool WorkQueue::IsBusy()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Running || !m_Jobs.empty();
}

void WorkQueue::Run()
{
    constexpr uint64_t kNone = std::numeric_limits<uint64_t>::max();
    for (;;) {
        // With no job queued, any due time below this maximum counts as earlier and ends the
        // endless wait.
        uint64_t planned = kNone;
        float seconds = Plinth::kWaitForever;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (m_Stopping)
                return;
            if (!m_Jobs.empty()) {
                planned = m_Jobs.begin()->first;
                seconds = m_Platform.SecondsUntilMonotonic(planned);
            }
        }
        std::function<void()> job;
        // Looks again whenever woken: a job that became due runs, and one posted for earlier than the
        // wait was planned for starts a new plan.
        Plinth::WaitUntil(
            [&] {
                std::lock_guard<std::mutex> lock(m_Mutex);
                if (m_Stopping || m_Jobs.empty())
                    return m_Stopping;
                auto first = m_Jobs.begin();
                if (first->first <= m_Platform.GetMonotonicNs()) {
                    job = std::move(first->second);
                    m_Jobs.erase(first);
                    // Set under the lock that removes the job, so IsBusy never sees a gap between
                    // waiting and running.
                    m_Running = true;
                    return true;
                }
                // Planned for 5 s, a job posted for 2 s ends the wait with no job taken, and the
                // loop plans again for 2 s.
                return first->first < planned;
            },
            seconds);
        if (!job)
            continue;
        job();
        // Releases what the job captured while IsBusy still returns true.
        job = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Running = false;
        }
        Plinth::WakeWaiters();
    }
}
}
}

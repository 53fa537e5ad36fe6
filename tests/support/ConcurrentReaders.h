// Threads that read again and again while a test changes what they read from (mounts, unmounts).
// Each round calls the test's check; a round whose check fails is counted. The threads run until
// Finish, or for a bounded number of rounds.
#pragma once

#include "support/Wait.h"

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace TestSupport
{
class ConcurrentReaders
{
public:
    // Starts `count` threads, each running `roundIsRight` up to `maxRounds` times.
    ConcurrentReaders(int count, int maxRounds, std::function<bool()> roundIsRight)
        : m_Count(count), m_RoundIsRight(std::move(roundIsRight))
    {
        for (int t = 0; t < count; ++t) {
            m_Threads.emplace_back([this, maxRounds] {
                for (int round = 0; round < maxRounds && !m_Done.load(); ++round) {
                    if (!m_RoundIsRight())
                        ++m_Wrong;
                    if (round == 0) {
                        ++m_Running;
                        Announce();
                    }
                }
            });
        }
    }
    ~ConcurrentReaders() { Finish(); }
    ConcurrentReaders(const ConcurrentReaders&) = delete;
    ConcurrentReaders& operator=(const ConcurrentReaders&) = delete;

    // Waits until every thread has finished its first round; false (and a failed test) on time-out.
    [[nodiscard]] bool WaitAllRunning()
    {
        return WaitFor([&] { return m_Running.load() == m_Count; });
    }
    // Stops and joins the threads; returns how many rounds were wrong.
    int Finish()
    {
        m_Done = true;
        for (std::thread& thread : m_Threads)
            thread.join();
        m_Threads.clear();
        return m_Wrong.load();
    }

private:
    const int m_Count;
    std::function<bool()> m_RoundIsRight;
    std::atomic<bool> m_Done{false};
    std::atomic<int> m_Wrong{0};
    std::atomic<int> m_Running{0};
    std::vector<std::thread> m_Threads;
};
}

// Waits of the tests: on a condition, with a time limit, never by sleeping and polling. They block
// on the engine's wait event, which the engine wakes on its own changes (a thread ending, work
// handed to a worker, a render context let go); test doubles and test threads call Announce after
// changing what a test waits for. A wait that runs out of time fails the test.
#pragma once

#include "Plinth/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace TestSupport
{
// Far above what any wait needs on a loaded machine under a sanitizer: only a fault waits this long.
constexpr float kWaitLimit = 30.0f;

// Tells waiting tests that something they may wait for has changed.
void Announce();

// Waits until done() holds. On a time-out the current test fails and the result is false, so
// callers write ASSERT_TRUE(WaitFor(...)). On the main thread, a fatal error handed over by a
// worker is run here, as in any engine wait.
template <typename Done> [[nodiscard]] bool WaitFor(Done&& done, float limit = kWaitLimit)
{
    if (Plinth::WaitUntil(done, limit))
        return true;
    ADD_FAILURE() << "the awaited condition did not hold within " << limit << " s";
    return false;
}

// For something that must not happen: true when done() stays false for the whole window. Only a
// fault makes it true early, so a slow machine cannot make it fail.
template <typename Done> bool StaysFalseFor(float window, Done&& done)
{
    return !Plinth::WaitUntil(done, window);
}

// Runs a call that may block (a join, a stop) on a helper thread and waits for it to return. A
// call still blocked after the limit fails the test and ends the process, since the blocked
// thread cannot be taken back.
void ReturnsWithin(const std::function<void()>& call, float limit = kWaitLimit);

// Opened once, awaited by any number of threads.
class Latch
{
public:
    void Open();
    bool IsOpen() const { return m_Open.load(); }
    // False (and a failed test) when it is not opened within the limit.
    [[nodiscard]] bool Wait(float limit = kWaitLimit) const;

private:
    std::atomic<bool> m_Open{false};
};
}

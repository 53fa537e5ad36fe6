/*
 * Wakes waiting tests through the engine's wait event, and uses a latch to learn whether a
 * blocking call came back in time.
 */
#include "support/Wait.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace TestSupport
{
void Announce()
{
    Plinth::WakeWaiters();
}

void ReturnsWithin(const std::function<void()>& call, float limit)
{
    auto returned = std::make_shared<Latch>();
    std::thread helper([call, returned] {
        call();
        returned->Open();
    });
    if (!returned->Wait(limit)) {
        std::fprintf(stderr, "A blocking call did not return within %g s\n", static_cast<double>(limit));
        // abort() need not flush open streams, so buffered output could be lost without this.
        std::fflush(nullptr);
        std::abort();
    }
    helper.join();
}

void Latch::Open()
{
    // Set before the wake, so a woken waiter finds it open.
    m_Open = true;
    Announce();
}

bool Latch::Wait(float limit) const
{
    return WaitFor([this] { return m_Open.load(); }, limit);
}
}

// The bought unlimited fuel runs up to its end second, not through it.
#include "Src/Map/sh_UnlimitedFuelTimer.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Each row gives a fresh timer one end time and asks IsRunning about a single second. With an end
// of 1700000000, second 1699999999 still runs and 1700000000 itself does not. An end of 0 counts
// as stopped, even at now 0.
TEST(UnlimitedFuelTimer, RunsOnlyBeforeTheEndSecond)
{
    const struct
    {
        int64_t endTime;
        int64_t now;
        bool running;
    } cases[] = {
        {0, 0, false},
        {0, 1700000000, false},
        {1700000000, 1699999999, true},
        {1700000000, 1700000000, false},
        {1700000000, 1700000001, false},
        {1700000000, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("end " + std::to_string(c.endTime) + " now " + std::to_string(c.now));
        Skyhaul::UnlimitedFuelTimer timer;
        timer.SetEndTime(c.endTime);
        EXPECT_EQ(timer.IsRunning(c.now), c.running);
    }
}
}

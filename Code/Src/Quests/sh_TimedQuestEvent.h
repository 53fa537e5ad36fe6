// One matching event of a quest that must reach its goal within a time span, as recorded for the
// timed counting of the daily quest manager.
#pragma once

#include <cstdint>
#include <string>

namespace Skyhaul
{
struct TimedQuestEvent
{
    // Whole seconds of service time.
    uint32_t time = 0;
    int32_t value = 0;
    std::string key;
    int32_t location = -1;
};
}

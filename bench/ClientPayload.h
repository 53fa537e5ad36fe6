// The command payload the client benchmarks send and save: the size and shape of a game's command.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace Bench
{
inline nlohmann::json ClientPayload(size_t i)
{
    return {{"lid", "race-" + std::to_string(i)},
            {"score", 120000 + static_cast<int>(i)},
            {"data", "lap times and the plane's parts, as the game keeps them"},
            {"items", {1, 2, 3, 5, 8}},
            {"ts", 1700000000000 + static_cast<int64_t>(i)}};
}
}

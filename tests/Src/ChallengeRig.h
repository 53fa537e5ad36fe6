// Challenge leaderboards as the game services send them, for the challenge tests.
#pragma once

#include "Nimbrel/Context/Leaderboard.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace TestSupport
{
// A leaderboard record whose "data" is the text given, with its start and end in milliseconds.
inline std::unique_ptr<Nimbrel::Context::Leaderboard>
ChallengeBoardText(const std::string& lid, const std::string& data, uint64_t startMs, uint64_t endMs)
{
    const nlohmann::json entry = {
        {"lid", lid}, {"name", lid}, {"data", data}, {"start", startMs}, {"end", endMs}};
    return std::make_unique<Nimbrel::Context::Leaderboard>(nullptr, entry, 0);
}

// The same with {"challenge": challenge} as its data.
inline std::unique_ptr<Nimbrel::Context::Leaderboard>
ChallengeBoard(const std::string& lid, const nlohmann::json& challenge, uint64_t startMs, uint64_t endMs)
{
    return ChallengeBoardText(lid, nlohmann::json{{"challenge", challenge}}.dump(), startMs, endMs);
}
}

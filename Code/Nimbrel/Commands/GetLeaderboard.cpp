/*
 * Fills the payload at Send time and returns it untouched at build time. The leaderboard passed in
 * must not be null.
 */
#include "Nimbrel/Commands/GetLeaderboard.h"

#include "Nimbrel/Context/Leaderboard.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Commands
{
int GetLeaderboard::Send(const Context::Leaderboard* leaderboard, bool now, bool withName)
{
    return Send(leaderboard->GetLid(), leaderboard->GetName(), now, withName);
}

int GetLeaderboard::Send(const std::string& lid, const std::string& name, bool now, bool withName)
{
    nlohmann::json& payload = Payload();
    payload = nlohmann::json::object();
    payload["lid"] = lid;
    if (withName)
        payload["name"] = name;
    return BaseCommand::Send(now);
}

// Skips the base version, whose reset would erase the lid and name that Send prepared.
nlohmann::json* GetLeaderboard::BuildData()
{
    return &Payload();
}
}
}

#include "Nimbrel/Commands/GetLeaderboard.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Commands
{
int GetLeaderboard::Send(const std::string& lid, const std::string& name, bool now, bool withName)
{
    nlohmann::json& payload = Payload();
    payload = nlohmann::json::object();
    payload["lid"] = lid;
    if (withName)
        payload["name"] = name;
    return BaseCommand::Send(now);
}

nlohmann::json* GetLeaderboard::BuildData()
{
    return &Payload();
}
}
}

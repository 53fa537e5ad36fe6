#include "Nimbrel/Commands/RequestImpersonation.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Commands
{
int RequestImpersonation::Send(std::string player, std::string responseChannel, void* listener, bool now)
{
    m_Player = std::move(player);
    m_ResponseChannel = std::move(responseChannel);
    return BaseCommand::Send(listener, now);
}

nlohmann::json* RequestImpersonation::BuildData()
{
    nlohmann::json& payload = *BaseCommand::BuildData();
    payload["player"] = m_Player;
    payload["responseChannel"] = m_ResponseChannel;
    return &payload;
}
}
}

#include "Nimbrel/Commands/Unsubscribe.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Commands
{
int Unsubscribe::Send(std::string& id, std::string& channel, bool now)
{
    m_InstanceId.swap(id);
    m_Channel.swap(channel);
    return BaseCommand::Send(now);
}

nlohmann::json* Unsubscribe::BuildData()
{
    nlohmann::json& payload = *BaseCommand::BuildData();
    payload["id"] = m_InstanceId;
    payload["channel"] = m_Channel;
    return &payload;
}
}
}

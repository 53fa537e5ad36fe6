#include "Nimbrel/Commands/Subscribe.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Commands
{
Subscribe::Subscribe(const Object* owner)
    : BaseCommand(owner, "subscribe", 1, 0), m_Args(std::make_unique<nlohmann::json>())
{}

Subscribe::~Subscribe() = default;

int Subscribe::Send(std::string id, std::string channel, nlohmann::json args, void* listener, bool now)
{
    m_InstanceId = std::move(id);
    m_Channel = std::move(channel);
    *m_Args = std::move(args);
    return BaseCommand::Send(listener, now);
}

nlohmann::json* Subscribe::BuildData()
{
    nlohmann::json& payload = *BaseCommand::BuildData();
    payload["id"] = m_InstanceId;
    payload["channel"] = m_Channel;
    payload["args"] = *m_Args;
    return &payload;
}
}
}

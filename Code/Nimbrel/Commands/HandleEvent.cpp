#include "Nimbrel/Commands/HandleEvent.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Commands
{
HandleEvent::HandleEvent(const Object* owner) : BaseCommand(owner, kName, 0) {}

HandleEvent::~HandleEvent() = default;

void HandleEvent::Send(const std::deque<std::string>& ids, bool now)
{
    m_Events = ids;
    BaseCommand::Send(now);
}

nlohmann::json* HandleEvent::BuildData()
{
    nlohmann::json& payload = *BaseCommand::BuildData();
    nlohmann::json list = nlohmann::json::array();
    for (const std::string& id : m_Events)
        list.push_back(id);
    payload["events"] = std::move(list);
    return &payload;
}
}
}

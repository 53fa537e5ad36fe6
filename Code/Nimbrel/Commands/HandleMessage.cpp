#include "Nimbrel/Commands/HandleMessage.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Commands
{
int HandleMessage::SendPush(const std::string& messageId, const std::string& answer)
{
    type = "push";
    mid = messageId;
    action = answer;
    button = kNoButton;
    return BaseCommand::Send(true);
}

nlohmann::json* HandleMessage::BuildData()
{
    nlohmann::json& payload = *BaseCommand::BuildData();
    payload["mid"] = mid;
    payload["type"] = type;
    if (button != kNoButton)
        payload["btn"] = button;
    if (!action.empty())
        payload["action"] = action;
    return &payload;
}
}
}

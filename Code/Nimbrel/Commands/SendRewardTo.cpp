#include "Nimbrel/Commands/SendRewardTo.h"

#include "Nimbrel/Commands/IdKindKeys.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Commands
{
SendRewardTo::SendRewardTo(const Object* owner)
    : BaseCommand(owner, "send-reward-to", 1, 0), m_Reward(std::make_unique<nlohmann::json>())
{}

SendRewardTo::~SendRewardTo() = default;

nlohmann::json* SendRewardTo::BuildData()
{
    nlohmann::json& payload = *BaseCommand::BuildData();
    if (const char* key = SendRewardToKey(recipientKind))
        payload[key] = recipientId;
    payload["reward"] = *m_Reward;
    return &payload;
}
}
}

/*
 * Keeps a copy of the reward items and builds the payload from it. The items stay after a build,
 * so a plain Send repeats them.
 */
#include "Nimbrel/Commands/ClaimReward.h"

namespace Nimbrel
{
namespace Commands
{
ClaimReward::ClaimReward(const Object* owner) : BaseCommand(owner, kName, 0) {}

ClaimReward::~ClaimReward() = default;

long ClaimReward::Send(const std::deque<nlohmann::json>& items, bool now)
{
    rewards = items;
    return BaseCommand::Send(now);
}

nlohmann::json* ClaimReward::BuildData()
{
    nlohmann::json& payload = *BaseCommand::BuildData();
    // Made an array explicitly, so no items gives [] and not null.
    nlohmann::json list = nlohmann::json::array();
    for (const nlohmann::json& item : rewards)
        list.push_back(item);
    payload["rewards"] = std::move(list);
    return &payload;
}
}
}

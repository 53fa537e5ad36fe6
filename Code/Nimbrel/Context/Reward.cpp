/*
 * Reads a reward from its JSON entry and claims it by handing a one-item list to the claim
 * command.
 */
#include "Nimbrel/Context/Reward.h"

#include "Nimbrel/Commands/ClaimReward.h"
#include "Nimbrel/Context/EntryReaders.h"
#include "Nimbrel/Manager.h"

namespace Nimbrel
{
namespace Context
{
Reward::Reward(const Object* owner, const nlohmann::json& entry, int kind)
    : BaseData(owner, entry, kind), data(entry.contains("data") ? entry["data"] : nlohmann::json()),
      rid(entry.at("rid").get<std::string>()), code(ReadInt32(entry.at("code")))
{}

Reward::~Reward() = default;

long Reward::Claim(const nlohmann::json& claimData, bool now)
{
    Commands::ClaimReward* command =
        GetManager() != nullptr ? GetManager()->GetCommand<Commands::ClaimReward>() : nullptr;
    if (command == nullptr)
        return 0;
    // With rid "r1" and null claim data the item is {"id": "r1"}.
    nlohmann::json item = {{"id", rid}};
    if (!claimData.is_null())
        item["data"] = claimData;
    claimList.push_back(std::move(item));
    const long result = command->Send(claimList, now);
    // The list is a member, so without this the next claim would send this item again.
    claimList.clear();
    return result;
}

long Reward::Claim(bool now)
{
    return Claim(nlohmann::json(), now);
}
}
}

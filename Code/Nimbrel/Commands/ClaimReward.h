// "claim-reward": acknowledges rewards to the service. The items of one Send travel in one command:
// {"rewards": [{"id": rid, "data": data when given}, ...]}.
#pragma once

#include "Nimbrel/Commands/BaseCommand.h"

#include <nlohmann/json.hpp>

#include <deque>

namespace Nimbrel
{
namespace Commands
{
class ClaimReward : public BaseCommand
{
public:
    explicit ClaimReward(const Object* owner);
    ~ClaimReward() override;

    // Replaces the items of the last send, then sends; the result is the manager's.
    long Send(const std::deque<nlohmann::json>& items, bool now);
    using BaseCommand::Send;
    nlohmann::json* BuildData() override;

    const std::deque<nlohmann::json>& GetRewards() const { return rewards; }

    static constexpr const char* kName = "claim-reward";

private:
    std::deque<nlohmann::json> rewards;
};
}
}

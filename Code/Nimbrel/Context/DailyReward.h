// A calendar-day reward (code 1): a reward with the total count of its calendar.
#pragma once

#include "Nimbrel/Context/Reward.h"

namespace Nimbrel
{
namespace Context
{
class DailyReward : public Reward
{
public:
    DailyReward(const Object* owner, const nlohmann::json& entry);
    ~DailyReward() override;

    // The entry's "tot", -1 when it has none.
    int GetTotal() const { return total; }

private:
    int32_t total;
};
}
}

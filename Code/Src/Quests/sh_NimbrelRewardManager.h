// Stand-in for the game-services reward manager, a member of the managers list: records its calls, its
// construction and its destruction in StandInLog, and answers the unclaimed daily rewards and the
// entries of the daily-reward calendar a test sets (none until then); a claim is only recorded. Main
// thread only.
#pragma once

#include "Src/sh_Manager.h"

#include <cstdint>
#include <vector>

namespace Nimbrel::Context
{
class DailyReward;
}

namespace Skyhaul
{
class NimbrelRewardManager : public Manager
{
public:
    NimbrelRewardManager();
    ~NimbrelRewardManager() override;

    void Init() override;
    void Deinit() override;
    void Update(float dt) override;
    // Recorded with the player data as compact JSON.
    void LoadPlayerData(const nlohmann::json& playerData) override;
    void OnStateEnter(int state) override;
    void OnStateLeave(int state) override;

    int32_t GetUnclaimedDailyRewardsCount() const;
    static void SetUnclaimedDailyRewardsCount(int32_t count);
    // The entries of the daily-reward calendar.
    int32_t GetDailyRewardCount() const;
    static void SetDailyRewardCount(int32_t count);
    // The calendar entry at the index, in the order set; null when the index is not below the entries
    // set (a count set alone has none).
    const Nimbrel::Context::DailyReward* GetDailyReward(uint32_t index) const;
    // The calendar: one entry per total ("tot"), in this order; the count becomes theirs.
    static void SetDailyRewards(const std::vector<int32_t>& totals);
    void ClaimDailyReward(int32_t day, int32_t item);
};
}

// Stand-in for the game-services reward manager, a member of the managers list: records its calls, its
// construction and its destruction in StandInLog, and answers the unclaimed daily rewards, the entries
// of the daily-reward calendar and the pending rewards a test sets (none until then); a daily claim is
// only recorded, a reward's claim is recorded and removes it. Main thread only.
#pragma once

#include "Src/sh_Manager.h"

#include <cstdint>
#include <string>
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
    // Deletes the reward contexts of the two reward maps; recorded.
    void ReleaseRewardMaps();
    // Forgets the player's rewards before the server's player data comes again; recorded.
    void Reset();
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

    // The JSON data of the pending reward of that id; null when there is none. Valid until the rewards
    // change.
    const nlohmann::json* FindReward(const std::string& id) const;
    // Recorded; the reward is no longer pending.
    void ClaimReward(const std::string& id);
    // A pending reward of that id with the data; replaces one of the same id.
    static void SetReward(const std::string& id, const nlohmann::json& data);
    // Back to the answers at process start; for tests.
    static void ResetAnswers();
};
}

// The game side of the rewards the game services grant, a member of the managers list. The reward
// module's listeners copy the rewards the game understands and hand the copies to the server manager's
// main-thread queue; there they go into the daily-reward calendar (code 1) or the pending rewards that a
// result popup shows (codes 10, 20, 21, 30). Every reward is claimed once: the claimed ids stay for the
// run, the claimed daily ids until Reset. The calendar keeps the player's playing days of the month,
// "totalDaysPlay" and achievement counter 15 in step.
//
// Outside input: a pending reward whose content can never be shown (data that is not an object, a
// challenge reward of another "rtype" or without its "loc" and "reward") is dropped on arrival with one
// log line and never claimed; the data's members are read with their types, so no JSON error leaves a
// listener. Main thread only.
#pragma once

#include "Src/sh_Manager.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::Context
{
class DailyReward;
class Reward;
}

namespace Skyhaul
{
class NimbrelRewardManager : public Manager
{
public:
    static constexpr int32_t kFinalRankCode = 10;
    static constexpr int32_t kDailyFinalRankCode = 20;
    static constexpr int32_t kDailyTourEndedCode = 21;
    static constexpr int32_t kChallengeCode = 30;
    // The challenge rewards that are shown.
    static constexpr int32_t kChallengeWinType = 3;
    static constexpr int32_t kDaysPlayedAchievement = 15;
    // Slots of the dialog manager's popup-name table.
    static constexpr int kFinalRankPopup = 45;
    static constexpr int kChallengeWinPopup = 47;
    static constexpr int kDailyFinalRankPopup = 48;
    static constexpr int kDailyTourEndedPopup = 49;

    NimbrelRewardManager();
    ~NimbrelRewardManager() override;

    // Listens to the bridge's reward module, when there is one.
    void Init() override;
    void Deinit() override;
    // Opens the popup of the first pending reward that can be shown, when the screen allows it.
    void Update(float dt) override;
    void LoadPlayerData(const nlohmann::json& playerData) override;
    void OnStateEnter(int state) override;
    void OnStateLeave(int state) override;

    // The reward module's listeners: the context is copied and the work queued.
    void OnReward(Nimbrel::Context::Reward* reward, bool restored);
    void OnRewardUpdated(Nimbrel::Context::Reward* reward, bool restored);
    void OnRewardDeleted(Nimbrel::Context::Reward* reward, bool restored);

    // The pending reward of that id; null when there is none. Valid until the rewards change.
    Nimbrel::Context::Reward* FindReward(const std::string& id) const;
    // Claims the pending reward once; the id is remembered also when nothing is pending under it.
    void ClaimReward(const std::string& id);
    uint32_t GetDailyRewardCount() const;
    // The index-th daily reward in id order; null when the index is not below the count.
    Nimbrel::Context::DailyReward* GetDailyReward(uint32_t index) const;
    // Claims the daily reward of that calendar day, if one is stored.
    void ClaimDailyReward(int32_t day, int32_t item);

    // Every reward goes and the claimed daily ids are forgotten; the claimed reward ids stay.
    void Reset();
    void ClearRewards();
    void ClearDailyRewards();

private:
    enum class Change
    {
        Created,
        Updated,
        Deleted,
    };
    // What a pending reward's popup can do this frame.
    enum class Showing
    {
        Shown,
        Waits,
        NoUnit,
    };
    using Listener = std::function<void(Nimbrel::Context::Reward*, bool)>;

    void Receive(Change change, Nimbrel::Context::Reward* reward);
    void Apply(Change change, std::unique_ptr<Nimbrel::Context::Reward> copy);
    void StorePending(std::unique_ptr<Nimbrel::Context::Reward> copy);
    void StoreDaily(std::unique_ptr<Nimbrel::Context::DailyReward> copy);
    void ShowNextRewardPopup();
    Showing ShowRewardPopup(const Nimbrel::Context::Reward& reward);
    void UpdateDailyCalendar();
    void OnDailyRewardChanged(const Nimbrel::Context::DailyReward& reward);
    void RemoveDailyReward(const std::string& id);
    void ClaimExpiredDailyReward(const std::string& id);

    std::map<std::string, std::unique_ptr<Nimbrel::Context::Reward>> m_PendingRewards;
    std::vector<std::string> m_ClaimedRewardIds;
    std::map<std::string, std::unique_ptr<Nimbrel::Context::DailyReward>> m_DailyRewards;
    std::vector<std::string> m_ClaimedDailyRewardIds;
    // The module's lists hold the listeners only while these live.
    std::vector<std::shared_ptr<Listener>> m_Listeners;
    // Queued tasks that outlive the manager find it gone.
    std::shared_ptr<NimbrelRewardManager*> m_Self;
};
}

// The game-services reward manager's stand-in.
#include "Src/Quests/sh_NimbrelRewardManager.h"

#include "Nimbrel/Context/DailyReward.h"
#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>

namespace Skyhaul
{
namespace
{
int32_t g_UnclaimedDailyRewards = 0;
int32_t g_DailyRewardEntries = 0;
std::vector<std::unique_ptr<Nimbrel::Context::DailyReward>> g_DailyRewards;
std::map<std::string, nlohmann::json> g_PendingRewards;
}

NimbrelRewardManager::NimbrelRewardManager()
{
    StandInLog::Record("NimbrelRewardManager::NimbrelRewardManager()");
}

NimbrelRewardManager::~NimbrelRewardManager()
{
    StandInLog::Record("NimbrelRewardManager::~NimbrelRewardManager()");
}

void NimbrelRewardManager::Init()
{
    StandInLog::Record("NimbrelRewardManager::Init()");
}

void NimbrelRewardManager::ReleaseRewardMaps()
{
    StandInLog::Record("NimbrelRewardManager::ReleaseRewardMaps()");
}

void NimbrelRewardManager::Reset()
{
    StandInLog::Record("NimbrelRewardManager::Reset()");
}

void NimbrelRewardManager::Deinit()
{
    StandInLog::Record("NimbrelRewardManager::Deinit()");
}

void NimbrelRewardManager::Update(float dt)
{
    StandInLog::Record(StandInCall("NimbrelRewardManager::Update", dt));
}

void NimbrelRewardManager::LoadPlayerData(const nlohmann::json& playerData)
{
    StandInLog::Record(StandInCall("NimbrelRewardManager::LoadPlayerData", playerData.dump()));
}

void NimbrelRewardManager::OnStateEnter(int state)
{
    StandInLog::Record(StandInCall("NimbrelRewardManager::OnStateEnter", state));
}

void NimbrelRewardManager::OnStateLeave(int state)
{
    StandInLog::Record(StandInCall("NimbrelRewardManager::OnStateLeave", state));
}

int32_t NimbrelRewardManager::GetUnclaimedDailyRewardsCount() const
{
    return g_UnclaimedDailyRewards;
}

void NimbrelRewardManager::SetUnclaimedDailyRewardsCount(int32_t count)
{
    g_UnclaimedDailyRewards = count;
}

int32_t NimbrelRewardManager::GetDailyRewardCount() const
{
    StandInLog::Record("NimbrelRewardManager::GetDailyRewardCount()");
    return g_DailyRewardEntries;
}

void NimbrelRewardManager::SetDailyRewardCount(int32_t count)
{
    g_DailyRewardEntries = count;
}

const Nimbrel::Context::DailyReward* NimbrelRewardManager::GetDailyReward(uint32_t index) const
{
    StandInLog::Record(StandInCall("NimbrelRewardManager::GetDailyReward", static_cast<int>(index)));
    return index < g_DailyRewards.size() ? g_DailyRewards[index].get() : nullptr;
}

void NimbrelRewardManager::SetDailyRewards(const std::vector<int32_t>& totals)
{
    g_DailyRewards.clear();
    for (const int32_t total : totals) {
        const nlohmann::json entry = {{"rid", "day-" + std::to_string(total)},
                                      {"code", Nimbrel::Context::Reward::kDailyCode},
                                      {"tot", total}};
        g_DailyRewards.push_back(std::make_unique<Nimbrel::Context::DailyReward>(nullptr, entry));
    }
    g_DailyRewardEntries = static_cast<int32_t>(totals.size());
}

void NimbrelRewardManager::ClaimDailyReward(int32_t day, int32_t item)
{
    StandInLog::Record(StandInCall("NimbrelRewardManager::ClaimDailyReward", day, item));
}

const nlohmann::json* NimbrelRewardManager::FindReward(const std::string& id) const
{
    const auto found = g_PendingRewards.find(id);
    return found != g_PendingRewards.end() ? &found->second : nullptr;
}

void NimbrelRewardManager::ClaimReward(const std::string& id)
{
    StandInLog::Record(StandInCall("NimbrelRewardManager::ClaimReward", id));
    g_PendingRewards.erase(id);
}

void NimbrelRewardManager::SetReward(const std::string& id, const nlohmann::json& data)
{
    g_PendingRewards[id] = data;
}

void NimbrelRewardManager::ResetAnswers()
{
    g_UnclaimedDailyRewards = 0;
    g_DailyRewardEntries = 0;
    g_DailyRewards.clear();
    g_PendingRewards.clear();
}
}

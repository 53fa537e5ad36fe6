// The game-services reward manager's stand-in.
#include "Src/Quests/sh_NimbrelRewardManager.h"

#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"

#include <nlohmann/json.hpp>

namespace Skyhaul
{
namespace
{
int32_t g_UnclaimedDailyRewards = 0;
int32_t g_DailyRewardEntries = 0;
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
}

// The friends manager's stand-in.
#include "Src/Social/sh_FriendsManager.h"

#include "Src/StandIn/sh_StandInLog.h"

namespace Skyhaul
{
namespace
{
FriendsManager* g_FriendsManagerInstance = nullptr;
int g_FriendsRefereeRewardLevel = 0;
}

FriendsManager::FriendsManager()
{
    StandInLog::Record("FriendsManager::FriendsManager()");
}

FriendsManager::~FriendsManager()
{
    StandInLog::Record("FriendsManager::~FriendsManager()");
    if (g_FriendsManagerInstance == this)
        g_FriendsManagerInstance = nullptr;
}

FriendsManager* FriendsManager::GetInstance()
{
    return g_FriendsManagerInstance;
}

void FriendsManager::SetInstance(FriendsManager* instance)
{
    g_FriendsManagerInstance = instance;
}

void FriendsManager::Init()
{
    StandInLog::Record("FriendsManager::Init()");
}

void FriendsManager::LoadReferralRewards()
{
    StandInLog::Record("FriendsManager::LoadReferralRewards()");
}

int FriendsManager::GetRefereeRewardLevel() const
{
    StandInLog::Record("FriendsManager::GetRefereeRewardLevel()");
    return g_FriendsRefereeRewardLevel;
}

void FriendsManager::SetRefereeRewardLevel(int level)
{
    g_FriendsRefereeRewardLevel = level;
}
}

// The friends manager's stand-in.
#include "Src/Social/sh_FriendsManager.h"

#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"

namespace Skyhaul
{
namespace
{
FriendsManager* g_FriendsManagerInstance = nullptr;
int g_FriendsRefereeRewardLevel = 0;
int g_FriendsUnclaimedRewards = 0;
bool g_FriendsInviteOfferActive = false;
int g_FriendsAvailableInvitations = 0;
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

int FriendsManager::GetAvailableInvitations() const
{
    return g_FriendsAvailableInvitations;
}

void FriendsManager::SetAvailableInvitations(int count)
{
    StandInLog::Record(StandInCall("FriendsManager::SetAvailableInvitations", count));
    g_FriendsAvailableInvitations = count;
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

int FriendsManager::GetUnclaimedRewardCount() const
{
    return g_FriendsUnclaimedRewards;
}

void FriendsManager::SetUnclaimedRewardCount(int count)
{
    g_FriendsUnclaimedRewards = count;
}

bool FriendsManager::IsInviteOfferActive() const
{
    return g_FriendsInviteOfferActive;
}

void FriendsManager::SetInviteOfferActive(bool active)
{
    g_FriendsInviteOfferActive = active;
}

void FriendsManager::ResetAnswers()
{
    g_FriendsRefereeRewardLevel = 0;
    g_FriendsUnclaimedRewards = 0;
    g_FriendsInviteOfferActive = false;
    g_FriendsAvailableInvitations = 0;
}
}

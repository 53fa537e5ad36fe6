// The achievement manager's stand-in.
#include "Src/Achievements/sh_AchievementManager.h"

#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"

#include <map>
#include <string>

namespace Skyhaul
{
namespace
{
AchievementManager* g_AchievementManagerInstance = nullptr;
int g_CompletedAchievements = 0;

std::map<int, std::string>& AchievementNames()
{
    static std::map<int, std::string> names;
    return names;
}
}

AchievementManager::AchievementManager()
{
    StandInLog::Record("AchievementManager::AchievementManager()");
}

AchievementManager::~AchievementManager()
{
    StandInLog::Record("AchievementManager::~AchievementManager()");
    if (g_AchievementManagerInstance == this)
        g_AchievementManagerInstance = nullptr;
}

AchievementManager* AchievementManager::GetInstance()
{
    return g_AchievementManagerInstance;
}

void AchievementManager::SetInstance(AchievementManager* instance)
{
    g_AchievementManagerInstance = instance;
}

void AchievementManager::Init()
{
    StandInLog::Record("AchievementManager::Init()");
}

void AchievementManager::LoadFromConfig()
{
    StandInLog::Record("AchievementManager::LoadFromConfig()");
}

void AchievementManager::SetProgress(int index, int value, bool notify)
{
    StandInLog::Record(StandInCall("AchievementManager::SetProgress", index, value, notify));
}

void AchievementManager::ResetProgress()
{
    StandInLog::Record("AchievementManager::ResetProgress()");
}

void AchievementManager::SetState(int id, int state)
{
    StandInLog::Record(StandInCall("AchievementManager::SetState", id, state));
}

void AchievementManager::SetLocationThreeStarCount(int location, int count)
{
    StandInLog::Record(StandInCall("AchievementManager::SetLocationThreeStarCount", location, count));
}

void AchievementManager::SetLocationUpgradeProgress(int location, int percent)
{
    StandInLog::Record(StandInCall("AchievementManager::SetLocationUpgradeProgress", location, percent));
}

const char* AchievementManager::GetAchievementName(int index)
{
    StandInLog::Record(StandInCall("AchievementManager::GetAchievementName", index));
    const auto found = AchievementNames().find(index);
    return found != AchievementNames().end() ? found->second.c_str() : "";
}

void AchievementManager::SetAchievementName(int index, const char* name)
{
    AchievementNames()[index] = name;
}

int AchievementManager::GetCompletedCount() const
{
    StandInLog::Record("AchievementManager::GetCompletedCount()");
    return g_CompletedAchievements;
}

void AchievementManager::SetCompletedCount(int count)
{
    g_CompletedAchievements = count;
}

void AchievementManager::ResetAnswers()
{
    AchievementNames().clear();
    g_CompletedAchievements = 0;
}
}

// The achievement manager's stand-in.
#include "Src/Achievements/sh_AchievementManager.h"

#include "Src/StandIn/sh_StandInLog.h"

namespace Skyhaul
{
namespace
{
AchievementManager* g_AchievementManagerInstance = nullptr;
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
}

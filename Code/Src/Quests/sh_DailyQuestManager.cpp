// The daily quest manager's stand-in.
#include "Src/Quests/sh_DailyQuestManager.h"

#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"

namespace Skyhaul
{
DailyQuestManager::DailyQuestManager()
{
    StandInLog::Record("DailyQuestManager::DailyQuestManager()");
}

DailyQuestManager::~DailyQuestManager()
{
    StandInLog::Record("DailyQuestManager::~DailyQuestManager()");
}

void DailyQuestManager::Init()
{
    StandInLog::Record("DailyQuestManager::Init()");
}

void DailyQuestManager::Update(float dt)
{
    StandInLog::Record(StandInCall("DailyQuestManager::Update", dt));
}
}

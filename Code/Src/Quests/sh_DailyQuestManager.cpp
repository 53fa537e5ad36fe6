// The daily quest manager's stand-in.
#include "Src/Quests/sh_DailyQuestManager.h"

#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"

#include <nlohmann/json.hpp>

namespace Skyhaul
{
namespace
{
int g_CompletedQuests = 0;
}

DailyQuestManager::DailyQuestManager()
{
    StandInLog::Record("DailyQuestManager::DailyQuestManager()");
}

DailyQuestManager::~DailyQuestManager()
{
    StandInLog::Record("DailyQuestManager::~DailyQuestManager()");
}

void DailyQuestManager::LoadServerQuests(const nlohmann::json& quests)
{
    StandInLog::Record(StandInCall("DailyQuestManager::LoadServerQuests", quests.dump()));
}

void DailyQuestManager::ApplyServerData(const nlohmann::json& data)
{
    StandInLog::Record(StandInCall("DailyQuestManager::ApplyServerData", data.dump()));
}

void DailyQuestManager::Init()
{
    StandInLog::Record("DailyQuestManager::Init()");
}

void DailyQuestManager::Update(float dt)
{
    StandInLog::Record(StandInCall("DailyQuestManager::Update", dt));
}

int DailyQuestManager::GetCompletedQuestCount() const
{
    StandInLog::Record("DailyQuestManager::GetCompletedQuestCount()");
    return g_CompletedQuests;
}

void DailyQuestManager::SetCompletedQuestCount(int count)
{
    g_CompletedQuests = count;
}
}

// The service's quest data on fuzzed JSON through the daily quest manager's ApplyQuestData, then a
// round of the events it counts, a level's end among them, and the data applied again. Nothing may
// throw or crash; the active quests are today's and the bonus quests, the completed count takes in every
// completed quest of the lists, and new data leaves no timed record behind.
#include "Src/Event/sh_EventHelper.h"
#include "Src/GameDataRig.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Quests/sh_DailyQuestData.h"
#include "Src/Quests/sh_DailyQuestManager.h"

#include "FuzzSupport.h"
#include "Plinth/Log.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>

namespace
{
using Skyhaul::DailyQuestManager;
using Skyhaul::EventHelper;

void QuietLog(const char*, void*) {}

void CheckLists(DailyQuestManager& quests)
{
    const size_t bonus = (quests.GetDailyBonusQuest() ? 1 : 0) + (quests.GetWeeklyBonusQuest() ? 1 : 0);
    FuzzSupport::Check(quests.GetActiveQuests().size() == quests.GetTodayQuests().size() + bonus);
    int32_t completed = 0;
    for (const DailyQuestManager::QuestMap& list : {quests.GetTodayQuests(), quests.GetUnclaimedQuests()})
        for (const auto& [name, quest] : list)
            completed += quest->IsCompleted() ? 1 : 0;
    for (const DailyQuestManager::QuestPtr& quest :
         {quests.GetDailyBonusQuest(), quests.GetWeeklyBonusQuest()})
        completed += quest && quest->IsCompleted() ? 1 : 0;
    FuzzSupport::Check(quests.GetCompletedQuestCount() >= completed);
}

void SendEvents()
{
    EventHelper::SendEvent("Serve", "Categories", 3.0f, "ItemID", 5.0f);
    EventHelper::SendEvent("Serve", "Categories", -2.5f, "ItemID", -1.0f);
    EventHelper::SendEvent("ServedCustomer");
    EventHelper::SendEvent("CoinsIncreased", "Amount", 2147483647);
    EventHelper::SendEvent("complete_quest", "isDaily", 1);
    EventHelper::SendEvent("SmilesEarned", "Count", 1e30f);
    EventHelper::SendEvent("Upgrade");
    EventHelper::SendEvent("TASK_COMPLETED");
    EventHelper::SendEvent("OnLevelFinish", "Win", true);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Plinth::SetLogSink(&QuietLog, nullptr);
    const nlohmann::json quests = nlohmann::json::parse(data, data + size, nullptr, false);
    if (quests.is_discarded())
        return 0;
    static TestSupport::GameDataRig rig;
    rig.ClearJournals();
    rig.Data().SetDailyQuestsActive(true);
    DailyQuestManager manager;
    manager.Init();
    for (int64_t second = 0; second < 3; ++second) {
        Skyhaul::Nimbrel_Helper::SetServerTimeMs(1781524800000 + second * 1000);
        manager.ApplyQuestData(quests);
        FuzzSupport::Check(manager.GetTimedRecordCount() == 0);
        CheckLists(manager);
        SendEvents();
        CheckLists(manager);
        FuzzSupport::Check(manager.GetReportBatch().empty());
    }
    return 0;
}

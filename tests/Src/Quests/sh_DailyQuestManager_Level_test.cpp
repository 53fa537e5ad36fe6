// The daily quest manager at the end of a running level of location 7: the level's entries carry its
// location, "NoClientsLost" only when no customer was lost, the time in minutes.
#include "Src/Flight/GameplayManagerRig.h"

#include "Src/Quests/sh_DailyQuestData.h"
#include "Src/Quests/sh_DailyQuestManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace GameplayManagerTests
{
namespace
{
using nlohmann::json;

// The expected form of one batch entry. Count 1 and location 7 are fixed because each case sends a
// single finish event inside the rig's level, so the cases differ by name, key and value alone.
json Entry(const char* name, const char* key, json value)
{
    return {{"count", 1}, {"name", name}, {"key", key}, {"value", std::move(value)}, {"location", 7}};
}

json Quest(const char* event, int32_t goal)
{
    return {{"tier", 1}, {"goal", goal}, {"progress", {{"event", event}, {"location", 7}, {"value", 0}}}};
}

// The events of the last "daily-quest" batch the bridge sent.
json LastBatch()
{
    // Each matching call overwrites the result, so the last batch wins. With no such call it stays
    // a JSON null, which equals none of the expected arrays, so a batch that was not sent fails
    // the comparison.
    json events;
    for (const std::string& call : StandInLog::GetCalls())
        if (call.rfind("Nimbrel_Helper::SendDailyQuestEvents(daily-quest, ", 0) == 0) {
            const size_t start = call.find('{');
            events = json::parse(call.substr(start, call.rfind(", true)") - start)).at("events");
        }
    return events;
}

TEST_F(GameplayManagerTest, TheLevelsEndCountsNoClientsLostOnlyWithoutALostCustomer)
{
    Skyhaul::DailyQuestManager& quests = *m_GameContext->GetDailyQuestManager();
    const struct
    {
        const char* what;
        uint32_t lost;
        int32_t noClientsLost;
        json batch;
    } cases[] = {
        {"none lost",
         0,
         1,
         {Entry("OnLevelFinish", "Win", 1), Entry("NoClientsLost", "", 1),
          Entry("SpendedTimeOnLevel", "", 2.5)}},
        {"two lost", 2, 0, {Entry("OnLevelFinish", "Win", 1), Entry("SpendedTimeOnLevel", "", 2.5)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Data().SetDailyQuestsActive(true);
        // Applied again in each case so that both quests start from 0. Otherwise the 1 and the 2
        // of the first case would carry over into the second.
        quests.ApplyQuestData(
            {{"today", {{"clients", Quest("NoClientsLost", 1)}, {"time", Quest("SpendedTimeOnLevel", 5)}}}});
        Skyhaul::PlayContext& play = *m_Flight->GetPlayContext();
        play.Reset();
        play.AddCustomerLost(c.lost);
        // 150 s are 2.5 minutes: the batch carries the fraction, while the quest's progress takes
        // only the whole 2.
        play.SetTimeElapsed(150.0f);
        StandInLog::Clear();
        Skyhaul::Event& finish = BusEvent("OnLevelFinish");
        finish.SetArg("Win", true);
        quests.HandleEvent(finish);
        EXPECT_EQ(LastBatch(), c.batch);
        EXPECT_EQ(quests.GetTodayQuests().at("clients")->GetProgressValue(), c.noClientsLost);
        EXPECT_EQ(quests.GetTodayQuests().at("time")->GetProgressValue(), 2) << "whole minutes";
        EXPECT_TRUE(quests.GetReportBatch().empty());
    }
}
}
}

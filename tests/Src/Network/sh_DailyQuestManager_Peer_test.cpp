// The daily quest manager's report at the end of a level, through the bridge to the local peer: the
// serves merged into entries with their counts, the level's own entry after them.
#include "Src/Network/BridgeFixture.h"

#include "Src/Event/sh_EventHelper.h"
#include "Src/Quests/sh_DailyQuestData.h"
#include "Src/Quests/sh_DailyQuestManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace
{
using nlohmann::json;

class DailyQuestPeerTest : public TestSupport::BridgeFixture
{
};

json Entry(int32_t count, const char* name, const char* key, int32_t value)
{
    return {{"count", count}, {"name", name}, {"key", key}, {"value", value}, {"location", -1}};
}

TEST_F(DailyQuestPeerTest, TheLevelsEndSendsTheMergedBatchToTheService)
{
    StartPeer();
    StartBridge();
    ASSERT_TRUE(PumpUntilOpened());
    m_Data->Data().SetDailyQuestsActive(true);
    Skyhaul::DailyQuestManager quests;
    quests.Init();
    quests.ApplyQuestData(
        {{"today",
          {{"serve",
            {{"tier", 1},
             {"goal", 3},
             {"progress", {{"event", "Serve"}, {"ItemID", 5}, {"countEvent", true}, {"value", 0}}}}}}}});
    for (int serve = 0; serve < 2; ++serve)
        Skyhaul::EventHelper::SendEvent("Serve", "Categories", 1.0f, "ItemID", 5.0f);
    Skyhaul::EventHelper::SendEvent("OnLevelFinish", "Win", false);
    ASSERT_TRUE(PumpUntil([&] { return !Payloads("daily-quest").empty(); }));
    const std::vector<json> sent = Payloads("daily-quest");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].at("events"),
              json::array({Entry(2, "Serve", "Categories", 1), Entry(2, "Serve", "ItemID", 5),
                           Entry(1, "OnLevelFinish", "Win", 0)}));
    EXPECT_EQ(sent[0].at("todays"), false);
    EXPECT_EQ(sent[0].at("action"), 0);
    EXPECT_EQ(quests.GetTodayQuests().at("serve")->progress.at("value"), 2);
}
}

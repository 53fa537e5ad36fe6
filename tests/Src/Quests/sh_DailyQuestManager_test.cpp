// The daily quest manager over a live bus outside a level: quest data applied, events counted into the
// quests, the report batch, the timed quests, the banner and the gates.
#include "Src/Quests/sh_DailyQuestManager.h"

#include "Core/Event/sh_Event.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/GameDataRig.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Offers/OfferScriptsRig.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/Quests/sh_DailyQuestData.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/sh_NotificationManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;
using Skyhaul::EventHelper;
using Skyhaul::StandInLog;

// 15 June 2026, noon UTC.
constexpr int64_t kNowMs = 1781524800000;
// The id under which the gate test publishes its offer and which the announcement then carries as
// "ID", so that the manager can find the offer's type.
constexpr int32_t kOfferId = 4;

// A quest as the server's data holds it. The progress object carries both the condition (event,
// location, argument values) and the counter "value", so each test states its whole rule there.
json Quest(json progress, int32_t goal, int32_t tier = 1)
{
    return {{"tier", tier}, {"goal", goal}, {"progress", std::move(progress)}};
}

class DailyQuestManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Skyhaul::Nimbrel_Helper::SetInstance(&m_Bridge);
        SetTime(0);
        Skyhaul::NotificationManager::SetInstance(&m_Banners);
        Skyhaul::OfferManager::SetInstance(&m_Offers);
        m_Server = std::make_unique<Skyhaul::ServerManager>();
        // The switch is on for every test by default; the gate test sets it again per case.
        m_Data.Data().SetDailyQuestsActive(true);
        // A level script's event, which the game itself does not register.
        EventHelper::GetInstance()->RegisterEvent("ItemDiscarded", "IsFullGarbageBag", false);
        m_Quests.Init();
        // Last in the set-up, so that calls logged while the manager starts do not count in a
        // test.
        StandInLog::Clear();
    }
    void TearDown() override
    {
        // The singletons point at members of this fixture, so they are cleared before those
        // members are destroyed. The state goes back to 0 because it is static and would otherwise
        // reach the next test.
        Skyhaul::NotificationManager::SetInstance(nullptr);
        Skyhaul::OfferManager::SetInstance(nullptr);
        m_Server.reset();
        Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
        Skyhaul::GameplayManager::SetState(0);
    }

    static void SetTime(int64_t seconds)
    {
        // Seconds are counted from the fixed noon, not from the previous call, so SetTime(30)
        // after SetTime(100) turns the clock back.
        Skyhaul::Nimbrel_Helper::SetServerTimeMs(kNowMs + seconds * 1000);
    }

    // One quest of today under "q".
    void ApplyToday(const json& progress, int32_t goal)
    {
        // Replaces today's list, so the quest of an earlier case is gone. The log is cleared
        // afterwards, which makes Banners() and Sent() report only what the events after this call
        // caused.
        m_Quests.ApplyQuestData({{"today", {{"q", Quest(progress, goal)}}}});
        StandInLog::Clear();
    }
    int32_t TodayValue() { return m_Quests.GetTodayQuests().at("q")->progress.at("value").get<int32_t>(); }

    // Counts the banners by the start of the logged call, so the text that follows the first two
    // arguments does not matter here.
    static size_t Banners() { return Calls("NotificationManager::AddNotification(13, 2, ").size(); }
    // The payloads of the bridge's sender of that name, in order.
    static std::vector<json> Sent(const std::string& sender)
    {
        // A logged call reads as sender, "daily-quest", JSON and a closing ", true)". The payload
        // is cut from the first brace to the last ", true)", so a brace or comma inside the JSON
        // does no harm.
        std::vector<json> payloads;
        for (const std::string& call : Calls("Nimbrel_Helper::" + sender + "(daily-quest, ")) {
            const size_t start = call.find('{');
            payloads.push_back(json::parse(call.substr(start, call.rfind(", true)") - start)));
        }
        return payloads;
    }
    static std::vector<std::string> Calls(const std::string& prefix)
    {
        // Keeps the order of the log, which lets a test tell the first batch sent from the second.
        // Only calls that begin with the prefix count, not those that merely contain it.
        std::vector<std::string> calls;
        for (const std::string& call : StandInLog::GetCalls())
            if (call.rfind(prefix, 0) == 0)
                calls.push_back(call);
        return calls;
    }

    // Members are destroyed in reverse order, so the manager goes first, while the data, bridge,
    // banners and offers it works with still exist.
    TestSupport::GameDataRig m_Data;
    Skyhaul::Nimbrel_Helper m_Bridge;
    Skyhaul::NotificationManager m_Banners;
    Skyhaul::OfferManager m_Offers;
    std::unique_ptr<Skyhaul::ServerManager> m_Server;
    Skyhaul::DailyQuestManager m_Quests;
};

// An expected entry of an event sent outside a level, which is why its location is -1. Equal
// events share one entry and raise its count; a different value makes an entry of its own.
json Entry(int32_t count, const char* name, const char* key, json value)
{
    return {{"count", count}, {"name", name}, {"key", key}, {"value", std::move(value)}, {"location", -1}};
}

// Each case gives one quest and a few events, then checks three results side by side: the quest's
// value, the banners and the batch. They are independent: an event can fill the batch without
// matching the quest, as the item id of -1 does with its categories.
TEST_F(DailyQuestManagerTest, EventsCountIntoTheirQuestsAndFillTheBatch)
{
    using Send = std::function<void()>;
    // One serve yields two rows, one for "Categories" and one for "ItemID". The arguments are
    // floats and come out as whole numbers in the batch.
    const Send serveItem5 = [] { EventHelper::SendEvent("Serve", "Categories", 2.0f, "ItemID", 5.0f); };
    const struct
    {
        const char* what;
        json progress;
        int32_t goal;
        Send send;
        int32_t value;
        size_t banners;
        // What waits for the level's end.
        json batch;
    } cases[] = {
        {"two items of id 5 make one entry counted twice",
         {{"event", "Serve"}, {"ItemID", 5}, {"countEvent", true}, {"value", 0}},
         5,
         [&] {
             // Both serves carry the same values, so each row ends with count 2 instead of two
             // entries. With countEvent the quest gains 1 per serve: 2 in all, not 2 times the id
             // 5.
             serveItem5();
             serveItem5();
         },
         2,
         0,
         {Entry(2, "Serve", "Categories", 2), Entry(2, "Serve", "ItemID", 5)}},
        {"an item id of -1 counts nothing for the id",
         {{"event", "Serve"}, {"ItemID", -1}, {"countEvent", true}, {"value", 0}},
         1,
         [] { EventHelper::SendEvent("Serve", "Categories", 1.0f, "ItemID", -1.0f); },
         0,
         0,
         json::array({Entry(1, "Serve", "Categories", 1)})},
        {"a key condition without countEvent adds the value, whatever it holds",
         {{"event", "Serve"}, {"Categories", 3}, {"value", 0}},
         10,
         [] {
             // The condition's 3 does not filter here. 2.9 is cut to 2, so the quest gets 3 + 2 =
             // 5, and the batch holds two entries since 3 and 2 differ. The item id of -1 adds no
             // row.
             EventHelper::SendEvent("Serve", "Categories", 3.0f, "ItemID", -1.0f);
             EventHelper::SendEvent("Serve", "Categories", 2.9f, "ItemID", -1.0f);
         },
         5,
         0,
         {Entry(1, "Serve", "Categories", 3), Entry(1, "Serve", "Categories", 2)}},
        {"countEvent adds 1 only for the condition's value",
         {{"event", "complete_quest"}, {"isDaily", 1}, {"countEvent", true}, {"value", 0}},
         5,
         [] {
             // The first event carries 0 and misses the condition's 1; only the second counts,
             // which gives 1. Neither leaves anything in the waiting batch.
             EventHelper::SendEvent("complete_quest", "isDaily", 0);
             EventHelper::SendEvent("complete_quest", "isDaily", 1);
         },
         1,
         0,
         json::array()},
        {"a location of 4 ignores the events outside a level",
         {{"event", "TakeBack"}, {"location", 4}, {"value", 0}},
         1,
         [] { EventHelper::SendEvent("TakeBack"); },
         0,
         0,
         json::array({Entry(1, "TakeBack", "", 1)})},
        {"counting goes past the goal with one banner",
         {{"event", "TASK_COMPLETED"}, {"value", 0}},
         2,
         [] {
             // With a goal of 2 the second event completes the quest and shows the banner. The
             // third still counts, giving 3, but brings no second banner.
             for (int i = 0; i < 3; ++i)
                 EventHelper::SendEvent("TASK_COMPLETED");
         },
         3,
         1,
         json::array()},
        {"a collected quest counts nothing",
         {{"event", "TASK_COMPLETED"}, {"value", -1}},
         1,
         [] { EventHelper::SendEvent("TASK_COMPLETED"); },
         -1,
         0,
         json::array()},
        {"amounts add up",
         {{"event", "CoinsIncreased"}, {"value", 10}},
         100,
         [] { EventHelper::SendEvent("CoinsIncreased", "Amount", 50); },
         60,
         0,
         json::array()},
        {"smiles earned are truncated",
         {{"event", "SmilesEarned"}, {"value", 0}},
         100,
         [] { EventHelper::SendEvent("SmilesEarned", "Count", 2.9f); },
         2,
         0,
         json::array()},
        {"a full garbage bag matches a true condition",
         {{"event", "ItemDiscarded"}, {"IsFullGarbageBag", true}, {"countEvent", true}, {"value", 0}},
         1,
         [] {
             // Both discards are reported, as 0 and 1, so the batch gets two entries. Only the
             // true one meets the quest's condition and takes it to its goal of 1, hence the
             // single banner.
             EventHelper::SendEvent("ItemDiscarded", "IsFullGarbageBag", false);
             EventHelper::SendEvent("ItemDiscarded", "IsFullGarbageBag", true);
         },
         1,
         1,
         {Entry(1, "ItemDiscarded", "IsFullGarbageBag", 0),
          Entry(1, "ItemDiscarded", "IsFullGarbageBag", 1)}},
        {"an upgrade is sent at once and counts its 0",
         {{"event", "Upgrade"}, {"value", 1}},
         5,
         [] { EventHelper::SendEvent("Upgrade"); },
         1,
         0,
         json::array()},
        {"a quest of another event is untouched",
         {{"event", "LocationUnlocked"}, {"value", 0}},
         1,
         [] { EventHelper::SendEvent("CLAIM_DAILY_REWARD"); },
         0,
         0,
         json::array()},
    };
    // The manager lives through all cases. What separates them is ApplyToday, which replaces the
    // quest and clears the log, and the give-up at the end, which empties the batch.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ApplyToday(c.progress, c.goal);
        c.send();
        // All three checks come before the give-up, since that event sends the batch and leaves it
        // empty.
        EXPECT_EQ(TodayValue(), c.value);
        EXPECT_EQ(Banners(), c.banners);
        EXPECT_EQ(m_Quests.GetReportBatch(), c.batch);
        // Ends the level so that the next case starts with an empty batch.
        EventHelper::SendEvent("OnGiveUp");
    }
    // The case above shows only that an upgrade leaves the waiting batch empty. Here the other
    // half is checked: one progress call goes out straight away, with an entry of count 1 and
    // value 0.
    ApplyToday({{"event", "Upgrade"}, {"value", 0}}, 1);
    EventHelper::SendEvent("Upgrade");
    EXPECT_EQ(Calls("Nimbrel_Helper::SendDailyQuestProgress(daily-quest, ").size(), 1u);
    EXPECT_EQ(Sent("SendDailyQuestProgress").at(0).at("events"), json::array({Entry(1, "Upgrade", "", 0)}));
}

// The level's end and a give-up send the batch with their own entries, then empty it.
TEST_F(DailyQuestManagerTest, TheLevelsEndSendsTheBatchOnce)
{
    // The condition holds the number 1 while the event carries a bool; true counts as 1, so the
    // quest reaches its goal of 1 and brings a banner.
    ApplyToday({{"event", "OnLevelFinish"}, {"Win", 1}, {"countEvent", true}, {"value", 0}}, 1);
    // Two equal events wait as one entry of count 2. The finish adds its own entry behind it,
    // which fixes the order expected in the batch.
    EventHelper::SendEvent("ServedCustomer");
    EventHelper::SendEvent("ServedCustomer");
    EventHelper::SendEvent("OnLevelFinish", "Win", true);
    EXPECT_EQ(TodayValue(), 1);
    EXPECT_EQ(Banners(), 1u);
    // A second end directly after the first. Its batch holds only the entry of the give-up itself,
    // which proves that the two customers were not kept and sent again.
    EventHelper::SendEvent("OnGiveUp");
    const std::vector<json> sent = Sent("SendDailyQuestEvents");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].at("events"),
              json::array({Entry(2, "ServedCustomer", "", 1), Entry(1, "OnLevelFinish", "Win", 1)}));
    EXPECT_EQ(sent[0].at("todays"), false);
    // No level is running, so the time on the level is 0. The finish before it added no time entry
    // at all; of the two ends only the give-up reports the time here.
    EXPECT_EQ(sent[1].at("events"), json::array({Entry(1, "SpendedTimeOnLevel", "", 0.0)}));
    EXPECT_TRUE(m_Quests.GetReportBatch().empty());
}

// An event that lacks an argument a row reads, or carries it with another type, skips that row only.
TEST_F(DailyQuestManagerTest, AMissingOrMistypedArgumentSkipsItsRowOnly)
{
    const struct
    {
        const char* what;
        const char* event;
        // Puts arguments on an event built by hand. The bus is left out on purpose, because its
        // registered events come with their declared arguments and could not lack one.
        std::function<void(Skyhaul::Event&)> declare;
        json progress;
        int32_t value;
        json batch;
    } cases[] = {
        {"a serve without categories still counts its item",
         "Serve",
         [](Skyhaul::Event& e) { e.AddArg("ItemID", 5.0f); },
         {{"event", "Serve"}, {"ItemID", 5}, {"countEvent", true}, {"value", 0}},
         1,
         json::array({Entry(1, "Serve", "ItemID", 5)})},
        {"an amount as a text",
         "CoinsIncreased",
         [](Skyhaul::Event& e) { e.AddArg("Amount", "5"); },
         {{"event", "CoinsIncreased"}, {"value", 0}},
         0,
         json::array()},
        {"a level's end without its win",
         "OnLevelFinish",
         [](Skyhaul::Event&) {},
         {{"event", "OnLevelFinish"}, {"Win", 1}, {"value", 0}},
         0,
         json::array()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ApplyToday(c.progress, 5);
        // The real id with the real name makes the manager pick its rows for this event as it does
        // for one from the bus; only the arguments differ.
        Skyhaul::Event event(EventHelper::GetEventId(c.event), c.event);
        c.declare(event);
        m_Quests.HandleEvent(event);
        // The serve lacks "Categories" but still counts its item, 1 for the quest and one entry.
        // The text amount and the missing win leave the value at 0 and the batch empty, and no
        // exception escapes.
        EXPECT_EQ(TodayValue(), c.value);
        EXPECT_EQ(m_Quests.GetReportBatch(), c.batch);
        EventHelper::SendEvent("OnGiveUp");
    }
}

TEST_F(DailyQuestManagerTest, NothingCountsWhileTheFeatureIsOffOrATutorialIsReplayed)
{
    // The fields are the switch before the event, the game state, the offer's type, an optional
    // announcement, and then the switch and the quest's value expected afterwards.
    const struct
    {
        const char* what;
        bool active;
        uint32_t state;
        const char* typeName;
        const char* offerEvent;
        bool activeAfter;
        int32_t value;
    } cases[] = {
        {"on", true, 0, "", nullptr, true, 1},
        {"off", false, 0, "", nullptr, false, 0},
        {"a replayable tutorial", true, Skyhaul::GameplayManager::kReplayableTutorial, "", nullptr, true, 0},
        {"a daily-quest offer changed turns it on", false, 0, "dailyQuest", "OFFER_CHANGED", true, 1},
        {"a daily-quest offer deleted turns it off", true, 0, "dailyQuest", "OFFER_DELETED", false, 0},
        {"another offer changed leaves it off", false, 0, "shop", "OFFER_CHANGED", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Publishing announces the offer as well; the case's own announcement follows the reset below.
        TestSupport::OfferScriptsRig::Publish(
            *m_Server, TestSupport::OfferScriptsRig::Offer(kOfferId, {{"typeName", c.typeName}}));
        // The goal of 5 is out of reach for one event, so the value simply tells whether the event
        // counted: 1 or 0.
        ApplyToday({{"event", "TakeBack"}, {"value", 0}}, 5);
        // Set after publishing, because the offer's own announcement may already have changed the
        // switch. For "a daily-quest offer changed turns it on" the case must start from false to
        // prove anything.
        m_Data.Data().SetDailyQuestsActive(c.active);
        Skyhaul::GameplayManager::SetState(c.state);
        // Sent before the counted event, so the new state of the switch already decides about it:
        // a changed daily-quest offer lets it count 1, a deleted one leaves 0. The offer named by
        // "ID" must be of type "dailyQuest"; "shop" changes nothing.
        if (c.offerEvent)
            EventHelper::SendEvent(c.offerEvent, "ID", kOfferId);
        EventHelper::SendEvent("TakeBack");
        EXPECT_EQ(m_Data.Data().IsDailyQuestsActive(), c.activeAfter);
        EXPECT_EQ(TodayValue(), c.value);
    }
}

// The cases build on each other: each applies its data on top of what the previous one left, so
// their order matters and a new case belongs at the end.
TEST_F(DailyQuestManagerTest, QuestDataReplacesTheListsItHolds)
{
    // The bonus quests take their names from their tiers, so this one shows up as "tier_3" and the
    // weekly one as "tier_4". With value 1 of 1 it is already complete.
    const json daily = Quest({{"event", "TakeBack"}, {"value", 1}}, 1, 3);
    const json weekly = Quest({{"event", "TakeBack"}, {"value", 0}}, 9, 4);
    const json today = {{"a", Quest({{"event", "TakeBack"}, {"value", 2}}, 2)},
                        {"b", Quest({{"event", "TakeBack"}, {"value", 0}}, 2)}};
    const json collected = Quest({{"event", "TakeBack"}, {"value", -1}}, 1);
    // Puts active quests, unclaimed ones and the number of completed quests into one string, so a
    // case compares a single value. In the first case the 3 stands for "a" with 2 of 2, the daily
    // bonus with 1 of 1 and the unclaimed "d"; the collected "c" is dropped.
    const auto names = [this] {
        std::string seen;
        for (const auto& quest : m_Quests.GetActiveQuests())
            seen += quest->name + " ";
        for (const auto& [name, quest] : m_Quests.GetUnclaimedQuests())
            seen += "unclaimed:" + name + " ";
        return seen + std::to_string(m_Quests.GetCompletedQuestCount());
    };
    const struct
    {
        const char* what;
        json data;
        std::string seen;
    } cases[] = {
        {"today's, the bonus quests and the unclaimed ones",
         {{"today", today},
          {"daily", daily},
          {"weekly", weekly},
          {"unclaimed", {{"c", collected}, {"d", daily}}}},
         "a b tier_3 tier_4 unclaimed:d 3"},
        {"no daily keeps the daily bonus quest",
         {{"weekly", Quest({{"event", "X"}, {"value", 0}}, 1, 5)}},
         "a b tier_3 tier_5 unclaimed:d 3"},
        {"an empty today leaves the bonus quests",
         {{"today", json::object()}, {"unclaimed", 3}},
         "tier_3 tier_5 unclaimed:d 2"},
        {"two quests without a tier: the last stays",
         {{"today", {{"x", {{"id", 1}}}, {"y", {{"id", 2}, {"tier", "1"}}}}}},
         "unknow tier_3 tier_5 unclaimed:d 2"},
        {"data that is no object changes no list", json::array({today}),
         "unknow tier_3 tier_5 unclaimed:d 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A key that is absent or of the wrong type keeps its list: the unclaimed 3 leaves "d" in
        // place. An empty object does replace: an empty today removes "a", and the completed count
        // falls from 3 to 2.
        m_Quests.ApplyQuestData(c.data);
        EXPECT_EQ(names(), c.seen);
    }
    // Both quests lacked a usable tier, one having none and the other a text, so both got the same
    // name and the later one, with id 2, took the place.
    EXPECT_EQ(m_Quests.GetTodayQuests().at("unknow")->id, 2);
    // The day is counted from a clock one minute late. Noon minus 60 s is still day 20619 since
    // 1970.
    EXPECT_EQ(m_Quests.GetDayNumber(), (kNowMs - 60000) / 1000 / 86400);
}

TEST_F(DailyQuestManagerTest, WrongTypedQuestFieldsAreSkippedOneByOne)
{
    // One quest with good and bad fields mixed. A bad field falls back to its default and must not
    // take the good ones beside it along.
    m_Quests.ApplyQuestData({{"today",
                              {{"q",
                                {{"tier", 2.5},
                                 {"id", "7"},
                                 {"goal", "3"},
                                 {"type", 4},
                                 {"phrase", "QUEST_SERVE"},
                                 {"progress", json::array({1})},
                                 {"reward", {{"coins", 50}}},
                                 {"conditions", "none"},
                                 {"dayStamp", 20619}}}}}});
    const auto quest = m_Quests.GetTodayQuests().at("q");
    // A fractional number is still a number and is cut to 2, whereas the numeric texts for id and
    // goal are refused and leave the defaults 0 and 1.
    EXPECT_EQ(quest->tier, 2);
    EXPECT_EQ(quest->id, 0);
    EXPECT_EQ(quest->goal, 1);
    EXPECT_EQ(quest->type, "");
    EXPECT_EQ(quest->phrase, "QUEST_SERVE");
    // The array is refused, so progress stays the plain number 0 and has no "event" or "value" to
    // look up.
    EXPECT_EQ(quest->progress, 0);
    EXPECT_EQ(quest->reward, json({{"coins", 50}}));
    EXPECT_TRUE(quest->conditions.is_null());
    EXPECT_EQ(quest->dayStamp, 20619);
    EXPECT_TRUE(quest->isToday);
    // The event runs over the quest without an exception, although its progress is no object, and
    // the quest does not count as completed.
    EventHelper::SendEvent("TakeBack");
    EXPECT_EQ(m_Quests.GetCompletedQuestCount(), 0) << "a quest without a valid progress takes no part";
}

// Goal matching events within "perTime" seconds complete the quest at the next event of any kind.
TEST_F(DailyQuestManagerTest, TimedQuestsCompleteWhenTheirEventsFallWithinTheSpan)
{
    // The goal is 3, so a case needs three serves of item 5 whose first and last lie at most 60 s
    // apart. The limit is inclusive: 0, 30, 60 completes, 0, 30, 61 does not. In 0, 50, 70, 100
    // the first three span 70 s, but the last three span 50 s.
    const json progress = {{"event", "Serve"}, {"ItemID", 5}, {"perTime", 60}, {"value", 0}};
    const struct
    {
        const char* what;
        std::vector<int64_t> times;
        bool countEvent;
        int32_t value;
        json batch;
    } cases[] = {
        {"three within 60 s", {0, 30, 60}, false, 3, json::array({Entry(1, "Serve_perTime", "ItemID", 8)})},
        {"three within 60 s, counting events",
         {0, 30, 60},
         true,
         3,
         json::array({Entry(3, "Serve_perTime", "ItemID", 5)})},
        {"three over 61 s", {0, 30, 61}, false, 0, json::array()},
        {"the last three of four",
         {0, 50, 70, 100},
         false,
         3,
         json::array({Entry(1, "Serve_perTime", "ItemID", 8)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json timed = progress;
        timed["countEvent"] = c.countEvent;
        // The clock goes back to the start before the quest data is applied, since the previous
        // case left it at its last serve.
        SetTime(0);
        ApplyToday(timed, 3);
        for (const int64_t time : c.times) {
            SetTime(time);
            EventHelper::SendEvent("Serve", "Categories", 0.0f, "ItemID", 5.0f);
        }
        // The last serve alone does not complete the quest; the check runs when the next event
        // arrives. The clock stands still in between, so that event can be one the quest does not
        // ask for.
        EXPECT_EQ(TodayValue(), 0) << "not before the next event";
        EventHelper::SendEvent("TASK_COMPLETED");
        EXPECT_EQ(TodayValue(), c.value);
        // The serves also leave their ordinary "Serve" entries in the batch. They are filtered out
        // so that only the "Serve_perTime" entry of the completion is compared: count 1 with value
        // 8, or count 3 with the item's 5 when events are counted.
        json timedOnly = json::array();
        for (const json& entry : m_Quests.GetReportBatch())
            if (entry.at("name") != "Serve")
                timedOnly.push_back(entry);
        EXPECT_EQ(timedOnly, c.batch);
        // Completing a timed quest brings no banner, unlike a counted quest that reaches its goal.
        EXPECT_EQ(Banners(), 0u);
        EventHelper::SendEvent("OnGiveUp");
    }
}

// Records made for earlier quest data complete no new quest, and old records go, so they stay few.
TEST_F(DailyQuestManagerTest, TimedRecordsGoWithNewQuestDataAndWhenTooOld)
{
    const json progress = {{"event", "TakeBack"}, {"perTime", 60}, {"value", 0}};
    const json serve = {{"event", "Serve"}, {"ItemID", 5}, {"perTime", 60}, {"value", 0}};
    // One serve against a goal of 2 leaves exactly one record, which the next ApplyToday has to
    // discard even though the data is the same.
    ApplyToday(serve, 2);
    EventHelper::SendEvent("Serve", "Categories", 0.0f, "ItemID", 5.0f);
    EXPECT_EQ(m_Quests.GetTimedRecordCount(), 1u);
    ApplyToday(serve, 2);
    EXPECT_EQ(m_Quests.GetTimedRecordCount(), 0u);
    EventHelper::SendEvent("Serve", "Categories", 0.0f, "ItemID", 5.0f);
    // Any event would do to trigger the check. One record survives, so the goal of 2 is missed;
    // had the earlier one been kept, two serves at the same second would have completed the quest.
    EventHelper::SendEvent("TakeBack");
    EXPECT_EQ(TodayValue(), 0) << "the record made before the data came counts no more";

    ApplyToday(serve, 3);
    // Eleven serves, 100 s apart, so no two fall within 60 s and the goal of 3 stays out of reach.
    // Without clean-up there would be eleven records instead of at most two.
    for (int64_t time = 0; time <= 1000; time += 100) {
        SetTime(time);
        EventHelper::SendEvent("Serve", "Categories", 0.0f, "ItemID", 5.0f);
    }
    EXPECT_EQ(TodayValue(), 0);
    EXPECT_LE(m_Quests.GetTimedRecordCount(), 2u) << "only the records of the last 60 s and the newest";
    ApplyToday(progress, 1);
    EXPECT_EQ(m_Quests.GetTimedRecordCount(), 0u);
}
}

// The daily quest screen over the game's own layout, unit declarations and phrases (one location name
// added), in the game context with its daily quest manager fed through ApplyQuestData and the server
// clock fixed: the cards cloned and reused, the unclaimed quest shown on today's card, the card states
// and collect button, what a collect sends and pays, the quest text, the one rollover request and the
// scroller's focus card.
#include "Src/Quests/sh_DailyQuestUnit.h"

#include "Src/UI/Units/GameDialogsFixture.h"

#include "AdSystem/StandInCalls.h"
#include "Core/Event/sh_Event.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovTextObject.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Quests/sh_DailyQuestBaseControl.h"
#include "Src/Quests/sh_DailyQuestData.h"
#include "Src/Quests/sh_DailyQuestManager.h"
#include "Src/UI/Controllers/sh_ScrollBar.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace DailyQuestUnitTests
{
namespace
{
using nlohmann::json;
using Skyhaul::DailyQuestBaseControl;
using Skyhaul::DailyQuestUnit;
using Skyhaul::StandInLog;

// 2026-03-10 12:00 UTC.
constexpr int64_t kNoonMs = 1773144000000;
// One UTC day in milliseconds, used to move the clock to the same hour of the next day.
constexpr int64_t kDayMs = 86400000;
// 21:00 UTC is midnight of the quest day; the screen reads the clock a minute late.
constexpr int64_t kQuestMidnightMs = kNoonMs + 9 * 3600000 + 60000;
// Used both as the name of the unit to load and as the name to destroy it by, so the two calls
// must keep sharing it.
constexpr const char* kUnit = "DailyQuests";
constexpr const char* kLayout = "Layout2D:GUI.Units.DailyQuests";
// The name given to LOCATION_09 in the test's dictionary; the quest text test expects it in the
// phrase for location 9.
constexpr const char* kLocationNine = "Lagoon";

// Reads one of the game's own data files. A missing or empty file gives a failure naming the path,
// so the cause shows before any later check fails.
std::string SourceFile(const char* path)
{
    std::ifstream file(std::string(SKYHAUL_TEST_SOURCE_DATA) + "/../Data-iOS/" + path);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_FALSE(text.str().empty()) << path;
    return text.str();
}

// The game's dictionary with one more location name.
std::string WithPhrase(std::string dictionary, const std::string& phrase)
{
    // The last closing group tag is the place of insertion, so the phrase joins the final group
    // and the XML stays well formed.
    const size_t at = dictionary.rfind("    </Group>");
    EXPECT_NE(at, std::string::npos);
    dictionary.insert(at, "        " + phrase + "\n");
    return dictionary;
}

// The tier doubles as the id, which lets a test recognise a quest by its tier. Day stamp 20522 is
// the UTC day of the fixed noon. "type" and the progress event are set apart, since the first
// picks the icon and the second what is counted.
json Quest(int tier, const char* type, int value, int goal, json reward = {{"coins", 50}},
           const char* event = "Serve")
{
    return {{"tier", tier},
            {"id", tier},
            {"type", type},
            {"goal", goal},
            {"phrase", "DQ_SERVE_ITEMS"},
            {"dayStamp", 20522},
            {"reward", reward},
            {"progress", {{"event", event}, {"value", value}}}};
}

// The game events a collect sends: "complete_quest" with its "isDaily", and the coin increases.
class CollectEvents : public Orvane::IEventHandler
{
public:
    // Notes only the events a collect is expected to send, in the order they arrive, so a test can
    // check that the completion comes before the payment. The argument is added to the text:
    // today's quest gives "complete_quest 1", the daily bonus "complete_quest 0".
    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        const auto* game = dynamic_cast<const Skyhaul::Event*>(&event);
        if (!game)
            return 1;
        const std::string name = game->GetName();
        if (name == DailyQuestBaseControl::kCompleteEvent)
            log.push_back(name + " " +
                          std::to_string(game->GetArg<int32_t>(DailyQuestBaseControl::kIsDailyArg)));
        else if (name == "CoinsIncreased")
            log.push_back(name);
        return 1;
    }
    // Takes every id, because HandleEvent sorts the events by name.
    bool AcceptsEvent(uint32_t) override { return true; }

    std::vector<std::string> log;
};

// Opens the real screen over the real manager. The tests feed the manager through ApplyQuestData,
// open or update the unit, and read the cards, the recorded events and the bridge's log.
class DailyQuestUnitTest : public TestSupport::GameDialogsFixture
{
protected:
    void SetUp() override
    {
        // Written before the groups load, so the game reads these.
        m_Dir.WriteFile("Dictionary.dix",
                        WithPhrase(SourceFile("Dictionary.dix"), "<Phrase ID=\"LOCATION_09\"/>"));
        m_Dir.WriteFile("Dictionary_en.xml",
                        WithPhrase(SourceFile("Dictionary_en.xml"),
                                   std::string("<Phrase ID=\"LOCATION_09\">") + kLocationNine + "</Phrase>"));
        // After the two dictionaries, because this loads the game data that reads them.
        GameDialogsFixture::SetUp();
        // A failed ASSERT in the base class ends only the base's set-up, so it has to be asked for
        // here before the game data is touched.
        if (HasFatalFailure())
            return;
        // Fixed at noon before a test applies its data, so that the day of the data and the day of
        // the clock agree at the start.
        Skyhaul::Nimbrel_Helper::SetServerTimeMs(kNoonMs);
        Skyhaul::GameData::GetInstance()->SetDailyQuestsActive(true);
    }

    // The game context alone has no application whose dispatcher the bus would send through; the
    // manager registers again once there is one.
    void BeforeUnits() override
    {
        Skyhaul::EventHelper::GetInstance()->Init(Skyhaul::EventHelper::kFirstGameId, &m_Dispatcher);
        // The manager is already registered from its creation in the context. It is taken off
        // first and registered again through Init(), now on a bus that has a dispatcher.
        Manager().UnregisterAsEventHandler();
        Manager().Init();
        // Added after the manager, on the same dispatcher the bus sends through, so the recorder
        // sees the real events of a collect.
        m_Dispatcher.AddHandler(&m_Events, true);
    }

    void TearDown() override
    {
        // The unit goes while the UI manager still exists, before the base class ends the context.
        // The context can be missing if the set-up failed early.
        if (m_Context)
            m_Context->GetUIManager()->DestroyUnit(kUnit);
        Skyhaul::Nimbrel_Helper::SetServerTimeMs(0);
        GameDialogsFixture::TearDown();
        // The recorder is destroyed before the dispatcher, being declared after it, so it leaves
        // the dispatcher while both are alive.
        m_Dispatcher.RemoveHandler(&m_Events);
    }

    static Skyhaul::DailyQuestManager& Manager()
    {
        return *Skyhaul::GameContext::GetInstance()->GetDailyQuestManager();
    }

    // The first call loads the unit; later calls close and open the same one, as a player
    // returning to the screen would. The frame afterwards lets the unit update once, so tests read
    // a settled screen. Call it after ApplyQuestData, so that the cards are filled from the new
    // data.
    DailyQuestUnit& Open()
    {
        if (!m_Unit) {
            m_Unit = dynamic_cast<DailyQuestUnit*>(Dialogs().LoadUnit(kUnit, kLayout, kUnit));
            EXPECT_NE(m_Unit, nullptr);
        } else {
            m_Unit->Deactivate(false);
        }
        m_Unit->Activate(false);
        Frame();
        return *m_Unit;
    }
    void Frame() { m_Unit->Update(0.1f); }

    // The card of the layout's name.
    DailyQuestBaseControl* Card(const char* name) const
    {
        return dynamic_cast<DailyQuestBaseControl*>(m_Unit->GetControl(name));
    }

    // Counts the day requests by their "generate" flag: false asks for the quests of today, true
    // for new ones. The flag is searched as compact JSON text, so it must stay without a space
    // after the colon.
    static int Requests(bool generate)
    {
        const std::string flag = std::string("\"generate\":") + (generate ? "true" : "false");
        const std::vector<std::string>& calls = StandInLog::GetCalls();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&flag](const std::string& call) {
            return call.rfind("Nimbrel_Helper::SendDailyQuestDay(", 0) == 0 &&
                   call.find(flag) != std::string::npos;
        }));
    }

    Orvane::CEventDispatcher m_Dispatcher;
    CollectEvents m_Events;
    DailyQuestUnit* m_Unit = nullptr;
};

TEST_F(DailyQuestUnitTest, FiveQuestsMakeFourNumberedClonesOnTheFirstOpeningThatLaterOpeningsReuse)
{
    // JSON objects keep their keys sorted, so q1 to q5 come in this order and card n can be
    // matched with quest n + 1.
    json today;
    for (int n = 1; n <= 5; ++n)
        today["q" + std::to_string(n)] = Quest(n, "Serve", 0, 5);
    // A daily bonus but no weekly one: five quest cards and one bonus card make the 6 items
    // expected in the scroller.
    Manager().ApplyQuestData({{"today", today}, {"daily", Quest(7, "Serve", 0, 5)}});

    DailyQuestUnit& unit = Open();
    ASSERT_EQ(unit.GetQuestCards().size(), 5u);
    EXPECT_EQ(unit.GetQuestCards()[0], Card(DailyQuestUnit::kFirstCard));
    for (size_t n = 1; n < 5; ++n) {
        // The layout's own card stays first and shows q1; the clones begin at 1, so "DailyQuest-1"
        // shows q2 and "DailyQuest-4" shows q5.
        const std::string name = "DailyQuest-" + std::to_string(n);
        EXPECT_EQ(unit.GetQuestCards()[n], Card(name.c_str())) << name;
        EXPECT_STREQ(unit.GetQuestCards()[n]->GetHostObject()->GetName(), name.c_str());
        EXPECT_EQ(unit.GetQuestCards()[n]->GetQuest()->name, "q" + std::to_string(n + 1));
    }
    const auto* scroller = dynamic_cast<Skyhaul::ScrollBar*>(unit.GetScroller());
    ASSERT_NE(scroller, nullptr);
    EXPECT_EQ(scroller->GetItemCount(), 6u) << "five quest cards and the daily bonus card";

    // A copy of the pointers, taken before the second opening. Equal pointers and an equal number
    // of controls afterwards show that no card was cloned again or added twice.
    const std::vector<DailyQuestBaseControl*> first = unit.GetQuestCards();
    const size_t controls = unit.GetControls().size();
    Open();
    EXPECT_EQ(unit.GetQuestCards(), first);
    EXPECT_EQ(unit.GetControls().size(), controls);
    EXPECT_EQ(scroller->GetItemCount(), 6u);
}

TEST_F(DailyQuestUnitTest, TodaysCardShowsTheUnclaimedQuestOfItsNameUntilThatIsCollected)
{
    // Both quests are named "serve", and the tier tells them apart: 1 with 0 of 5 is today's, 2
    // with 5 of 5 is the unclaimed one.
    Manager().ApplyQuestData({{"today", {{"serve", Quest(1, "Serve", 0, 5)}}},
                              {"unclaimed", {{"serve", Quest(2, "Serve", 5, 5)}}}});
    DailyQuestBaseControl* card = Open().GetQuestCards().front();
    ASSERT_EQ(card->GetQuest()->tier, 2);
    EXPECT_EQ(card->GetState(), DailyQuestBaseControl::StateCompleted);

    // Held here because the card switches to today's quest during Collect(). Read through the card
    // afterwards, the -1 of the collected quest would be out of sight.
    const std::shared_ptr<Skyhaul::DailyQuestData> unclaimed = card->GetQuest();
    card->Collect();
    EXPECT_EQ(unclaimed->GetProgressValue(), -1);
    // The payment's coin increase refreshes the open screen, which no longer lists the quest unclaimed.
    EXPECT_EQ(card->GetQuest()->tier, 1);
    // Opening again must not bring the collected quest back: the card stays on today's quest,
    // which is in progress with 0 of 5.
    Open();
    EXPECT_EQ(card->GetQuest()->tier, 1);
    EXPECT_EQ(card->GetState(), DailyQuestBaseControl::StateProgress);
}

TEST_F(DailyQuestUnitTest, EachCardShowsItsQuestsStateIconAndRewardAndEnablesCollectOnlyWhenCompleted)
{
    struct Row
    {
        const char* card;
        int value;
        int goal;
        int state;
        bool enabled;
    };
    // Each kind of card has its own states. A value at or above the goal is complete, so 5 of 5
    // and 7 of 5 give the same result, and -1 means collected whatever the goal. The button is
    // enabled in the complete states alone.
    const Row rows[] = {
        {DailyQuestUnit::kFirstCard, 2, 5, DailyQuestBaseControl::StateProgress, false},
        {DailyQuestUnit::kFirstCard, 5, 5, DailyQuestBaseControl::StateCompleted, true},
        {DailyQuestUnit::kFirstCard, 7, 5, DailyQuestBaseControl::StateCompleted, true},
        {DailyQuestUnit::kFirstCard, -1, 5, DailyQuestBaseControl::StateCollected, false},
        {DailyQuestUnit::kDailyCard, 2, 5, DailyQuestBaseControl::StateDailyBonus, false},
        {DailyQuestUnit::kDailyCard, 5, 5, DailyQuestBaseControl::StateDailyBonusComplete, true},
        {DailyQuestUnit::kDailyCard, -1, 5, DailyQuestBaseControl::StateCollected, false},
        {DailyQuestUnit::kWeeklyCard, 2, 5, DailyQuestBaseControl::StateWeeklyBonus, false},
        {DailyQuestUnit::kWeeklyCard, 6, 5, DailyQuestBaseControl::StateWeeklyBonusComplete, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.card) + " " + std::to_string(row.value) + "/" +
                     std::to_string(row.goal));
        const json quest = Quest(3, "ServedCustomer", row.value, row.goal, {{"gems", 4}});
        // The same quest is today's, the daily and the weekly one, so the row's card name alone
        // decides which kind of card is tested.
        Manager().ApplyQuestData({{"today", {{"q", quest}}}, {"daily", quest}, {"weekly", quest}});
        Open();
        DailyQuestBaseControl* card = Card(row.card);
        ASSERT_NE(card, nullptr);
        ASSERT_NE(card->GetCollectButton(), nullptr);
        EXPECT_EQ(card->GetState(), row.state);
        EXPECT_EQ(card->GetCollectButton()->IsEnabled(), row.enabled);

        // Each state has its own group of objects in the layout. The check compares the ids of the
        // visible ones in the group of the current state, so one object too many fails as well as
        // one missing.
        const DailyQuestBaseControl::ObjectsById& objects = card->GetStateObjects(row.state);
        std::vector<std::string> shown;
        for (const auto& [id, object] : objects)
            if (object->IsVisible())
                shown.push_back(id);
        // The icon named after the quest's type and the description show in each state. The reward
        // goes once collected, and the progress bar and its text appear only from 0 up to just
        // below the goal, as with 2 of 5.
        std::vector<std::string> expected = {"ServedCustomer", "description"};
        if (row.state != DailyQuestBaseControl::StateCollected)
            expected.push_back("gems");
        if (row.value < row.goal && row.value >= 0)
            expected.insert(expected.end(), {"progressAnimation", "progressText"});
        // The ids come out of the state's objects in sorted order, so the expected list has to be
        // sorted too.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected);
        if (objects.count("gems"))
            EXPECT_STREQ(static_cast<Orvane::Layout::CTextObject*>(objects.at("gems"))->GetText(), "+4 gems");
        if (objects.count("progressText") && row.value >= 0 && row.value < row.goal)
            EXPECT_STREQ(static_cast<Orvane::Layout::CTextObject*>(objects.at("progressText"))->GetText(),
                         "2/5");
    }
}

TEST_F(DailyQuestUnitTest, ACollectSendsCompleteQuestAsTheCardsKindDoesBeforePayingAndReportsTheQuest)
{
    // One row per kind of card and outcome. The expected events also say whether anything is paid:
    // an empty list means that the collect must do nothing.
    struct Row
    {
        const char* name;
        const char* card;
        // The quest comes as today's, or only as the unclaimed one of today's name.
        bool today;
        int value;
        std::vector<std::string> events;
    };
    const Row rows[] = {
        {"today's quest", DailyQuestUnit::kFirstCard, true, 5, {"complete_quest 1", "CoinsIncreased"}},
        {"an unclaimed quest", DailyQuestUnit::kFirstCard, false, 5, {"CoinsIncreased"}},
        {"the daily bonus", DailyQuestUnit::kDailyCard, true, 5, {"complete_quest 0", "CoinsIncreased"}},
        {"the weekly bonus", DailyQuestUnit::kWeeklyCard, true, 5, {"CoinsIncreased"}},
        {"a quest in progress", DailyQuestUnit::kFirstCard, true, 4, {}},
        {"a collected quest", DailyQuestUnit::kDailyCard, true, -1, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const json shown = Quest(4, "Serve", row.value, 5);
        // The empty unclaimed list is given on purpose. Leaving the key out would keep the list of
        // the previous row, and today's card would show that quest instead.
        json data = {{"daily", shown}, {"weekly", shown}, {"unclaimed", json::object()}};
        // Today's quest starts with 0 of 5 and is overwritten by the shown one if the row says so.
        // Otherwise the shown quest goes to the unclaimed list under the same name and covers it.
        // "tier_4" is also the name a bonus quest of tier 4 gets, so one expected report fits
        // every row.
        data["today"] = {{"tier_4", Quest(4, "Serve", 0, 5)}};
        (row.today ? data["today"] : data["unclaimed"])["tier_4"] = shown;
        Manager().ApplyQuestData(data);
        DailyQuestBaseControl* card = (Open(), Card(row.card));
        ASSERT_NE(card, nullptr);
        // Cleared after the screen is open, since opening sends a request of its own.
        m_Events.log.clear();
        StandInLog::Clear();

        // Kept before collecting, because the card may show another quest afterwards.
        const std::shared_ptr<Skyhaul::DailyQuestData> quest = card->GetQuest();
        card->Collect();
        EXPECT_EQ(m_Events.log, row.events);
        // The report to the server and the mark of -1 must come together with the payment. With 4
        // of 5 or an already collected quest there is no report, and the value stays as it was.
        const bool paid = !row.events.empty();
        EXPECT_EQ(StandInLog::IndexOf(
                      "Nimbrel_Helper::SendDailyQuestCollect(daily-quest, "
                      "{\"collectEventID\":\"\",\"collectedTier\":\"tier_4\",\"dayStamp\":20522,"
                      "\"generate\":false,\"oldDayStamp\":20522,\"todays\":true,\"tomorrow\":false}, "
                      "true)") >= 0,
                  paid);
        EXPECT_EQ(quest->GetProgressValue(), paid ? -1 : row.value);
    }
}

TEST_F(DailyQuestUnitTest, ARewardOfCoinsAndGemsPaysBothWithTheirSourcesAndTheIncreaseCountsForOtherQuests)
{
    // Quest "a" is complete and pays 50 coins and 2 gems. Quest "b" counts coin increases, with a
    // goal of 500 that keeps it from completing here.
    Manager().ApplyQuestData(
        {{"today",
          {{"a", Quest(1, "Serve", 3, 3, {{"coins", 50}, {"gems", 2}})},
           {"b", Quest(2, "CoinsIncreased", 0, 500, {{"coins", 10}}, "CoinsIncreased")}}}});
    Skyhaul::GameData& data = *Skyhaul::GameData::GetInstance();
    // The balances are read before the collect, and the checks compare differences, so the
    // starting amounts do not matter. Fuel is not part of the reward and must not move.
    const int32_t coins = data.GetCoins();
    const int32_t gems = data.GetGems();
    const int32_t fuel = data.GetFuel();
    adsystem::StandInCalls::Clear();

    Open().GetQuestCards().front()->Collect();
    EXPECT_EQ(data.GetCoins(), coins + 50);
    EXPECT_EQ(data.GetGems(), gems + 2);
    EXPECT_EQ(data.GetFuel(), fuel);
    const std::vector<std::string>& calls = adsystem::StandInCalls::GetCalls();
    // Each currency is reported on its own with its source text and amount. The strings are
    // compared as the game sends them, spelling included.
    for (const char* expected :
         {"{type=Added coins from daily quest, virtual_currency_name=coins}, {value=50}",
          "{type=Added gens from daily quest, virtual_currency_name=gems}, {value=2}"})
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [expected](const std::string& call) {
            return call.find(expected) != std::string::npos;
        })) << expected;
    // The payment's event travels over the bus to the manager like any other, so "b" gains the 50
    // coins, while the gems do not count for it.
    EXPECT_EQ(Manager().GetTodayQuests().at("b")->GetProgressValue(), 50);
}

TEST_F(DailyQuestUnitTest, TheQuestTextPutsTheGoalTheLocationsNameAndThePerTimeIntoThePhrase)
{
    struct Row
    {
        const char* phrase;
        json progress;
        int goal;
        std::string text;
    };
    // The goal fills the first place of the phrase; the second takes the location's name or the
    // seconds, as the phrase asks. A missing value leaves the placeholder visible, and a value the
    // phrase has no place for is ignored, as with the 60 s in "Win 2 levels".
    const Row rows[] = {
        {"DQ_SERVE_DRINKS_AT", {{"location", 9}}, 20, std::string("Serve 20 drinks at ") + kLocationNine},
        {"DQ_SERVE_DRINKS_AT", {{"location", 3}}, 4, "Serve 4 drinks at Summit"},
        {"DQ_SERVE_DRINKS_AT", json::object(), 20, "Serve 20 drinks at %s"},
        {"DQ_SERVE_ITEMS_FAST", {{"perTime", 60}}, 3, "Serve 3 meals within 60 seconds"},
        {"DQ_SERVE_ITEMS_FAST", {{"location", 1}}, 3, "Serve 3 meals within %d seconds"},
        {"DQ_WIN_LEVELS", {{"perTime", 60}}, 2, "Win 2 levels"},
    };
    for (const Row& row : rows) {
        // Built by hand, since the text depends only on the quest and the dictionary; no card or
        // open screen is needed.
        Skyhaul::DailyQuestData quest;
        quest.phrase = row.phrase;
        quest.goal = row.goal;
        quest.progress = row.progress;
        EXPECT_EQ(DailyQuestBaseControl::QuestText(quest), row.text)
            << row.phrase << " " << row.progress.dump();
    }
}

TEST_F(DailyQuestUnitTest, TheDaysLastSecondsOrAnOlderQuestDaySendOneRequestForNewQuestsUntilTheDaysAgree)
{
    Manager().ApplyQuestData({{"today", {{"a", Quest(1, "Serve", 0, 3)}}}});
    Open();
    EXPECT_EQ(Requests(false), 1) << "opening asks for today's quests";
    EXPECT_EQ(Requests(true), 0);
    EXPECT_FALSE(m_Unit->IsRequestPending());

    // 23:59:57 of the quest day, a minute late.
    Skyhaul::Nimbrel_Helper::SetServerTimeMs(kQuestMidnightMs - 3000);
    // The first frame sees the day's last 3 seconds and sends the request; the second finds it
    // pending and sends nothing. Two frames with one request prove the mark works.
    Frame();
    Frame();
    EXPECT_EQ(Requests(true), 1);
    // Past the quest day's midnight the UTC day still matches the data's, which clears the mark.
    Skyhaul::Nimbrel_Helper::SetServerTimeMs(kQuestMidnightMs + 10000);
    Frame();
    EXPECT_FALSE(m_Unit->IsRequestPending());
    EXPECT_EQ(Requests(true), 1);

    // The next UTC day while the data is of the old one.
    Skyhaul::Nimbrel_Helper::SetServerTimeMs(kNoonMs + kDayMs);
    // Noon a day later is UTC day 20523 while the data was applied on day 20522. Again two frames
    // give one more request, 2 in all.
    Frame();
    Frame();
    EXPECT_EQ(Requests(true), 2);
    // The quests still carry the stamp 20522, yet the mark is cleared: what counts is the day on
    // the clock when the data was applied, not the stamp inside the quests.
    Manager().ApplyQuestData({{"today", {{"a", Quest(1, "Serve", 0, 3)}}}});
    Frame();
    EXPECT_FALSE(m_Unit->IsRequestPending());
    EXPECT_EQ(Requests(true), 2);
}

TEST_F(DailyQuestUnitTest, TheTimerShowsTheHoursAndMinutesLeftInTheQuestDay)
{
    Open();
    Orvane::Layout::IObject* timer = nullptr;
    Orvane::Layout::CContainerObject* root = m_Unit->GetLayout()->GetRoot();
    // The timer is found by its UI id among the direct children of the layout's root; an object
    // nested deeper would not be found.
    for (size_t n = 0; n < root->GetChildCount(); ++n)
        if (std::string(Skyhaul::GetObjectStringProperty(root->GetObject(n), "UI_ObjectID", "")) ==
            DailyQuestUnit::kTimeText)
            timer = root->GetObject(n);
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->IsVisible());
    // Noon UTC a minute late is 14:59 of the quest day: 9 h and 0 min left (and a minute's seconds).
    EXPECT_STREQ(static_cast<Orvane::Layout::CTextObject*>(timer)->GetText(), "9h 0m");
}

TEST_F(DailyQuestUnitTest, TheThirdQuestCardIsTheScrollersFocusAndFewerCardsLeaveItWithout)
{
    // Two cards lie below the limit, three just reach it, and four show that the focus stays on
    // the third and does not move to the last. The same unit is reopened each time, so the focus
    // must follow the new number of cards.
    for (int count : {2, 3, 4}) {
        json today;
        for (int n = 1; n <= count; ++n)
            today["q" + std::to_string(n)] = Quest(n, "Serve", 0, 5);
        Manager().ApplyQuestData({{"today", today}});
        Skyhaul::Nimbrel_Helper::SetServerTimeMs(kNoonMs);
        DailyQuestUnit& unit = Open();
        const auto* scroller = dynamic_cast<Skyhaul::ScrollBar*>(unit.GetScroller());
        ASSERT_NE(scroller, nullptr);
        // Index 2 is the third card. With two cards the focus must be null, not a card left over
        // from an earlier opening.
        EXPECT_EQ(scroller->GetInitialItem(), count >= 3 ? unit.GetQuestCards()[2] : nullptr) << count;
        EXPECT_TRUE(scroller->IsAlwaysVisible());
    }
}
}
}

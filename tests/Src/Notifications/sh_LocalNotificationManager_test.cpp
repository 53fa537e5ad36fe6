// The local-notification manager: the game's own reminders built from the player data and the game's
// managers, their scheduling when the application pauses as the notification centre's journal shows
// it, the criteria of FindNotifications, the permission rule and the script method.
#include "Src/Notifications/sh_LocalNotificationManager.h"
#include "Src/Offers/OfferScriptsRig.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Platform/AppDelegate.h"
#include "Plinth/Language.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Sdk/Notifications/Notifications.h"
#include "Src/Achievements/AchievementsConfig.h"
#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/Map/sh_FuelGenerationManager.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Platform/sh_MyUserDelegates.h"
#include "Src/Platform/sh_NotificationGlue.h"
#include "Src/Quests/RewardRig.h"
#include "Src/Quests/sh_DailyQuestManager.h"
#include "Src/ScopedUserDefaults.h"
#include "Src/Script/GameScriptsRig.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/sh_Application.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"
#include "support/JsonLines.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;
using Skyhaul::LocalNotification;
using Skyhaul::LocalNotificationManager;

// The same fixed instant in both units: player data stamps and the server clock take milliseconds,
// while offer ends and the permission ask time take whole seconds. Tests state their times as
// offsets from it, so no result depends on the real clock.
constexpr int64_t kNowSeconds = 1'700'000'000;
constexpr int64_t kNowMs = kNowSeconds * 1000;

// The text depends on the language current at the call, so an expectation built with it must be
// made under the same language as the reminder it is compared with.
std::string Phrase(const char* id)
{
    return KettleCore::Utilities::TextHelper::GetPhraseText(id, 0).CStr();
}

// The notification centre's journal in a folder of the test's own, with the glue's counter and cached
// answers back at their start.
class NotificationJournal
{
public:
    NotificationJournal()
    {
        Notifications::Reset();
        Notifications::SetJournalPath(m_Path);
        Skyhaul::ResetNotificationGlue();
    }
    // The body of a destructor runs before the members go, so the centre is reset while the folder
    // that held its journal still exists.
    ~NotificationJournal()
    {
        Notifications::Reset();
        Skyhaul::ResetNotificationGlue();
    }

    // Reads the journal anew on each call and keeps the AddRequest entries, so it returns
    // everything scheduled since the last Restart and not just the latest ScheduleAll.
    std::vector<json> Scheduled() const { return TestSupport::ReadJournalCalls(m_Path, {"AddRequest"}); }
    // The scheduled reminders' body texts, in journal order.
    std::vector<std::string> ScheduledBodies() const
    {
        // at() throws when a request has no body, so a malformed entry fails the test instead of
        // passing as an empty text.
        std::vector<std::string> bodies;
        for (const json& request : Scheduled())
            bodies.push_back(request.at("body"));
        return bodies;
    }
    // A new journal, the older one gone.
    void Restart() const { Notifications::SetJournalPath(m_Path); }

private:
    // Declared before m_Path, whose initializer asks it for the folder; members are initialized in
    // declaration order, so swapping the two would read an unbuilt object.
    TestSupport::TempDir m_Dir;
    std::string m_Path = m_Dir.Path() + "notifications.jsonl";
};

// The game context as its constructor leaves it, over the packed game volume with the main dictionary
// loaded in English; the server clock stands at kNowMs, the player has played level 1 once, and the
// stand-ins answer nothing completed.
class LocalNotificationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Skyhaul::StandInLog::Clear();
        Plinth::Platform::SetPlatform(&m_Platform);
        Plinth::Language::SetCurrent(Plinth::Language::LANG_UK);
        Plinth::VirtualFileSystem::Mount(&m_Game, Plinth::VirtualFileSystem::kMountFront);
        // It follows the language, which the dictionaries load by.
        m_AssetDispatcher.AddHandler(&m_Context, true);
        // The dispatcher already has the context as a handler here. Tests that switch the language
        // send their event through this same dispatcher.
        m_Assets.SetContext(&m_Context, &m_AssetDispatcher);
        ASSERT_TRUE(m_Assets.Init());
        Orvane::CResourceManager* resources = m_Assets.GetResourceManager();
        resources->LoadDescriptors("Config/ResourceList_SyncLoad.res", "ResourcesSync");
        // Asking for the dictionary by name and loading what was asked for are two steps. Without
        // them Phrase and the built reminders would have no texts; one test below unloads the
        // descriptors to get that state on purpose.
        resources->RequestResourceByName(LocalNotificationManager::kDictionary, true, false);
        resources->LoadSyncRequested();

        // The context brings the manager and the player data into being, so the two GetInstance
        // calls have to come after it. The pointers they give are borrowed and must not be used
        // once TearDown has reset the context.
        m_GameContext = std::make_unique<Skyhaul::GameContext>(0, nullptr);
        m_Rewards = std::make_unique<TestSupport::RewardRig>();
        m_Manager = LocalNotificationManager::GetInstance();
        ASSERT_NE(m_Manager, nullptr);
        m_Data = Skyhaul::GameData::GetInstance();
        Skyhaul::Nimbrel_Helper::SetServerTimeMs(kNowMs);
        // The starting state yields a single reminder of the game's own. The first session is now,
        // so the first-day reminder is 86400 s away; the star on level 1 rules out the first-level
        // reminder and fuel 10 of 10 the fuel one. Tests that compare complete lists count on
        // this.
        m_Data->SetFirstSessionTime(kNowMs);
        m_Data->SetLevelStars(1, 1, 3);
        m_Data->SetFuel(10);
        Skyhaul::FuelGenerationManager::ReadGameConfig({{"maxFuelCap", 10}, {"fuelGeneration", 12}});
    }

    void TearDown() override
    {
        // Takes things down in reverse: the rigs go before the context whose managers they work
        // on, and the assets shut down before their volume is unmounted. googletest also calls
        // this after a fatal failure in SetUp, where resetting an empty pointer does nothing.
        m_Rewards.reset();
        m_OfferScripts.reset();
        m_GameContext.reset();
        EXPECT_EQ(LocalNotificationManager::GetInstance(), nullptr) << "the context's manager went with it";
        m_Assets.Shutdown();
        m_AssetDispatcher.RemoveHandler(&m_Context);
        Plinth::VirtualFileSystem::Unmount(&m_Game);
        Plinth::Platform::SetPlatform(nullptr);
        // The server clock and the fuel configuration are static state that outlives the context,
        // so they are put back here lest the next test start with them.
        Skyhaul::Nimbrel_Helper::ResetAnswers();
        Skyhaul::FuelGenerationManager::ForgetGameConfig();
    }

    // Today's quests from the service, the first count of them completed.
    void CompleteQuests(int32_t count)
    {
        // Each quest has goal 1, so value 1 completes it and 0 leaves it open: count 1 gives q0
        // done and q1 not. With two quests, count must be 0 to 2 or the check at the end fails.
        // That ASSERT leaves this helper but does not stop the calling test.
        json today = json::object();
        for (int32_t quest = 0; quest < 2; ++quest)
            today["q" + std::to_string(quest)] = {
                {"tier", quest},
                {"goal", 1},
                {"progress", {{"event", "Serve"}, {"value", quest < count ? 1 : 0}}}};
        m_GameContext->GetDailyQuestManager()->ApplyQuestData({{"today", today}});
        ASSERT_EQ(m_GameContext->GetDailyQuestManager()->GetCompletedQuestCount(), count);
    }

    // Empties the list without scheduling.
    void Forget()
    {
        // A copy, because RemoveNotification changes the very list that GetNotifications refers
        // to. It takes out all equal entries at once, so for a duplicate the later call finds
        // nothing left to remove.
        const std::vector<LocalNotification> built = m_Manager->GetNotifications();
        for (const LocalNotification& notification : built)
            m_Manager->RemoveNotification(notification);
    }

    // The built reminders of a kind, in list order.
    std::vector<LocalNotification> Built(const std::string& kind) const
    {
        // Returns copies, so the result stays valid after Forget or ScheduleAll has emptied the
        // manager's list.
        std::vector<LocalNotification> found;
        for (const LocalNotification& notification : m_Manager->GetNotifications())
            if (notification.kind == kind)
                found.push_back(notification);
        return found;
    }

    // Makes the offer active in the server manager, ending the given number of seconds from now.
    void AddOffer(int32_t id, const char* type, int64_t endsIn)
    {
        // The rig is made with the first offer and serves the later ones, so tests without offers
        // run without it. It needs the context's offer manager, which is why it can't be built
        // before SetUp has made the context.
        if (!m_OfferScripts)
            m_OfferScripts =
                std::make_unique<TestSupport::OfferScriptsRig>(Skyhaul::OfferManager::GetInstance());
        Skyhaul::Offers::OfferData offer = TestSupport::OfferScriptsRig::Offer(id, {{"typeName", type}});
        // Offer ends are unsigned 32-bit seconds: endsIn 9000 gives 1,700,009,000, well inside the
        // range.
        offer.endTime = static_cast<uint32_t>(kNowSeconds + endsIn);
        // The offer reaches both the server manager and the offer manager, so a test that wants it
        // gone has to remove it from both.
        TestSupport::OfferScriptsRig::Run(*m_GameContext->GetServerManager(),
                                          *Skyhaul::OfferManager::GetInstance(), offer);
    }

    // Members are destroyed from the last to the first, so the journal outlives everything that
    // could still write to it. The unique pointers are already empty by then, since TearDown
    // resets them in an order of its own.
    NotificationJournal m_Journal;
    Plinth::Platform::CNullPlatform m_Platform;
    CVolumePkf_Ios m_Game{SKYHAUL_TEST_RESOURCE_DIR "VFS/Data-iOS"};
    Orvane::CEventDispatcher m_AssetDispatcher;
    Orvane::CAppContext m_Context;
    Orvane::CAssetModule m_Assets{""};
    TestSupport::ScopedUserDefaults m_UserDefaults;
    std::unique_ptr<Skyhaul::GameContext> m_GameContext;
    std::unique_ptr<TestSupport::OfferScriptsRig> m_OfferScripts;
    std::unique_ptr<TestSupport::RewardRig> m_Rewards;
    LocalNotificationManager* m_Manager = nullptr;
    Skyhaul::GameData* m_Data = nullptr;
};

// The delay is the missing fuel times 3600 / generation, less the whole seconds since the sync,
// and not below 0. For 7 of 10 at 12 an hour, synced 100 s ago: 3 * 300 - 100 = 800.
TEST_F(LocalNotificationTest, FuelReminderComesWhenTheTankWillBeFull)
{
    struct Case
    {
        const char* name;
        int32_t fuel;
        int32_t generation;
        int64_t syncedAgoMs;
        int64_t unlimitedFuelEndsInMs;
        std::vector<uint32_t> built;
    };
    // Rounding cases: 999 ms count as 0 s elapsed, so 900 stays 900. At 7 an hour, 7 missing units
    // take exactly 3600 s, where a rate cut to 514 s would give 3598. When 300 s are needed and
    // 400 have passed, the reminder is still built with delay 0, and it is left to ScheduleAll to
    // drop it.
    const Case cases[] = {
        {"fuel 7 of 10 at 12 an hour, synced 100 s ago", 7, 12, 100'000, -1, {800}},
        {"sync a fraction of a second ago counts whole seconds", 7, 12, 999, -1, {900}},
        {"a sync time ahead of the clock counts as none elapsed", 9, 12, -50'000, -1, {300}},
        {"3600 / 7 is kept as a fraction", 3, 7, 0, -1, {3600}},
        {"the tank fills before the reminder could fire", 9, 12, 400'000, -1, {0}},
        {"a full tank", 10, 12, 100'000, -1, {}},
        {"above the cap", 12, 12, 100'000, -1, {}},
        {"no generation", 7, 0, 100'000, -1, {}},
        {"a negative generation", 7, -3, 100'000, -1, {}},
        {"unlimited fuel", 7, 12, 100'000, 60'000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Data->SetFuel(c.fuel);
        m_Data->SetFuelSyncTime(kNowMs - c.syncedAgoMs);
        // The offset -1 puts the end one millisecond in the past, so unlimited fuel is over;
        // 60,000 has it run for another minute, which suppresses the reminder.
        m_Data->SetUnlimitedFuelEndTime(kNowMs + c.unlimitedFuelEndsInMs);
        // A negative generation is no count: the configuration reads it as 0.
        Skyhaul::FuelGenerationManager::ReadGameConfig(
            {{"maxFuelCap", 10}, {"fuelGeneration", c.generation}});
        m_Manager->BuildStandardNotifications();
        std::vector<uint32_t> delays;
        for (const LocalNotification& fuel : Built("fuel"))
            delays.push_back(fuel.delay);
        EXPECT_EQ(delays, c.built);
        // Building adds to what the list already holds, so without this the next case would also
        // see this case's reminders.
        Forget();
    }
}

TEST_F(LocalNotificationTest, ScheduledFuelReminderCarriesItsTextAndAction)
{
    m_Data->SetFuel(7);
    m_Data->SetFuelSyncTime(kNowMs - 100'000);
    // ScheduleAll builds the game's own reminders itself, so no BuildStandardNotifications call
    // comes first; calling both without Forget between them would schedule each reminder twice.
    m_Manager->ScheduleAll();

    const std::vector<json> scheduled = m_Journal.Scheduled();
    ASSERT_FALSE(scheduled.empty());
    // The fuel reminder is built ahead of the first-day one, hence front(). The check for an empty
    // list has to precede it, because front() on an empty vector is undefined.
    const json& fuel = scheduled.front();
    EXPECT_EQ(fuel.at("delay"), 800.0);
    EXPECT_EQ(fuel.at("title"), "");
    EXPECT_EQ(fuel.at("body"), "Your fuel tank is full. Time to take off!");
    EXPECT_EQ(fuel.at("userInfo").at("message"), "Menu:Shop:Fuel");
    EXPECT_TRUE(m_Manager->GetNotifications().empty()) << "scheduling empties the list";

    // With the old entries gone, the loop below sees the second run alone. It does have something
    // to look at, since the first-day reminder is still scheduled with the tank full.
    m_Journal.Restart();
    m_Data->SetFuel(10);
    m_Manager->ScheduleAll();
    for (const json& request : m_Journal.Scheduled())
        EXPECT_NE(request.at("body"), fuel.at("body")) << "a full tank";
}

// The delay is the time left until 24 hours after the first session, cut to whole seconds; once
// that moment has passed, it is a fixed 11 s.
TEST_F(LocalNotificationTest, FirstDayReminderFiresWhenTheFirstDayEnds)
{
    struct Case
    {
        const char* name;
        int64_t firstSessionMs;
        uint32_t delay;
        bool scheduled;
    };
    // 23 hours ago leaves 3600 s. Exactly a day leaves 0, and so do the 500 ms of the half-second
    // case, and both fall under the 10 s limit of scheduling. One second later the remainder is
    // negative and the fixed 11 applies, which is just enough to be scheduled. A first session
    // time of 0 counts as long past.
    const Case cases[] = {
        {"first session 23 hours ago", kNowMs - 23 * 3600'000LL, 3600, true},
        {"first session 2 days ago", kNowMs - 2 * 86400'000LL, 11, true},
        {"no first session recorded", 0, 11, true},
        {"exactly a day ago", kNowMs - 86400'000LL, 0, false},
        {"whole seconds: a day less half a second", kNowMs - 86400'000LL + 500, 0, false},
        {"a day and a second ago", kNowMs - 86401'000LL, 11, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Data->SetFirstSessionTime(c.firstSessionMs);
        m_Manager->BuildStandardNotifications();
        const std::vector<LocalNotification> newbie = Built("newbie");
        ASSERT_EQ(newbie.size(), 1u) << "level 1 has been played";
        EXPECT_EQ(newbie[0].delay, c.delay);
        EXPECT_EQ(newbie[0].action, "Menu:Zavuza");
        EXPECT_EQ(newbie[0].title, "Zavuza is waiting");
        // ScheduleAll builds the reminder again, so the one examined above must go first or the
        // journal would show it twice.
        Forget();
        m_Journal.Restart();
        m_Manager->ScheduleAll();
        // Compares the complete list, so the case also fails if any other reminder slips in from
        // the starting state.
        EXPECT_EQ(m_Journal.ScheduledBodies(),
                  c.scheduled ? std::vector<std::string>{Phrase("LOCAL_PUSH_NOTIFICATION_2_BODY")}
                              : std::vector<std::string>{});
    }
}

TEST_F(LocalNotificationTest, FirstLevelReminderWaitsUntilLevelOneHasAStar)
{
    struct Case
    {
        const char* name;
        int32_t stars;
        bool reminded;
    };
    // Stars of -1 mean the level was not played, 0 that it was played without success. Both still
    // bring the reminder; the first star ends it.
    const Case cases[] = {
        {"never played", -1, true},
        {"played without a star", 0, true},
        {"one star", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Data->SetLevelStars(1, 1, c.stars);
        m_Manager->BuildStandardNotifications();
        // Looks the reminder up by its action through FindNotifications, so the test does not
        // depend on its kind or its place in the list.
        const bool reminded =
            !m_Manager->FindNotifications({{LocalNotificationManager::kFieldAction, "unit:levelSelection"}})
                 .empty();
        EXPECT_EQ(reminded, c.reminded);
        Forget();
    }
}

TEST_F(LocalNotificationTest, ExpiringOfferIsTheFirstConditionalOfferEndingMoreThanAnHourAhead)
{
    // The reminder comes an hour before the end, so its delay is the remaining time less 3600.
    // Offer 1 has the wrong type, offer 2 has 0 s left and is passed over, offer 3 gives 1 s and
    // ends the scan, so offer 4 with 5400 s is not reached.
    AddOffer(1, "offer_other", 9000);
    AddOffer(2, "offer_conditional", 3600);
    AddOffer(3, "offer_conditional", 3601);
    AddOffer(4, "offer_conditional", 9000);
    ASSERT_EQ(m_GameContext->GetServerManager()->GetOffers().size(), 4u);
    m_Manager->BuildStandardNotifications();
    const std::vector<LocalNotification> offers = Built("offer_expiring");
    ASSERT_EQ(offers.size(), 1u) << "the scan stops at the first reminder";
    EXPECT_EQ(offers[0].delay, 1u) << "ending in 3600 s gives none, in 3601 s one after 1 s";
    EXPECT_EQ(offers[0].action, "Menu:Shop");
    // The 1 s reminder is built again by ScheduleAll and then dropped for being under 10 s. Offer
    // 4 does not step in for it, because the choice was made while building.
    Forget();
    m_Manager->ScheduleAll();
    for (const json& request : m_Journal.Scheduled())
        EXPECT_NE(request.at("title"), Phrase("LOCAL_PUSH_NOTIFICATION_3_TITLE")) << "below 10 s";

    // With offer 3 gone from both managers, the scan gets as far as offer 4, and 9000 - 3600 gives
    // the 5400 s expected below.
    m_GameContext->GetServerManager()->DeleteOffer(3);
    // The context was not started, so no event reaches its offer manager.
    Skyhaul::OfferManager::GetInstance()->RemoveOffer(3);
    m_Manager->ScheduleAll();
    const std::vector<json> scheduled = m_Journal.Scheduled();
    ASSERT_FALSE(scheduled.empty());
    // The journal was not restarted, so it still holds the first run's entries. The newest are at
    // the end, and the offer reminder is built after the first-day one, hence back().
    const json& offer = scheduled.back();
    EXPECT_EQ(offer.at("title"), "Offer ending soon");
    EXPECT_EQ(offer.at("body"), "Your special offer ends in one hour.");
    EXPECT_EQ(offer.at("delay"), 5400.0);
    EXPECT_EQ(offer.at("userInfo").at("message"), "Menu:Shop");
}

TEST_F(LocalNotificationTest, DailyRewardRemindersNeedAStarOnLevelTwoAndACalendar)
{
    struct Case
    {
        const char* name;
        int32_t stars;
        int32_t calendar;
        size_t reminders;
    };
    // Each case but the first lacks one of the two conditions: the second has a calendar without
    // the star, the third two stars with no calendar days.
    const Case cases[] = {
        {"star and calendar", 1, 7, 14},
        {"no star on level 2", 0, 7, 0},
        {"an empty calendar", 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Data->SetLevelStars(1, 2, c.stars);
        m_Rewards->Reply(TestSupport::RewardRig::FirstDays(c.calendar));
        m_Manager->BuildStandardNotifications();
        const std::vector<LocalNotification> rewards = Built("daily_reward");
        // Fatal on purpose, as the loop below takes its range from the list and would check
        // nothing if it were empty.
        ASSERT_EQ(rewards.size(), c.reminders);
        for (size_t day = 0; day < rewards.size(); ++day) {
            // One reminder a day, starting at 11 s so that the first clears the 10 s limit of
            // scheduling: 11, 86411 and so on up to 13 * 86400 + 11 = 1,123,211 for the
            // fourteenth.
            EXPECT_EQ(rewards[day].delay, 11 + day * 86400);
            EXPECT_EQ(rewards[day].title, "Daily reward");
        }
        Forget();
    }
}

// The unclaimed-achievements reminder stays away while a daily-reward reminder fires within the hour;
// the quests reminder counts as one by its kind, a script's reminder by its texts.
TEST_F(LocalNotificationTest, AchievementsReminderYieldsToAnEarlyDailyRewardReminder)
{
    struct Case
    {
        const char* name;
        int completedAchievements;
        int completedQuests;
        bool dailyRewards;
        // A reminder with the daily reward's title added first, after this delay; 0 for none.
        uint32_t earlierReminder;
        bool reminded;
    };
    // The first daily-reward reminder in the list decides. In the fifth case the added one stands
    // at 3600 s ahead of the built one at 11 s; 3600 is not under an hour, so the achievements
    // reminder comes although a nearer reward follows. In the last case 3599 s is under the hour
    // and holds it back.
    const Case cases[] = {
        {"nothing completed", 0, 0, false, 0, false},
        {"an achievement, nothing else", 1, 0, false, 0, true},
        {"daily rewards from 11 s", 1, 0, true, 0, false},
        {"the quests reminder is of the daily-reward kind", 2, 1, false, 0, false},
        {"a daily-reward title in an hour", 1, 0, true, 3600, true},
        {"a daily-reward title in an hour less a second", 1, 0, false, 3599, false},
    };
    Skyhaul::AchievementManager& achievements = *Skyhaul::AchievementManager::GetInstance();
    const TestSupport::AchievementsConfig config(
        achievements, {{"1", TestSupport::Achievement(33, 1)}, {"2", TestSupport::Achievement(33, 1)}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets both achievements in every case, so an unlock from the case before is taken back.
        // CompleteQuests(0) does the same for the quests.
        for (int32_t id = 1; id <= 2; ++id)
            achievements.SetState(id,
                                  id <= c.completedAchievements ? Skyhaul::AchievementManager::kUnlocked : 0);
        ASSERT_EQ(achievements.GetCompletedCount(), c.completedAchievements);
        CompleteQuests(c.completedQuests);
        m_Data->SetLevelStars(1, 2, c.dailyRewards ? 1 : 0);
        m_Rewards->Reply(TestSupport::RewardRig::Calendar({1}));
        // Committed before ScheduleAll so that it stands in the list ahead of the reminders built
        // there. It has no kind, so the title is what marks it as a daily reward.
        if (c.earlierReminder)
            m_Manager->GetBuilder()
                .Create()
                .SetDelay(c.earlierReminder)
                .SetTitle("LOCAL_PUSH_NOTIFICATION_4_TITLE")
                .Commit();
        m_Manager->ScheduleAll();
        bool reminded = false;
        // Other reminders are scheduled in the same run, so this one is picked out by its title,
        // and its absence is a valid outcome for some cases.
        for (const json& request : m_Journal.Scheduled())
            if (request.at("title") == "Rewards to claim") {
                EXPECT_EQ(request.at("userInfo").at("message"), "Menu:daily quests");
                EXPECT_EQ(request.at("delay"), 11.0);
                reminded = true;
            }
        EXPECT_EQ(reminded, c.reminded);
        m_Journal.Restart();
    }
}

TEST_F(LocalNotificationTest, FindNotificationsSelectsOnAnyMatchingCriterionInListOrder)
{
    // One completed quest makes the game build the unclaimed-quests reminder, which gives the list
    // an entry whose kind, title and phrase can all be searched for.
    CompleteQuests(1);
    m_Manager->BuildStandardNotifications();
    m_Manager->GetBuilder()
        .Create()
        .SetDelay(600)
        .SetAction("unit:kitchen")
        .SetBody("MANAGEMENT_MEALS")
        .Commit();
    // 0 unclaimed quests, 1 first day, 2 the script's reminder.
    const std::vector<LocalNotification>& list = m_Manager->GetNotifications();
    // The cases below name reminders by index, so the size and order are fixed first, and fatally:
    // a different list would make every expected index meaningless.
    ASSERT_EQ(list.size(), 3u);
    ASSERT_EQ(list[0].kind, "daily_reward");
    ASSERT_EQ(list[1].kind, "newbie");
    ASSERT_EQ(list[2].body, "Serve hot meals in the galley");

    struct Case
    {
        const char* name;
        std::map<int32_t, std::string> criteria;
        std::vector<size_t> selected;
    };
    // A criterion is a field number with the text to match, numbers written in decimal. As the
    // cases show, 0 is the delay, 3 the action, 4 and 5 the shown title and body, 6 and 7 the
    // phrase ids they came from, and 8 the kind. With {3, "unit:kitchen"} and {8, "newbie"},
    // reminder 2 matches the first and reminder 1 the second, yet the result is 1, 2.
    const Case cases[] = {
        {"the kind selects the quests reminder", {{8, "daily_reward"}}, {0}},
        {"delay in decimal", {{0, "600"}}, {2}},
        {"action", {{3, "Menu:Zavuza"}}, {1}},
        {"title text", {{4, "Quests completed"}}, {0}},
        {"a phrase id in field 4 is not translated", {{4, "PUSH_NOTIFICATION_QUEST_UNCLAIMED_TITLE"}}, {}},
        {"title phrase", {{6, "PUSH_NOTIFICATION_QUEST_UNCLAIMED_TITLE"}}, {0}},
        {"body text", {{5, "Serve hot meals in the galley"}}, {2}},
        {"body phrase", {{7, "MANAGEMENT_MEALS"}}, {2}},
        {"any criterion, list order kept", {{3, "unit:kitchen"}, {8, "newbie"}}, {1, 2}},
        {"an empty phrase is compared as it is", {{6, ""}}, {2}},
        {"fields 1 and 2 read 0", {{1, "0"}}, {0, 1, 2}},
        {"field 2 reads nothing else", {{2, ""}}, {}},
        {"field 9 reads 1", {{9, "1"}}, {0, 1, 2}},
        {"other fields read empty", {{10, ""}, {-1, "x"}}, {0, 1, 2}},
        {"nothing matches", {{8, "fuel"}, {0, "12"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<size_t> selected;
        // The results point into the manager's own list, so the distance from its first element is
        // the index. That holds only while nothing is added or removed, since a change may move
        // the elements.
        for (const LocalNotification* found : m_Manager->FindNotifications(c.criteria))
            selected.push_back(static_cast<size_t>(found - list.data()));
        EXPECT_EQ(selected, c.selected);
    }
}

TEST_F(LocalNotificationTest, SchedulingDropsRemindersDueInLessThanTenSeconds)
{
    // 9 and 10 lie on either side of the limit and 0 far below it. The 4000 s reminder alone gets
    // a body, so the other three differ from one another in nothing but their delay.
    for (const uint32_t delay : {9u, 10u, 0u, 4000u})
        m_Manager->GetBuilder()
            .Create()
            .SetDelay(delay)
            .SetBody(delay == 4000 ? "MANAGEMENT_MEALS" : "")
            .SetKind("upgrade_unlocked")
            .Commit();
    // Equal in all its fields to the 10 s reminder built above, so after the add the list holds
    // two of them and a single RemoveNotification takes both. The one titled nothing but with body
    // "Ten" is added afterwards, and its body would set it apart in any case.
    const LocalNotification removed{10, "", "", "", "upgrade_unlocked"};
    m_Manager->AddNotification(removed);
    m_Manager->AddNotification({30, "unit:kitchen", "Galley", "Open", "upgrade_unlocked"});
    m_Manager->RemoveNotification(removed);
    m_Manager->AddNotification({10, "", "", "Ten", "upgrade_unlocked"});
    m_Manager->ScheduleAll();

    std::vector<std::pair<double, std::string>> scheduled;
    // ScheduleAll adds the first-day reminder of the starting state, which is left out here. What
    // remains is in list order and not sorted by delay: 4000, 30, 10. The last one shows that
    // exactly 10 s is still accepted.
    for (const json& request : m_Journal.Scheduled())
        if (request.at("title") != "Zavuza is waiting")
            scheduled.emplace_back(request.at("delay"), request.at("body"));
    EXPECT_EQ(scheduled, (std::vector<std::pair<double, std::string>>{
                             {4000, "Serve hot meals in the galley"}, {30, "Open"}, {10, "Ten"}}))
        << "RemoveNotification took both equal reminders; the 9 s and 0 s ones are dropped";
    EXPECT_TRUE(m_Manager->GetNotifications().empty());
}

TEST_F(LocalNotificationTest, WithoutTheMainDictionaryOnlyAddedRemindersAreScheduled)
{
    m_Assets.GetResourceManager()->UnloadDescriptors("Config/ResourceList_SyncLoad.res");
    ASSERT_FALSE(m_Assets.GetResourceManager()->HasResource(LocalNotificationManager::kDictionary));
    // Fuel 3 of 10 would normally call for a fuel reminder, and the first-day one is due as well.
    // The one-element list expected below shows that neither is built without the dictionary.
    m_Data->SetFuel(3);
    m_Manager->AddNotification({60, "", "", "Kitchen ready", "upgrade_unlocked"});
    m_Manager->ScheduleAll();
    EXPECT_EQ(m_Journal.ScheduledBodies(), std::vector<std::string>{"Kitchen ready"});
}

TEST_F(LocalNotificationTest, PermissionIsAskedAtMostOnceADayWhileThePlatformStillCan)
{
    // A local object, so the instance pointer has to be cleared at the end of the test, before the
    // object goes out of scope.
    Skyhaul::Nimbrel_Helper bridge;
    Skyhaul::Nimbrel_Helper::SetInstance(&bridge);
    TestSupport::TempDir answersFolder;
    struct Case
    {
        const char* name;
        const char* authorization;
        int64_t askedAgo;
        bool canAsk;
    };
    // Both conditions must hold: an authorization the user can still be asked about, and more than
    // 86400 s since the last request, so exactly a day is too early and 86401 s is enough. An
    // askedAgo of kNowSeconds gives an ask time of 0, which stands for never asked.
    const Case cases[] = {
        {"not determined, never asked", "notDetermined", kNowSeconds, true},
        {"provisional, asked a day and a second ago", "provisional", 86401, true},
        {"asked exactly a day ago", "notDetermined", 86400, false},
        {"asked an hour ago", "notDetermined", 3600, false},
        {"granted", "authorized", kNowSeconds, false},
        {"denied", "denied", kNowSeconds, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Notifications::SetAnswersPath(
            answersFolder.WriteFile("answers.json", json{{"authorization", c.authorization}}.dump()));
        // The glue keeps the answers it has read, so the new file has no effect until the settings
        // are refreshed.
        Skyhaul::RefreshNotificationSettings();
        // The ask time is a signed 32-bit count of seconds; 1,700,000,000 still fits under the
        // limit of 2,147,483,647.
        m_Data->SetPermissionAskTime(static_cast<int32_t>(kNowSeconds - c.askedAgo));
        EXPECT_EQ(LocalNotificationManager::CanAskPermission(), c.canAsk);
    }

    Notifications::SetAnswersPath("");
    Skyhaul::RefreshNotificationSettings();
    m_Data->SetPermissionAskTime(0);
    ASSERT_TRUE(LocalNotificationManager::CanAskPermission());
    // Cleared so that the message searched for below can come from MarkPermissionAsked and from
    // nothing earlier in the test.
    Skyhaul::StandInLog::Clear();
    // Stores the current time in seconds as the player's counter and passes the same value on
    // through the bridge, so the local copy and the one sent out agree.
    LocalNotificationManager::MarkPermissionAsked();
    int32_t asked = 0;
    ASSERT_TRUE(m_Data->GetCounter(LocalNotificationManager::kPermissionCounter, asked));
    EXPECT_EQ(asked, kNowSeconds);
    EXPECT_TRUE(Skyhaul::StandInLog::Contains(
        R"(Nimbrel_Helper::UpdateCounter(upd-con, {"cn":"last_time_asked_permission","val":)" +
        std::to_string(kNowSeconds) + "})"));
    // The request just recorded is 0 s old, so the once-a-day rule refuses the next one although
    // the platform could still ask.
    EXPECT_FALSE(LocalNotificationManager::CanAskPermission());
    Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
}

TEST_F(LocalNotificationTest, ReminderTextsExistInEveryShippedLanguage)
{
    const char* ids[] = {
        "LOCAL_PUSH_NOTIFICATION_1_BODY",         "PUSH_NOTIFICATION_QUEST_UNCLAIMED_TITLE",
        "PUSH_NOTIFICATION_QUEST_UNCLAIMED_BODY", "LOCAL_PUSH_NOTIFICATION_2_TITLE",
        "LOCAL_PUSH_NOTIFICATION_2_BODY",         "LOCAL_PUSH_NOTIFICATION_3_TITLE",
        "LOCAL_PUSH_NOTIFICATION_3_BODY",         "LOCAL_PUSH_NOTIFICATION_4_TITLE",
        "LOCAL_PUSH_NOTIFICATION_4_BODY",         "LOCAL_PUSH_NOTIFICATION_5_TITLE",
        "LOCAL_PUSH_NOTIFICATION_5_BODY",         "LOCAL_PUSH_NOTIFICATION_7_TITLE",
        "LOCAL_PUSH_NOTIFICATION_7_BODY",
    };
    // Collects the distinct texts of each id. Four languages should give three, since both English
    // variants share a text: a translation that repeats the English one would leave 2, and
    // differing English variants would make 4.
    std::map<std::string, std::set<std::string>> texts;
    for (const int32_t language : {Plinth::Language::LANG_UK, Plinth::Language::LANG_US,
                                   Plinth::Language::LANG_DE, Plinth::Language::LANG_FR}) {
        SCOPED_TRACE(Plinth::Language::GetCode(language));
        Plinth::Language::SetCurrent(language);
        // Changing the current language does not swap the loaded texts by itself; the event makes
        // the dictionaries load again, so it must come before Phrase is called.
        m_AssetDispatcher.SendEvent(Orvane::CEvent(Orvane::EventLanguageChanged));
        for (const char* id : ids) {
            const std::string text = Phrase(id);
            EXPECT_FALSE(text.empty()) << id;
            texts[id].insert(text);
        }
    }
    for (const auto& [id, translations] : texts)
        EXPECT_EQ(translations.size(), 3u) << id << ": English, German and French differ";
    // Returns to the fixture's language and lets the dictionaries follow, the same two steps as in
    // the loop.
    Plinth::Language::SetCurrent(Plinth::Language::LANG_UK);
    m_AssetDispatcher.SendEvent(Orvane::CEvent(Orvane::EventLanguageChanged));
}

// The pause and resume of the application: every pause schedules what the list holds then.
class LocalNotificationPauseTest : public testing::Test
{
protected:
    // There is no game context here, so the lists hold just what the tests add. The static pause
    // and delegate state is cleared first, because an earlier test may have left the application
    // paused.
    void SetUp() override
    {
        Skyhaul::Application::ResetPauseState();
        Platform::ResetDelegateState();
        Platform::SetUserDelegates(&m_Delegates);
        LocalNotificationManager::SetInstance(&m_Manager);
        Skyhaul::Application::SetStarted();
    }
    void TearDown() override
    {
        // The manager is a member of the fixture, so the global pointer to it is withdrawn before
        // the fixture is destroyed.
        LocalNotificationManager::SetInstance(nullptr);
        Platform::ResetDelegateState();
        Skyhaul::Application::ResetPauseState();
    }

    NotificationJournal m_Journal;
    LocalNotificationManager m_Manager;
    Skyhaul::MyUserDelegates m_Delegates;
    Platform::AppDelegate m_App;
};

TEST_F(LocalNotificationPauseTest, EachPauseSchedulesTheRemindersAddedSinceTheLastOne)
{
    m_Manager.AddNotification({120, "", "", "First", "upgrade_unlocked"});
    m_App.ApplicationWillResignActive();
    EXPECT_EQ(m_Journal.ScheduledBodies(), std::vector<std::string>{"First"});
    EXPECT_TRUE(m_Manager.GetNotifications().empty());

    m_Manager.AddNotification({120, "", "", "Second", "upgrade_unlocked"});
    // The application is already paused from the first call, so this one is no new pause and
    // "Second" stays in the list. It takes ApplicationDidBecomeActive to make the next resignation
    // count, and that one schedules it.
    m_App.ApplicationWillResignActive();
    m_App.ApplicationDidBecomeActive();
    EXPECT_EQ(m_Journal.ScheduledBodies(), std::vector<std::string>{"First"}) << "no pause, no scheduling";
    EXPECT_EQ(m_Manager.GetNotifications().size(), 1u) << "resuming keeps the list";
    m_App.ApplicationWillResignActive();
    // The journal is not restarted between pauses, so it holds both runs; "First" appearing once
    // shows that the second pause did not schedule it again.
    EXPECT_EQ(m_Journal.ScheduledBodies(), (std::vector<std::string>{"First", "Second"}));
}

// The script method, through the "LocalNotificationManager" script of the packed game volume.
class LocalNotificationScriptTest : public testing::Test, protected TestSupport::GameScriptsRig
{
protected:
    void SetUp() override
    {
        Plinth::Language::SetCurrent(Plinth::Language::LANG_UK);
        // The scripts come up before the manager registers, because RegisterScriptObject needs the
        // running Lua state to attach the object that the chunks call.
        SetUpScripts(&m_Platform);
        LocalNotificationManager::SetInstance(&m_Manager);
        m_Manager.RegisterScriptObject();
    }
    void TearDown() override
    {
        LocalNotificationManager::SetInstance(nullptr);
        TearDownScripts();
    }

    // Runs the chunk; the error it raises, or "" when it ran.
    static std::string Run(const std::string& chunk)
    {
        // Either failure leaves one message on top of the Lua stack: luaL_loadstring pushes it in
        // place of the chunk, lua_pcall in place of the function. On success nothing remains, as
        // the call asks for 0 results.
        lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
        if (luaL_loadstring(l, chunk.c_str()) == LUA_OK && lua_pcall(l, 0, 0, 0) == LUA_OK)
            return std::string();
        // Copied before the pop, because Lua may free the string once it is off the stack. The pop
        // keeps the stack level, so that further chunks can run after an error.
        std::string error = lua_tostring(l, -1);
        lua_pop(l, 1);
        // An empty message is replaced, since callers read "" as success.
        return error.empty() ? "(empty error)" : error;
    }

    NotificationJournal m_Journal;
    Plinth::Platform::CNullPlatform m_Platform;
    LocalNotificationManager m_Manager;
};

TEST_F(LocalNotificationScriptTest, ScriptsAddRemindersWithTranslatedTexts)
{
    // The script gives delay, title, body, action, kind, whereas LocalNotification holds delay,
    // action, title, body, kind; the expected values below are in the second order.
    ASSERT_EQ(Run("LocalNotificationManager.object:CreateLocalNotification(7200, "
                  "'LOCAL_PUSH_NOTIFICATION_3_TITLE', "
                  "'MANAGEMENT_MEALS', 'unit:kitchen', 'upgrade_unlocked')"),
              "");
    // An unknown phrase id is no error: the reminder is added with an empty body.
    ASSERT_EQ(
        Run("LocalNotificationManager.object:CreateLocalNotification(60, '', 'NO_SUCH_PHRASE', '', '')"), "");
    EXPECT_EQ(m_Manager.GetNotifications(),
              (std::vector<LocalNotification>{{7200, "unit:kitchen", "Offer ending soon",
                                               "Serve hot meals in the galley", "upgrade_unlocked"},
                                              {60, "", "", "", ""}}));
    m_Manager.ScheduleAll();
    const std::vector<json> scheduled = m_Journal.Scheduled();
    ASSERT_EQ(scheduled.size(), 2u) << "no player data: the game adds none of its own";
    EXPECT_EQ(scheduled[0].at("title"), "Offer ending soon");
    EXPECT_EQ(scheduled[0].at("userInfo").at("message"), "unit:kitchen");
}

TEST_F(LocalNotificationScriptTest, WrongArgumentTypesNameTheParameter)
{
    struct Case
    {
        const char* arguments;
        const char* error;
    };
    // Parameters are counted from 1 without the object before the colon, so the title is number 2.
    // Types are checked strictly: the number 5 is refused as a title even though Lua could turn it
    // into a string, and nil does not pass for an empty kind.
    const Case cases[] = {
        {"60, 5, 'B', '', ''",
         "Lua parameter mismatch: parameter number 2, expected of type \"const char*\""},
        {"'soon', 'T', 'B', '', ''", "Lua parameter mismatch: parameter number 1, expected of type \"int\""},
        {"60, 'T', 'B', {}, ''",
         "Lua parameter mismatch: parameter number 4, expected of type \"const char*\""},
        {"60, 'T', 'B', '', nil",
         "Lua parameter mismatch: parameter number 5, expected of type \"const char*\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const std::string error =
            Run(std::string("LocalNotificationManager.object:CreateLocalNotification(") + c.arguments + ")");
        // Searches within the message because Lua may put the chunk's name and line in front of
        // it.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // The check of the arguments comes before anything is added, so a refused call leaves no
    // partly filled reminder behind.
    EXPECT_TRUE(m_Manager.GetNotifications().empty());
    EXPECT_EQ(Run("LocalNotificationManager.object:CreateLocalNotification(60, '', '', '', 'fuel')"), "")
        << "the scripts go on after an error";
}
}

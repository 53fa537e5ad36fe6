// The location statistics unit over a small inline layout (the three percentage texts, one object per
// banner group, a challenge object, the timers, the two leaderboard sliders and the rewards button),
// with the player data, the task files of a mounted folder, configuration tables in the Lua state and
// the tournament, challenge and bridge stand-ins: the percentages, the banner each event state shows,
// the unit the play action returns to, and the leaderboard answer applied on the next frame. Then the
// statistics screen of location 1 as the game's volume ships it, with every part the unit looks for.
#include "Src/Map/sh_LocationStatistics.h"

#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/UIFixture.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Nimbrel/Context/Leaderboard.h"
#include "Nimbrel/Utils/Utils.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Src/GameDataRig.h"
#include "Src/Map/sh_LevelRewardsButton.h"
#include "Src/Network/sh_KeyedRequestListeners.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/TournamentRig.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/Tournaments/sh_LeaderboardSliderObject.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/Tournaments/sh_TournamentPlayerData.h"
#include "Src/Tournaments/sh_TournamentPlayers.h"
#include "Src/UI/ControlPictureRig.h"
#include "Src/UI/Controllers/sh_CurrencySegment.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/DialogDataRig.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_Factories.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/UI/sh_ChallengeTimer.h"
#include "Src/UI/sh_TournamentTimer.h"
#include "support/GoldenImage.h"
#include "support/LogCapture.h"
#include "support/MemoryPlatform.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace LocationStatisticsTests
{
namespace
{
using namespace UITest;
using Skyhaul::LocationStatistics;
using Skyhaul::StandInLog;
using Skyhaul::TournamentManager;

// The value is also spelled out in literals that don't follow it: the "_01" of the unit and scene
// names and the "skip_trn_menu_1" cache key. Changing it means changing those too.
constexpr int32_t kLocation = 1;
// SKYHAUL_TEST_DATA has to expand to a string literal, since the path is formed by joining
// adjacent literals.
constexpr const char* kStatisticsGolden = SKYHAUL_TEST_DATA "ui/location_statistics.png";
// Enough for rounding between GL drivers, not for a missing percent, bar or button.
constexpr TestSupport::SGoldenTolerance kStatisticsTolerance{24, 0.003};
// The expected "SetPlayerId(p1)" call in the leaderboard test repeats this id as text, so the two
// have to change together.
constexpr const char* kPlayer = "p1";

// The id is written twice, as the object's Name and as its UI_ObjectID property. The body goes in
// after the properties as raw XML, so it has to be well formed already.
std::string StatisticsObject(const char* type, const char* id, const std::string& body = "")
{
    return std::string("<Object Type=\"") + type + "\" Name=\"" + id + "\"><Properties>" +
           StringProperty("UI_ObjectID", id) + "</Properties>" + body + "</Object>";
}

// The text starts as "-", which no percentage can produce, so a test can tell a text the unit
// never wrote from one it set to "0%".
std::string StatisticsText(const char* id)
{
    return StatisticsObject(
        "Text", id,
        "<TextSource Type=\"Plain\"><Properties><Text Type=\"string\">-</Text></Properties></TextSource>");
}

std::string StatisticsLayout()
{
    std::string objects = StatisticsText("TaskCompletionPercent") + StatisticsText("GalleyPercent") +
                          StatisticsText("AirplaneUpgrades") + StatisticsObject("Dummy", "Flags") +
                          StatisticsObject("Dummy", "ChallengeDownFrame");
    // The names come from the unit's own list, so a group added there gets its object here without
    // an edit. One object per group is enough because Banner() looks at the first of each.
    for (const char* group : LocationStatistics::kBannerGroupNames)
        objects += StatisticsObject("Dummy", group);
    // All these controls share the one skin layout. The control class has to match, letter for
    // letter, a name that SetUp registers.
    const auto control = [](const char* id, const char* controlClass) {
        return ControlObject(id, "Layout2D:Skin", controlClass, "0;0", StringProperty("UI_ObjectID", id));
    };
    // The play button is written out instead of using the helper because it also carries its
    // action and the target unit, which ThePlayButtonRunsThePlayAction depends on.
    return LayoutTest::LayoutXml(
        "1.8", objects + control("Timer", "TournamentTimer") + control("ChallengeTimer", "ChallengeTimer") +
                   control("TRN_participate", "LeaderboardSliderObject") +
                   control("TRN_results", "LeaderboardSliderObject") +
                   control("RewardsButton", "LevelRewardsButton") +
                   ControlObject("PlayButton", "Layout2D:Skin", "SmartButton", "0;-0.8",
                                 StringProperty("UI_ObjectID", "PlayButton") +
                                     StringProperty("UI_Action", "Submit") +
                                     StringProperty("UI_Action_TargetUnit", "LevelSelection")));
}

template <class T> void RegisterStatisticsControl(Orvane::UI::Registry& registry, const char* name)
{
    registry.RegisterControlFactory(name, new Orvane::GenericTypedFactory<Orvane::UI::Control, T>());
}

// SetUp prepares everything but the unit. A test first puts tasks, stars or tournaments in place
// and then calls MakeUnit, or it makes the unit first and drives it with events, UpdateEventBanner
// or Update.
class LocationStatisticsTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        // Mounting the temporary folder lets the unit read what WriteTasks puts there later. The
        // folder is still empty at this point.
        Plinth::VirtualFileSystem::Mount(&m_Volume, Plinth::VirtualFileSystem::kMountFront);
        m_Rig = std::make_unique<TestSupport::GameDataRig>();
        // The managers are members of the fixture and are published through static instance
        // pointers. TearDown has to clear these before the members are destroyed.
        Skyhaul::ChallengeManager::SetInstance(&m_Challenges);
        Skyhaul::Nimbrel_Helper::SetInstance(&m_Bridge);
        Skyhaul::Nimbrel_Helper::SetPlayerId(kPlayer);
        m_Tourneys = std::make_unique<TestSupport::TournamentRig>(m_Tournaments);
        m_Dialogs = std::make_unique<Skyhaul::DialogManager>();
        RegisterStatisticsControl<Skyhaul::TournamentTimer>(m_Registry, "TournamentTimer");
        RegisterStatisticsControl<Skyhaul::ChallengeTimer>(m_Registry, "ChallengeTimer");
        RegisterStatisticsControl<Skyhaul::LeaderboardSliderObject>(m_Registry, "LeaderboardSliderObject");
        RegisterStatisticsControl<Skyhaul::LevelRewardsButton>(m_Registry, "LevelRewardsButton");
        RegisterStatisticsControl<Skyhaul::SmartButton>(m_Registry, "SmartButton");
        LoadLayout("Layout2D:Skin", "Skin", SkinXml("1;0.5"));
        // Both layouts and all five control classes are in place before any test calls MakeUnit,
        // whose Init builds the unit from them.
        LoadLayout("Layout2D:Statistics", "Statistics", StatisticsLayout());
    }
    void TearDown() override
    {
        // The unit goes first, while the bridge, tournaments, registry and layouts it uses are
        // still alive: its destruction withdraws a pending leaderboard callback from the bridge.
        m_Unit.reset();
        m_Dialogs.reset();
        m_Tourneys.reset();
        // The instance pointers are cleared here because m_Bridge and m_Challenges outlive
        // TearDown only until the fixture is destroyed, and the pointers would dangle after that.
        Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
        Skyhaul::ChallengeManager::SetInstance(nullptr);
        m_Rig.reset();
        // Unmounted while m_Volume still exists, as the file system was given its address.
        Plinth::VirtualFileSystem::Unmount(&m_Volume);
        UIFixture::TearDown();
    }

    // Gives back an active unit whose texts and banner can be read at once, without an Update. The
    // unit name and layout stay the same for every location; only SetLocation differs. A second
    // call constructs the new unit before the old one is destroyed, and references from the
    // earlier call are then invalid.
    LocationStatistics& MakeUnit(int32_t location = kLocation)
    {
        m_Unit = std::make_unique<LocationStatistics>();
        m_Unit->SetLocation(location);
        m_Unit->Init("LocationStatistics_01", "Layout2D:Statistics", &manager, &m_Registry, &m_Ids);
        m_Unit->Activate(false);
        return *m_Unit;
    }

    // Writes a file of empty Task elements, so only their number matters. Location 3 with 7 tasks
    // gives Environments/Location_03/Config/Tasks.xml with seven elements; a count of 0 leaves an
    // empty Tasks element. Call it before MakeUnit, which reads the count.
    void WriteTasks(int32_t location, int count)
    {
        char path[64];
        std::snprintf(path, sizeof path, "Environments/Location_%02d/Config/Tasks.xml", location);
        std::string tasks = "<Tasks>";
        for (int i = 0; i < count; ++i)
            tasks += "<Task/>";
        m_Dir.WriteFile(path, tasks + "</Tasks>");
    }
    // Global tables stay in the Lua state from one script to the next, so a case has to redefine
    // or clear each table it depends on. A failed assert leaves only this helper; the calling test
    // goes on.
    static void RunLua(const std::string& script)
    {
        ASSERT_EQ(Orvane::LuaState::GetCurrent()->RunString(script.c_str(), "LocationStatisticsTables", 0),
                  0);
    }
    std::string Text(const char* id) const
    {
        // The cast is unchecked, so the id has to name a text object. A missing object or a null
        // text gives "(none)", which differs from the layout's "-" for a text left unwritten.
        auto* text =
            static_cast<Orvane::Layout::CTextObject*>(Skyhaul::FindLayoutChildById(m_Unit->GetLayout(), id));
        return text && text->GetText() ? text->GetText() : "(none)";
    }
    // Levels 1 to 3 starred, so that a requirement of level 3 is met.
    void MeetRequirement() const
    {
        for (int32_t level = 1; level <= 3; ++level)
            m_Rig->Data().SetLevelStars(kLocation, level, 1);
    }
    // The visible banner groups, then "challenge" and "rewards" for the challenge objects shown and
    // the rewards button enabled.
    std::string Banner() const
    {
        // Each word ends in a space, as in "rewards ", and the groups come in the order
        // GetBannerGroups() iterates them. Expected strings have to follow both.
        std::string shown;
        for (const auto& [name, objects] : m_Unit->GetBannerGroups())
            if (objects.front()->IsVisible())
                shown += name + " ";
        // The word is added once per visible object. The inline layout holds a single challenge
        // object, so the expected text has it once.
        for (const auto& [name, object] : m_Unit->GetChallengeDownObjects())
            if (object->IsVisible())
                shown += "challenge ";
        if (m_Unit->GetRewardsButton()->IsEnabled())
            shown += "rewards ";
        return shown;
    }
    // A challenge held by the challenge manager and named for the location.
    void AddChallenge()
    {
        // The inner document is stored as dumped text, not as a nested object, so "data" is a JSON
        // string inside the entry.
        const nlohmann::json data = {{"challenge", {{"cid", 1}, {"locations", {kLocation}}}}};
        const nlohmann::json entry = {
            {"lid", "ch1"}, {"name", "ch1"}, {"data", data.dump()}, {"start", 0}, {"end", 4000000000000u}};
        // The assert ends only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE. The
        // banner test gets here twice with the same id and the same manager, and the second call
        // has to succeed too.
        ASSERT_NE(
            m_Challenges.AddChallenge(std::make_unique<Nimbrel::Context::Leaderboard>(nullptr, entry, 0)),
            nullptr);
        // Adding the challenge doesn't tie it to the location by itself in these tests: the banner
        // test withdraws it again by setting an empty id here, while the manager keeps the
        // challenge.
        m_Challenges.SetLatestChallenge(kLocation, "ch1");
    }
    // A running classic tournament "trn" whose requirement is met, with the player past level 1.
    void RunTournament()
    {
        TestSupport::TournamentRig::Competition trn;
        trn.location = kLocation;
        trn.lid = "trn";
        // These numbers come back in the leaderboard test: 5 reaches the slider as
        // SetTopVisiblePlayers(5), and the reward under "3" is the one shown for a player of rank
        // 3, coins 100 and gems 2.
        trn.section = {{"min_level_unlocked", 3}, {"top_visible_players", 5}};
        trn.document = {{"rewards", {{"3", {{"coins", 100}, {"gems", 2}}}}}};
        // Level 2 takes the player past the first level, which gives the TRN_participate banner.
        TournamentManager::SetPlayingLevel("trn", 2);
        m_Tourneys->Place(trn);
        MeetRequirement();
    }
    // Null when the player isn't known, which the leaderboard test uses to prove that an ignored
    // answer stored nothing.
    static const Skyhaul::PlayerData* FindPlayer(const std::string& id)
    {
        return TournamentManager::GetTournamentPlayers()->FindPlayer(id);
    }
    // Looking for the prefix at position 0 only makes this a starts-with test. The calls keep
    // their order, so a test can compare the whole sequence.
    static std::vector<std::string> CallsOf(const std::string& prefix)
    {
        std::vector<std::string> calls;
        for (const std::string& call : StandInLog::GetCalls())
            if (call.rfind(prefix, 0) == 0)
                calls.push_back(call);
        return calls;
    }

    // Declaration order matters here: the volume takes the path of m_Dir and the cache takes
    // m_Platform, so each has to come after what it uses.
    TestSupport::TempDir m_Dir;
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
    TestSupport::MemoryPlatform m_Platform;
    Nimbrel::Utils::Utils m_Cache{nullptr, m_Platform};
    std::unique_ptr<TestSupport::GameDataRig> m_Rig;
    TournamentManager m_Tournaments;
    Skyhaul::ChallengeManager m_Challenges;
    Skyhaul::Nimbrel_Helper m_Bridge;
    std::unique_ptr<Skyhaul::DialogManager> m_Dialogs;
    Orvane::UI::Registry m_Registry;
    std::unique_ptr<LocationStatistics> m_Unit;
    std::unique_ptr<TestSupport::TournamentRig> m_Tourneys;
};

TEST_F(LocationStatisticsTest, TheTaskPercentIsTheFinishedTasksInWholePercents)
{
    // The percentage is cut, not rounded: 3 of 7 is 42.86 and shows as 42%. A file without tasks
    // gives 0% instead of dividing by zero. Each row has its own location, so progress saved for
    // one doesn't reach the next.
    const struct
    {
        int32_t location;
        int tasks;
        std::vector<int32_t> finished;
        const char* shown;
    } cases[] = {
        {3, 7, {1, 2, 3}, "42%"},
        {4, 5, {2, 5}, "40%"},
        {5, 0, {}, "0%"},
        // A task number past the file's count is not one of the location's tasks.
        {6, 2, {3}, "0%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        WriteTasks(c.location, c.tasks);
        // Progress 1 is a task begun and -1 a task finished. The first three tasks are begun in
        // every row, so a unit that counted begun tasks would show 60% instead of 40% for location
        // 4.
        for (int32_t task = 1; task <= 3; ++task)
            m_Rig->Data().SetTaskProgress(c.location, task, 1);
        for (int32_t task : c.finished)
            m_Rig->Data().SetTaskProgress(c.location, task, -1);
        MakeUnit(c.location);
        EXPECT_EQ(Text("TaskCompletionPercent"), c.shown);
        EXPECT_EQ(Text("GalleyPercent"), "0%") << "no configuration tables";
        EXPECT_EQ(Text("AirplaneUpgrades"), "0%");
    }
}

TEST_F(LocationStatisticsTest, UpgradesCountTheirLevelsAndApparatusOneShort)
{
    // Item 3 and apparatus 4 have four levels each (0 to 3); stored level 1 owns two of the item's and
    // one of the apparatus's three.
    const std::string tables = R"(
        ApparatusParameters = {UnlockOnLevel = {[2] = {"Oven"}, [5] = {"Grill"}}}
        local function Levels(id) return {ID = id, [0] = {}, [1] = {}, [2] = {}, [3] = {}} end
        Upgrades = {Cart = Levels(3), Oven = Levels(4), Tray = Levels(7)}
        Upgrades.Tray.IgnoreStatisticsUpgradeTotal = true
    )";
    // With both entries the owned levels and the totals are added before dividing: 2 of 4 and 1 of
    // 3 make 3 of 7, which is cut to 42. Averaging the two percentages would give 41. A cart or
    // oven level of -1 means that none is stored.
    const struct
    {
        const char* name;
        std::string script;
        int32_t cartLevel;
        int32_t ovenLevel;
        uint32_t percent;
    } cases[] = {
        {"item alone", tables + "Upgrades.Oven = nil", 1, -1, 50},
        {"apparatus alone", tables + "Upgrades.Cart = nil", -1, 1, 33},
        {"both", tables, 1, 1, 42},
        {"nothing bought", tables, -1, -1, 0},
        {"a text id reads as none", tables + "Upgrades.Oven = nil Upgrades.Cart.ID = '3'", 1, -1, 0},
        {"no tables", "ApparatusParameters = nil Upgrades = nil", 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunLua(c.script);
        // Without the reset, "nothing bought" would still find the levels stored by the row before
        // it.
        m_Rig->Data().Reset();
        if (c.cartLevel >= 0)
            m_Rig->Data().SetApparatusLevel(kLocation, 3, c.cartLevel);
        if (c.ovenLevel >= 0)
            m_Rig->Data().SetApparatusLevel(kLocation, 4, c.ovenLevel);
        // The tray is stored at its top level in every row. Its ignore flag has to keep it out of
        // both sums; counted, it would turn the 50 of "item alone" into 75, 6 of 8.
        m_Rig->Data().SetApparatusLevel(kLocation, 7, 3);
        EXPECT_EQ(LocationStatistics::GalleyPercent(kLocation), c.percent);
    }
}

// A field of the wrong kind counts as absent, so the result is 0, and the log names the field by
// its full dotted path.
TEST_F(LocationStatisticsTest, AWrongKindOfUpgradeFieldIsLogged)
{
    RunLua("ApparatusParameters = {UnlockOnLevel = 5} Upgrades = {Cart = {ID = 'x', [0] = {}}}");
    // The capture starts after the script has run, so the messages it holds come from the
    // percentage call.
    TestSupport::LogCapture log;
    EXPECT_EQ(LocationStatistics::GalleyPercent(kLocation), 0u);
    EXPECT_TRUE(log.Contains("ApparatusParameters.UnlockOnLevel is no table")) << log.Text();
    EXPECT_TRUE(log.Contains("Upgrades.Cart.ID is no number")) << log.Text();
}

// The results are cut to whole percents, one of three being 33 and two of three 66. The table
// lists four seats, so one of them stays out of the total. Raising the first class from level 1 to
// 2 adds one seat.
TEST_F(LocationStatisticsTest, SeatsCountWhereTheirClassHasReachedTheirLevel)
{
    const char* seats = R"(PlaneParameters = {Seats = {
        [1] = {[1] = {RequestDurationIncrease = 1}, [2] = {RequestDurationIncrease = 1}, [3] = {}},
        ["2"] = {[1] = {RequestDurationIncrease = 2}}}})";
    const struct
    {
        const char* name;
        const char* script;
        int32_t firstClassLevel;
        uint32_t percent;
    } cases[] = {
        {"first class at level 1", seats, 1, 33},
        {"first class at level 2", seats, 2, 66},
        {"no seats", "PlaneParameters = {}", 2, 0},
        {"no table", "PlaneParameters = nil", 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunLua(c.script);
        // Both class levels are written in each row, so no reset is needed between rows. The -1
        // keeps the second class from adding a seat.
        m_Rig->Data().SetSeatClassLevel(kLocation, 1, c.firstClassLevel);
        m_Rig->Data().SetSeatClassLevel(kLocation, 2, -1);
        EXPECT_EQ(LocationStatistics::CabinPercent(kLocation), c.percent);
    }
}

TEST_F(LocationStatisticsTest, TheBannerShowsTheEventOfTheLocationInItsPhase)
{
    enum Setting
    {
        Nothing,
        RunningEnded,
        RunningPlayed,
        AnnouncedUnmet,
        EndedResults,
        EndedCalculating,
        RaceCompleted,
        RaceAnnouncedUnmet,
        TournamentAndChallenge,
        ChallengeOnly,
    };
    // The timer is left as it was where no tournament or race shows.
    enum Timer
    {
        Untouched,
        Hidden,
        Shown,
    };
    // An announced tournament whose requirement isn't met leaves the rewards button, while a daily
    // race in the same position shows its requirements. A tournament also takes the banner from a
    // challenge at the same location. The rewards button is enabled only where no event shows.
    const struct
    {
        Setting setting;
        const char* shown;
        Timer timer;
    } cases[] = {
        {Nothing, "rewards ", Untouched},
        {RunningEnded, "TRN_end tournament ", Hidden},
        {RunningPlayed, "TRN_participate tournament ", Shown},
        {AnnouncedUnmet, "rewards ", Untouched},
        {EndedResults, "TRN_results tournament ", Hidden},
        {EndedCalculating, "TRN_calculating tournament ", Hidden},
        {RaceCompleted, "DT_ended DT_frame ", Hidden},
        {RaceAnnouncedUnmet, "DT_comingsoon DT_frame DT_requirements ", Shown},
        {TournamentAndChallenge, "TRN_participate tournament ", Shown},
        {ChallengeOnly, "challenge ", Untouched},
    };
    // One unit serves all rows, so each update also has to hide what the row before it showed.
    MakeUnit();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        // Removes the last row's tournament, challenge and stars. The rows named as unmet rely on
        // the reset: they simply don't call MeetRequirement.
        m_Tourneys->Clear();
        m_Challenges.SetLatestChallenge(kLocation, "");
        m_Rig->Data().Reset();
        // A fresh object per row, so a type, state or section value set by one row doesn't carry
        // over to the next.
        TestSupport::TournamentRig::Competition event;
        event.location = kLocation;
        event.lid = "event";
        event.section = {{"min_level_unlocked", 3}};
        switch (c.setting) {
        case Nothing:
            break;
        case RunningEnded:
            // Past its registration end, still shown while the player is inside its first level.
            MeetRequirement();
            // Registration closes 200 seconds before the end and only 100 are left, so it has been
            // closed for 100 seconds.
            event.section["registration_fuse_time"] = 200;
            event.secondsToEnd = 100;
            m_Tournaments.SetStartingTournament("event");
            m_Tourneys->Place(event);
            break;
        // The two settings share their setup and their expected banner. The added challenge is the
        // only difference, which shows that the tournament wins.
        case RunningPlayed:
        case TournamentAndChallenge:
            MeetRequirement();
            TournamentManager::SetPlayingLevel("event", 2);
            m_Tourneys->Place(event);
            if (c.setting == TournamentAndChallenge)
                ASSERT_NO_FATAL_FAILURE(AddChallenge());
            break;
        case AnnouncedUnmet:
            event.state = TournamentManager::kStateAnnounced;
            m_Tourneys->Place(event);
            break;
        case EndedResults:
        case EndedCalculating:
            MeetRequirement();
            TournamentManager::SetPlayingLevel("event", 2);
            event.state = TournamentManager::kStateFinished;
            // Both rows are the same finished tournament; this flag alone decides between the
            // results and the calculating banner.
            event.finalResults = c.setting == EndedResults;
            m_Tourneys->Place(event);
            break;
        case RaceCompleted:
            MeetRequirement();
            event.type = TournamentManager::kTypeDailyRace;
            m_Tourneys->Place(event);
            // Completion is stored per player under the competition's id, so the id has to be the
            // one just placed.
            Skyhaul::TournamentPlayerData::SetInt("event", "completed", 1);
            break;
        case RaceAnnouncedUnmet:
            event.type = TournamentManager::kTypeDailyRace;
            event.state = TournamentManager::kStateAnnounced;
            m_Tourneys->Place(event);
            break;
        case ChallengeOnly:
            ASSERT_NO_FATAL_FAILURE(AddChallenge());
            break;
        }
        // Called directly because placing an event in the rig is not what redraws the banner; the
        // unit redraws on update events, which ATournamentUpdateRedrawsTheBannerWhileShown covers.
        m_Unit->UpdateEventBanner();
        EXPECT_EQ(Banner(), c.shown);
        // Skipped for Untouched rows, where the timer still has whatever visibility an earlier row
        // gave it.
        if (c.timer != Untouched)
            EXPECT_EQ(m_Unit->GetTimer()->IsVisible(), c.timer == Shown);
    }
}

TEST_F(LocationStatisticsTest, ARunningTournamentReturnsToItsMenuUnlessThePlayerSkipsIt)
{
    // Only a running competition changes the return unit, and a daily race counts as one. The skip
    // is remembered by competition id, so skipping "older" doesn't affect "trn". State 0 is this
    // table's own mark for placing nothing.
    const struct
    {
        const char* name;
        int state;
        const char* skipped;
        const char* returnUnit;
    } cases[] = {
        {"no tournament", 0, "", "LevelSelection"},
        {"running", 2, "", "TournamentBase"},
        {"running and skipped", 2, "trn", "LevelSelection"},
        {"another one skipped", 2, "older", "TournamentBase"},
        {"announced", 1, "", "LevelSelection"},
    };
    LocationStatistics& unit = MakeUnit();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Tourneys->Clear();
        if (c.state != 0)
            m_Tourneys->Place(kLocation, TournamentManager::kTypeDailyRace, "trn", c.state);
        // Saved in every row, also when empty, so that a skip from an earlier row doesn't last.
        // The key ends in the location number.
        Skyhaul::SavesHelper::SaveCacheString("skip_trn_menu_1", c.skipped);
        // Cleared first, so the name read below can only come from this row's submit.
        m_Dialogs->SetReturnUnit("");
        // The second argument is the target unit. It becomes the return unit when no running
        // tournament takes its place.
        Orvane::UI::ActionParameters play("LocationStatistics_01", "LevelSelection", true, false, false,
                                          nullptr, "", 0);
        unit.OnSubmit(&play);
        EXPECT_EQ(m_Dialogs->GetReturnUnit(), c.returnUnit);
    }
}

// The unit is made with its layout at hand, as the dialog manager makes it: the layout's play button
// still takes the unit's play action.
TEST_F(LocationStatisticsTest, ThePlayButtonRunsThePlayAction)
{
    LocationStatistics& unit = MakeUnit();
    m_Dialogs->SetReturnUnit("");
    // Goes through the button instead of calling OnSubmit: the Submit action from the layout has
    // to reach the unit with LevelSelection as its target. With no tournament placed, that target
    // becomes the return unit.
    Orvane::UI::Control* play = unit.GetControl("PlayButton");
    ASSERT_NE(play, nullptr);
    ASSERT_NE(play->GetAction(), nullptr);
    play->ExecuteAction();
    EXPECT_EQ(m_Dialogs->GetReturnUnit(), "LevelSelection");
}

TEST_F(LocationStatisticsTest, DuringAFlightThePlayActionOnlySwitchesUnits)
{
    // The tournament makes the two outcomes differ: in flight the return unit stays as it was, and
    // back on the map it becomes TournamentBase.
    RunTournament();
    LocationStatistics& unit = MakeUnit();
    Orvane::UI::ActionParameters play("LocationStatistics_01", "LevelSelection", true, false, false, nullptr,
                                      "", 0);
    Skyhaul::EventHelper::SendEvent("SessionStarted", "Name", "Flight");
    // A marker the play action wouldn't set itself. Finding it unchanged proves that OnSubmit left
    // the return unit alone.
    m_Dialogs->SetReturnUnit("WinScreen");
    unit.OnSubmit(&play);
    EXPECT_EQ(m_Dialogs->GetReturnUnit(), "WinScreen");

    // A Management session doesn't end the flight; only the Map session further down does.
    Skyhaul::EventHelper::SendEvent("SessionStarted", "Name", "Management");
    unit.OnSubmit(&play);
    EXPECT_EQ(m_Dialogs->GetReturnUnit(), "WinScreen") << "still in flight";

    Skyhaul::EventHelper::SendEvent("SessionStarted", "Name", "Map");
    unit.OnSubmit(&play);
    EXPECT_EQ(m_Dialogs->GetReturnUnit(), "TournamentBase");
}

TEST_F(LocationStatisticsTest, ATournamentUpdateRedrawsTheBannerWhileShown)
{
    LocationStatistics& unit = MakeUnit();
    // The starting state is asserted so that the later change can only come from the event, as the
    // test never calls UpdateEventBanner.
    ASSERT_EQ(Banner(), "rewards ");
    RunTournament();
    Skyhaul::EventHelper::SendEvent("TOURNAMENT_UPDATED");
    EXPECT_EQ(Banner(), "TRN_participate tournament ");

    // With the tournament gone, a redraw would show "rewards " again. The old banner staying
    // proves that an inactive unit ignores the event.
    unit.Deactivate(false);
    m_Tourneys->Clear();
    Skyhaul::EventHelper::SendEvent("CHALLENGE_UPDATED");
    EXPECT_EQ(Banner(), "TRN_participate tournament ") << "not while inactive";
}

TEST_F(LocationStatisticsTest, OnlyThePlayersEntryOfTheShownTournamentIsShownAndOnTheNextFrame)
{
    RunTournament();
    LocationStatistics& unit = MakeUnit();
    // Activating the unit sent exactly one request, keyed by the tournament's id. It stays pending
    // through the ignored answers below, because those are handed straight to the unit.
    ASSERT_EQ(CallsOf("Nimbrel_Helper::GetLeaderboard"),
              std::vector<std::string>{"Nimbrel_Helper::GetLeaderboard(get-lboard, trn)"});
    const nlohmann::json entry = {{"rank", 3}, {"score", 120}, {"dreg", "DE"}};
    // An answer for another tournament or without the player is ordinary, so no log text is
    // expected for it. Answers of the wrong shape have to leave a message that names the field.
    const struct
    {
        const char* name;
        nlohmann::json answer;
        const char* logged;
    } ignored[] = {
        {"another tournament", {{"lid", "other"}, {"members", {{kPlayer, entry}}}}, nullptr},
        {"no player entry", {{"lid", "trn"}, {"members", {{"p2", entry}}}}, nullptr},
        {"a number for the id", {{"lid", 7}, {"members", {{kPlayer, entry}}}}, "without a text \"lid\""},
        {"members in a list",
         {{"lid", "trn"}, {"members", nlohmann::json::array({entry})}},
         "no object \"members\""},
        {"no object", nlohmann::json::array(), "without a text \"lid\""},
    };
    for (const auto& c : ignored) {
        SCOPED_TRACE(c.name);
        StandInLog::Clear();
        TestSupport::LogCapture log;
        unit.OnLeaderboard(c.answer);
        // The frame is run as well, since an answer wrongly taken would reach the slider only
        // then.
        unit.Update(0.016f);
        EXPECT_FALSE(unit.IsLeaderboardDirty());
        EXPECT_TRUE(CallsOf("LeaderboardSliderObject::").empty());
        EXPECT_EQ(FindPlayer(kPlayer), nullptr);
        if (c.logged)
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
    }

    StandInLog::Clear();
    // The good answer takes the real route: the bridge's listener finds the callback by the "lid"
    // and drops it once it has answered.
    Skyhaul::GetLeaderboardCommandListener& answers = m_Bridge.GetKeyedListeners().leaderboard;
    ASSERT_TRUE(answers.IsPending("trn"));
    answers.OnSuccess({{"lid", "trn"}, {"members", {{kPlayer, entry}, {"p2", {}}}}});
    EXPECT_FALSE(answers.HasPending());
    EXPECT_TRUE(CallsOf("LeaderboardSliderObject::").empty()) << "not before the next frame";
    // An answer works in two steps. It stores the player's entry at once and marks the leaderboard
    // dirty; the slider is filled by the next Update.
    ASSERT_NE(FindPlayer(kPlayer), nullptr);
    EXPECT_EQ(FindPlayer(kPlayer)->GetCountry(), "DE");
    EXPECT_EQ(FindPlayer("p2"), nullptr) << "only the player's own entry";
    unit.Update(0.016f);
    // The layout has two sliders but the list holds a single set of calls, so only one of them is
    // filled. Rank, score and region come from the answer, the reward and the visible count from
    // the tournament.
    EXPECT_EQ(CallsOf("LeaderboardSliderObject::"),
              (std::vector<std::string>{
                  "LeaderboardSliderObject::SetTopVisiblePlayers(5)",
                  "LeaderboardSliderObject::SetPlayerId(p1)",
                  "LeaderboardSliderObject::SetRank(3)",
                  "LeaderboardSliderObject::SetRankRewards({\"coins\":100,\"gems\":2})",
                  "LeaderboardSliderObject::SetScore(120)",
                  "LeaderboardSliderObject::SetRegistrationRegion(DE, true)",
                  "LeaderboardSliderObject::ShowContent(true)",
              }));
    // The first Update cleared the dirty mark, so a second one must not touch the slider again.
    StandInLog::Clear();
    unit.Update(0.016f);
    EXPECT_TRUE(CallsOf("LeaderboardSliderObject::").empty()) << "shown once";
}

TEST_F(LocationStatisticsTest, ThePlayersNewAvatarShowsTheEntryAgain)
{
    RunTournament();
    // The player is known before any leaderboard answer arrives, so the redraw below works from
    // the stored player alone. The "fb" value is what the event's FBIdentifier is compared with.
    TournamentManager::GetTournamentPlayers()->AddPlayer(kPlayer, {{"fb", "fb1"}});
    LocationStatistics& unit = MakeUnit();
    Skyhaul::EventHelper::SendEvent("ICON_UPDATED", "FBIdentifier", "fb2");
    EXPECT_FALSE(unit.IsLeaderboardDirty()) << "another player's avatar";
    Skyhaul::EventHelper::SendEvent("ICON_UPDATED", "FBIdentifier", "fb1");
    EXPECT_TRUE(unit.IsLeaderboardDirty());
    StandInLog::Clear();
    unit.Update(0.016f);
    EXPECT_TRUE(StandInLog::Contains("LeaderboardSliderObject::ShowContent(true)"));
}

// Destroying the unit has to withdraw its pending request. Otherwise a late answer would call into
// an object that no longer exists.
TEST_F(LocationStatisticsTest, GoingAwayDropsTheLeaderboardCallback)
{
    RunTournament();
    MakeUnit();
    EXPECT_TRUE(m_Bridge.GetKeyedListeners().leaderboard.IsPending("trn"));
    m_Unit.reset();
    EXPECT_FALSE(m_Bridge.GetKeyedListeners().leaderboard.HasPending());
}

class LocationStatisticsData : public TestSupport::DialogDataRig
{
protected:
    static constexpr const char* kScene = "Scene:GUI.LocationStatistics.LocationStatistics_01";

    void SetUp() override
    {
        DialogDataRig::SetUp();
        // The group has to be loaded before Init, which builds the unit from the scene.
        LoadGroups(
            {{"Environments/Location_01/ResourcesLayoutMapState.res", "Loc01_ResourcesLayoutMapState"}});
    }
    void TearDown() override
    {
        // Released before the base class takes down the resources the layout came from. It also
        // can't wait for the fixture's destructor, because the registry and ids are declared after
        // the unit and are destroyed before it.
        m_Unit.reset();
        DialogDataRig::TearDown();
    }

    std::unique_ptr<LocationStatistics> m_Unit;
    Orvane::UI::Registry m_Registry;
    Orvane::UI::InputIds m_Ids;
};

TEST_F(LocationStatisticsData, TheFirstLocationsScreenHasEveryPartTheUnitLooksFor)
{
    // Registers the game's full set of control factories, where the inline layout's fixture
    // registers just the five classes it uses.
    Skyhaul::RegisterControlFactories(m_Registry);
    m_Unit = std::make_unique<LocationStatistics>();
    m_Unit->Init("LocationStatistics_01", kScene, m_Resources, &m_Registry, &m_Ids);
    m_Unit->Activate(false);
    ASSERT_NE(m_Unit->GetLayout(), nullptr);

    std::vector<std::string> groups;
    for (const auto& [name, objects] : m_Unit->GetBannerGroups())
        groups.push_back(name);
    // The unit's list of names is the measure, so a group missing from the scene shows up as a
    // smaller count.
    EXPECT_EQ(groups.size(), std::size(LocationStatistics::kBannerGroupNames));
    EXPECT_EQ(m_Unit->GetBannerControls().size(), 2u);
    EXPECT_NE(m_Unit->GetTimer(), nullptr);
    EXPECT_NE(m_Unit->GetChallengeTimer(), nullptr);
    EXPECT_NE(m_Unit->GetRewardsButton(), nullptr);
    EXPECT_NE(m_Unit->GetControl("PlayButton"), nullptr);
    EXPECT_FALSE(m_Unit->GetChallengeDownObjects().empty());
    EXPECT_EQ(m_Unit->GetChallengeUpObjects().count("ChallengeUpLive"), 1u);
    EXPECT_EQ(m_Unit->GetChallengeUpObjects().count("ChallengeUpSoon"), 1u);
    // The type is checked as well as the presence, because code such as Text() casts these objects
    // to text without a check.
    for (const char* id : {"TaskCompletionPercent", "GalleyPercent", "AirplaneUpgrades", "PlayButtonText"}) {
        const Orvane::Layout::IObject* text = Skyhaul::FindLayoutChildById(m_Unit->GetLayout(), id);
        ASSERT_NE(text, nullptr) << id;
        EXPECT_EQ(text->GetTypeID(), Orvane::Layout::IObject::TypeText) << id;
    }
    for (const char* id : {"TaskProgress", "KitchenProgress", "AirplaneProgress", "BannerAnimation"}) {
        // The dynamic cast gives null both for a missing object and for one of another type, so
        // the assert below covers both.
        const auto* spine = dynamic_cast<const Orvane::Layout::CSpineAnimObject*>(
            Skyhaul::FindLayoutChildById(m_Unit->GetLayout(), id));
        ASSERT_NE(spine, nullptr) << id;
        ASSERT_NE(spine->GetAnimation(), nullptr) << id;
        EXPECT_GT(spine->GetAnimation()->GetAnimationCount(), 0) << id;
    }
    // An unchecked cast is enough here: the loop above has already stopped the test if
    // BannerAnimation is missing or isn't a spine object.
    const auto* banner = static_cast<const Orvane::Layout::CSpineAnimObject*>(
        Skyhaul::FindLayoutChildById(m_Unit->GetLayout(), "BannerAnimation"));
    // Slot and loop names are taken from the unit's constants, so renaming either there without
    // the matching data fails here.
    EXPECT_NE(banner->GetAnimation()->FindSlot(LocationStatistics::kBannerSlot), nullptr);
    EXPECT_TRUE(banner->GetAnimation()->DoesAnimationExist(LocationStatistics::kBannerLoop));
    EXPECT_NE(m_Unit->GetBannerText(), nullptr);
    EXPECT_NE(Skyhaul::FindLayoutChildById(m_Unit->GetLayout(), "OpenSound"), nullptr);
}

class LocationStatisticsPicture : public testing::Test
{
protected:
    void SetUp() override
    {
        // If the picture can't be set up, the assert ends SetUp before the registry is used, and
        // the test body doesn't run.
        ASSERT_NO_FATAL_FAILURE(m_Picture.SetUpPicture(320, 180));
        Skyhaul::RegisterControlFactories(m_Picture.GetRegistry());
    }
    void TearDown() override { m_Picture.TearDownPicture(); }

    TestSupport::ControlPictureRig m_Picture;
};

// Location 1 with three of its six tasks done and nothing upgraded, no event running: its name from the
// dictionary on the title and the banner, the percents, the bars and the rewards button in its place.
TEST_F(LocationStatisticsPicture, TheFirstLocationsScreenDrawsLikeItsGoldenImage)
{
    // The two raw strings join into one directory document. It loads the dictionary, without which
    // the title and the banner would have no location name to show.
    m_Picture.LoadResources(
        R"(<Directory Path="" ExplicitDir="True">)"
        R"(<Dictionary Name="Dictionary:Dictionary" FileName="Dictionary"/></Directory>)");
    // Lives until the end of the test, so the progress is there while the unit is activated and
    // drawn.
    TestSupport::GameDataRig rig;
    for (int32_t task = 1; task <= 3; ++task)
        rig.Data().SetTaskProgress(kLocation, task, -1);
    auto* unit = m_Picture.BuildUnit<LocationStatistics>("Scene:GUI.LocationStatistics.LocationStatistics_01",
                                                         "LocationStatistics_01");
    ASSERT_NE(unit, nullptr);
    // The location is set before Activate, as in MakeUnit, so that the screen is filled for it.
    unit->SetLocation(kLocation);
    unit->Activate(false);
    // Ten frames of a fixed 0.05 seconds, half a second in all, so animations stand at the same
    // point on every run.
    m_Picture.Frames(10, 0.05f);
    const auto* tasks = static_cast<const Orvane::Layout::CTextObject*>(
        Skyhaul::FindLayoutChildById(unit->GetLayout(), "TaskCompletionPercent"));
    ASSERT_NE(tasks, nullptr);
    // Three of six tasks give 50%. It is searched for within the text, not compared with the
    // whole, so anything the scene's text puts around the number doesn't matter.
    EXPECT_NE(std::string(tasks->GetText()).find("50%"), std::string::npos) << tasks->GetText();
    m_Picture.ExpectLikeGolden(kStatisticsGolden, kStatisticsTolerance);
    // When golden images are being updated the picture was written, not compared, so the test
    // reports itself as skipped and not as passed.
    if (TestSupport::IsUpdatingGoldenImages())
        GTEST_SKIP() << "wrote " << kStatisticsGolden;
}
}
}

// The souvenir helper over the gameplay manager's rig moved to location 3, with souvenir scripts whose
// answers each test sets, the player data and payment, the bridge's stand-in, the tournament stand-in,
// the challenge manager and a game-services client whose telemetry waits in its request sender: the
// souvenir names, the unlock levels, the refill purchase and its reports.
#include "Src/Upgrades/sh_SouvenirHelper.h"

#include "Src/ChallengeRig.h"
#include "Src/Flight/GameplayManagerRig.h"
#include "Src/ReportsRig.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <string>
#include <vector>

namespace SouvenirHelperTests
{
namespace
{
using Skyhaul::GameplayManager;
using Skyhaul::SouvenirHelper;
using Skyhaul::StandInLog;
using Strings = std::vector<std::string>;

// The number returns in several spellings: in the directory Location_03 below, as "loc":3 in the
// refill command, as LOC03 in the reports, and as the first two digits of the item code 03S07,
// whose last two are the apparatus id 7. Changing it means changing all of them.
constexpr int32_t kLocation = 3;

// Location 3's flight, with the rig's recording controller.
constexpr const char* kSouvenirFlightResources = R"(<Resources>
    <Directory Path="Environments\Location_03\Config\" ExplicitDir="True">
        <Script Name="Script:Environments.Location_03.Config.Flight" FileName="Flight"/>
        <Script Name="Script:Environments.Location_03.Config.Gameplay" FileName="Gameplay"/>
    </Directory>
</Resources>
)";

// Each table answers from its fields. A level up to "max" is priced ("coins" of it, no gems); the level
// after the maximum costs -1 in both currencies. AddSouvenirCount is recorded in "souvenirCalls".
constexpr const char* kSouvenirScripts = R"(
souvenirCalls = {}
SouvenirManager = { apparatus = { "Tea" }, coins = {}, gems = {}, counts = {} }
function SouvenirManager:GetApparatus() return self.apparatus end
function SouvenirManager:GetRefillCostCoins(name) return self.coins[name] end
function SouvenirManager:GetRefillCostGems(name) return self.gems[name] end
function SouvenirManager:GetRefillCount(name) return self.counts[name] end
function SouvenirManager:AddSouvenirCount(name, id, count)
    souvenirCalls[#souvenirCalls + 1] = table.concat({ "AddSouvenirCount", name, id, count }, " ")
end
UpgradeHelper = { ids = { Tea = 7 }, levels = { Tea = 2 }, max = { Tea = 2 }, coins = {} }
function UpgradeHelper:GetApparatusId(name) return self.ids[name] end
function UpgradeHelper:GetApparatusUpgradeLevel(name) return self.levels[name] end
function UpgradeHelper:GetApparatusUpgradeCostCoins(name, level)
    if level > (self.max[name] or 0) then return -1 end
    return self.coins[name] or 0
end
function UpgradeHelper:GetApparatusUpgradeCostGems(name, level)
    if level > (self.max[name] or 0) then return -1 end
    return 0
end
ApparatusParameters = {}
)";

// Each test talks to m_Helper directly. What the helper does is then read back from four journals:
// the calls the scripts noted, the events in m_Recorder, the bridge's commands in StandInLog and
// the reports held by m_Reports.
class SouvenirHelperTest : public GameplayManagerTests::GameplayManagerTest
{
protected:
    // Set in the constructor because GoogleTest runs it before SetUp, so the extra resources are
    // in place when the inherited SetUp starts.
    SouvenirHelperTest() { m_ExtraResources = kSouvenirFlightResources; }

    // Writes the two files that kSouvenirFlightResources lists. Directory and file names must
    // match that list. Flight only has to define an empty table, while Gameplay is the controller
    // that records what it hears.
    void WriteFiles() override
    {
        m_Dir.WriteFile("Environments/Location_03/Config/Flight.lua", "Flight = {}\n");
        m_Dir.WriteFile("Environments/Location_03/Config/Gameplay.lua", GameplayManagerTests::kController);
    }

    void SetUp() override
    {
        GameplayManagerTest::SetUp();
        // An ASSERT that fails inside the inherited SetUp returns from that function only, so the
        // failure has to be asked for here before anything is built on a half-made rig.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_Reports.Start());
        // The client whose settings a daily race's placement needs, so that no other client takes over.
        Skyhaul::Nimbrel_Helper::SetManager(m_Reports.Client());
        MoveFlightTo(kLocation);
        // The script run creates new tables, so Bind has to follow it. A test that later replaces
        // a whole table or runs these scripts again binds again, while one that only changes
        // fields of the bound tables need not.
        Run(kSouvenirScripts);
        m_Helper.Bind();
        Data().SetCoins(100, true);
        Data().SetGems(10, true);
        // The state decides the kind of report: a running level is reported as LEVEL or
        // EVENTLEVEL, a level that is ending as LOCATION. Journals are cleared last, so that
        // nothing the setup caused is counted in a test.
        GameplayManager::SetState(GameplayManager::kLevelRunning);
        ClearJournals();
    }

    void TearDown() override
    {
        // Undone in reverse: the helper lets go of the script tables before the inherited
        // TearDown, and the static manager pointer is emptied before the client it points to is
        // stopped.
        m_Helper.Clear();
        Skyhaul::Nimbrel_Helper::SetManager(nullptr);
        m_Reports.Stop();
        GameplayManagerTest::TearDown();
    }

    void ClearJournals()
    {
        Run("souvenirCalls = {}");
        m_Recorder.log.clear();
        StandInLog::Clear();
        m_Reports.Clear();
    }

    // Reads the calls and empties the list, so that a second read shows only what came after the
    // first. The scripts look the list up by its global name on each call, so they go on writing
    // into the new table.
    Strings TakeSouvenirCalls() const
    {
        Strings calls;
        lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
        lua_getglobal(l, "souvenirCalls");
        // lua_rawgeti pushes the entry and returns its type, and the loop step pops it again. The
        // first entry that is no string ends the loop and is still on the stack, which is why two
        // values, it and the table, are popped afterwards.
        for (lua_Integer i = 1; lua_rawgeti(l, -1, i) == LUA_TSTRING; ++i, lua_pop(l, 1))
            calls.emplace_back(lua_tostring(l, -1));
        lua_pop(l, 2);
        Run("souvenirCalls = {}");
        return calls;
    }

    // The refill's telemetry, whatever its type, and its analytics.
    Strings Telemetry() const
    {
        // Records are grouped by type, not by time. All three types are asked for so that a record
        // of the wrong type makes the comparison fail instead of going unnoticed.
        Strings records;
        for (const char* type : {"LOCATION", "LEVEL", "EVENTLEVEL"})
            for (const std::string& record : m_Reports.Telemetry(type))
                records.push_back(record);
        return records;
    }
    static Strings Analytics() { return TestSupport::ReportsRig::AdEventCalls("consumables_buy"); }

    static Strings RefillCommands()
    {
        Strings calls;
        // rfind with position 0 can match only at the start of the text, so this is a prefix test.
        // Other calls to the bridge are left out.
        for (const std::string& call : StandInLog::GetCalls())
            if (call.rfind("Nimbrel_Helper::SouvenirRefill", 0) == 0)
                calls.push_back(call);
        return calls;
    }

    // A challenge of the location, held by the challenge manager.
    static void AddChallenge(const char* lid)
    {
        // A failed ASSERT returns from this helper only; the calling test runs on.
        ASSERT_NE(Skyhaul::ChallengeManager::GetInstance()->AddChallenge(TestSupport::ChallengeBoard(
                      lid, {{"cid", 3}, {"locations", {kLocation}}}, 0, 2000000000000)),
                  nullptr);
    }

    TestSupport::ReportsRig m_Reports;
    SouvenirHelper m_Helper;
};

// Every case starts with 100 coins, 10 gems and 2 pieces of Tea, and a refill of 3 costs 40 coins
// and 2 gems. Bought, that leaves 60 coins, 8 gems and 5 pieces. Refused, all three stay as they
// were and no script call, command or event may appear.
TEST_F(SouvenirHelperTest, ARefillIsBoughtOnlyAtTheLastLevelAndThenStoredSentAndRaised)
{
    // "scripts" is run after the common prices and so overrides them. A null "popup" means the
    // queue must be empty, while a null "logged" means the log is not looked at.
    struct Case
    {
        const char* name;
        const char* scripts;
        bool bought;
        int32_t coinsAfter;
        int32_t gemsAfter;
        int32_t countAfter;
        const char* popup;
        const char* logged;
    };
    // Tea is at level 2 with a maximum of 2, so level 3 answers -1 in both currencies and the
    // refill is allowed. Raising the maximum to 3 makes that next level cost 0, which counts as a
    // price and blocks it. The count '3' is refused although Lua itself would convert such text to
    // a number.
    const Case cases[] = {
        {"bought", "", true, 60, 8, 5, nullptr, nullptr},
        {"one level below the maximum", "UpgradeHelper.max.Tea = 3", false, 100, 10, 2, nullptr, nullptr},
        // A next level priced in one currency only is still to be bought.
        {"a next level priced in gems only",
         "function UpgradeHelper:GetApparatusUpgradeCostGems(name, level) return 5 end", false, 100, 10, 2,
         nullptr, nullptr},
        {"a next level priced in coins only",
         "function UpgradeHelper:GetApparatusUpgradeCostCoins(name, level) return 5 end", false, 100, 10, 2,
         nullptr, nullptr},
        {"an apparatus id of 0", "UpgradeHelper.ids.Tea = 0", false, 100, 10, 2, nullptr, nullptr},
        {"a count that is text", "SouvenirManager.counts.Tea = '3'", false, 100, 10, 2, nullptr,
         "SouvenirHelper: \"SouvenirManager.GetRefillCount\" did not answer a whole number\n"},
        {"a negative price", "SouvenirManager.coins.Tea = -40", false, 100, 10, 2, nullptr,
         "SouvenirHelper: \"Tea\" has no refill (-40 coins, 2 gems for 3 souvenirs)\n"},
        {"no refill function", "SouvenirManager.GetRefillCostCoins = nil", false, 100, 10, 2, nullptr,
         "SouvenirHelper: the scripts have no function \"SouvenirManager.GetRefillCostCoins\"\n"},
        // Last: its popup stays queued.
        {"short of gems", "SouvenirManager.gems.Tea = 11", false, 100, 10, 2, "Popup_GemsNotEnough", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases replace functions or set them to nil, not just fields, so the whole script
        // is run again instead of resetting single values.
        Run(kSouvenirScripts);
        Run(std::string("SouvenirManager.coins.Tea = 40; SouvenirManager.gems.Tea = 2;"
                        "SouvenirManager.counts.Tea = 3;") +
            c.scripts);
        m_Helper.Bind();
        Data().SetCoins(100, true);
        Data().SetGems(10, true);
        // The count is stored under location and apparatus id, 7 for Tea, and not under the name.
        // The expectations below read the same id even in the case where the scripts answer 0 for
        // it.
        Data().SetSouvenirCount(kLocation, 7, 2);
        ClearJournals();
        TestSupport::LogCapture log;

        EXPECT_EQ(m_Helper.RefillSouvenir("Tea"), c.bought);
        EXPECT_EQ(Data().GetCoins(), c.coinsAfter);
        EXPECT_EQ(Data().GetGems(), c.gemsAfter);
        EXPECT_EQ(Data().GetSouvenirCount(kLocation, 7), c.countAfter);
        // Asked by name only after a purchase, since one refused case gives Tea the id 0, under
        // which this test stores nothing.
        if (c.bought)
            EXPECT_EQ(m_Helper.GetSouvenirCount("Tea"), c.countAfter);
        // The scripts are told the number bought, 3, and not the new total of 5, which is what the
        // player data holds.
        EXPECT_EQ(TakeSouvenirCalls(), c.bought ? Strings{"AddSouvenirCount Tea 7 3"} : Strings{});
        EXPECT_EQ(RefillCommands(),
                  c.bought
                      ? Strings{R"(Nimbrel_Helper::SouvenirRefill(souvenir-refill, {"id":7,"loc":3}, false))"}
                      : Strings{});
        EXPECT_EQ(m_Recorder.Heard("Refill"), c.bought);
        EXPECT_EQ(Dialogs().GetQueuedPopups(), c.popup ? Strings{c.popup} : Strings{});
        if (c.logged)
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
    }
    // The text after << is evaluated only if the check fails, so front() is not called on an empty
    // list. The check also shows that the absent refill function was logged without leaving a
    // script error.
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

// While the level runs, the record carries LOC03 and the level number, and a daily race or current
// challenge changes its type to EVENTLEVEL and puts its own id before the location, as in
// DR|LOC03. While the level is ending, the record is a LOCATION one and the level's place holds
// "challenge|tournament" instead.
TEST_F(SouvenirHelperTest, TheReportNamesTheLevelTheTournamentOrTheChallengeItWasBoughtIn)
{
    struct Case
    {
        const char* name;
        int32_t coins;
        int32_t gems;
        // The running tournament of type 0 or 1, "" for none.
        const char* tournament;
        int32_t tournamentType;
        // The challenge selected at the moment, as opposed to the location's latest one in the
        // next field. An empty text stands for none in both. If both are set, the selected one is
        // named: C and L with tournament T give C|T.
        const char* challenge;
        const char* latestChallenge;
        bool levelEnding;
        Strings telemetry;
        Strings analytics;
    };
    // A currency is reported only if some of it was spent: 10 gems and 0 coins give a GEMS record
    // of -10 and no COINS record, and a free refill gives the item record alone. Telemetry lists
    // the item first and the currency second, analytics the other way round.
    const Case cases[] = {
        {"0 coins and 10 gems in a level",
         0,
         10,
         "",
         0,
         "",
         "",
         false,
         {R"(["LEVEL","LOC03","4","03S07","CHANGE",3])", R"(["LEVEL","LOC03","4","GEMS","CHANGE",-10])"},
         {"Events::SendEvent(1, consumables_buy, {level=4, location=LOC03, virtual_currency_name=gems}, "
          "{value=-10})",
          "Events::SendEvent(1, consumables_buy, {item_name=03S07, level=4, location=LOC03}, {value=3})"}},
        {"a running daily race without a challenge",
         40,
         0,
         "DR",
         1,
         "",
         "",
         false,
         {R"(["EVENTLEVEL","DR|LOC03","4","03S07","CHANGE",3])",
          R"(["EVENTLEVEL","DR|LOC03","4","COINS","CHANGE",-40])"},
         {"Events::SendEvent(1, consumables_buy, {level=4, location=DR|LOC03, virtual_currency_name=coins}, "
          "{value=-40})",
          "Events::SendEvent(1, consumables_buy, {item_name=03S07, level=4, location=DR|LOC03}, {value=3})"}},
        {"a current challenge",
         0,
         0,
         "",
         0,
         "C",
         "",
         false,
         {R"(["EVENTLEVEL","C|LOC03","4","03S07","CHANGE",3])"},
         {"Events::SendEvent(1, consumables_buy, {item_name=03S07, level=4, location=C|LOC03}, {value=3})"}},
        {"the level ending with tournament T and challenge C",
         0,
         0,
         "T",
         0,
         "C",
         "L",
         true,
         {R"(["LOCATION","LOC03","C|T","03S07","CHANGE",3])"},
         {"Events::SendEvent(1, consumables_buy, {item_name=03S07, level=C|T, location=LOC03}, {value=3})"}},
        {"the level ending with the location's latest challenge only",
         0,
         0,
         "",
         0,
         "",
         "L",
         true,
         {R"(["LOCATION","LOC03","L|","03S07","CHANGE",3])"},
         {"Events::SendEvent(1, consumables_buy, {item_name=03S07, level=L|, location=LOC03}, {value=3})"}},
    };
    // Both are added before the loop, so that each case only has to select an id the challenge
    // manager already holds.
    AddChallenge("C");
    AddChallenge("L");
    Skyhaul::ChallengeManager* challenges = Skyhaul::ChallengeManager::GetInstance();
    SetLevel(4);
    // The number 4 is part of the expected reports, so a level that was not taken over would fail
    // those cases for an unrelated reason.
    ASSERT_EQ(m_Gameplay->GetCurrentLevel(), 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only fields of the bound tables change here, and the script functions read them at the
        // time of the call, so no new Bind is needed.
        Run("SouvenirManager.counts.Tea = 3; SouvenirManager.coins.Tea = " + std::to_string(c.coins) +
            "; SouvenirManager.gems.Tea = " + std::to_string(c.gems));
        // A tournament placed by an earlier case would otherwise still be running. The challenge
        // settings below need no such step, because an empty id is passed for none.
        m_Tourneys->Clear();
        if (*c.tournament)
            m_Tourneys->Place(kLocation, c.tournamentType, c.tournament);
        challenges->SelectChallenge(c.challenge);
        challenges->SetLatestChallenge(kLocation, c.latestChallenge);
        GameplayManager::SetState(c.levelEnding ? GameplayManager::kPassengersCleared
                                                : GameplayManager::kLevelRunning);
        // Refilled for every case, since the first one spends all 10 gems.
        Data().SetCoins(100, true);
        Data().SetGems(10, true);
        ClearJournals();

        EXPECT_TRUE(m_Helper.RefillSouvenir("Tea"));
        EXPECT_EQ(Telemetry(), c.telemetry);
        EXPECT_EQ(Analytics(), c.analytics);
    }
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

// The refill was paid and sent before the report: a missing manager skips only the report.
TEST_F(SouvenirHelperTest, ARefillWithoutAManagerOfTheReportIsStillBought)
{
    Skyhaul::ChallengeManager* challenges = Skyhaul::ChallengeManager::GetInstance();
    ASSERT_TRUE(challenges);
    Run("SouvenirManager.counts.Tea = 3; SouvenirManager.coins.Tea = 40; SouvenirManager.gems.Tea = 0");
    // The game context always has its tournament manager.
    for (const char* missing : {"challenge", "gameplay"}) {
        SCOPED_TRACE(missing);
        const std::string which = missing;
        // Each pass sets both managers, so the second pass puts the challenge manager back while
        // it takes the gameplay manager away. Just one of them is absent at a time, and the same
        // message is expected for both.
        Skyhaul::ChallengeManager::SetInstance(which == "challenge" ? nullptr : challenges);
        m_GameContext->SetGameplayManager(which == "gameplay" ? nullptr : m_Gameplay.get());
        Data().SetCoins(100, true);
        Data().SetSouvenirCount(kLocation, 7, 0);
        ClearJournals();
        TestSupport::LogCapture log;

        EXPECT_TRUE(m_Helper.RefillSouvenir("Tea"));
        // 100 coins less the price of 40, and below 0 + 3 pieces: payment and stock are the same
        // as with a full report.
        EXPECT_EQ(Data().GetCoins(), 60);
        EXPECT_EQ(Data().GetSouvenirCount(kLocation, 7), 3);
        EXPECT_EQ(RefillCommands().size(), 1u);
        EXPECT_TRUE(m_Recorder.Heard("Refill"));
        EXPECT_TRUE(Telemetry().empty());
        EXPECT_TRUE(Analytics().empty());
        EXPECT_TRUE(
            log.Contains("SouvenirHelper: no gameplay, challenge or tournament manager; the refill of "
                         "03S07 is not reported\n"))
            << log.Text();
    }
    // Put back for TearDown and later tests. The loop uses EXPECT only, so these lines are reached
    // even after a failed check.
    Skyhaul::ChallengeManager::SetInstance(challenges);
    m_GameContext->SetGameplayManager(m_Gameplay.get());
}

TEST_F(SouvenirHelperTest, BindKeepsTheFirstNameOfEachApparatusIdAndClearForgetsThem)
{
    // Tea and Teapot share the id 7 and the earlier one in the list is kept. The entry 5 and Bun,
    // whose id is text, leave nothing in the map, so two names remain: Cake under 3 and Tea under
    // 7.
    Run(R"(SouvenirManager.apparatus = { "Tea", "Teapot", "Cake", 5, "Bun" }
           UpgradeHelper.ids = { Tea = 7, Teapot = 7, Cake = 3, Bun = "four" })");
    TestSupport::LogCapture log;
    m_Helper.Bind();
    EXPECT_EQ(m_Helper.GetSouvenirNames(), (SouvenirHelper::NameMap{{3, "Cake"}, {7, "Tea"}}));
    EXPECT_TRUE(
        log.Contains("SouvenirHelper: \"UpgradeHelper.GetApparatusId\" did not answer a whole number\n"))
        << log.Text();

    Run("function SouvenirManager:GetApparatus() return 'Tea' end");
    // The second Bind starts from nothing: when the answer is no table, the names of the first
    // Bind are gone too and do not linger.
    m_Helper.Bind();
    EXPECT_TRUE(m_Helper.GetSouvenirNames().empty());
    EXPECT_TRUE(log.Contains("SouvenirHelper: \"SouvenirManager.GetApparatus\" did not answer a table; no "
                             "souvenirs\n"))
        << log.Text();

    Run(kSouvenirScripts);
    m_Helper.Bind();
    // These two are preconditions. Without a name and a maximum level to lose, the checks after
    // Clear would hold for a helper that had nothing bound in the first place.
    ASSERT_EQ(m_Helper.GetSouvenirNames().size(), 1u);
    ASSERT_TRUE(m_Helper.IsMaxLevel("Tea"));
    m_Helper.Clear();
    EXPECT_TRUE(m_Helper.GetSouvenirNames().empty());
    EXPECT_FALSE(m_Helper.IsMaxLevel("Tea")) << "the scripts are let go";
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

// Tea listed under level 4 of UnlockOnLevel and level 2 of SetAvailableOnLevel gives 4, so the
// order of the lists decides and not the lower level. A name in neither list gives -1, and an
// UnlockOnLevel that is no table is logged and the second list still searched, giving 6.
TEST_F(SouvenirHelperTest, TheUnlockLevelComesFromUnlockOnLevelBeforeSetAvailableOnLevel)
{
    const struct
    {
        const char* parameters;
        const char* name;
        int level;
        const char* logged;
    } cases[] = {
        {"{ UnlockOnLevel = { [4] = { 'Tea' } }, SetAvailableOnLevel = { [2] = { 'Tea' } } }", "Tea", 4,
         nullptr},
        {"{ UnlockOnLevel = { [4] = { 'Tea' } }, SetAvailableOnLevel = { [2] = { 'Cake', 'Tea' } } }", "Cake",
         2, nullptr},
        {"{ UnlockOnLevel = { [4] = { 'Tea' } }, SetAvailableOnLevel = { [2] = { 'Cake' } } }", "Jam", -1,
         nullptr},
        {"{ UnlockOnLevel = 5, SetAvailableOnLevel = { [6] = { 'Tea' } } }", "Tea", 6,
         "SouvenirHelper: ApparatusParameters.UnlockOnLevel is no table\n"},
        {"{ UnlockOnLevel = { first = { 'Tea' }, [3] = 'Tea' } }", "Tea", -1,
         "SouvenirHelper: ApparatusParameters.UnlockOnLevel has an entry that is no list under a level\n"},
        {"nil", "Tea", -1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        Run(std::string("ApparatusParameters = ") + c.parameters);
        // The line above replaces the whole table, so it has to be bound anew. The log capture
        // starts only after that, which ties the expected message to GetUnlockLevel and not to
        // Bind.
        m_Helper.Bind();
        TestSupport::LogCapture log;
        EXPECT_EQ(m_Helper.GetUnlockLevel(c.name), c.level);
        if (c.logged)
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
    }
}

TEST_F(SouvenirHelperTest, TheQuestionsAnswerNoneForAnUnknownIdOrAnAnswerOfAnotherKind)
{
    // Tea is at level 2 of 5, so level 3 is priced at 1500 coins and the maximum is not reached.
    // Cake gets a bad answer for each question: a negative id, a level that is text and a price
    // that is a number but not a whole one.
    Run("UpgradeHelper.coins.Tea = 1500; UpgradeHelper.max.Tea = 5; SouvenirManager.gems.Tea = 6;"
        "UpgradeHelper.ids.Cake = -1; UpgradeHelper.levels.Cake = 'top'; SouvenirManager.gems.Cake = 2.5");
    Data().SetSouvenirCount(kLocation, 7, 4);
    // A different count under the next location, so that a helper reading the wrong location would
    // answer 9 instead of 4.
    Data().SetSouvenirCount(kLocation + 1, 7, 9);
    TestSupport::LogCapture log;
    EXPECT_EQ(m_Helper.GetSouvenirCount("Tea"), 4) << "the count of the flight's location";
    EXPECT_EQ(m_Helper.GetRefillCostGems("Tea"), 6);
    EXPECT_EQ(m_Helper.GetUnlockCostCoins("Tea"), 1500);
    EXPECT_FALSE(m_Helper.IsMaxLevel("Tea"));
    EXPECT_EQ(log.Text(), "");

    EXPECT_EQ(m_Helper.GetSouvenirCount("Cake"), -1);
    EXPECT_EQ(m_Helper.GetRefillCostGems("Cake"), -1);
    EXPECT_EQ(m_Helper.GetUnlockCostCoins("Cake"), -1);
    // A level that cannot be read does not count as the maximum, which also keeps the refill below
    // from being sold.
    EXPECT_FALSE(m_Helper.IsMaxLevel("Cake"));
    EXPECT_FALSE(m_Helper.RefillSouvenir("Cake"));
    for (const char* line :
         {"SouvenirHelper: \"SouvenirManager.GetRefillCostGems\" did not answer a whole number\n",
          "SouvenirHelper: \"UpgradeHelper.GetApparatusUpgradeLevel\" did not answer a whole "
          "number\n"})
        EXPECT_TRUE(log.Contains(line)) << log.Text();
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}
}
}

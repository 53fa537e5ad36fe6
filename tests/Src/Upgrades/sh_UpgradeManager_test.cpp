// The upgrade manager over the gameplay manager's rig (location 7), with upgrade scripts that record
// their calls, the player data, the bridge's stand-in, a game-services client whose telemetry waits in
// its request sender, and the ad system's event module: apparatus and item purchases with their
// payments, events, commands and reports, additional items and souvenirs, the map's purchase, cabin
// classes and their rewards, the configuration prices and the script methods.
#include "Src/Upgrades/sh_UpgradeManager.h"

#include "AdSystem/StandInCalls.h"
#include "Framework/Core/Script/ovScript.h"
#include "Src/Achievements/AchievementsConfig.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/GameplayManagerRig.h"
#include "Src/ReportsRig.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace UpgradeManagerTests
{
namespace
{
using Skyhaul::StandInLog;
using Skyhaul::UpgradeManager;
using Strings = std::vector<std::string>;

// Every call is written to "upgradeCalls"; the answers come from the tables' fields, which each test
// sets. GetApparatusId names the table it was called with.
constexpr const char* kRecordingScripts = R"(
upgradeCalls = {}
local function Record(...)
    local parts = {}
    for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
    upgradeCalls[#upgradeCalls + 1] = table.concat(parts, ' ')
end
UpgradeHelper = { levels = {}, ids = {}, coins = {}, gems = {}, unlockedLevel = 0, progress = 0.5,
    classCoins = {}, classGems = {}, classMax = {}, rewards = {} }
function UpgradeHelper:GetApparatusUpgradeLevel(name) return self.levels[name] or -1 end
function UpgradeHelper:GetApparatusUpgradeCostCoins(name, level) return self.coins[name] or -1 end
function UpgradeHelper:GetApparatusUpgradeCostGems(name, level) return self.gems[name] or -1 end
function UpgradeHelper.GetApparatusId(self, name)
    Record('GetApparatusId', self == ItemManager and 'ItemManager' or self == UpgradeHelper and 'UpgradeHelper', name)
    return UpgradeHelper.ids[name] or 0
end
function UpgradeHelper:Unlock(...) Record('Unlock', ...) self.levels[select(1, ...)] = self.unlockedLevel end
function UpgradeHelper:Upgrade(name, level, ...) Record('Upgrade', name, level, ...) self.levels[name] = level end
function UpgradeHelper:GetLocationUpgradeProgress() return self.progress end
function UpgradeHelper:ClearUpdateUpgradePrices() Record('ClearUpdateUpgradePrices') end
function UpgradeHelper:AddUpgradePricesFromConfig(...) Record('AddUpgradePricesFromConfig', ...) end
function UpgradeHelper:AddSeatUpgradePricesFromConfig(...) Record('AddSeatUpgradePricesFromConfig', ...) end
function UpgradeHelper:ApplyUpgradesPricesFromConfig() Record('ApplyUpgradesPricesFromConfig') end
function UpgradeHelper:GetClassUpgradeCoinCost(class, level) return self.classCoins[class] or 0 end
function UpgradeHelper:GetClassUpgradeGemCost(class, level) return self.classGems[class] or 0 end
function UpgradeHelper:GetClassUpgradeLevelMax(class) return self.classMax[class] or 1 end
function UpgradeHelper:GetClassId(class) return 1 end
function UpgradeHelper:GetSeatUpgradeRewardFloat(class, level, kind)
    return (self.rewards[class .. ' ' .. level] or {})[kind] or 0
end
ItemManager = { additional = {}, parents = {}, souvenirs = {} }
function ItemManager:IsAdditionalItem(name) return self.additional[name] == true end
function ItemManager:GetParentName(name) return self.parents[name] end
function ItemManager:IsSouvenir(name) return self.souvenirs[name] == true end
SouvenirManager = {}
function SouvenirManager:GetStartingCount(spawner) return 4 end
function SouvenirManager:AddSouvenirCount(...) Record('AddSouvenirCount', ...) end
)";

// The events of the upgrades, with their arguments.
class UpgradeEvents : public Orvane::IEventHandler
{
public:
    // Keeps three kinds of event and drops the rest. Upgrade and PreUpgrade become lines of name,
    // level and sublevel, such as "Upgrade Oven 2 0", and UnlockAdditional a line with the name
    // alone. The cast lets engine events that are no game events pass, and every path returns 1.
    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        const auto* game = dynamic_cast<const Skyhaul::Event*>(&event);
        if (!game)
            return 1;
        const std::string name = game->GetName();
        if (name == "Upgrade" || name == "PreUpgrade")
            lines.push_back(name + " " + game->GetArg<const char*>("Name") + " " +
                            std::to_string(game->GetArg<int32_t>("Level")) + " " +
                            std::to_string(game->GetArg<int32_t>("SubLevel")));
        else if (name == "UnlockAdditional")
            lines.push_back(name + " " + game->GetArg<const char*>("Name"));
        return 1;
    }
    // Takes every event id, because HandleEvent does the choosing by name.
    bool AcceptsEvent(uint32_t) override { return true; }

    Strings lines;
};

// Each test calls the manager and compares what its neighbours were told. Script calls are in the
// Lua list, events in m_Events, commands and achievements come from Neighbours, and reports from
// Telemetry and Analytics.
class UpgradeManagerTest : public GameplayManagerTests::GameplayManagerTest
{
protected:
    void SetUp() override
    {
        GameplayManagerTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_Reports.Start());
        // TearDown removes it again: m_Events belongs to this class and is destroyed before the
        // inherited dispatcher.
        m_Dispatcher.AddHandler(&m_Events, true);

        // Borrowed from the manager registry, not owned by the fixture.
        m_Manager = Skyhaul::Manager::Get<UpgradeManager>();
        // The game's own upgrade script was handed the manager when the flight's environment began.
        EXPECT_EQ(Eval("getmetatable(UpgradeHelper.cpp).__type"), "Skyhaul::UpgradeManager");
        // Only the success of each run is checked. The unique_ptr deletes the script object at
        // once, while the global tables it defined stay in the Lua state for the manager to bind.
        if (m_ShippedScripts)
            for (const char* path : {"Scripts/CommonScripts/UpgradeHelper.lua",
                                     "Environments/Location_01/Config/LocationUpgrades.lua",
                                     "Environments/Location_01/Config/ItemManager.lua",
                                     "Environments/Location_01/Config/SouvenirManager.lua"})
                ASSERT_NE(
                    std::unique_ptr<Orvane::CScript>(m_GameContext->GetScriptManager()->RunScriptFile(path)),
                    nullptr)
                    << path;
        else
            Run(kRecordingScripts);
        // Has to come after the scripts, whose tables it binds. Binding also reports the
        // location's progress as an achievement, so the journals are cleared at the end of the
        // setup.
        m_Manager->BindFlightScripts();
        // The tests count on these balances: commands of paid purchases carry ccoins 100 and cgems
        // 10, the amounts before the price is taken off.
        Data().SetCoins(100, true);
        Data().SetGems(10, true);
        m_Achievements = std::make_unique<TestSupport::AchievementsConfig>(
            *Skyhaul::AchievementManager::GetInstance(), TestSupport::EveryKind(7));
        ClearJournals();
    }

    void TearDown() override
    {
        // The handler goes first, so that nothing raised during the rest of the teardown reaches
        // it. The achievements' configuration was made over the achievement manager and is dropped
        // before the inherited TearDown.
        m_Dispatcher.RemoveHandler(&m_Events);
        m_Reports.Stop();
        m_Achievements.reset();
        GameplayManagerTest::TearDown();
    }

    // Called after a case has set its prices and balances and before the call under test, so that
    // only the traffic of that call is compared.
    void ClearJournals()
    {
        Run("upgradeCalls = {}");
        m_Events.lines.clear();
        StandInLog::Clear();
        m_Reports.Clear();
        // Every achievement at a mark that no report here gives, so that each report shows.
        for (int32_t kind = 0; kind < Skyhaul::AchievementManager::kKindCount; ++kind)
            Achievements().SetState(kind, kUnreported);
    }

    // Reads and empties the list. Record finds the list by its global name at each call, so it
    // writes into the new table afterwards.
    Strings TakeUpgradeCalls()
    {
        Strings calls;
        lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
        lua_getglobal(l, "upgradeCalls");
        // The entry that ends the loop has been pushed but not popped, so the lua_pop below takes
        // two values: that entry and the list.
        for (lua_Integer i = 1; lua_rawgeti(l, -1, i) == LUA_TSTRING; ++i, lua_pop(l, 1))
            calls.emplace_back(lua_tostring(l, -1));
        lua_pop(l, 2);
        Run("upgradeCalls = {}");
        return calls;
    }

    // The "LOCATION" telemetry records waiting to be sent, each from type to value.
    Strings Telemetry() const { return m_Reports.Telemetry("LOCATION"); }
    static Strings Analytics() { return TestSupport::ReportsRig::AdEventCalls("game_item_upgrade"); }

    // One below the goal, so that setting it does not reach the goal. Neighbours takes any other
    // value for a report, which lets even a progress of 0 show up.
    static constexpr int32_t kUnreported = TestSupport::kGoalOutOfReach - 1;
    static Skyhaul::AchievementManager& Achievements() { return *Skyhaul::AchievementManager::GetInstance(); }

    // The stand-in records of the bridge's upgrade commands, then "achievement <kind> at <progress>" for
    // each kind reported to since ClearJournals (one achievement per kind, at location 7).
    static Strings Neighbours()
    {
        // Commands come first and achievements second, whatever their real order, so a comparison
        // proves nothing about the order between the two groups. Calls of the bridge that start
        // with neither Send nor Buy are left out.
        Strings calls;
        for (const std::string& call : StandInLog::GetCalls())
            if (call.rfind("Nimbrel_Helper::Send", 0) == 0 || call.rfind("Nimbrel_Helper::Buy", 0) == 0)
                calls.push_back(call);
        for (const auto& [kind, achievement] : Achievements().GetAchievements())
            if (achievement.progress != kUnreported)
                calls.push_back("achievement " + std::to_string(kind) + " at " +
                                std::to_string(achievement.progress));
        return calls;
    }

    // Answers the value of a Lua expression as text. An error, from compiling or from running,
    // comes back as text starting with "error: ", so that a test can look for a message in it.
    static std::string Eval(const std::string& expression)
    {
        lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
        // The call runs only if the compilation succeeded, and either failure leaves one message
        // on top of the stack. It is copied into a string before the pop, as Lua guarantees the
        // pointer only while the value is on the stack.
        if (luaL_loadstring(l, ("return " + expression).c_str()) != LUA_OK ||
            lua_pcall(l, 0, 1, 0) != LUA_OK) {
            const std::string message = lua_tostring(l, -1);
            lua_pop(l, 1);
            return "error: " + message;
        }
        // luaL_tolstring also turns numbers, nil and booleans into text. It pushes that text on
        // top of the value, hence the pop of two.
        const char* text = luaL_tolstring(l, -1, nullptr);
        const std::string value = text ? text : "";
        lua_pop(l, 2);
        return value;
    }

    static void SetConfig(const char* text)
    {
        // Text that is not valid JSON throws here and fails the test.
        nlohmann::json config = nlohmann::json::parse(text);
        Skyhaul::GameData::SetGameConfig(config);
    }

    Skyhaul::Plane& ThePlane() const { return *m_Flight->GetPlane(); }

    TestSupport::ReportsRig m_Reports;
    std::unique_ptr<TestSupport::AchievementsConfig> m_Achievements;
    UpgradeEvents m_Events;
    UpgradeManager* m_Manager = nullptr;
    // Location 1's own upgrade scripts instead of the recording ones.
    bool m_ShippedScripts = false;
};

// The Oven has no level, which the script answers with -1, so the manager calls Unlock and then
// asks for the level again. The script sets it to 2, and this 2, not a 0, goes into the Upgrade
// call, the event and the reports.
TEST_F(UpgradeManagerTest, AFirstUnlockRaisesTheLevelTheScriptReportsAfterUnlock)
{
    Run("UpgradeHelper.coins.Oven = 10; UpgradeHelper.gems.Oven = 0; UpgradeHelper.ids.Oven = 3;"
        "UpgradeHelper.unlockedLevel = 2; UpgradeHelper.progress = 0.25");

    EXPECT_EQ(m_Manager->UpgradeApparatus("Oven", 5), UpgradeManager::kUpgraded);
    EXPECT_EQ(TakeUpgradeCalls(), (Strings{"Unlock Oven true false 5", "GetApparatusId UpgradeHelper Oven",
                                           "Upgrade Oven 2 true false"}));
    EXPECT_EQ(m_Events.lines, Strings{"Upgrade Oven 2 0"});
    // 100 coins less the price of 10. The same 10 goes into the counter of spent coins and, as
    // progress of achievement 13, into the line after next, beside 0.25 reported as 25 percent.
    EXPECT_EQ(Data().GetCoins(), 90);
    EXPECT_EQ(Data().GetAchievementCounter(UpgradeManager::kCoinsSpentAchievement), 10);
    EXPECT_EQ(Neighbours(), (Strings{"achievement 0 at 25", "achievement 13 at 10"}))
        << "a first unlock in the flight sends no command";
    // The payment is reported before the upgrade. The item code 07A03 is made of the location 7, a
    // letter for the kind and the apparatus id 3, both numbers with two digits.
    EXPECT_EQ(Telemetry(), (Strings{R"(["LOCATION","LOC07","","COINS","USE",-10])",
                                    R"(["LOCATION","LOC07","REGULAR","07A03","UPGRADE",2])"}));
    EXPECT_EQ(Analytics(), Strings{"Events::SendEvent(1, game_item_upgrade, {item=07A03, level=2, "
                                   "location=LOC07, value=-10, virtual_currency_name=coins}, {})"});
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

// The Cup is owned at level 1, so a purchase goes straight to Upgrade with level 2 and without
// Unlock. Every refusal must leave scripts, commands, achievements and reports untouched.
TEST_F(UpgradeManagerTest, PricesArePaidOrRefusedBeforeAnyScriptOrReportMoves)
{
    struct Case
    {
        const char* name;
        int32_t coins;
        int32_t gems;
        const char* prices;
        int result;
        Strings calls;
        Strings neighbours;
        Strings telemetry;
        // Price less balance, so a negative number is a surplus. With 10 coins and 1 gem against a
        // price of 5 coins and 3 gems, the coins give 5 - 10 = -5 and the gems 3 - 1 = 2.
        int32_t missingCoins;
        int32_t missingGems;
        Strings popups;
    };
    // Both currencies need a valid price: 5 coins with -1 gems is no price, and neither is the
    // text '5', although Lua would convert it. A price of 0 in both is valid; the upgrade then
    // goes through with no currency record.
    const Case cases[] = {
        {"free",
         100,
         10,
         "UpgradeHelper.coins.Cup = 0; UpgradeHelper.gems.Cup = 0",
         UpgradeManager::kUpgraded,
         {"Upgrade Cup 2 true false", "GetApparatusId UpgradeHelper Cup"},
         {R"(Nimbrel_Helper::BuyUpgrade(buy-upgrd, {"ccoins":100,"cgems":10,"id":6,"loc":7}, false))",
          "achievement 0 at 50"},
         {R"(["LOCATION","LOC07","REGULAR","07A06","UPGRADE",2])"},
         0,
         0,
         {}},
        {"no price",
         100,
         10,
         "UpgradeHelper.coins.Cup = 5; UpgradeHelper.gems.Cup = -1",
         UpgradeManager::kNoPrice,
         {},
         {},
         {},
         0,
         0,
         {}},
        {"a negative price",
         100,
         10,
         "UpgradeHelper.coins.Cup = -5; UpgradeHelper.gems.Cup = 0",
         UpgradeManager::kNoPrice,
         {},
         {},
         {},
         0,
         0,
         {}},
        {"a price that is text",
         100,
         10,
         "UpgradeHelper.coins.Cup = '5'; UpgradeHelper.gems.Cup = 0",
         UpgradeManager::kNoPrice,
         {},
         {},
         {},
         0,
         0,
         {}},
        // Last: its popup stays queued.
        {"short of gems",
         10,
         1,
         "UpgradeHelper.coins.Cup = 5; UpgradeHelper.gems.Cup = 3",
         UpgradeManager::kPaymentRefused,
         {},
         {},
         {},
         -5,
         2,
         {"Popup_GemsNotEnough"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The free case raised the Cup to level 2, so the level is set back to 1 along with the
        // case's own prices.
        Run(std::string("UpgradeHelper.levels.Cup = 1; UpgradeHelper.ids.Cup = 6;") + c.prices);
        Data().SetCoins(c.coins, true);
        Data().SetGems(c.gems, true);
        // Zeroed before each case, so that a shortfall found afterwards was written by this call.
        Data().SetMissingCoins(0);
        Data().SetMissingGems(0);
        ClearJournals();

        EXPECT_EQ(m_Manager->UpgradeApparatus("Cup", 0), c.result);
        EXPECT_EQ(TakeUpgradeCalls(), c.calls);
        EXPECT_EQ(Neighbours(), c.neighbours) << "no coins spent, no achievement 13";
        EXPECT_EQ(Telemetry(), c.telemetry);
        EXPECT_TRUE(Analytics().empty());
        EXPECT_EQ(Data().GetMissingCoins(), c.missingCoins);
        EXPECT_EQ(Data().GetMissingGems(), c.missingGems);
        EXPECT_EQ(Dialogs().GetQueuedPopups(), c.popups);
        // Equal to the starting balance in every case, as the only purchase that succeeds is free.
        EXPECT_EQ(Data().GetCoins(), c.coins);
        EXPECT_EQ(Data().GetGems(), c.gems);
    }
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

// The ending "Spawner" is cut off for the item's name, so JuicerSpawner is sold as Juicer. An
// additional item is announced under its parent, as Bar_Juicer, before the Upgrade event. A
// souvenir is not announced this way, but gets its starting count of 4.
TEST_F(UpgradeManagerTest, AFirstSpawnerUnlockNamesTheAdditionalItemAndStocksItsSouvenir)
{
    struct Case
    {
        const char* name;
        const char* item;
        const char* scripts;
        Strings calls;
        Strings events;
        const char* telemetry;
        // A stored count, 0 included, is a record: only a souvenir without one is stocked.
        bool recorded;
        int32_t souvenirAfter;
    };
    const Case cases[] = {
        {"JuicerSpawner",
         "JuicerSpawner",
         "ItemManager.additional.Juicer = true; ItemManager.parents.Juicer = 'Bar'; "
         "UpgradeHelper.ids.JuicerSpawner = 4",
         {"Unlock JuicerSpawner true false 0", "GetApparatusId UpgradeHelper JuicerSpawner",
          "Upgrade JuicerSpawner 0 true false", "GetApparatusId ItemManager JuicerSpawner"},
         {"UnlockAdditional Bar_Juicer", "Upgrade Juicer 0 0"},
         R"(["LOCATION","LOC07","REGULAR","07I04","UPGRADE",0])",
         false,
         0},
        {"juicerspawner",
         "juicerspawner",
         "ItemManager.additional.juicer = true; ItemManager.parents.juicer = 'Bar'; "
         "UpgradeHelper.ids.juicerSpawner = 5",
         {"Unlock juicerspawner true false 0", "GetApparatusId UpgradeHelper juicerspawner",
          "Upgrade juicerspawner 0 true false", "GetApparatusId ItemManager juicerSpawner"},
         {"UnlockAdditional Bar_juicer", "Upgrade juicer 0 0"},
         R"(["LOCATION","LOC07","REGULAR","07I05","UPGRADE",0])",
         false,
         0},
        {"PostcardSpawner",
         "PostcardSpawner",
         "ItemManager.souvenirs.Postcard = true; UpgradeHelper.ids.PostcardSpawner = 7",
         {"Unlock PostcardSpawner true false 0", "GetApparatusId UpgradeHelper PostcardSpawner",
          "Upgrade PostcardSpawner 0 true false", "GetApparatusId UpgradeHelper PostcardSpawner",
          "AddSouvenirCount PostcardSpawner 7 4"},
         {"Upgrade Postcard 0 0"},
         R"(["LOCATION","LOC07","REGULAR","07A07","UPGRADE",0])",
         false,
         4},
        {"PostcardSpawner with a record of none on the shelf",
         "PostcardSpawner",
         "ItemManager.souvenirs.Postcard = true; UpgradeHelper.ids.PostcardSpawner = 7",
         {"Unlock PostcardSpawner true false 0", "GetApparatusId UpgradeHelper PostcardSpawner",
          "Upgrade PostcardSpawner 0 true false", "GetApparatusId UpgradeHelper PostcardSpawner"},
         {"Upgrade Postcard 0 0"},
         R"(["LOCATION","LOC07","REGULAR","07A07","UPGRADE",0])",
         true,
         0},
    };
    int32_t additionalItems = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the levels makes every case a first unlock again, which the two postcard cases
        // with the same name depend on.
        Run(std::string("ItemManager.additional = {}; ItemManager.souvenirs = {}; UpgradeHelper.levels = {};"
                        "UpgradeHelper.coins['") +
            c.item + "'] = 0; UpgradeHelper.gems['" + c.item + "'] = 0;" + c.scripts);
        // The case before left 4 postcards stored under location 7 and id 7. Writing 0 over them
        // keeps the record but empties the shelf, so stocking it again would show as 4 and as an
        // AddSouvenirCount call.
        if (c.recorded)
            Data().SetSouvenirCount(7, 7, 0);
        ClearJournals();

        EXPECT_EQ(m_Manager->UpgradeApparatus(c.item, 0), UpgradeManager::kUpgraded);
        EXPECT_EQ(TakeUpgradeCalls(), c.calls);
        EXPECT_EQ(m_Events.lines, c.events);
        EXPECT_EQ(Telemetry(), Strings{c.telemetry});
        EXPECT_EQ(Data().GetSouvenirCount(7, 7), c.souvenirAfter);
        // Two events mark the cases of an additional item. ClearJournals overwrites the progress
        // of the achievement each time, so the second case can reach 2 only through a count kept
        // elsewhere, the stored counter checked after the loop.
        if (c.events.size() > 1)
            EXPECT_EQ(Achievements().GetProgress(17), ++additionalItems);
    }
    EXPECT_EQ(Data().GetAchievementCounter(UpgradeManager::kAdditionalItemsAchievement), 2);
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

TEST_F(UpgradeManagerTest, AWatchedVideoUpgradesWithoutPaymentAndReportsTheAdsSource)
{
    // No gem price is set, so the script would answer -1, which refuses a normal purchase. The
    // video's upgrade succeeds all the same and leaves the 50 coins in place.
    Run("UpgradeHelper.levels.Cup = 0; UpgradeHelper.ids.Cup = 6; UpgradeHelper.coins.Cup = 50");

    EXPECT_EQ(m_Manager->UpgradeApparatusForVideo("Cup"), UpgradeManager::kUpgraded);
    EXPECT_EQ(TakeUpgradeCalls(), (Strings{"Upgrade Cup 1 true true", "GetApparatusId UpgradeHelper Cup"}));
    EXPECT_EQ(Data().GetCoins(), 100);
    // The command carries 0 for both balances, where a purchase sends the real ones. The script
    // sees true as its last argument, and the telemetry names ADS as the source where a purchase
    // has REGULAR.
    EXPECT_EQ(
        Neighbours(),
        (Strings{R"(Nimbrel_Helper::BuyUpgrade(buy-upgrd, {"ccoins":0,"cgems":0,"id":6,"loc":7}, false))",
                 "achievement 0 at 50"}));
    EXPECT_EQ(Telemetry(), Strings{R"(["LOCATION","LOC07","ADS","07A06","UPGRADE",1])"});
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

TEST_F(UpgradeManagerTest, TheMapBuysTheNextStoredLevelAtTheConfigurationPrice)
{
    // Levels 1, 2 and 4 have no entry. The cases rely on the gaps: from no record the next level
    // is 0, from 2 it is 3, and from 3 it is 4, which has no price.
    SetConfig(R"({"locations": {"7": {"upgrades": {"12": {"0": {"coins": 30, "gems": 0},
                                                          "3": {"coins": 40, "gems": 1}}}}}})");
    struct Case
    {
        const char* name;
        // -2 is a mark of this test for leaving the player data alone. Such a case must come
        // first, since the later ones store a level for the same apparatus.
        int32_t stored;
        int result;
        int32_t storedAfter;
        Strings neighbours;
        Strings events;
    };
    // A first unlock sends SendUnlockUpgrade with the offer id 44, a later level sends BuyUpgrade
    // without it. Achievement 13 adds up over the cases: 30 coins, then 30 + 40 = 70. The event
    // has an empty name, hence the two spaces after "Upgrade".
    const Case cases[] = {
        {"no record",
         -2,
         UpgradeManager::kUpgraded,
         0,
         {R"(Nimbrel_Helper::SendUnlockUpgrade(unlock-upgrd, {"ad":false,"ccoins":100,"cgems":10,"id":12,"loc":7,"offerid":44}, true))",
          "achievement 13 at 30"},
         {"Upgrade  0 0"}},
        {"level 2",
         2,
         UpgradeManager::kUpgraded,
         3,
         {R"(Nimbrel_Helper::BuyUpgrade(buy-upgrd, {"ccoins":100,"cgems":10,"id":12,"loc":7}, true))",
          "achievement 13 at 70"},
         {"Upgrade  3 0"}},
        {"level 3, the last priced", 3, UpgradeManager::kNoPrice, 3, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored != -2)
            Data().SetApparatusLevel(7, 12, c.stored);
        Data().SetCoins(100, true);
        Data().SetGems(10, true);
        ClearJournals();

        EXPECT_EQ(m_Manager->UpgradeInMap(7, 12, 44), c.result);
        EXPECT_EQ(Data().GetApparatusLevel(7, 12), c.storedAfter);
        EXPECT_EQ(Neighbours(), c.neighbours) << "no location progress from the map";
        EXPECT_EQ(m_Events.lines, c.events);
    }
}

// Classes count downwards, from 3 as the default to 1 as the best. The manager goes from the
// default class through the owned ones, adds the rewards of every level held and stops at the
// first class without a record.
TEST_F(UpgradeManagerTest, SeatRewardsAtFlightStartCountClassThreeAsOwnedAndEndAtTheBestOwnedClass)
{
    Run("UpgradeHelper.rewards['3 0'] = { RequestDurationIncrease = 1.5, IncreaseTimeBetweenOrders = 0.5 };"
        "UpgradeHelper.rewards['2 0'] = { RequestDurationIncrease = 2 };"
        "UpgradeHelper.rewards['2 1'] = { RequestDurationIncrease = 4, IncreaseTimeBetweenOrders = 1 };"
        "UpgradeHelper.rewards['1 0'] = { RequestDurationIncrease = 8 }");
    // The upgrade class starts at 0, a value none of the three classes has, so the 3 found
    // afterwards was set by the call.
    ThePlane().SetDefaultRowClass(3);
    ThePlane().SetRowClassesCount(3);
    ThePlane().SetUpgradeClass(0);

    m_Manager->ApplySeatUpgradeRewards();
    EXPECT_EQ(ThePlane().GetUpgradeClass(), 3);
    EXPECT_FLOAT_EQ(ThePlane().GetSeatRewardDurationSum(), 1.5f) << "classes 2 and 1 get nothing";
    EXPECT_FLOAT_EQ(ThePlane().GetSeatRewardDelay(3), 0.5f);

    Data().SetSeatClassLevel(7, 2, 1);
    m_Manager->ApplySeatUpgradeRewards();
    EXPECT_EQ(ThePlane().GetUpgradeClass(), 2);
    // Class 3 gives 1.5 and class 2 gives 2 for level 0 and 4 for level 1, together 7.5. The
    // second call starts the sum anew; otherwise the 1.5 of the first call would be in it twice.
    // The 8 of class 1, which is not owned, stays out.
    EXPECT_FLOAT_EQ(ThePlane().GetSeatRewardDurationSum(), 1.5f + 6.0f);
    EXPECT_FLOAT_EQ(ThePlane().GetSeatRewardDelay(2), 1.0f);
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

TEST_F(UpgradeManagerTest, ABoughtClassTurnsTheRowsItMayReachAndTheLastOneCompletesTheCabin)
{
    // Rows 0 and 1 may become class 1, row 2 only class 2, row 3 stays plain.
    Skyhaul::Plane& plane = ThePlane();
    plane.SetDefaultRowClass(3);
    plane.SetRowClassesCount(3);
    plane.SetRowCount(4);
    // The limit is the best class a row may have, and a lower number is better: 1 for rows 0 and
    // 1, 2 for row 2 and 3 for row 3.
    for (int32_t row = 0; row < 4; ++row)
        plane.SetSeatClassLimit(row, row < 2 ? 1 : row == 2 ? 2 : 3);
    // A maximum of 0 means that each class has level 0 only, so one purchase completes it. Class 2
    // costs 20 coins and class 1 costs 3 gems, both within the balance of 100 and 10.
    Run("UpgradeHelper.classMax = { [3] = 0, [2] = 0, [1] = 0 };"
        "UpgradeHelper.classCoins = { [2] = 20, [1] = 0 }; UpgradeHelper.classGems = { [2] = 0, [1] = 3 };"
        "UpgradeHelper.rewards['2 0'] = { RequestDurationIncrease = 2.5 }");
    EXPECT_TRUE(m_Manager->CanAffordNextClassUpgrade());
    EXPECT_FALSE(m_Manager->AreClassUpgradesComplete());

    // UpgradeSeats answers false when the seats were bought and true when the payment was refused,
    // as the last call of this test shows.
    EXPECT_FALSE(m_Manager->UpgradeSeats(7, 2, 0));
    // Class 2 is within the limits of rows 0 to 2, which all turn. Row 3 has the limit 3 and keeps
    // its class.
    EXPECT_EQ((std::vector<int32_t>{plane.GetRowClass(0), plane.GetRowClass(1), plane.GetRowClass(2),
                                    plane.GetRowClass(3)}),
              (std::vector<int32_t>{2, 2, 2, 3}));
    EXPECT_EQ(plane.GetUpgradeClass(), 2);
    EXPECT_EQ(Data().GetSeatClassLevel(7, 2), 0);
    EXPECT_FLOAT_EQ(plane.GetSeatRewardDurationSum(), 2.5f);
    // PreUpgrade comes before Upgrade and carries 0 for the class, while Upgrade names the class
    // bought in the place of the level.
    EXPECT_EQ(m_Events.lines, (Strings{"PreUpgrade Seats 0 0", "Upgrade Seats 2 0"}));
    EXPECT_EQ(
        Neighbours(),
        (Strings{
            R"(Nimbrel_Helper::BuySeat(buy-seat, {"ccoins":100,"cgems":10,"loc":7,"sid":"p1_2","utl":0}))",
            "achievement 0 at 50", "achievement 13 at 20"}))
        << "class 1 is not bought yet: no achievement 14";
    EXPECT_EQ(Telemetry(), (Strings{R"(["LOCATION","LOC07","","COINS","USE",-20])",
                                    R"(["LOCATION","LOC07","REGULAR","07C02","UPGRADE",0])"}));

    ClearJournals();
    EXPECT_FALSE(m_Manager->UpgradeSeats(7, 1, 0));
    // Only rows 0 and 1 may go on to class 1; row 2 stays at its limit of 2. With no class left to
    // buy, achievement 14 is reported and there is no next upgrade to afford.
    EXPECT_EQ((std::vector<int32_t>{plane.GetRowClass(0), plane.GetRowClass(1), plane.GetRowClass(2)}),
              (std::vector<int32_t>{1, 1, 2}));
    EXPECT_EQ(Achievements().GetProgress(14), 1);
    EXPECT_TRUE(m_Manager->AreClassUpgradesComplete());
    EXPECT_FALSE(m_Manager->CanAffordNextClassUpgrade());

    // Class 1 costs 3 gems, so an empty gem balance forces the refusal.
    Data().SetGems(0, true);
    EXPECT_TRUE(m_Manager->UpgradeSeats(7, 1, 0)) << "refused";
    EXPECT_EQ(Dialogs().GetQueuedPopups(), Strings{"Popup_GemsNotEnough"});
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

TEST_F(UpgradeManagerTest, TheLocationProgressIsTruncatedToAWholePercent)
{
    struct Case
    {
        const char* progress;
        const char* reported;
        const char* logged;
    };
    // 0.999 is 99.9 percent and is reported as 99, not rounded up to 100. Both ends of the range
    // are valid. In Lua 0/0 is not a number, which compares false with everything, so the range
    // check has to be one that such a value fails.
    const Case cases[] = {
        {"0.999", "achievement 0 at 99", nullptr},
        {"1", "achievement 0 at 100", nullptr},
        {"0", "achievement 0 at 0", nullptr},
        {"'half'", nullptr, "\"GetLocationUpgradeProgress\" did not answer a number"},
        {"0/0", nullptr, "outside 0 to 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        Run(std::string("UpgradeHelper.progress = ") + c.progress);
        ClearJournals();
        TestSupport::LogCapture log;
        // Binding asks the scripts for the progress and reports it, so no purchase is needed here.
        // A bad answer costs only the report: the scripts count as bound in every case.
        m_Manager->BindFlightScripts();
        EXPECT_TRUE(m_Manager->AreFlightScriptsBound());
        EXPECT_EQ(Neighbours(), c.reported ? Strings{c.reported} : Strings{});
        if (c.logged)
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
    }
    // Leaving the flight state lets go of the scripts that BindFlightScripts took.
    m_Manager->OnStateLeave(Skyhaul::StateChanger::GetFlightStateId());
    EXPECT_FALSE(m_Manager->AreFlightScriptsBound());
}

TEST_F(UpgradeManagerTest, ConfigurationPricesReachTheScriptsByKeyAndBadEntriesAreLeftOut)
{
    // A key made of digits is an apparatus id. A seat key has its class after the underscore, so
    // pX_3 is taken as class 3, while p1 and pab have no underscore and are left out. One bad
    // level does not spoil its neighbours: 17 keeps levels 2 and 4 although 3 is a bare number.
    SetConfig(R"({"locations": {"7": {"upgrades": {
        "p1_3": {"0": {"coins": 5, "gems": 1}},
        "17": {"2": {"coins": 7, "gems": 0}, "3": 12, "4": {"coins": 1.5, "gems": 2}},
        "18": {"0": {"coins": "ten", "gems": 1}, "1": {"gems": 1}},
        "p1": {"0": {"coins": 1, "gems": 1}},
        "pX_3": {"1": {"coins": 2, "gems": 2}},
        "pab": {"0": {"coins": 1, "gems": 1}},
        "19": null}}}})");
    TestSupport::LogCapture log;
    m_Manager->ApplyConfigPrices(7);
    // nlohmann::json keeps the keys of an object sorted, so 17 comes before p1_3 although it is
    // written after it. The new prices are framed by one clearing call and one applying call.
    EXPECT_EQ(TakeUpgradeCalls(),
              (Strings{"ClearUpdateUpgradePrices", "AddUpgradePricesFromConfig 17 2 7 0",
                       "AddUpgradePricesFromConfig 17 4 1 2", "AddSeatUpgradePricesFromConfig 3 0 5 1",
                       "AddSeatUpgradePricesFromConfig 3 1 2 2", "ApplyUpgradesPricesFromConfig"}));
    for (const char* logged : {"level \"0\" of upgrade prices \"18\"", "level \"1\" of upgrade prices \"18\"",
                               "seat prices \"p1\"", "seat prices \"pab\""})
        EXPECT_TRUE(log.Contains(logged)) << logged << "\n" << log.Text();

    EXPECT_EQ(m_Manager->GetConfigCostCoins(7, 17, 2), 7);
    EXPECT_EQ(m_Manager->GetConfigCostGems(7, 17, 4), 2);
    // The 1.5 coins of the configuration are cut to 1, the same number the scripts were handed
    // above.
    EXPECT_EQ(m_Manager->GetConfigCostCoins(7, 17, 4), 1);
    // An entry of the wrong kind, a price that is text and an unknown location all answer with no
    // value, not with 0, which would be a valid price.
    EXPECT_EQ(m_Manager->GetConfigCostCoins(7, 17, 3), std::nullopt);
    EXPECT_EQ(m_Manager->GetConfigCostCoins(7, 18, 0), std::nullopt);
    EXPECT_EQ(m_Manager->GetConfigCostCoins(8, 17, 2), std::nullopt);

    // A default json value is null. The manager then makes no call at all, not even the clearing
    // one, so prices the scripts already have are left alone.
    nlohmann::json none;
    Skyhaul::GameData::SetGameConfig(none);
    m_Manager->ApplyConfigPrices(7);
    EXPECT_TRUE(TakeUpgradeCalls().empty()) << "nothing is handed without a configuration";
    EXPECT_EQ(m_Manager->GetConfigCostCoins(7, 17, 2), std::nullopt);
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

TEST_F(UpgradeManagerTest, TheScriptMethodsCheckTheirArgumentsAndAnswerMinusOneForNoPrice)
{
    SetConfig(R"({"locations": {"7": {"upgrades": {"12": {"0": {"coins": 30, "gems": 2}}}}}})");
    lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
    // Puts the manager into a Lua global, so that the checks below go through the same argument
    // handling a script would meet.
    Orvane::LuaExposed<UpgradeManager>::Push(l, m_Manager);
    lua_setglobal(l, "upgrades");
    EXPECT_EQ(Eval("getmetatable(upgrades).__type"), "Skyhaul::UpgradeManager");
    EXPECT_EQ(Eval("upgrades:GetApparatusUpgradeCostCoins(7, 12, 0)"), "30");
    EXPECT_EQ(Eval("upgrades:GetApparatusUpgradeCostGems(7, 12, 0)"), "2");
    // Level 1 has no entry. C++ callers get an empty optional for this, scripts get -1.
    EXPECT_EQ(Eval("upgrades:GetApparatusUpgradeCostCoins(7, 12, 1)"), "-1");
    // The first call buys level 0 for 30 coins and 2 gems and answers 0. The second looks for
    // level 1, finds no price and answers 2.
    EXPECT_EQ(Eval("upgrades:UpgradeInMap(7, 12, 0)"), "0");
    EXPECT_EQ(Eval("upgrades:UpgradeInMap(7, 12, 0)"), "2");

    // Parameters are counted from 1 without the object itself. The last call uses a dot instead of
    // a colon, so the number 7 lands in the object's place and the failure is about the object and
    // not about a parameter.
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        {"upgrades:GetApparatusUpgradeCostCoins('seven', 12, 0)",
         "Lua parameter mismatch: parameter number 1, expected of type \"int\""},
        {"upgrades:GetApparatusUpgradeCostGems(7, {}, 0)",
         "Lua parameter mismatch: parameter number 2, expected of type \"int\""},
        {"upgrades:GetApparatusUpgradeCostCoins(7, 12, true)",
         "Lua parameter mismatch: parameter number 3, expected of type \"unsigned int\""},
        {"upgrades:UpgradeInMap(7, 12, 'offer')",
         "Lua parameter mismatch: parameter number 3, expected of type \"int\""},
        {"upgrades.UpgradeInMap(7, 12, 0)", "Failed to cast table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_NE(Eval(c.call).find(c.message), std::string::npos) << Eval(c.call);
    }
    // Still the level bought above, so none of the rejected calls purchased anything.
    EXPECT_EQ(Data().GetApparatusLevel(7, 12), 0);
}

class ShippedUpgradeScriptsTest : public UpgradeManagerTest
{
protected:
    // The flag is read in SetUp, which runs after the constructor, so it can only be set in time
    // here.
    ShippedUpgradeScriptsTest() { m_ShippedScripts = true; }
};

// The scripts keep their levels in the player data under location 1; the manager names the rig's 7.
TEST_F(ShippedUpgradeScriptsTest, LocationOnesScriptsSellItsApparatusItemsSouvenirAndClasses)
{
    Data().SetCoins(1000, true);
    Data().SetGems(20, true);
    // Three purchases take the machine through levels 0, 1 and 2; the fourth finds no price.
    // Together they cost 150 + 400 coins and 2 gems, which leaves 450 and 18.
    EXPECT_EQ(m_Manager->UpgradeApparatus("CoffeeMachine", 0), UpgradeManager::kUpgraded);
    EXPECT_EQ(m_Manager->UpgradeApparatus("CoffeeMachine", 0), UpgradeManager::kUpgraded);
    EXPECT_EQ(m_Manager->UpgradeApparatus("CoffeeMachine", 0), UpgradeManager::kUpgraded);
    EXPECT_EQ(m_Manager->UpgradeApparatus("CoffeeMachine", 0), UpgradeManager::kNoPrice);
    EXPECT_EQ(Data().GetApparatusLevel(1, 1), 2);
    EXPECT_EQ(Data().GetCoins(), 1000 - 150 - 400);
    EXPECT_EQ(Data().GetGems(), 18);

    ClearJournals();
    EXPECT_EQ(m_Manager->UpgradeApparatus("JuicerSpawner", 0), UpgradeManager::kUpgraded);
    EXPECT_EQ(m_Events.lines, (Strings{"UnlockAdditional Bar_Juicer", "Upgrade Juicer 0 0"}));
    EXPECT_EQ(Telemetry(), (Strings{R"(["LOCATION","LOC07","","COINS","USE",-120])",
                                    R"(["LOCATION","LOC07","REGULAR","07I04","UPGRADE",0])"}));
    EXPECT_EQ(m_Manager->UpgradeApparatus("PostcardSpawner", 0), UpgradeManager::kUpgraded);
    // The manager stores the starting count under the flight's location 7, and the script keeps
    // its own count. Both must agree on 3.
    EXPECT_EQ(Data().GetSouvenirCount(7, 7), 3);
    EXPECT_EQ(Eval("SouvenirManager.counts.PostcardSpawner"), "3");
    // Owned: 3 levels of CoffeeMachine, 1 of Juicer, 1 of Postcard and 1 of class 3, of 17 levels in all
    // (with the oven's auto-cooker).
    EXPECT_EQ(Achievements().GetProgress(0), 35);

    // Only level 1 of the Oven, id 2, is priced here. Level 0 must keep the 0 of the scripts,
    // which shows that the configuration replaces single levels and not the whole price list.
    SetConfig(R"({"locations": {"1": {"upgrades": {"2": {"1": {"coins": 90, "gems": 0}},
                                                  "p1_2": {"0": {"coins": 10, "gems": 0}}}}}})");
    m_Manager->ApplyConfigPrices(1);
    EXPECT_EQ(Eval("UpgradeHelper:GetApparatusUpgradeCostCoins('Oven', 1)"), "90");
    EXPECT_EQ(Eval("UpgradeHelper:GetApparatusUpgradeCostCoins('Oven', 0)"), "0");
    EXPECT_EQ(Eval("UpgradeHelper:GetClassUpgradeCoinCost(2, 0)"), "10");

    Skyhaul::Plane& plane = ThePlane();
    plane.SetDefaultRowClass(3);
    plane.SetRowClassesCount(3);
    // Establishes the default class 3 as the current one, so that class 2, now at 10 coins, is the
    // next to buy.
    m_Manager->ApplySeatUpgradeRewards();
    EXPECT_EQ(plane.GetUpgradeClass(), 3);
    EXPECT_TRUE(m_Manager->CanAffordNextClassUpgrade());
    // False means bought. The sum checked below covers the rewards of class 3 and class 2
    // together.
    EXPECT_FALSE(m_Manager->UpgradeSeats(7, 2, 0));
    EXPECT_FLOAT_EQ(plane.GetSeatRewardDurationSum(), 3.0f);
    EXPECT_FLOAT_EQ(plane.GetSeatRewardDelay(2), 1.0f);
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}
}
}

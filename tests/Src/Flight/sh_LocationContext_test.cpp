// The location context over the game context and the packed game volume, with small location scripts
// of a temporary volume in front: the configuration scripts in their order, a missing and a failing
// one; the level answers before and after the game configuration arrives, from tournaments, from the
// current challenge and from documents with members of the wrong type; the star-reward rules; the
// tournament queries; the starting counts; the map resources; the alternative levels; location names.
#include "Src/Flight/sh_LocationContext.h"

#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Resources/ovResourceBase.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Src/ChallengeRig.h"
#include "Src/Content/ContentHelperRig.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/GameAssetsRig.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/TournamentRig.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_StateChanger.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace LocationContextTests
{
namespace
{
using Orvane::LuaState;
using Skyhaul::GameData;
using Skyhaul::GameplayManager;
using Skyhaul::LocationContext;
using Skyhaul::StandInLog;
using Skyhaul::TournamentManager;
using RewardMap = LocationContext::RewardMap;

// SetUp hands this id to the StateChanger, and the entering test compares the requested state with
// it.
constexpr int32_t kFlightStateId = 3;

// Location 7: each script notes itself; the apparatus script fails and the plane script is missing.
constexpr const char* kUpgrades7 = "order = { 'Upgrades' }\nUpgrades = {}\n";
// Appends to the table that the Upgrades script creates, so it can only succeed after that one.
// Writing out type(ItemType) makes the entry itself show whether the common script had already
// run.
constexpr const char* kItems7 = "order[#order + 1] = 'ItemParameters after ItemType ' .. type(ItemType)\n";
// Notes itself before raising the error, so the order list shows that the script was started
// although it fails.
constexpr const char* kApparatus7 = "order[#order + 1] = 'ApparatusParameters'\nerror('apparatus broken')\n";
// Location 2 has a starting count too, for a locked location.
constexpr const char* kUpgrades2 = "Upgrades = { Cart = { ID = 4, [0] = { StartingCount = 5 } } }\n";

// The location's section as the game services send it; the wrong-type cases patch it.
nlohmann::json Configuration()
{
    // The gaps and fractions are deliberate. Level 2 has 150.9 and 1.5 to show the cut to whole
    // numbers, level 5 has neither a medium threshold nor star rewards, and levels 3 and 4 do not
    // exist. The tag of the alternative level 2 is matched against the player's tags.
    return nlohmann::json::parse(R"({
        "locations": {
            "1": {
                "moneyToCoinsMultiplier": 0.5,
                "levels": {
                    "1": {"low": 100, "medium": 200, "high": 300, "fuel": 1,
                          "levelStarReward": {"1": {"coins": 20}, "2": {"fuel": 1}, "3": {"gems": 1}}},
                    "2": {"low": 150.9, "medium": 300, "high": 450, "fuel": 1.5},
                    "5": {"low": 500, "high": 900, "fuel": 3}
                },
                "alternativeLevels": {"2": {"tag": "alt"}}
            },
            "2": {"levels": {}}
        }
    })");
}

// Runs each test over a headless game with a game context of its own. Configuration, flight state
// and gameplay state are static and outlive a test, so they are put back both before and after it.
// Location() creates contexts on demand, which runs their scripts.
class LocationContextTest : public testing::Test, protected TestSupport::HeadlessGameRig
{
protected:
    // The script files are written before the game is set up and long before a location context
    // looks for them. The game context comes after the rig and the synchronous resource group.
    void SetUp() override
    {
        Skyhaul::StateChanger::ResetStates();
        Skyhaul::StateChanger::SetFlightStateId(kFlightStateId);
        StandInLog::Clear();
        GameplayManager::SetState(0);
        // A null document stands for a configuration that has not arrived. Tests that need level
        // data set Configuration() themselves.
        SetConfiguration(nlohmann::json());
        m_Dir.WriteFile("Environments/Location_07/Config/Upgrades.lua", kUpgrades7);
        m_Dir.WriteFile("Environments/Location_07/Config/ItemParameters.lua", kItems7);
        m_Dir.WriteFile("Environments/Location_07/Config/ApparatusParameters.lua", kApparatus7);
        m_Dir.WriteFile("Environments/Location_02/Config/Upgrades.lua", kUpgrades2);
        // A fatal failure inside SetUpGame returns from that function alone. The wrapper makes
        // SetUp return as well, so no game context is built on a half-made rig.
        ASSERT_NO_FATAL_FAILURE(SetUpGame());
        LoadGroups({{"Config/ResourceList_SyncLoad.res", "ResourcesSync"}});

        m_GameContext = std::make_unique<Skyhaul::GameContext>(0, nullptr);
        m_GameContext->Init();
        Skyhaul::ResourceHelper::SetResourceManager(m_Resources);
    }

    // Goes backwards through SetUp: the resource helper lets go of the manager and the game
    // context is destroyed while the rig still stands, and the static state is cleared last.
    void TearDown() override
    {
        Skyhaul::ResourceHelper::SetResourceManager(nullptr);
        m_GameContext.reset();
        TearDownGame();
        SetConfiguration(nlohmann::json());
        Skyhaul::Nimbrel_Helper::ResetAnswers();
        Skyhaul::StateChanger::ResetStates();
        GameplayManager::SetState(0);
        StandInLog::Clear();
    }

    static void SetConfiguration(nlohmann::json config) { GameData::SetGameConfig(config); }

    // Keeps the message alone, so that a script's failure becomes something a test can count and
    // search.
    void OnScriptError(const char* message, const Orvane::LuaObject*) { m_Errors.push_back(message); }
    // In place of the game's report, which stops the program.
    void CatchScriptErrors()
    {
        const Orvane::FunctionMember<void, LocationContextTest, const char*, const Orvane::LuaObject*> error(
            this, &LocationContextTest::OnScriptError);
        LuaState::SetErrorCallback(&error);
    }

    // The first call for a number creates the context and thereby runs that location's
    // configuration scripts; later calls return the same context with whatever it has loaded. Call
    // it only once files and the error callback are in place.
    LocationContext& Location(int32_t location)
    {
        return *m_GameContext->GetOrCreateLocationContext(location);
    }

    // Filled through OnScriptError once CatchScriptErrors has installed it.
    std::vector<std::string> m_Errors;
    // The game's content helper: the level tables load only with one.
    TestSupport::ContentHelperRig m_Content;
    // Reset by hand in TearDown, before TearDownGame. If SetUp stopped early it is still null, and
    // resetting it does nothing.
    std::unique_ptr<Skyhaul::GameContext> m_GameContext;
};

TEST_F(LocationContextTest, LocationOnesConfigurationScriptsRunInOrderAndLeaveTheirTables)
{
    // The call is made for its effect: the scripts leave global tables, and the checks below read
    // one from each of the Upgrades, ItemParameters, ApparatusParameters and PlaneParameters
    // scripts.
    Location(1);
    EXPECT_EQ(Eval("type(Upgrades.PostcardStand[0])"), "table");
    // The item parameters use the kinds of the common script, which must have run before them.
    EXPECT_EQ(Eval("ItemParameters.Postcard.Type == ItemType.Souvenir and ItemType.Souvenir ~= nil"), "true");
    EXPECT_EQ(Eval("ApparatusParameters.UnlockOnLevel[2][1]"), "CoffeeMachine");
    EXPECT_EQ(Eval("PlaneParameters.Seats[3][1].RequestDurationIncrease"), "2");
    EXPECT_TRUE(m_Errors.empty());
}

TEST_F(LocationContextTest, AMissingOrFailingScriptLeavesTheOthersRunning)
{
    // Must come before Location(7), because the apparatus script raises its error while the
    // context is being created.
    CatchScriptErrors();
    TestSupport::LogCapture log;
    Location(7);
    // The failing script is still listed, since it noted itself first, while the missing plane
    // script leaves no entry.
    EXPECT_EQ(Eval("table.concat(order, ',')"),
              "Upgrades,ItemParameters after ItemType table,ApparatusParameters");
    // One error, not two: the missing script is reported in the log and does not reach the error
    // callback.
    ASSERT_EQ(m_Errors.size(), 1u);
    // Searched for rather than compared, because Lua puts the chunk's name and line in front of
    // the text given to error().
    EXPECT_NE(m_Errors[0].find("apparatus broken"), std::string::npos);
    EXPECT_TRUE(log.Contains("\"Environments\\Location_07\\Config\\PlaneParameters.lua\" is missing"));
    EXPECT_TRUE(
        log.Contains("ran configuration script \"Environments\\Location_07\\Config\\ItemParameters.lua\""));
    EXPECT_FALSE(log.Contains("ItemParameters.lua\" is missing"));
}

TEST_F(LocationContextTest, LevelAnswersAreZeroUntilTheConfigurationArrivesAndLoadedAtTheNextRead)
{
    // Listed, the configuration's check stays under way: the rig's client is not pumped.
    m_Content.ListGameConfig("{}");
    // This same context is asked before and after the configuration is set, so the zeros of the
    // first reads must not be remembered as answers.
    LocationContext& location = Location(1);
    EXPECT_EQ(location.GetLevelData(1, LocationContext::kLow), 0);
    EXPECT_EQ(location.GetLevelFuel(1), 0);
    EXPECT_EQ(location.GetLevelStarReward(1, 0), RewardMap());
    EXPECT_TRUE(m_Content.Helper().IsGameConfigChecking());

    SetConfiguration(Configuration());
    EXPECT_EQ(location.GetLevelData(1, LocationContext::kLow), 100);
    EXPECT_EQ(location.GetLevelData(1, LocationContext::kHigh), 300);
    EXPECT_EQ(location.GetLevelFuel(1), 1);
    // Stars are counted from 0 here and from 1 in the document: star 1 is the member "2", whose
    // reward is one fuel.
    EXPECT_EQ(location.GetLevelStarReward(1, 1), (RewardMap{{LocationContext::kFuelCurrency, 1}}));
    EXPECT_DOUBLE_EQ(location.GetMoneyToCoinsMultiplier(), 0.5);
    // Level 5 has no "medium"; asking for it changes nothing of the level.
    EXPECT_EQ(location.GetLevelData(5, LocationContext::kMedium), 0);
    EXPECT_EQ(location.GetLevelData(5, LocationContext::kHigh), 900);
    // Numbers are cut toward zero.
    EXPECT_EQ(location.GetLevelData(2, LocationContext::kLow), 150);
    EXPECT_EQ(location.GetLevelFuel(2), 1);
    EXPECT_EQ(location.GetLevelData(9, LocationContext::kLow), 0);
    // A level that does not exist gives an empty map, whereas a known level without a reward for
    // the star gives zero coins.
    EXPECT_EQ(location.GetLevelStarReward(9, 0), RewardMap());
}

// The parsers are static and take plain JSON, so these tests need neither the rig nor a context.
TEST(LocationContextParsers, AStarsRewardIsTheFirstPositiveOfCoinsFuelAndGems)
{
    struct Case
    {
        const char* reward;
        RewardMap expected;
    };
    // The order of preference is fixed and does not follow the document: {"gems": 4, "fuel": 2}
    // gives 2 fuel. A currency that is zero, negative, not a number or too large for the integer
    // is passed over, so 1e300 coins with 2 gems gives the gems. When nothing positive is left the
    // answer is zero coins, not an empty map.
    const Case cases[] = {
        {R"({"coins": 0, "gems": 5})", {{LocationContext::kGems, 5}}},
        {R"({"fuel": 2, "coins": 3})", {{LocationContext::kCoins, 3}}},
        {R"({"gems": 4, "fuel": 2})", {{LocationContext::kFuelCurrency, 2}}},
        {R"({})", {{LocationContext::kCoins, 0}}},
        {R"({"coins": -3})", {{LocationContext::kCoins, 0}}},
        {R"({"coins": 7.8})", {{LocationContext::kCoins, 7}}},
        {R"({"coins": true, "gems": 2})", {{LocationContext::kGems, 2}}},
        {R"({"coins": "9"})", {{LocationContext::kCoins, 0}}},
        {R"({"coins": 1e300, "gems": 2})", {{LocationContext::kGems, 2}}},
        {R"(12)", {{LocationContext::kCoins, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reward);
        // The nested braces build an object, {"1": {"levelStarReward": {"2": reward}}}, because
        // nlohmann reads a list of pairs that start with a string as members.
        const nlohmann::json levels = {
            {"1", {{"levelStarReward", {{"2", nlohmann::json::parse(c.reward)}}}}}};
        const LocationContext::StarRewardMap rewards = LocationContext::ParseLevelStarRewards(levels);
        ASSERT_EQ(rewards.count(1), 1u);
        // The reward was written under "2", so it is found at index 1. Index 0 has no member in
        // the document and still gets an entry of zero coins.
        EXPECT_EQ(rewards.at(1).at(1), c.expected);
        EXPECT_EQ(rewards.at(1).at(0), (RewardMap{{LocationContext::kCoins, 0}}));
    }
}

// The two parsers walk the same object differently: one goes by the names it finds, the other
// counts from 1 up to the number of members. They agree only while the levels are numbered without
// gaps, so this document leaves out level 3.
TEST(LocationContextParsers, ThresholdsFollowTheLevelNamesAndStarRewardsTheLevelCount)
{
    const nlohmann::json levels = nlohmann::json::parse(R"({
        "1": {"low": 1, "levelStarReward": {"1": {"coins": 5}}},
        "2": {"low": 2},
        "4": {"low": 4, "levelStarReward": {"1": {"coins": 9}}}
    })");
    const LocationContext::LevelDataMap thresholds =
        LocationContext::ParseLevelThresholds(levels, "levels", false);
    // Levels 1, 2 and 4 are there by name, and no entry is made up for 3.
    ASSERT_EQ(thresholds.size(), 3u);
    EXPECT_EQ(thresholds.at(4).at(LocationContext::kLow), 4);
    EXPECT_EQ(thresholds.count(3), 0u);

    const LocationContext::StarRewardMap rewards = LocationContext::ParseLevelStarRewards(levels);
    // Three members mean levels 1, 2 and 3. Level 3 therefore gets default rewards although it is
    // not in the document, and the 9 coins of level 4 are not read.
    ASSERT_EQ(rewards.size(), 3u);
    EXPECT_EQ(rewards.at(1).at(0), (RewardMap{{LocationContext::kCoins, 5}}));
    EXPECT_EQ(rewards.count(4), 0u);
    for (int32_t star = 0; star < 3; ++star)
        EXPECT_EQ(rewards.at(3).at(star), (RewardMap{{LocationContext::kCoins, 0}}));
}

TEST_F(LocationContextTest, TournamentQueriesFollowModeTypeAndTheReplayableTutorial)
{
    // Names the calls made on a new context before it is queried. ClassicOff switches off a mode
    // that was not on, while DailyOff first switches it on.
    enum class Setup
    {
        None,
        Classic,
        Daily,
        DailyOff,
        ClassicOff,
        TournamentDaily,
        Cleared
    };
    struct Case
    {
        const char* name;
        Setup setup;
        bool replayableTutorial;
        bool classic;
        bool daily;
        int32_t type;
    };
    // The type is 0 for classic, 1 for daily and -1 for neither. A replayable tutorial turns the
    // answer into "neither" whichever mode was set.
    const Case cases[] = {
        {"fresh", Setup::None, false, false, false, -1},
        {"classic", Setup::Classic, false, true, false, 0},
        {"daily", Setup::Daily, false, false, true, 1},
        {"daily during a tutorial", Setup::Daily, true, false, false, -1},
        {"classic during a tutorial", Setup::Classic, true, false, false, -1},
        {"daily switched off", Setup::DailyOff, false, false, false, -1},
        {"classic switched off", Setup::ClassicOff, false, false, false, -1},
        {"set tournament 1", Setup::TournamentDaily, false, false, true, 1},
        {"cleared", Setup::Cleared, false, false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so that no mode carries over from the one before.
        LocationContext location(1);
        switch (c.setup) {
        case Setup::None:
            break;
        case Setup::Classic:
            location.SetClassicTournament(true);
            break;
        case Setup::Daily:
            location.SetDailyTournament(true);
            break;
        case Setup::DailyOff:
            location.SetDailyTournament(true);
            location.SetDailyTournament(false);
            break;
        case Setup::ClassicOff:
            location.SetClassicTournament(false);
            break;
        case Setup::TournamentDaily:
            location.SetTournament(1);
            break;
        case Setup::Cleared:
            location.SetClassicTournament(true);
            location.ClearTournament();
            break;
        }
        // Set after the mode, which shows that the queries look at the gameplay state when they
        // are asked. It is static, so cases without a tutorial have to put it back to 0.
        GameplayManager::SetState(c.replayableTutorial ? GameplayManager::kReplayableTutorial : 0);
        EXPECT_EQ(location.IsClassicTournament(), c.classic);
        EXPECT_EQ(location.IsDailyTournament(), c.daily);
        EXPECT_EQ(location.GetTournamentType(), c.type);
        EXPECT_EQ(location.IsTournamentType(0), c.classic);
        EXPECT_EQ(location.IsTournamentType(1), c.daily);
    }
}

// While a tournament is on, thresholds come from SetLevelData and the fuel from the placed
// competition; the location's own levels are not used to fill gaps.
TEST_F(LocationContextTest, ATournamentLevelAnswersWithTheScriptsDataAndTheTournamentsFuel)
{
    SetConfiguration(Configuration());
    TestSupport::TournamentRig tourneys(*TournamentManager::GetInstance());
    TestSupport::TournamentRig::Competition race;
    race.type = TournamentManager::kTypeDailyRace;
    race.lid = "race";
    race.section = {{"fuel", 4}};
    tourneys.Place(race);
    LocationContext& location = Location(1);
    location.SetDailyTournament(true);
    location.SetLevelData(1, 10, 20, 30, 7, 8, 9);

    EXPECT_EQ(location.GetLevelData(1, LocationContext::kLow), 10);
    EXPECT_EQ(location.GetLevelData(1, LocationContext::kHigh), 30);
    // The 4 is the fuel in the competition's section, not one of the numbers given to
    // SetLevelData.
    EXPECT_EQ(location.GetLevelData(1, LocationContext::kFuel), 4);
    EXPECT_EQ(location.GetLevelFuel(1), 4);
    // The configuration has 150 for level 2, but the script gave data for level 1 only, so the
    // answer is 0.
    EXPECT_EQ(location.GetLevelData(2, LocationContext::kLow), 0);

    // A replayable tutorial plays the location's own level.
    GameplayManager::SetState(GameplayManager::kReplayableTutorial);
    EXPECT_EQ(location.GetLevelData(1, LocationContext::kLow), 100);
    EXPECT_EQ(location.GetLevelFuel(1), 1);
    GameplayManager::SetState(0);

    location.SetClassicTournament(true);
    // The placed competition is a daily race. As a classic tournament the location finds no fuel
    // there, and it does not fall back to the configured 1.
    EXPECT_EQ(location.GetLevelFuel(1), 0);
}

TEST_F(LocationContextTest, ACurrentChallengeAnswersWithItsOwnLevels)
{
    nlohmann::json config = Configuration();
    // The outer key "4" is the challenge's cid and the inner "1" the level, so this entry is found
    // only through a challenge with cid 4.
    config["locations"]["1"]["levelsChallenge"] = {
        {"4", {{"1", {{"low", 7}, {"fuel", 2}, {"levelStarReward", {{"1", {{"gems", 3}}}}}}}}}};
    SetConfiguration(config);
    GameData::GetInstance()->AddPlayerTag("C_Meadow");
    Skyhaul::ChallengeManager* challenges = Skyhaul::ChallengeManager::GetInstance();
    ASSERT_NE(challenges, nullptr);
    const nlohmann::json challenge = {{"cid", 4}, {"locations", {1}}};
    ASSERT_NE(challenges->AddChallenge(TestSupport::ChallengeBoard("ch-1", challenge, 0, 2000000)), nullptr);
    LocationContext& location = Location(1);
    // Adding a challenge is not enough to change the answers; it has to be selected. This read
    // also loads the location's own levels, which must not hide the challenge's afterwards.
    EXPECT_EQ(location.GetLevelData(1, LocationContext::kLow), 100);

    challenges->SelectChallenge("ch-1");
    EXPECT_EQ(location.GetLevelData(1, LocationContext::kLow), 7);
    // The challenge's level 1 has no medium threshold, and the location's 200 does not stand in
    // for it.
    EXPECT_EQ(location.GetLevelData(1, LocationContext::kMedium), 0);
    EXPECT_EQ(location.GetLevelFuel(1), 2);
    EXPECT_EQ(location.GetLevelStarReward(1, 0), (RewardMap{{LocationContext::kGems, 3}}));
    // The challenge has no level 2, which the location has.
    EXPECT_EQ(location.GetLevelData(2, LocationContext::kLow), 0);
    EXPECT_EQ(location.GetLevelStarReward(2, 0), RewardMap());

    challenges->SelectChallenge("");
    // The location's own levels are back unchanged: 150.9 in the document, cut to 150.
    EXPECT_EQ(location.GetLevelData(2, LocationContext::kLow), 150);
}

TEST_F(LocationContextTest, StartingCountsAreGrantedOnceAndOnlyForAnUnlockedLocation)
{
    SetConfiguration(Configuration());
    GameData& data = *GameData::GetInstance();
    data.SetLocationState(1, -1);
    LocationContext& first = Location(1);
    first.EnterLocation();
    // The temporary volume holds no scripts for location 1, so this count comes from the game's
    // own.
    EXPECT_EQ(data.GetSouvenirCount(1, 7), 3);
    EXPECT_EQ(Skyhaul::StateChanger::GetRequestedStateId(), kFlightStateId);

    // Lowered from 3 to 1 so that a second grant would show. Had it stayed at 3, setting it to 3
    // again would go unnoticed.
    data.SetSouvenirCount(1, 7, 1);
    // Drops the first entry's request, so the check below can only be met by a request from the
    // second EnterLocation. The flight state's id is given again after the reset, as in SetUp.
    Skyhaul::StateChanger::ResetStates();
    Skyhaul::StateChanger::SetFlightStateId(kFlightStateId);
    first.EnterLocation();
    EXPECT_EQ(data.GetSouvenirCount(1, 7), 1);
    EXPECT_EQ(Skyhaul::StateChanger::GetRequestedStateId(), kFlightStateId);

    Skyhaul::StateChanger::ResetStates();
    Skyhaul::StateChanger::SetFlightStateId(kFlightStateId);
    data.SetLocationState(2, 0);
    Location(2).EnterLocation();
    // The script offers a starting count of 5, yet nothing is stored while the location is locked.
    // Entering still requests the flight state, so the lock holds back the grant and not the
    // entry.
    EXPECT_FALSE(data.HasSouvenirs(2));
    EXPECT_EQ(Skyhaul::StateChanger::GetRequestedStateId(), kFlightStateId);
}

TEST_F(LocationContextTest, MapResourcesLoadOnceUntilUnloaded)
{
    const char* const dictionaryName = "Dictionary:Environments.Location_01.Config.Dictionary";
    LocationContext& location = Location(1);
    location.LoadMapResources();
    location.LoadMapResources();
    Orvane::CResourceBase* dictionary = m_Resources->GetResource(dictionaryName);
    ASSERT_NE(dictionary, nullptr);
    EXPECT_TRUE(dictionary->IsLoaded());
    // Two loads but one request: the second call finds the resources loaded and does nothing. A
    // second request would no longer be balanced by the single unload below.
    EXPECT_EQ(dictionary->GetRequestCount(), 1);
    EXPECT_TRUE(m_Resources->HasGroup("Loc01_ResourcesLayoutMapState"));

    location.UnloadMapResources();
    EXPECT_FALSE(location.AreMapResourcesLoaded());
    // Unloading takes the dictionary and its group out of the manager altogether, rather than
    // leaving them registered but unloaded.
    EXPECT_FALSE(m_Resources->HasResource(dictionaryName));
    EXPECT_FALSE(m_Resources->HasGroup("Loc01_ResourcesLayoutMapState"));

    // A location without the descriptor file counts as loaded.
    LocationContext& other = Location(3);
    other.LoadMapResources();
    EXPECT_TRUE(other.AreMapResourcesLoaded());
    other.UnloadMapResources();
    EXPECT_FALSE(other.AreMapResourcesLoaded());
}

TEST_F(LocationContextTest, AlternativeLevelsAreKnownFromTheFirstLevelRead)
{
    SetConfiguration(Configuration());
    LocationContext& location = Location(1);
    EXPECT_EQ(location.GetAlternativeLevelXmlSuffix(2), "");

    // Called for its effect, not its answer: reading a level loads the configuration, alternative
    // levels included. Asking for the suffix does not load it, so a level has to be read first.
    location.GetLevelData(1, LocationContext::kLow);
    EXPECT_EQ(location.GetAlternativeLevelXmlSuffix(2), "_Alternative");
    EXPECT_EQ(location.GetAlternativeLevelXmlSuffix(1), "");
    // A known suffix is not yet permission to use it. That also takes a player tag equal to the
    // entry's "alt", which is added next; level 1 has no entry and stays false with the tag.
    EXPECT_FALSE(location.UseAlternativeLevelXml(2));
    GameData::GetInstance()->AddPlayerTag("alt");
    EXPECT_TRUE(location.UseAlternativeLevelXml(2));
    EXPECT_FALSE(location.UseAlternativeLevelXml(1));
}

TEST_F(LocationContextTest, LocationNamesComeFromTheLocationRequirements)
{
    // The configuration is still the null document here, so names do not depend on it. A location
    // without a name gives a null pointer, which callers have to expect.
    ASSERT_NE(LocationContext::GetLocationName(1), nullptr);
    EXPECT_STREQ(LocationContext::GetLocationName(1), "Meadow");
    EXPECT_STREQ(LocationContext::GetLocationName(3), "Summit");
    EXPECT_EQ(LocationContext::GetLocationName(9), nullptr);
}

TEST_F(LocationContextTest, MembersOfTheWrongTypeCountAsAbsent)
{
    // The answers taken from one configuration, so that a case shows both what a broken member
    // loses and what it leaves alone.
    struct Answers
    {
        int32_t low1;
        int32_t medium1;
        int32_t fuel1;
        int32_t low2;
        double multiplier;
        RewardMap star1;
        std::string suffix2;

        bool operator==(const Answers& other) const
        {
            // The multiplier may be compared exactly, as the cases use 0.5 and 0.0, which a double
            // holds without rounding.
            return low1 == other.low1 && medium1 == other.medium1 && fuel1 == other.fuel1 &&
                   low2 == other.low2 && multiplier == other.multiplier && star1 == other.star1 &&
                   suffix2 == other.suffix2;
        }
    };
    const RewardMap twenty{{LocationContext::kCoins, 20}};
    const Answers all{100, 200, 1, 150, 0.5, twenty, "_Alternative"};
    const Answers none{0, 0, 0, 0, 0.0, {}, ""};
    struct Case
    {
        // A JSON pointer to the member to replace, with the JSON text to put there below it.
        const char* pointer;
        const char* value;
        Answers expected;
    };
    // Damage stays as local as it can. A level 1 that is the number 5 loses its thresholds, but it
    // still counts as a member, so its star reward is zero coins; with "levels" an array there is
    // nothing to count and the map is empty. An alternative level needs only to be an object to
    // have a suffix, so a wrong tag changes nothing. The name "x2" is no level number and is
    // passed over.
    const Case cases[] = {
        {"/locations", "[1, 2]", none},
        {"/locations/1", "\"level one\"", none},
        {"/locations/1/moneyToCoinsMultiplier", "\"0.5\"", {100, 200, 1, 150, 0.0, twenty, "_Alternative"}},
        {"/locations/1/levels", "[]", {0, 0, 0, 0, 0.5, {}, "_Alternative"}},
        {"/locations/1/levels/1", "5", {0, 0, 0, 150, 0.5, {{LocationContext::kCoins, 0}}, "_Alternative"}},
        {"/locations/1/levels/1/low", "\"100\"", {0, 200, 1, 150, 0.5, twenty, "_Alternative"}},
        {"/locations/1/levels/1/medium", "null", {100, 0, 1, 150, 0.5, twenty, "_Alternative"}},
        // Without a fuel price level 1 is refused; its star rewards are never asked for.
        {"/locations/1/levels/1/fuel", "{}", {0, 0, 0, 150, 0.5, twenty, "_Alternative"}},
        {"/locations/1/levels/1/levelStarReward",
         "[20]",
         {100, 200, 1, 150, 0.5, {{LocationContext::kCoins, 0}}, "_Alternative"}},
        {"/locations/1/levels/1/levelStarReward/1",
         "\"coins\"",
         {100, 200, 1, 150, 0.5, {{LocationContext::kCoins, 0}}, "_Alternative"}},
        {"/locations/1/levels/1/low", "1e300", {0, 200, 1, 150, 0.5, twenty, "_Alternative"}},
        {"/locations/1/alternativeLevels", "\"2\"", {100, 200, 1, 150, 0.5, twenty, ""}},
        {"/locations/1/alternativeLevels/2", "true", {100, 200, 1, 150, 0.5, twenty, ""}},
        {"/locations/1/alternativeLevels/2/tag", "7", all},
        {"/locations/1/levels/x2", "{\"low\": 3}", all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        nlohmann::json config = Configuration();
        // Indexing by pointer adds a member that is not there, which is how "x2" gets in; the
        // other cases overwrite an existing one.
        config[nlohmann::json::json_pointer(c.pointer)] = nlohmann::json::parse(c.value);
        SetConfiguration(config);
        // Built directly, because Location() would return the first case's context with the levels
        // it had already loaded.
        LocationContext location(1);
        Answers answers;
        // Braced lists are evaluated from left to right, so the level reads come first and the
        // suffix last, when the alternative levels are known. Moving the suffix to the front would
        // change its answer.
        const auto ask = [&] {
            answers = {location.GetLevelData(1, LocationContext::kLow),
                       location.GetLevelData(1, LocationContext::kMedium),
                       location.GetLevelFuel(1),
                       location.GetLevelData(2, LocationContext::kLow),
                       location.GetMoneyToCoinsMultiplier(),
                       location.GetLevelStarReward(1, 0),
                       location.GetAlternativeLevelXmlSuffix(2)};
        };
        // The JSON library throws when a value is read as the wrong type, so this shows that types
        // are checked before reading. The lambda keeps the commas of the braced list out of the
        // macro's arguments.
        ASSERT_NO_THROW(ask());
        EXPECT_TRUE(answers == c.expected);
    }
}
}
}

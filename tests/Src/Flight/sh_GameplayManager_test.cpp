// The gameplay manager: the state word, and the level's life cycle over a flight of location 7 whose
// "Gameplay" controller records its calls, with the game context, the bridge's stand-in with an open
// session and accepted terms, a dispatcher that hears what the bus sends, and a fixed step.
#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/Flight/sh_GameplayManager.h"

#include "Core/Event/sh_Event.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Saves/ovSaveModule.h"
#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Unit.h"
#include "Plinth/ViewCamera.h"
#include "Sdk/Firebase/Firebase.h"
#include "Src/Analytics/sh_Firebase.h"
#include "Src/ChallengeRig.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_FlightManager.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/Flight/sh_PlayContext.h"
#include "Src/GameAssetsRig.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Render/sh_PlaneRenderManager.h"
#include "Src/Saves/sh_DataIniter.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_StateChanger.h"
#include "support/JsonLines.h"
#include "support/LogCapture.h"
#include "support/SaveRecordWriter.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace GameplayManagerTests
{
namespace
{
using Skyhaul::GameplayManager;
using Skyhaul::StandInLog;

constexpr float kDt = 0.02f;
constexpr const char* kScreen = "HUD_Game";
constexpr uint32_t kRunning = GameplayManager::kLevelRunning;
constexpr uint32_t kPaused = GameplayManager::kPaused;
constexpr uint32_t kNavigation = GameplayManager::kNavigation;

class GameplayManagerState : public testing::Test
{
protected:
    void TearDown() override { GameplayManager::SetState(0); }
};

TEST_F(GameplayManagerState, HasStateIsTrueWhenAnyBitOfTheMaskIsSet)
{
    const struct
    {
        uint32_t state;
        uint32_t mask;
        bool expected;
    } cases[] = {
        {0, 1, false},       {1, 1, true},           {2, 1, false},     {2, 3, true},
        {1 | 4, 4, true},    {1 | 4, 2 | 4, true},   {1 | 4, 2, false}, {0x80, 0x80, true},
        {0x80, 0x7F, false}, {0xFFFFFFFF, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state) + " mask " + std::to_string(c.mask));
        GameplayManager::SetState(c.state);
        EXPECT_EQ(GameplayManager::HasState(c.mask), c.expected);
    }
}

// Without a controller script every call is skipped and the level questions answer 1.
TEST_F(GameplayManagerState, WithoutAControllerScriptInitSucceedsAndTheCurrentLevelIsOne)
{
    GameplayManager gameplay;
    gameplay.Init(nullptr, nullptr, nullptr, "Gameplay");
    EXPECT_EQ(gameplay.GetCurrentLevel(), 1);
    EXPECT_EQ(gameplay.GetMaxLevel(), 1);
    EXPECT_FALSE(gameplay.GetController().IsValid());
    gameplay.Start(false);
    EXPECT_TRUE(GameplayManager::IsLevelRunning());
    gameplay.Update(kDt);
    gameplay.Reset(false);
    EXPECT_EQ(GameplayManager::GetState(), 0u);
}

constexpr const char* kTestResources = R"(<Resources>
    <Directory Path="Environments\Location_07\Config\" ExplicitDir="True">
        <Script Name="Script:Environments.Location_07.Config.Flight" FileName="Flight"/>
        <Script Name="Script:Environments.Location_07.Config.Gameplay" FileName="Gameplay"/>
    </Directory>
</Resources>
)";

// Records its calls in "calls"; the level questions answer from its fields.
constexpr const char* kController = R"(calls = {}
local function Record(text) calls[#calls + 1] = text end
local function Type(value) return value and getmetatable(value).__type or "nil" end
Gameplay = { level = 2, maxLevel = 5 }
function Gameplay:SetContext(gameContext, playContext, locationContext)
    Record("SetContext " .. Type(gameContext) .. " " .. Type(playContext) .. " " .. Type(locationContext))
    self.playContext = playContext
end
function Gameplay:Init(gameplayManager, flightManager)
    Record("Init " .. Type(gameplayManager) .. " " .. Type(flightManager))
    self.manager = gameplayManager
end
function Gameplay:Update(dt) Record("Update") end
function Gameplay:Start(restarting, replay) Record("Start " .. tostring(restarting) .. " " .. tostring(replay)) end
function Gameplay:Pause() Record("Pause") end
function Gameplay:Resume() Record("Resume") end
function Gameplay:Reset(keepState) Record("Reset " .. tostring(keepState)) end
function Gameplay:GetCurrentLevel() return self.level end
function Gameplay:GetMaxLevel() return self.maxLevel end
function Gameplay:SetCurrentLevel(level) self.level = level end
function Gameplay:HandleEvent(name, arguments) end
function Gameplay:Terminate() Record("Terminate") end
)";

// The names of the events the bus sends, with a few of their arguments.
class Recorder : public Orvane::IEventHandler
{
public:
    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        const auto* game = dynamic_cast<const Skyhaul::Event*>(&event);
        if (!game)
            return 1;
        std::string line = game->GetName();
        if (line == "NotEnoughFuel")
            line += game->GetArg<bool>("RestartingLevel") ? " restarting" : " chosen";
        if (line == "OnLevelStart")
            line += " " + std::to_string(game->GetArg<int32_t>("Level")) +
                    (game->GetArg<bool>("Restarting") ? " restarting" : "");
        log.push_back(line);
        return 1;
    }
    bool AcceptsEvent(uint32_t) override { return true; }

    bool Heard(const std::string& line) const
    {
        for (const std::string& heard : log)
            if (heard == line)
                return true;
        return false;
    }

    std::vector<std::string> log;
};

class GameplayManagerTest : public testing::Test, protected TestSupport::HeadlessGameRig
{
protected:
    void SetUp() override
    {
        Skyhaul::StateChanger::ResetStates();
        GameplayManager::SetState(0);
        StandInLog::Clear();
        Skyhaul::TournamentManager::ResetAnswers();
        m_Dir.WriteFile("Config/GameplayTest.res", kTestResources);
        m_Dir.WriteFile("Environments/Location_07/Config/Flight.lua", "Flight = {}\n");
        m_Dir.WriteFile("Environments/Location_07/Config/Gameplay.lua", kController);
        const Orvane::FunctionMember<void, GameplayManagerTest, const char*, const Orvane::LuaObject*> error(
            this, &GameplayManagerTest::OnScriptError);
        ASSERT_NO_FATAL_FAILURE(SetUpGame(&error));
        LoadGroups({{"Config/ResourceList_SyncLoad.res", "ResourcesSync"},
                    {"Config/GameplayTest.res", "GameplayTest"}});

        // The settings record, which holds the accepted terms.
        m_Saves.RegisterSlot(Skyhaul::DataIniter::kSlotName, TestSupport::SaveOffsets::kRecordSize,
                             new Skyhaul::DataIniter);
        m_GameContext = std::make_unique<Skyhaul::GameContext>(0, nullptr);
        m_GameContext->Init();
        // The game context alone has no application whose dispatcher the bus would send through.
        Skyhaul::EventHelper::GetInstance()->Init(Skyhaul::EventHelper::kFirstGameId, &m_Dispatcher);
        m_Dispatcher.AddHandler(&m_Recorder, true);
        m_GameContext->GetScriptManager()->EnterFlightEnvironment();

        Skyhaul::Nimbrel_Helper::SetInstance(&m_Bridge);
        Skyhaul::Nimbrel_Helper::SetSessionReady(true);
        // Past the end of unlimited fuel, which is 0.
        Skyhaul::Nimbrel_Helper::SetServerTimeMs(1000);
        Skyhaul::SavesHelper::SetTermsAccepted(1);
        Skyhaul::GameData::SetGameConfig(m_Config);
        Data().SetFuel(10);

        m_GameContext->GetOrCreateLocationContext(7);
        m_Gameplay = std::make_unique<GameplayManager>();
        m_GameContext->SetGameplayManager(m_Gameplay.get());
        m_Flight = std::make_unique<Skyhaul::FlightManager>();
        m_Flight->Setup(m_GameContext.get(), nullptr);
        m_Flight->Init();
        // The flight's own screen, shown first as the session shows it.
        Orvane::UI::Manager* ui = m_GameContext->GetUIManager();
        ui->CreateUnit(kScreen, "Layout2D:None", "", m_Resources, nullptr);
        Orvane::UI::ActionParameters screen("", kScreen, false, false, false, nullptr, "", 0);
        ui->Overlay(&screen);
    }

    void TearDown() override
    {
        m_Gameplay.reset();
        m_Flight.reset();
        if (m_GameContext) {
            Skyhaul::ScriptManager* scripts = m_GameContext->GetScriptManager();
            scripts->ClearFlightObjects();
            scripts->LeaveFlightEnvironment();
            scripts->ResumeGlobalEnvironment();
            m_GameContext->SetGameplayManager(nullptr);
        }
        m_Dispatcher.RemoveHandler(&m_Recorder);
        m_GameContext.reset();
        TearDownGame();
        nlohmann::json none;
        Skyhaul::GameData::SetGameConfig(none);
        Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
        Skyhaul::Nimbrel_Helper::ResetAnswers();
        Skyhaul::TournamentManager::ResetAnswers();
        Skyhaul::StateChanger::ResetStates();
        GameplayManager::SetState(0);
        StandInLog::Clear();
    }

    void OnScriptError(const char* message, const Orvane::LuaObject*) { m_Errors.push_back(message); }

    static Skyhaul::GameData& Data() { return *Skyhaul::GameData::GetInstance(); }
    Skyhaul::DialogManager& Dialogs() const { return *m_GameContext->GetDialogManager(); }
    Skyhaul::LocationContext& Location() const { return *m_GameContext->GetLocationContext(); }

    // The calls the controller recorded, comma-separated, which are then forgotten.
    std::string TakeCalls() const
    {
        const std::string calls = Eval("table.concat(calls, ',')");
        Run("calls = {}");
        return calls;
    }
    static void Run(const std::string& chunk)
    {
        lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
        if (luaL_loadstring(l, chunk.c_str()) != LUA_OK || lua_pcall(l, 0, 0, 0) != LUA_OK) {
            ADD_FAILURE() << lua_tostring(l, -1);
            lua_pop(l, 1);
        }
    }
    static void SetLevel(int32_t level) { Run("Gameplay.level = " + std::to_string(level)); }

    // A unit of the name over an empty layout, shown through the dialog manager on top.
    Skyhaul::BaseUnit* ShowUnit(const char* name)
    {
        Orvane::UI::Manager* ui = m_GameContext->GetUIManager();
        if (!ui->FindUnit(name))
            ui->CreateUnit(name, "Layout2D:None", "", m_Resources, nullptr);
        Orvane::UI::ActionParameters show("", name, false, false, false, nullptr, "", 0);
        Dialogs().ShowUnit(&show);
        return Dialogs().FindUnit(name);
    }
    // Every unit over the flight's screen, gone at the dialog manager's next update.
    void HideUnits()
    {
        const std::vector<Orvane::UI::Unit*> shown = m_GameContext->GetUIManager()->GetShownUnits();
        for (size_t i = shown.size(); i-- > 1;) {
            Orvane::UI::ActionParameters hide(shown[i]->GetName(), "", false, false, false, nullptr, "", 0);
            Dialogs().HideUnit(&hide);
        }
        Dialogs().Update(0.0f);
    }

    // A running level of a minute, as the level scripts set it, its start taken.
    void RunLevel()
    {
        GameplayManager::SetState(0);
        m_Flight->GetPlayContext()->SetLevelDuration(60.0f);
        m_Gameplay->Start(false);
        TakeCalls();
    }

    void Send(const char* name) { m_Gameplay->HandleEvent(BusEvent(name)); }

    // Level fuel: 2 for level 1, 3 for level 2, 4 for level 3.
    nlohmann::json m_Config = nlohmann::json::parse(
        R"({"locations": {"7": {"levels": {"1": {"fuel": 2}, "2": {"fuel": 3}, "3": {"fuel": 4}}}}})");
    std::vector<std::string> m_Errors;
    Orvane::CSaveModule m_Saves;
    Orvane::CEventDispatcher m_Dispatcher;
    Recorder m_Recorder;
    Skyhaul::Nimbrel_Helper m_Bridge;
    std::unique_ptr<Skyhaul::GameContext> m_GameContext;
    std::unique_ptr<GameplayManager> m_Gameplay;
    std::unique_ptr<Skyhaul::FlightManager> m_Flight;
};

TEST_F(GameplayManagerTest, TheControllerGetsTheContextsAndTheManagersAsHandles)
{
    EXPECT_EQ(TakeCalls(), "SetContext Skyhaul::GameContext Skyhaul::PlayContext Skyhaul::LocationContext,"
                           "Init Skyhaul::GameplayManager Skyhaul::FlightManager");
    EXPECT_EQ(Eval("Gameplay.manager == nil"), "false");
    m_Gameplay->SetDebugText("seen");
    Run(R"(
        local manager = Gameplay.manager
        assert(manager:GetDebugText() == "seen")
        assert(manager:IsClassicTournament() == false and manager:IsDailyTournament() == false)
        assert(manager:IsFastLandingEnabled() == false)
        manager:Start(true)
        manager:Pause()
    )");
    EXPECT_EQ(GameplayManager::GetState(), kRunning | kPaused) << "the script started and paused the level";
    EXPECT_EQ(TakeCalls(), "Start false false,Pause");
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

// The level pays its fuel, reports its start to analytics and announces itself once no unit is open.
TEST_F(GameplayManagerTest, StartLevelWithUnlimitedFuelSpendsNothingAndStillReportsTheStart)
{
    const std::string journal = m_Dir.Path() + "journal.jsonl";
    setenv("SKYHAUL_FIREBASE_JOURNAL", journal.c_str(), 1);
    firebase::Reset();
    Skyhaul::Firebase::Init();
    firebase::WaitUntilIdle();
    Data().SetUnlimitedFuelEnd(5000);
    ShowUnit("Popup");
    TakeCalls();

    m_Gameplay->StartLevel();
    EXPECT_EQ(Data().GetFuel(), 10);
    EXPECT_TRUE(m_Gameplay->IsLevelStartPending());
    Dialogs().Update(0.0f);
    EXPECT_EQ(Dialogs().GetActiveUnitCount(), 1) << "the units over the flight's screen are hidden";
    EXPECT_EQ(TakeCalls(), "Reset true");
    m_Gameplay->Update(kDt);
    Skyhaul::EventHelper::GetInstance()->DispatchQueuedEvents();
    EXPECT_TRUE(m_Recorder.Heard("OnLevelStart 2")) << testing::PrintToString(m_Recorder.log);
    EXPECT_EQ(TakeCalls(), "Start false false") << "the flight manager started the level";
    EXPECT_TRUE(GameplayManager::IsLevelRunning());

    const std::vector<nlohmann::json> expected = {{{"call", "Analytics.LogEvent"},
                                                   {"name", "level_start"},
                                                   {"parameters",
                                                    {{{"name", "location"}, {"value", "LOC07"}},
                                                     {{"name", "level"}, {"value", 2}},
                                                     {{"name", "virtual_currency_name"}, {"value", "fuel"}},
                                                     {{"name", "value"}, {"value", 0}}}}}};
    EXPECT_EQ(TestSupport::ReadJournalCalls(journal, {"Analytics.LogEvent"}), expected);
    Skyhaul::Firebase::Shutdown();
    firebase::Reset();
    unsetenv("SKYHAUL_FIREBASE_JOURNAL");
}

TEST_F(GameplayManagerTest, RestartArgumentsChooseTheLevelAndTheChallenge)
{
    Skyhaul::ChallengeManager* challenges = Skyhaul::ChallengeManager::GetInstance();
    ASSERT_NE(challenges->AddChallenge(
                  TestSupport::ChallengeBoard("x", {{"cid", 3}, {"locations", {7}}}, 0, 2000000000000)),
              nullptr);
    const struct
    {
        const char* arguments;
        bool tournament;
        int32_t level;
        bool restarting;
        const char* challenge;
        const char* message;
    } cases[] = {
        {"", false, 2, true, "", ""},
        {"0", false, 1, false, "", ""},
        {"4", false, 4, false, "", ""},
        {"99", false, 5, false, "", ""},
        {"99", true, 99, false, "", ""},
        {"3_x", false, 3, false, "x", ""},
        {"next", false, 2, true, "",
         "GameplayManager: restart arguments \"next\" name no level; the current level restarts\n"},
        {"2a_x", false, 2, true, "", "GameplayManager: restart arguments \"2a_x\" name no level"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("arguments \"") + c.arguments + "\"" +
                     (c.tournament ? " in a tournament" : ""));
        SetLevel(2);
        challenges->SelectChallenge("");
        if (c.tournament)
            Location().SetTournament(0);
        else
            Location().ClearTournament();
        Data().SetFuel(10);
        TestSupport::LogCapture log;
        Orvane::UI::ActionParameters restart("", "", false, false, false, nullptr, c.arguments, 0);
        m_Gameplay->RestartLevel(&restart);
        EXPECT_EQ(m_Gameplay->GetCurrentLevel(), c.level);
        EXPECT_EQ(m_Gameplay->IsRestarting(), c.restarting);
        EXPECT_TRUE(m_Gameplay->IsLevelStartPending());
        const Skyhaul::ChallengeInfo* current = challenges->GetCurrentChallenge();
        EXPECT_EQ(current ? current->GetName() : "", c.challenge);
        if (*c.message)
            EXPECT_TRUE(log.Contains(c.message)) << log.Text();
    }
    Location().ClearTournament();
}

// Short of fuel, neither a restart nor the next level starts: the missing amount, the event, the
// analytics and the popup tell the player instead.
TEST_F(GameplayManagerTest, WithTooLittleFuelTheLevelDoesNotStartAndThePopupShows)
{
    const std::string journal = m_Dir.Path() + "journal.jsonl";
    setenv("SKYHAUL_FIREBASE_JOURNAL", journal.c_str(), 1);
    firebase::Reset();
    Skyhaul::Firebase::Init();
    firebase::WaitUntilIdle();
    const struct
    {
        const char* action;
        int32_t fuel;
        int32_t missing;
        const char* event;
    } cases[] = {
        // Level 2 takes 3.
        {"RestartLevel", 1, 2, "NotEnoughFuel restarting"},
        // The next level, 3, takes 4.
        {"PlayNextLevel", 3, 1, "NotEnoughFuel restarting"},
    };
    Data().UnlockLevelsUpTo(7, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        SetLevel(2);
        Data().SetFuel(c.fuel);
        Data().SetMissingFuel(0);
        m_Recorder.log.clear();
        StandInLog::Clear();
        const size_t logged = TestSupport::ReadJournalCalls(journal, {"Analytics.LogEvent"}).size();
        Orvane::UI::ActionParameters parameters;
        if (std::string(c.action) == "RestartLevel")
            m_Gameplay->RestartLevel(&parameters);
        else
            m_Gameplay->PlayNextLevel(&parameters);
        EXPECT_FALSE(m_Gameplay->IsLevelStartPending());
        EXPECT_EQ(Data().GetFuel(), c.fuel);
        EXPECT_EQ(Data().GetMissingFuel(), c.missing);
        EXPECT_TRUE(m_Recorder.Heard(c.event)) << testing::PrintToString(m_Recorder.log);
        EXPECT_TRUE(StandInLog::Contains("DialogManager::ShowPopup(24)"));
        const std::vector<nlohmann::json> expected = {
            {{"call", "Analytics.LogEvent"},
             {"name", "resources_insufficient"},
             {"parameters",
              {{{"name", "virtual_currency_name"}, {"value", "fuel"}},
               {{"name", "value"}, {"value", c.missing}}}}}};
        const std::vector<nlohmann::json> calls =
            TestSupport::ReadJournalCalls(journal, {"Analytics.LogEvent"});
        EXPECT_EQ(
            std::vector<nlohmann::json>(calls.begin() + static_cast<std::ptrdiff_t>(logged), calls.end()),
            expected);
    }
    // With the fuel there, the next level is paid for.
    SetLevel(2);
    Data().SetFuel(4);
    m_Gameplay->PlayNextLevel(nullptr);
    EXPECT_EQ(m_Gameplay->GetCurrentLevel(), 3);
    EXPECT_EQ(Data().GetFuel(), 0);
    EXPECT_TRUE(m_Gameplay->IsLevelStartPending());
    Skyhaul::Firebase::Shutdown();
    firebase::Reset();
    unsetenv("SKYHAUL_FIREBASE_JOURNAL");
}

TEST_F(GameplayManagerTest, AUnitOpeningPausesTheLevelInTheSameFrameAndTheLastOneClosingResumesIt)
{
    RunLevel();
    m_Gameplay->Update(kDt);
    EXPECT_EQ(GameplayManager::GetState(), kRunning) << "the flight's screen is the level's own";
    ShowUnit("Popup");
    m_Gameplay->Update(kDt);
    EXPECT_EQ(GameplayManager::GetState(), kRunning | kPaused);
    EXPECT_EQ(TakeCalls(), "Update,Update,Pause");
    EXPECT_EQ(Dialogs().FindUnit("PauseLoc07"), nullptr) << "no pause screen for it";
    EXPECT_STREQ(Dialogs().GetTopUnitId(), "Popup");

    m_Gameplay->Update(kDt);
    EXPECT_EQ(TakeCalls(), "Update") << "paused once";
    HideUnits();
    m_Gameplay->Update(kDt);
    EXPECT_EQ(GameplayManager::GetState(), kRunning);
    EXPECT_EQ(TakeCalls(), "Update,Resume");
    EXPECT_FLOAT_EQ(m_Gameplay->GetElapsed(), 2 * kDt) << "the paused frames do not count";
    // The played time counts only the frame that ran to its end: the frame the unit opened in pauses.
    EXPECT_FLOAT_EQ(Skyhaul::AchievementManager::GetInstance()->GetPlayTime(), kDt);
}

TEST_F(GameplayManagerTest, PauseAppShowsThePauseScreenWithoutFadeWhileALevelRuns)
{
    Orvane::UI::Manager* ui = m_GameContext->GetUIManager();
    ui->CreateUnit("PauseLoc07", "Layout2D:None", "", m_Resources, nullptr);
    Send("PAUSE_APP");
    EXPECT_FALSE(GameplayManager::HasState(kPaused)) << "no level runs";

    RunLevel();
    Send("PAUSE_APP");
    EXPECT_EQ(GameplayManager::GetState(), kRunning | kPaused);
    EXPECT_EQ(TakeCalls(), "Pause");
    ASSERT_STREQ(Dialogs().GetTopUnitId(), "PauseLoc07");
    EXPECT_TRUE(Dialogs().GetTopUnit()->IsActive()) << "shown at once, without fade";
}

// The level waits for the session and the terms; a pause still ends when its unit goes.
TEST_F(GameplayManagerTest, WithoutSessionOrTermsTheLevelDoesNotUpdateButResumes)
{
    const struct
    {
        bool session;
        bool terms;
    } cases[] = {{false, true}, {true, false}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.session ? "session" : "no session") +
                     (c.terms ? ", terms" : ", no terms"));
        Skyhaul::Nimbrel_Helper::SetSessionReady(c.session);
        Skyhaul::SavesHelper::SetTermsAccepted(c.terms ? 1 : 0);
        m_Gameplay->StartLevel();
        m_Gameplay->Update(kDt);
        EXPECT_TRUE(m_Gameplay->IsLevelStartPending()) << "not announced";
        GameplayManager::SetState(kRunning | kPaused);
        TakeCalls();
        m_Gameplay->Update(kDt);
        EXPECT_EQ(GameplayManager::GetState(), kRunning);
        EXPECT_EQ(TakeCalls(), "Resume");
        EXPECT_FLOAT_EQ(m_Gameplay->GetElapsed(), 0.0f);
    }
}

TEST_F(GameplayManagerTest, ActivatedAndDeactivatedUnitsSetTheNavigationAndPauseFlags)
{
    const struct
    {
        const char* event;
        const char* name;
        const char* top;
        uint32_t before;
        uint32_t after;
    } cases[] = {
        {"ActivatedUnit", "KitchenUpgrade", "KitchenUpgrade", GameplayManager::kLevelEnded,
         kNavigation | kPaused | GameplayManager::kPassengersCleared},
        {"ActivatedUnit", "SeatsSelection", "SeatsSelection", GameplayManager::kLevelEnded | kPaused,
         kNavigation | kPaused | GameplayManager::kPassengersCleared},
        {"ActivatedUnit", "LevelSelection", "LevelSelection", GameplayManager::kLevelEnded | kNavigation,
         kPaused},
        {"ActivatedUnit", "TournamentBase", "TournamentBase", kRunning | kNavigation, kRunning | kPaused},
        {"ActivatedUnit", "Shop", "NavigationButtonsFlight", GameplayManager::kPassengersCleared,
         kNavigation | GameplayManager::kPassengersCleared},
        {"ActivatedUnit", "Shop", "Shop", kRunning | kNavigation, kRunning},
        {"DeactivatedUnit", "Shop", "NavigationButtonsFlight", GameplayManager::kPassengersCleared,
         kNavigation | GameplayManager::kPassengersCleared},
        {"DeactivatedUnit", "Shop", "Options", kRunning | kNavigation, kRunning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " " + c.name + " under " + c.top);
        HideUnits();
        ShowUnit(c.top);
        GameplayManager::SetState(c.before);
        Skyhaul::Event& event = BusEvent(c.event);
        event.SetArg("Name", c.name);
        m_Gameplay->HandleEvent(event);
        EXPECT_EQ(GameplayManager::GetState(), c.after);
    }
}

TEST_F(GameplayManagerTest, NavigationClearsTheLevelsPassengersOnce)
{
    TakeCalls();
    m_Gameplay->AddStateFlags(kNavigation);
    EXPECT_EQ(GameplayManager::GetState(), kNavigation | GameplayManager::kPassengersCleared);
    EXPECT_EQ(TakeCalls(), "Reset false");
    m_Gameplay->AddStateFlags(kNavigation | kPaused);
    EXPECT_EQ(TakeCalls(), "") << "cleared already";
    EXPECT_EQ(GameplayManager::GetState(), kNavigation | kPaused | GameplayManager::kPassengersCleared);
}

TEST_F(GameplayManagerTest, ReplacedPlayerDataStopsTheLevelUntilAFullReset)
{
    RunLevel();
    Send("PLAYER_DATA_UPDATED");
    for (int frame = 0; frame < 3; ++frame)
        m_Gameplay->Update(kDt);
    EXPECT_EQ(TakeCalls(), "");
    m_Gameplay->Reset(true);
    m_Gameplay->Update(kDt);
    EXPECT_EQ(TakeCalls(), "Reset true") << "the flag stays";
    m_Gameplay->Reset(false);
    m_Gameplay->Update(kDt);
    EXPECT_EQ(TakeCalls(), "Reset false,Update");
}

// With a plane render manager the level reset places the plane's overlays, whose first run captures
// the galley and leaves the cart at the first row, and then updates the manager, which asks the
// flight script again for its containers.
TEST_F(GameplayManagerTest, TheLevelResetPlacesTheOverlaysAndUpdatesThePlaneRenderManager)
{
    CViewCamera camera{CViewCamera::kAspectModeFixed, 1.0f, 0.1f, 100.0f, 1.0f};
    CViewCamera::SetCurrent(&camera);
    Skyhaul::PlaneRenderManager manager;
    manager.Setup();
    Skyhaul::Plane* plane = m_Flight->GetPlane();
    plane->SetRenderManager(&manager);
    manager.SetCart(plane->GetCart());
    plane->AddWaypoint_Kitchen(Vector3{0.0f, 0.0f, 0.0f, 0.0f});
    plane->AddWaypoint_Cabin(Vector3{0.0f, 0.0f, -1.2f, 0.0f}, 0, 1.2f);
    plane->AddWaypoint_Cabin(Vector3{0.0f, 0.0f, -2.4f, 0.0f}, 1, 2.4f);
    plane->GetCart()->SetupWaypoints(plane->GetWaypoints());
    plane->AddPlanePartPosition(Skyhaul::Plane::kKitchenPart, "Kitchen", "KitchenPlane");
    Run("asked = 0\nfunction Flight:FinishLoadContainerRenderObjects() asked = asked + 1 return false end");
    manager.StartCreateContainers();
    for (int update = 0; update < 100 && Eval("asked") == "0"; ++update)
        manager.Update(0.0f);
    ASSERT_EQ(Eval("asked"), "1");

    m_Gameplay->Reset(false);
    EXPECT_EQ(Eval("asked"), "2");
    EXPECT_NE(plane->GetPartProjection(Skyhaul::Plane::kKitchenPart), nullptr);
    EXPECT_EQ(plane->GetCart()->GetCurrentWaypoint(), plane->FindWaypointByRowNr(0));
    plane->SetRenderManager(nullptr);
    CViewCamera::SetCurrent(nullptr);
}

TEST_F(GameplayManagerTest, GivingUpEndsTheLevelAndCountsTowardsItsAchievement)
{
    Skyhaul::ChallengeManager* challenges = Skyhaul::ChallengeManager::GetInstance();
    ASSERT_NE(challenges->AddChallenge(
                  TestSupport::ChallengeBoard("x", {{"cid", 3}, {"locations", {7}}}, 0, 2000000000000)),
              nullptr);
    challenges->SelectChallenge("x");
    RunLevel();
    m_Gameplay->GiveUp(nullptr);
    EXPECT_EQ(GameplayManager::GetState(), 0u);
    EXPECT_TRUE(m_Recorder.Heard("OnGiveUp"));
    EXPECT_EQ(Data().GetAchievementCounter(GameplayManager::kGiveUpAchievement), 1);
    EXPECT_TRUE(StandInLog::Contains("AchievementManager::SetProgress(29, 1, true)"));
    EXPECT_EQ(challenges->GetCurrentChallenge(), nullptr);

    // A tutorial replay's level just ends.
    m_Recorder.log.clear();
    GameplayManager::SetState(kRunning | GameplayManager::kReplayableTutorial);
    m_Gameplay->GiveUp(nullptr);
    EXPECT_EQ(GameplayManager::GetState(), 0u);
    EXPECT_FALSE(m_Recorder.Heard("OnGiveUp"));
    EXPECT_EQ(Data().GetAchievementCounter(GameplayManager::kGiveUpAchievement), 1);
}

TEST_F(GameplayManagerTest, ATournamentThatEndsOrARaceThatIsWonLeavesTheLevel)
{
    const struct
    {
        const char* event;
        int32_t type;
        int32_t state;
        bool data;
        int64_t nowSeconds;
        const char* winner;
        bool leaves;
    } cases[] = {
        {"TOURNAMENT_UPDATED", 0, 2, true, 99, "", false},
        {"TOURNAMENT_UPDATED", 0, 2, true, 100, "", true},
        {"TOURNAMENT_UPDATED", 0, 2, false, 500, "", false},
        {"TOURNAMENT_UPDATED", 0, 3, false, 0, "", true},
        {"TOURNAMENT_UPDATED", 1, 2, true, 100, "", true},
        {"DR_RACE_FINISHED", 1, 2, true, 0, "someone", true},
        {"DR_RACE_FINISHED", 1, 2, true, 0, "", false},
        {"DR_RACE_FINISHED", 1, 1, true, 0, "someone", false},
        {"DR_RACE_FINISHED", 1, 2, false, 0, "someone", false},
        {"DR_RACE_FINISHED", 0, 2, true, 0, "someone", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " type " + std::to_string(c.type) + " state " +
                     std::to_string(c.state) + " at " + std::to_string(c.nowSeconds));
        Skyhaul::TournamentManager::ResetAnswers();
        Location().SetTournament(c.type);
        Skyhaul::TournamentManager::SetTournamentState(7, c.type, c.state);
        Skyhaul::TournamentManager::SetTournamentState(7, 1 - c.type, c.state);
        if (c.data) {
            Skyhaul::TournamentData data;
            data.EndTime = 100;
            Skyhaul::TournamentManager::SetTournamentData(7, c.type, data);
            Skyhaul::TournamentManager::SetTournamentData(7, 1 - c.type, data);
        }
        Skyhaul::Nimbrel_Helper::SetServerTimeMs(c.nowSeconds * 1000 + 999);
        RunLevel();
        Skyhaul::Event& event = BusEvent(c.event);
        if (std::string(c.event) == "DR_RACE_FINISHED")
            event.SetArg("win", c.winner);
        m_Gameplay->HandleEvent(event);
        EXPECT_EQ(GameplayManager::GetState(), c.leaves ? kPaused : kRunning);
    }
    Location().ClearTournament();
}

// The level's counts by name, and the events that lack the argument they are counted by.
TEST_F(GameplayManagerTest, TheLevelCountsItsItemsAndSkipsEventsWithoutTheirArgument)
{
    Skyhaul::Event& serve = BusEvent("Serve");
    serve.SetArg("Name", "Tea");
    m_Gameplay->HandleEvent(serve);
    m_Gameplay->HandleEvent(serve);
    Skyhaul::Event& souvenir = BusEvent("SouvenirConsume");
    souvenir.SetArg("ID", 4);
    m_Gameplay->HandleEvent(souvenir);
    EXPECT_EQ(m_Gameplay->GetServedCounts(), (std::map<std::string, int32_t>{{"Tea", 2}}));
    EXPECT_EQ(m_Gameplay->GetSouvenirCounts(), (std::map<int32_t, int32_t>{{4, 1}}));

    for (const char* name : {"Serve", "Use", "TakeBack", "SouvenirConsume"}) {
        SCOPED_TRACE(name);
        const Skyhaul::Event bare(Skyhaul::EventHelper::GetEventId(name), name);
        TestSupport::LogCapture log;
        m_Gameplay->HandleEvent(bare);
        const char* argument = std::string(name) == "SouvenirConsume" ? "ID" : "Name";
        EXPECT_TRUE(log.Contains(std::string("GameplayManager: \"") + name + "\" without \"" + argument +
                                 "\" skipped\n"))
            << log.Text();
    }
    m_Gameplay->Reset(true);
    EXPECT_TRUE(m_Gameplay->GetServedCounts().empty());
    EXPECT_TRUE(m_Gameplay->GetSouvenirCounts().empty());
}
}
}

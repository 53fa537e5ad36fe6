// The gameplay manager's test rig: a flight of location 7 whose "Gameplay" controller records its
// calls, with the game context, the bridge's stand-in with an open session and accepted terms, a
// dispatcher that hears what the bus sends, and a fixed step. A suite adds files and resource lists of
// its own through WriteFiles and m_ExtraResources, which SetUp writes and loads before the flight.
#pragma once

#include "Core/Event/sh_Event.h"
#include "Core/Utilities/Rendering/sh_BackgroundShadowManager.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Saves/ovSaveModule.h"
#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Unit.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_FlightManager.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/Flight/sh_PlayContext.h"
#include "Src/GameAssetsRig.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Saves/sh_DataIniter.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/TournamentRig.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_StateChanger.h"
#include "support/SaveRecordWriter.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace GameplayManagerTests
{
using Skyhaul::GameplayManager;
using Skyhaul::StandInLog;

constexpr float kDt = 0.02f;
constexpr uint32_t kRunning = GameplayManager::kLevelRunning;
constexpr uint32_t kPaused = GameplayManager::kPaused;
constexpr uint32_t kNavigation = GameplayManager::kNavigation;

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
        m_Dir.WriteFile("Config/GameplayTest.res", kTestResources);
        m_Dir.WriteFile("Environments/Location_07/Config/Flight.lua", "Flight = {}\n");
        m_Dir.WriteFile("Environments/Location_07/Config/Gameplay.lua", kController);
        WriteFiles();
        const Orvane::FunctionMember<void, GameplayManagerTest, const char*, const Orvane::LuaObject*> error(
            this, &GameplayManagerTest::OnScriptError);
        ASSERT_NO_FATAL_FAILURE(SetUpGame(&error));
        LoadGroups({{"Config/ResourceList_SyncLoad.res", "ResourcesSync"},
                    {"Config/GameplayTest.res", "GameplayTest"}});
        if (!m_ExtraResources.empty()) {
            m_Dir.WriteFile("Config/GameplayExtra.res", m_ExtraResources);
            LoadGroups({{"Config/GameplayExtra.res", "GameplayExtra"}});
        }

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
        // The server answers: the dialog manager's frames queue no popup of a silent server.
        Skyhaul::Nimbrel_Helper::SetServerAnswered(true);
        // Past the end of unlimited fuel, which is 0.
        Skyhaul::Nimbrel_Helper::SetServerTimeMs(1000);
        Skyhaul::SavesHelper::SetTermsAccepted(1);
        Skyhaul::GameData::SetGameConfig(m_Config);
        Data().SetFuel(10);
        m_Tourneys = std::make_unique<TestSupport::TournamentRig>(*Skyhaul::TournamentManager::GetInstance());

        MoveFlightTo(7);
    }

    // The flight of that location, with the same controller, in place of the one there is.
    void MoveFlightTo(int32_t location)
    {
        m_Gameplay.reset();
        m_Flight.reset();
        m_GameContext->GetOrCreateLocationContext(location);
        m_Gameplay = std::make_unique<GameplayManager>();
        m_GameContext->SetGameplayManager(m_Gameplay.get());
        m_Flight = std::make_unique<Skyhaul::FlightManager>();
        m_Flight->Setup(m_GameContext.get(), nullptr);
        m_Flight->Init();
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
        m_Tourneys.reset();
        m_GameContext.reset();
        TearDownGame();
        nlohmann::json none;
        Skyhaul::GameData::SetGameConfig(none);
        Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
        Skyhaul::Nimbrel_Helper::ResetAnswers();
        Skyhaul::StateChanger::ResetStates();
        GameplayManager::SetState(0);
        StandInLog::Clear();
    }

    // Before the resource lists load and the flight is set up.
    virtual void WriteFiles() {}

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
    // Every shown unit hidden, and the dialog frames run until they are gone (their fade-outs last
    // well under the frames allowed).
    void HideUnits()
    {
        const std::vector<Orvane::UI::Unit*> shown = m_GameContext->GetUIManager()->GetShownUnits();
        for (size_t i = shown.size(); i-- > 0;) {
            Orvane::UI::ActionParameters hide(shown[i]->GetName(), "", false, false, false, nullptr, "", 0);
            Dialogs().HideUnit(&hide);
        }
        for (int frame = 0; frame < 20 && Dialogs().GetActiveUnitCount() > 0; ++frame)
            DialogFrames(1, 0.1f);
        ASSERT_EQ(Dialogs().GetActiveUnitCount(), 0);
    }
    // The dialog manager's frames with the still's fade moved on, as the game context runs them: a unit
    // hidden without a fade-out of its own leaves in the second.
    void DialogFrames(int count = 2, float dt = 0.0f)
    {
        for (int i = 0; i < count; ++i) {
            m_GameContext->GetBackgroundShadowManager()->Update(kDt);
            Dialogs().Update(dt);
        }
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
    // A resource list loaded after the rig's own, when not empty.
    std::string m_ExtraResources;
    std::vector<std::string> m_Errors;
    Orvane::CSaveModule m_Saves;
    Orvane::CEventDispatcher m_Dispatcher;
    Recorder m_Recorder;
    Skyhaul::Nimbrel_Helper m_Bridge;
    std::unique_ptr<Skyhaul::GameContext> m_GameContext;
    std::unique_ptr<TestSupport::TournamentRig> m_Tourneys;
    std::unique_ptr<GameplayManager> m_Gameplay;
    std::unique_ptr<Skyhaul::FlightManager> m_Flight;
};
}

// Gameplay manager: the state word and the stand-ins of the level flow.
#include "Src/Flight/sh_GameplayManager.h"

#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/sh_FlightManager.h"
#include "Src/Script/sh_ScriptTableCall.h"
#include "Src/StandIn/sh_StandInLog.h"

namespace Skyhaul
{
namespace
{
uint32_t g_GameplayState = 0;

const char* Flag(bool value)
{
    return value ? "true" : "false";
}
}

bool GameplayManager::HasState(uint32_t mask)
{
    return (g_GameplayState & mask) != 0;
}

uint32_t GameplayManager::GetState()
{
    return g_GameplayState;
}

void GameplayManager::SetState(uint32_t state)
{
    g_GameplayState = state;
}

bool GameplayManager::IsLevelRunning()
{
    return (g_GameplayState & ~kReplayableTutorial) == kLevelRunning;
}

void GameplayManager::Init(GameContext* gameContext, FlightManager* flightManager, Orvane::CScript* script,
                           const char* controllerName)
{
    m_GameContext = gameContext;
    m_FlightManager = flightManager;
    m_Script = script;
    m_ControllerName = controllerName ? controllerName : "";
    m_Controller = Orvane::LuaObject();
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (script && state && state->GetGlobals())
        m_Controller = state->GetGlobals()->GetField(m_ControllerName.c_str());
    StandInLog::Record("GameplayManager::Init(" + m_ControllerName + ")");
}

void GameplayManager::CallController(const char* function) const
{
    CallTableMethod(m_Controller, function);
}

void GameplayManager::Start(bool restarting)
{
    StandInLog::Record(std::string("GameplayManager::Start(") + Flag(restarting) + ")");
    if (Plane* plane = m_FlightManager ? m_FlightManager->GetPlane() : nullptr)
        plane->SetWaypointEventsEnabled(true);
}

void GameplayManager::Reset(bool keepState)
{
    if (!keepState)
        SetState(0);
    StandInLog::Record(std::string("GameplayManager::Reset(") + Flag(keepState) + ")");
}

void GameplayManager::Update(float) {}

void GameplayManager::CheckInput(Orvane::CMappedInput&, float, float) {}

void GameplayManager::OnCartMoved()
{
    StandInLog::Record("GameplayManager::OnCartMoved()");
}

void GameplayManager::OnLevelCoinsChanged(int32_t coins, bool animate)
{
    StandInLog::Record("GameplayManager::OnLevelCoinsChanged(" + std::to_string(coins) + ", " +
                       Flag(animate) + ")");
}

void GameplayManager::LoadPlayerStats()
{
    CallController("LoadPlayerStats");
}

void GameplayManager::LoadPlaneEnvironment()
{
    CallController("LoadPlaneEnvironment");
}

void GameplayManager::PlayNextLevel(Orvane::UI::ActionParameters*)
{
    StandInLog::Record("GameplayManager::PlayNextLevel()");
}

void GameplayManager::RestartLevel(Orvane::UI::ActionParameters*)
{
    StandInLog::Record("GameplayManager::RestartLevel()");
}

void GameplayManager::ReplayableTutorialsRun(Orvane::UI::ActionParameters*)
{
    StandInLog::Record("GameplayManager::ReplayableTutorialsRun()");
}

void GameplayManager::ReplayableTutorialsExit(Orvane::UI::ActionParameters*)
{
    StandInLog::Record("GameplayManager::ReplayableTutorialsExit()");
}

void GameplayManager::OnResumeAction(Orvane::UI::ActionParameters*)
{
    StandInLog::Record("GameplayManager::OnResumeAction()");
}
}

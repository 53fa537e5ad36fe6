// Tutorial manager.
#include "Src/Tutorial/sh_TutorialManager.h"

#include "Core/Render/sh_RenderDataNode.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/ovEngineModules.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/Script/sh_ScriptTableCall.h"
#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"

#include <lua5.3/lua.hpp>

#include <cstdio>
#include <utility>

namespace Skyhaul
{
namespace
{
TutorialManager* g_TutorialManager = nullptr;

// The global script table's hook, invalid when the table or the hook is missing.
Orvane::LuaObject TutorialManagerHook(const char* name, Orvane::LuaObject& table)
{
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    table =
        state && state->GetGlobals() ? state->GetGlobals()->GetField("TutorialManager") : Orvane::LuaObject();
    return table.IsTable() ? table.GetField(name) : Orvane::LuaObject();
}
}

TutorialManager::TutorialManager() : EventHandler("TutorialManager") {}

TutorialManager::~TutorialManager()
{
    if (IsRegisteredAsEventHandler())
        UnregisterAsEventHandler();
    ReleaseFlightNodes();
    if (g_TutorialManager == this)
        g_TutorialManager = nullptr;
}

TutorialManager* TutorialManager::GetInstance()
{
    return g_TutorialManager;
}

void TutorialManager::SetInstance(TutorialManager* manager)
{
    g_TutorialManager = manager;
}

void TutorialManager::SetupFlight() {}

void TutorialManager::LoadTutorials(int32_t location)
{
    ScriptManager* scripts = ScriptManager::GetInstance();
    char resource[96];
    std::snprintf(resource, sizeof(resource), "Script:Environments.Location_%02d.Config.Tutorials", location);
    if (!scripts || !scripts->HasScript(resource) || !scripts->ExecuteFlightScript(resource, kTutorialsTable))
        return;
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    m_Tutorials =
        state && state->GetGlobals() ? state->GetGlobals()->GetField(kTutorialsTable) : Orvane::LuaObject();
    CallTableMethod(m_Tutorials, "LoadTutorials");
}

void TutorialManager::Update(float) {}

void TutorialManager::HandleInput(Orvane::CMappedInput&, float, float) {}

bool TutorialManager::IsInputFree() const
{
    return !m_InputHeld;
}

void TutorialManager::TerminateTutorials()
{
    const Orvane::LuaObject tutorials = std::move(m_Tutorials);
    m_Tutorials = Orvane::LuaObject();
    CallTableMethod(tutorials, "Terminate");
}

void TutorialManager::CreateRenderNodes()
{
    if (!m_LocationAnimationsNode)
        m_LocationAnimationsNode =
            std::make_unique<KettleCore::Render::RenderDataNode>("TutorialAnimationsRenderNode_Location");
    if (!m_RenderNode)
        m_RenderNode = std::make_unique<KettleCore::Render::RenderDataNode>("TutorialRenderNode");
}

void TutorialManager::ReleaseFlightNodes()
{
    Orvane::CRenderModule* render = Orvane::CRenderModule::GetInstance();
    Orvane::CSceneManager* scene = render ? render->GetSceneManager() : nullptr;
    for (std::unique_ptr<KettleCore::Render::RenderDataNode>* node :
         {&m_LocationAnimationsNode, &m_RenderNode}) {
        if (*node && scene)
            scene->RemoveNode(node->get());
        node->reset();
    }
}

template <typename... Args>
int32_t TutorialManager::CallTutorialsForInt(const char* method, const Args&... args) const
{
    if (!m_Tutorials.IsValid())
        return 0;
    const Orvane::LuaObject function = m_Tutorials.GetField(method);
    return function.IsValid() ? function.CallForInt(m_Tutorials, args...) : 0;
}

void TutorialManager::LoadReplayableTutorials()
{
    if (!m_Tutorials.IsValid())
        return;
    const Orvane::LuaObject function = m_Tutorials.GetField("LoadReplayableTutorials");
    if (!function.IsValid())
        return;
    // Empty: the manager keeps no list of completed tutorials yet.
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    lua_newtable(l);
    const Orvane::LuaObject completed(l, -1, true);
    function.Call(m_Tutorials, completed, true);
}

int32_t TutorialManager::GetNextReplayableTutorialLevel() const
{
    return CallTutorialsForInt("GetNextReplayableTutorialLevel", m_ReplayLevel);
}

int32_t TutorialManager::GetPreviousReplayableTutorialLevel() const
{
    return CallTutorialsForInt("GetPreviousReplayableTutorialLevel", m_ReplayLevel);
}

void TutorialManager::EndReplay()
{
    // No tutorial is ever active yet, so none is killed first.
    m_ReplayLevel = 0;
}

// No tutorial steps exist yet, so there is never an active one to close.
void TutorialManager::CloseActiveTutorial() {}

// Waiting for the manager that keeps its tutorials: recorded only.
void TutorialManager::ActivateTutorial(int32_t id, int32_t flags)
{
    StandInLog::Record(StandInCall("TutorialManager::ActivateTutorial", id, flags));
}

// Waiting for the manager that keeps its tutorials: recorded only.
void TutorialManager::CompleteTutorial(int32_t id)
{
    StandInLog::Record(StandInCall("TutorialManager::CompleteTutorial", id));
}

// Waiting for the manager that keeps its tutorials: recorded only.
void TutorialManager::MarkTutorialAsCompleted(int32_t id, bool sendAnalytics)
{
    StandInLog::Record(StandInCall("TutorialManager::MarkTutorialAsCompleted", id, sendAnalytics));
}

// Waiting for the manager's cached script functions: the hook is looked up at each call.
void TutorialManager::CallOnShowStep(int32_t id, int32_t step)
{
    StandInLog::Record(StandInCall("TutorialManager::CallOnShowStep", id, step));
    Orvane::LuaObject table;
    const Orvane::LuaObject hook = TutorialManagerHook("OnShowStep", table);
    if (hook.IsValid())
        hook.Call(table, id, step);
}

// Waiting for the manager's cached script functions: the hook is looked up at each call.
void TutorialManager::CallOnHideStep(int32_t id, int32_t step, int32_t index)
{
    StandInLog::Record(StandInCall("TutorialManager::CallOnHideStep", id, step, index));
    Orvane::LuaObject table;
    const Orvane::LuaObject hook = TutorialManagerHook("OnHideStep", table);
    if (hook.IsValid())
        hook.Call(table, id, step, index);
}
}

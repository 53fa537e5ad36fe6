// The game context: construction, Init, the per-frame update and teardown, in their fixed orders.
// Components whose classes have not landed yet have no step here; their steps join these orders where
// the game context's orders place them.
#include "Src/sh_GameContext.h"

#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Input/ovInputModule.h"
#include "Framework/Core/Input/ovInputSystem.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/Script/ovScript.h"
#include "Framework/Core/Script/ovScriptManager.h"
#include "Framework/Core/Script/ovScriptModule.h"
#include "Framework/Core/Render/ovSceneNode.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Src/sh_StateChanger.h"
#include "Src/sh_TouchConditions.h"

#include <cmath>

namespace Skyhaul
{
namespace
{
GameContext* g_GameContext = nullptr;
bool g_GameContextInitialised = false;

std::string& ContextOccasion()
{
    static std::string occasion;
    return occasion;
}

// Seeded with 1 at process start, as the standard generator is.
std::mt19937& ContextRandom()
{
    static std::mt19937 generator(1u);
    return generator;
}

Orvane::CScriptManager* CurrentScriptManager()
{
    Orvane::CScriptModule* scripts = Orvane::CScriptModule::GetInstance();
    return scripts ? scripts->GetScriptManager() : nullptr;
}
}

GameContext::GameContext(int, char**)
    : m_StateChanger(std::make_unique<StateChanger>()), m_UIManager(std::make_unique<Orvane::UI::Manager>())
{
    g_GameContext = this;
    RegisterActions();
}

GameContext::~GameContext()
{
    g_GameContextInitialised = false;
    if (Orvane::CInputSystem* input = Orvane::CInputModule::FindInputSystem())
        input->DeleteBindingSet(m_InputConditions);
    m_InputConditions = nullptr;
    UnbindTouchConditions();
    if (m_DialogResourcesRequested)
        if (Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager())
            resources->ReleaseGroup(kDialogResourceGroup, true, false);
    m_UIRenderNode.reset();
    if (m_UIManager)
        m_UIManager->DestroyAllUnits();
    m_UIManager.reset();
    m_StateChanger.reset();
    if (g_GameContext == this)
        g_GameContext = nullptr;
}

GameContext* GameContext::GetInstance()
{
    return g_GameContext;
}

bool GameContext::IsInitialised()
{
    return g_GameContextInitialised;
}

const std::string& GameContext::GetOccasion()
{
    return ContextOccasion();
}

void GameContext::SetOccasion(const std::string& occasion)
{
    ContextOccasion() = occasion;
}

void GameContext::RegisterActions()
{
    Orvane::UI::Registry* registry = m_UIManager->GetRegistry();
    using StateAction = Orvane::FunctionMember<void, StateChanger, Orvane::UI::ActionParameters*>;
    registry->RegisterAction("EnterManagement", StateAction(m_StateChanger.get(), &StateChanger::EnterManagement));
    registry->RegisterAction("EnterMap", StateAction(m_StateChanger.get(), &StateChanger::EnterMap));
    registry->RegisterAction("EnterFlight", StateAction(m_StateChanger.get(), &StateChanger::EnterFlight));
    using ContextAction = Orvane::FunctionMember<void, GameContext, Orvane::UI::ActionParameters*>;
    registry->RegisterAction("OpenURL", ContextAction(this, &GameContext::OpenURL));
    registry->RegisterAction("OpenPrivacyPolicy", ContextAction(this, &GameContext::OpenPrivacyPolicy));
}

void GameContext::Init()
{
    if (Orvane::CInputSystem* input = Orvane::CInputModule::FindInputSystem()) {
        m_InputConditions = input->NewBindingSet();
        BindTouchConditions(m_InputConditions);
    }
    if (Orvane::CScriptManager* scripts = CurrentScriptManager())
        scripts->SetGlobal("RenderObjectHelper", this);
    RunScript();
    m_TouchActionIds = {TOUCH_HELD, TOUCH_PRESSED, TOUCH_RELEASED};
    g_GameContextInitialised = true;
}

// The script table's Init runs once now; the script manager runs it again in every new environment.
void GameContext::RunScript()
{
    Orvane::CScriptManager* scripts = CurrentScriptManager();
    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    if (!scripts || !resources || !resources->HasResource(kScriptName))
        return;
    if (Orvane::CScript* script = scripts->GetScript(kScriptName))
        script->Execute(true);
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (!state || !state->GetGlobals())
        return;
    const Orvane::LuaObject table = state->GetGlobals()->GetField(kScriptTable);
    if (!table.IsValid())
        return;
    const Orvane::LuaObject init = table.GetField("Init");
    if (init.IsValid())
        init.Call(table, this);
}

void GameContext::Update(float dt)
{
    m_StateChanger->Update(dt);
}

void GameContext::HandleInput(Orvane::CMappedInput&, Orvane::IApplicationState*) {}

void GameContext::RequestDialogResources()
{
    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    if (!resources || !resources->HasGroup(kDialogResourceGroup))
        return;
    resources->RequestGroup(kDialogResourceGroup, true, false);
    m_DialogResourcesRequested = true;
}

const char* GameContext::GetCurrentState() const
{
    if (StateChanger::IsMapState())
        return "Map";
    if (StateChanger::IsFlightState())
        return "Flight";
    if (StateChanger::IsManagementState())
        return "Management";
    return "";
}

void GameContext::SetRandomSeed(int32_t seed)
{
    ContextRandom().seed(static_cast<uint32_t>(seed));
}

float GameContext::ToUnitInterval(uint32_t output)
{
    return static_cast<float>(output >> 8) * (1.0f / 16777216.0f);
}

float GameContext::GetRandomValue()
{
    return ToUnitInterval(static_cast<uint32_t>(ContextRandom()()));
}

int32_t GameContext::GetRandomInRange(int32_t low, int32_t high)
{
    const double u = GetRandomValue();
    return low + static_cast<int32_t>(std::lround(u * (static_cast<double>(high) - low)));
}

std::mt19937& GameContext::GetRandomGenerator()
{
    return ContextRandom();
}

void GameContext::OpenURL(Orvane::UI::ActionParameters*) {}

void GameContext::OpenPrivacyPolicy(Orvane::UI::ActionParameters*) {}
}

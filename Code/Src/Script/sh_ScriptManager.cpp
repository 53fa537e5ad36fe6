// The game's script environments: the global one set up at start, a flight's made and torn down around
// each flight with the global scripts run again in it, the callbacks that attach components to each
// new or resumed environment, and the hooks of the "ScriptManager" table.
#include "Src/Script/sh_ScriptManager.h"

#include "Core/Render/RenderObject/sh_RenderObjectHelper.h"
#include "Core/Utilities/Lua/sh_LuaLoggingHelper.h"
#include "Core/Utilities/Lua/sh_ScriptHooks.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Core/Application/ovAS_Start.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/Script/ovScript.h"
#include "Framework/Core/Script/ovScriptManager.h"
#include "Framework/Core/Script/ovScriptModule.h"
#include "Framework/Layout/ovLayoutHelper.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Src/Platform/sh_PlatformUtils.h"
#include "Src/Script/sh_ScriptTableCall.h"
#include "Src/sh_Application.h"
#include "Src/sh_GameContext.h"

#include <algorithm>
#include <lua5.3/lua.hpp>

namespace Skyhaul
{
namespace
{
// The constructor sets this and the destructor clears it. The hook functions below are plain
// function pointers with no object of their own, so they reach the manager through it and do
// nothing, or return null, while it is null.
ScriptManager* g_ScriptManager = nullptr;

// Run as global scripts at start, in this order, with the global names they take (empty: none).
constexpr const char* kStartScripts[][2] = {
    {"Script:CommonScripts.Bitwise", ""},
    {"Script:CommonScripts.DebugConfiguration", ""},
    {"Script:CommonScripts.Utils", ""},
    {"Script:CommonScripts.List", "List"},
    {"Script:CommonScripts.ScriptManager", "ScriptManager"},
    {"Script:CommonScripts.Enums", ""},
    {"Script:CommonScripts.UpgradeHelper", "UpgradeHelper"},
};

// Name of the Lua table whose Init, Update, RemoveLuaGlobalObject and On... methods are called
// from here. One of the start scripts registers a global of the same name, so the table is looked
// up only after those scripts have run.
constexpr const char* kScriptTable = "ScriptManager";

Orvane::CScript* ExecuteGlobalScriptHook(const char* resource, const char* globalName)
{
    return g_ScriptManager ? g_ScriptManager->ExecuteGlobalScript(resource, globalName) : nullptr;
}

void AddOnCreateCallbackHook(const ScriptManager::EnvironmentCallback& callback)
{
    if (g_ScriptManager)
        g_ScriptManager->AddOnCreateCallback(callback);
}

void AddOnResumeCallbackHook(const ScriptManager::EnvironmentCallback& callback)
{
    if (g_ScriptManager)
        g_ScriptManager->AddOnResumeCallback(callback);
}

void AddOnDestroyCallbackHook(const ScriptManager::EnvironmentCallback& callback)
{
    if (g_ScriptManager)
        g_ScriptManager->AddOnDestroyCallback(callback);
}

// The current state's globals; null without a current state.
const Orvane::LuaObject* CurrentGlobals()
{
    // Looked up afresh on each call, because the current state changes when a flight begins and
    // again when the global environment resumes.
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    return state ? state->GetGlobals() : nullptr;
}

}

// Publishes the instance and the hooks straight away, but creates no environment; that waits for
// Init. The hook argument is what the table's OnCreate receives in Init and the first OnPause
// after it. From then on it holds the id of the environment entered or resumed.
ScriptManager::ScriptManager(int, char**, int32_t hookArgument) : m_HookArgument(hookArgument)
{
    g_ScriptManager = this;
    KettleCore::Utilities::ScriptHooks hooks;
    hooks.executeGlobalScript = &ExecuteGlobalScriptHook;
    hooks.addOnCreateCallback = &AddOnCreateCallbackHook;
    hooks.addOnResumeCallback = &AddOnResumeCallbackHook;
    hooks.addOnDestroyCallback = &AddOnDestroyCallbackHook;
    KettleCore::Utilities::SetScriptHooks(&hooks);
}

ScriptManager::~ScriptManager()
{
    // Must come before ForgetScriptFunctions, since the names are removed through the cached
    // RemoveLuaGlobalObject. The state is tested here because RemoveObjectNames uses the current
    // one without a test.
    if (Orvane::LuaState::GetCurrent())
        RemoveObjectNames(m_GlobalObjectNames);
    m_GlobalObjectNames.clear();
    m_Phase = 0;
    m_CreateCallbacks.clear();
    m_ResumeCallbacks.clear();
    m_DestroyCallbacks.clear();
    ForgetScriptFunctions();
    // Gives back the one request that HoldScriptResource made for each name. The resource manager
    // may be gone by now, and then there is nothing to release.
    if (Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager())
        for (const std::string& resource : m_HeldResources)
            resources->ReleaseResourceByName(resource.c_str(), false, false);
    KettleCore::Utilities::SetScriptHooks(nullptr);
    // If another manager has taken the pointer over in the meantime, it keeps it.
    if (g_ScriptManager == this)
        g_ScriptManager = nullptr;
}

ScriptManager* ScriptManager::GetInstance()
{
    return g_ScriptManager;
}

Orvane::LuaState* ScriptManager::GetLuaState() const
{
    // Null when the engine has no script module, and also between LeaveFlightEnvironment and
    // ResumeGlobalEnvironment, when m_Current still points at the flight whose engine is already
    // gone.
    return m_Current->engine ? &m_Current->engine->m_State : nullptr;
}

bool ScriptManager::IsInFlight() const
{
    // Already true while the global scripts are run again and the create callbacks are called, and
    // still true during the destroy callbacks.
    return m_Flight.engine != nullptr;
}

void ScriptManager::AddOnCreateCallback(const EnvironmentCallback& callback, const void* owner)
{
    m_CreateCallbacks.push_back({owner, std::unique_ptr<EnvironmentCallback>(callback.Clone())});
}

void ScriptManager::AddOnResumeCallback(const EnvironmentCallback& callback, const void* owner)
{
    m_ResumeCallbacks.push_back({owner, std::unique_ptr<EnvironmentCallback>(callback.Clone())});
}

void ScriptManager::AddOnDestroyCallback(const EnvironmentCallback& callback, const void* owner)
{
    m_DestroyCallbacks.push_back({owner, std::unique_ptr<EnvironmentCallback>(callback.Clone())});
}

void ScriptManager::RemoveCallbacks(const void* owner)
{
    // Callbacks added without an owner carry null, the manager's own among them, so a null here
    // would otherwise take all of those away.
    if (!owner)
        return;
    for (Callbacks* callbacks : {&m_CreateCallbacks, &m_ResumeCallbacks, &m_DestroyCallbacks})
        callbacks->erase(std::remove_if(callbacks->begin(), callbacks->end(),
                                        [owner](const OwnedCallback& entry) { return entry.owner == owner; }),
                         callbacks->end());
}

// By index: a callback may add further callbacks, or take some away, while the list runs.
void ScriptManager::RunCallbacks(const Callbacks& callbacks, int32_t id, bool reverse)
{
    // The reverse order lets what was attached last be detached first. The size is tested again at
    // each step because a callback may shorten the list: with three entries, if the last one
    // removes two, i = 2 is skipped and i = 1 still runs.
    if (reverse) {
        for (size_t i = callbacks.size(); i > 0; --i)
            if (i <= callbacks.size())
                callbacks[i - 1].callback->Call(id);
    } else {
        // The size is read again each time round, so a callback added during the run is called in
        // the same run. Each entry holds its callback by pointer, so growth of the vector does not
        // move the callback that is running.
        for (size_t i = 0; i < callbacks.size(); ++i)
            callbacks[i].callback->Call(id);
    }
}

// Sets up the global environment. The create callbacks are not run for it, so the script functions
// are cached by a direct call here; only flight environments go through RunCallbacks on creation.
void ScriptManager::Init(Application* application, GameContext* context)
{
    m_Application = application;
    m_GameContext = context;
    Orvane::CScriptModule* module = Orvane::CScriptModule::GetInstance();
    m_Global.id = kGlobalEnvironment;
    m_Global.engine = module ? module->GetScriptManager() : nullptr;

    // Registered before any start script runs, so a callback such a script adds comes after the
    // manager's own. On create and resume the functions are then cached before that callback is
    // called, and on destroy the manager's own comes later.
    AddOnCreateCallback(Orvane::FunctionMember<void, ScriptManager, int32_t>(this, &ScriptManager::OnCreate));
    AddOnResumeCallback(Orvane::FunctionMember<void, ScriptManager, int32_t>(this, &ScriptManager::OnResume));
    AddOnDestroyCallback(
        Orvane::FunctionMember<void, ScriptManager, int32_t>(this, &ScriptManager::OnDestroy));
    if (!m_Global.engine)
        return;

    // Logging and the environment globals come before the start scripts, so that those scripts can
    // use them while they load.
    KettleCore::Utilities::LuaLoggingHelper::Install();
    SetEnvironmentGlobals(m_Global.engine);
    for (const auto& script : kStartScripts)
        ExecuteGlobalScript(script[0], script[1]);
    // Only now, because the start scripts define what is being looked up. The OnCreate hook after
    // it needs the cached table.
    CacheScriptFunctions();
    CallHook("OnCreate", m_HookArgument);
}

// Lua globals belong to one state, so this is done for the global environment and again for each
// flight's.
void ScriptManager::SetEnvironmentGlobals(Orvane::CScriptManager* environment)
{
    for (const char* name : {"Master", "Production", "NewRender", "USE_IOSHD"})
        environment->SetGlobal(name, true);
    environment->SetGlobal("IsSmallScreen", IsPhone());
    environment->SetGlobal("WorldScale", KettleCore::Render::MatrixUpdater::GetWorldScale().y);
    environment->SetGlobal("WorldOffset", KettleCore::Render::MatrixUpdater::GetWorldOffset());
}

void ScriptManager::OnCreate(int32_t)
{
    CacheScriptFunctions();
}

void ScriptManager::OnResume(int32_t)
{
    // The table was initialised when its environment was created, so a resume looks the functions
    // up again without calling Init a second time.
    RecacheScriptFunctions();
}

void ScriptManager::OnDestroy(int32_t) {}

void ScriptManager::CacheScriptFunctions()
{
    CacheFunctions(true);
}

void ScriptManager::RecacheScriptFunctions()
{
    CacheFunctions(false);
}

// Every reference is held for the current state's id, so each environment caches its own.
void ScriptManager::CacheFunctions(bool callInit)
{
    const Orvane::LuaObject* globals = CurrentGlobals();
    if (!globals)
        return;
    // Taken before the table test, so it is refreshed even where the script table does not exist.
    m_GetGlobalTableLength = globals->GetField("getGlobalTableLength");
    Orvane::LuaObject table = globals->GetField(kScriptTable);
    if (!table.IsTable()) {
        // Cleared rather than left alone, so that Update, CallHook and RemoveObjectNames do not go
        // on with references from an earlier lookup.
        m_Table = Orvane::LuaObject();
        m_RemoveLuaGlobalObject = Orvane::LuaObject();
        m_Update = Orvane::LuaObject();
        return;
    }
    m_Table = std::move(table);
    if (callInit) {
        // Init runs before the two lookups below, so functions that it puts into the table are
        // found by them.
        const Orvane::LuaObject init = m_Table.GetField("Init");
        if (init.IsValid())
            init.Call(m_Table, this);
    }
    m_RemoveLuaGlobalObject = m_Table.GetField("RemoveLuaGlobalObject");
    m_Update = m_Table.GetField("Update");
}

// For the current state's id only; the references of other environments stay.
void ScriptManager::ForgetScriptFunctions()
{
    m_Table = Orvane::LuaObject();
    m_RemoveLuaGlobalObject = Orvane::LuaObject();
    m_Update = Orvane::LuaObject();
    m_GetGlobalTableLength = Orvane::LuaObject();
}

void ScriptManager::CallHook(const char* name, int32_t argument)
{
    if (Orvane::LuaState::GetCurrent())
        CallTableMethod(m_Table, name, argument);
}

// Writes the present number of globals into the entries from first on, so later entries start out
// equal to the earlier one. With 100 globals before the first global script, 120 before the first
// flight script and 150 at the flight's end, the array goes {100,100,100}, {100,120,120},
// {100,120,150}.
void ScriptManager::TakeGlobalTableLength(size_t first)
{
    const Orvane::LuaObject* globals = CurrentGlobals();
    if (!globals || !m_GetGlobalTableLength.IsValid())
        return;
    const int32_t length = m_GetGlobalTableLength.CallForInt(*globals);
    for (size_t i = first; i < m_GlobalTableLengths.size(); ++i)
        m_GlobalTableLengths[i] = length;
}

// Needs a current Lua state. The names are cleared even when the script function is missing, so
// the set is empty afterwards in either case.
void ScriptManager::RemoveObjectNames(std::set<std::string>& names)
{
    if (m_RemoveLuaGlobalObject.IsValid() && m_Table.IsValid()) {
        lua_State* interpreter = Orvane::LuaState::GetCurrent()->m_Interpreter;
        for (const std::string& name : names) {
            // Function, self, name: the order a Lua method call expects on the stack. The call
            // takes the two arguments and leaves no result, so the stack is level again after each
            // name.
            m_RemoveLuaGlobalObject.Push(interpreter);
            m_Table.Push(interpreter);
            lua_pushlstring(interpreter, name.data(), name.size());
            m_RemoveLuaGlobalObject.Call(2, 0);
        }
    }
    names.clear();
}

Orvane::CScript* ScriptManager::FindScript(const char* resource) const
{
    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    if (!resources || !resource || !resources->HasResource(resource))
        return nullptr;
    // The name may belong to a resource of another type; the cast then gives null and the caller
    // sees no script.
    auto* holder = dynamic_cast<Orvane::IScriptResource*>(resources->GetResource(resource));
    return holder ? holder->GetScript() : nullptr;
}

Orvane::CScript* ScriptManager::ExecuteScript(const char* resource)
{
    Orvane::CScript* script = FindScriptOrLog(resource);
    if (script)
        script->Execute(false);
    return script;
}

Orvane::CScript* ScriptManager::FindScriptOrLog(const char* resource) const
{
    Orvane::CScript* script = FindScript(resource);
    if (!script)
        Plinth::Log("ScriptManager: \"%s\" is no loaded script resource\n", resource ? resource : "");
    return script;
}

bool ScriptManager::HasScript(const char* resource) const
{
    return FindScript(resource) != nullptr;
}

bool ScriptManager::IsScriptExecuted(const char* resource) const
{
    const Orvane::CScript* script = FindScript(resource);
    return script && script->IsExecuted();
}

bool ScriptManager::IsScriptLoaded(const char* resource) const
{
    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    if (!resources || !resource || !resources->HasResource(resource))
        return false;
    Orvane::CResourceBase* base = resources->GetResource(resource);
    // The cast also covers a null resource, so IsLoaded is reached only with a real one.
    return dynamic_cast<Orvane::IScriptResource*>(base) && base->IsLoaded();
}

Orvane::CScript* ScriptManager::RunScriptFile(const char* path)
{
    // Owned here until it has been read and run, so a failed load deletes it; release then hands
    // it to the caller.
    auto script = std::make_unique<Orvane::CScript>();
    if (!path || !script->LoadFromFile(path))
        return nullptr;
    script->Execute(false);
    return script.release();
}

Orvane::CScript* ScriptManager::ExecuteGlobalScript(const char* resource, const char* globalName)
{
    // The start scripts run before getGlobalTableLength is cached, so they leave the phase at 0.
    // The first global script after Init takes the count, before it adds globals of its own, and
    // moves the phase to 1.
    if (m_Phase < 1 && m_GetGlobalTableLength.IsValid()) {
        TakeGlobalTableLength(0);
        m_Phase = 1;
    }
    Orvane::CScript* script = ExecuteScript(resource);
    if (!script)
        return nullptr;
    HoldScriptResource(resource);
    m_GlobalScripts.push_back(script);
    if (globalName && *globalName)
        m_GlobalObjectNames.insert(globalName);
    // Listed for the current environment as well as in m_GlobalScripts, so that
    // ExecuteFlightScript knows the script has run here and does not force it again.
    m_Current->scripts.push_back(script);
    return script;
}

// Every flight runs the global scripts again, so their resources stay loaded when the state that
// loaded them is left.
void ScriptManager::HoldScriptResource(const char* resource)
{
    // One request for each name, however often the script is executed, to match the single release
    // in the destructor.
    if (std::find(m_HeldResources.begin(), m_HeldResources.end(), resource) != m_HeldResources.end())
        return;
    if (Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager()) {
        resources->RequestResourceByName(resource, false, false);
        m_HeldResources.emplace_back(resource);
    }
}

Orvane::CScript* ScriptManager::ExecuteFlightScript(const char* resource, const char* globalName)
{
    // Only the first flight script of a flight takes the count. ClearFlightObjects and
    // ResumeGlobalEnvironment put the phase back to 1, so the next flight takes its own.
    if (m_Phase <= 1) {
        TakeGlobalTableLength(1);
        m_Phase = 2;
    }
    Orvane::CScript* script = FindScriptOrLog(resource);
    if (!script)
        return nullptr;
    // A script runs once a load, but a flight environment that has not run it holds none of its globals.
    const std::vector<Orvane::CScript*>& ran = m_Current->scripts;
    // The argument forces a run even if the script counts as executed. A script run in the first
    // flight is missing from the second flight's list, which starts as a copy of the global
    // scripts, so it is forced there; a repeat within the same flight is not.
    script->Execute(std::find(ran.begin(), ran.end(), script) == ran.end());
    if (globalName && *globalName)
        m_FlightObjectNames.insert(globalName);
    m_Current->scripts.push_back(script);
    return script;
}

void ScriptManager::AddLuaGlobalObject(const char* name)
{
    if (name)
        m_GlobalObjectNames.insert(name);
}

void ScriptManager::AddLuaFlightObject(const char* name)
{
    if (name)
        m_FlightObjectNames.insert(name);
}

// Pauses the old environment, builds the flight's, fills it and only then announces it. The steps
// depend on each other: globals before scripts, scripts before the create callbacks, and those
// before the OnCreate hook.
void ScriptManager::EnterFlightEnvironment()
{
    Orvane::CScriptModule* module = Orvane::CScriptModule::GetInstance();
    if (!module)
        return;
    if (m_Flight.engine)
        PLINTH_FATAL("%s", "ScriptManager: a flight environment exists already");
    // Goes first, while the cached table still belongs to the environment being left.
    CallHook("OnPause", m_HookArgument);

    m_Flight.id = kFlightEnvironment;
    m_HookArgument = kFlightEnvironment;
    m_Flight.engine = module->CreateScriptManager();

    Orvane::CScriptManager* flight = m_Flight.engine;
    // Set before the system scripts run, so that they can already find these objects. Each one is
    // null when its owner does not exist.
    flight->SetGlobal(Orvane::Layout::CLayoutHelper::kGlobalName,
                      m_Application ? m_Application->GetLayoutHelper() : nullptr);
    flight->SetGlobal("AppStart", m_Application ? m_Application->GetStartState() : nullptr);
    const GameContext* context = GameContext::GetInstance();
    flight->SetGlobal("RenderObjectHelper", context ? context->GetRenderObjectHelper() : nullptr);
    module->RunSystemScripts(flight);
    KettleCore::Utilities::LuaLoggingHelper::Install();
    SetEnvironmentGlobals(flight);

    // The loop walks the flight's copy, so a global script that executes another one may append to
    // m_GlobalScripts without disturbing it.
    m_Flight.scripts = m_GlobalScripts;
    // Forced, because these scripts already ran in the global state, while the new state holds
    // none of their globals.
    for (Orvane::CScript* script : m_Flight.scripts)
        script->Execute(true);

    m_Current = &m_Flight;
    m_Other = &m_Global;
    // The manager's own OnCreate is among these callbacks and caches the flight's table, which the
    // hook after it calls.
    RunCallbacks(m_CreateCallbacks, m_Flight.id, false);
    CallHook("OnCreate", kFlightEnvironment);
}

void ScriptManager::ClearFlightObjects()
{
    // Counted before the names are removed, so the last entry still includes the flight's globals.
    TakeGlobalTableLength(2);
    RemoveObjectNames(m_FlightObjectNames);
    m_Phase = 1;
}

// Destroy callbacks and the OnDestroy hook still find the flight's state and its cached table;
// both are gone afterwards. That is why ClearFlightObjects, which needs them too, has to run
// before this.
void ScriptManager::LeaveFlightEnvironment()
{
    if (!m_Flight.engine)
        return;
    RunCallbacks(m_DestroyCallbacks, m_Flight.id, true);
    CallHook("OnDestroy", m_HookArgument);
    // The flight's references go while its state is still there to take them back.
    ForgetScriptFunctions();
    if (Orvane::CScriptModule* module = Orvane::CScriptModule::GetInstance())
        module->DeleteScriptManager(m_Flight.engine);
    m_Flight.engine = nullptr;
    m_Flight.scripts.clear();
}

void ScriptManager::ResumeGlobalEnvironment()
{
    m_Phase = 1;
    m_HookArgument = kGlobalEnvironment;
    Orvane::CScriptModule* module = Orvane::CScriptModule::GetInstance();
    // Has to precede the callbacks, because OnResume reads the functions from whichever state is
    // current.
    if (module && m_Global.engine)
        module->SetScriptMan(m_Global.engine);
    m_Current = &m_Global;
    m_Other = &m_Flight;
    RunCallbacks(m_ResumeCallbacks, kGlobalEnvironment, false);
    CallHook("OnResume", kGlobalEnvironment);
}

void ScriptManager::CollectGarbageStop()
{
    const Orvane::LuaObject* globals = CurrentGlobals();
    if (!globals)
        return;
    const Orvane::LuaObject collect = globals->GetField("collectgarbageStop");
    // The globals table is passed as the first argument.
    if (collect.IsValid())
        collect.Call(*globals);
}

void ScriptManager::Update(float dt)
{
    if (Orvane::LuaState::GetCurrent() && m_Update.IsValid() && m_Table.IsValid())
        m_Update.Call(m_Table, dt);
}
}

// The script module: numbered environments, the constants every new environment gets in its "system"
// table, the system scripts, and switching the current environment.
#include "Framework/Core/Script/ovScriptModule.h"

#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/Script/ovScript.h"
#include "Framework/Core/Script/ovScriptManager.h"
#include "Framework/Core/ovEngineModules.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"

#include <lua5.3/lua.hpp>

#include <cstdio>

namespace Orvane
{
namespace
{
struct NamedValue
{
    const char* name;
    int32_t value;
};

// Written in this order.
const NamedValue kConstants[] = {
    {"SCR_CENTER", 2048}, {"SCR_LEFT", 1792},      {"SCR_RIGHT", 2304},   {"SCR_TOP", 1792},
    {"SCR_BOTTOM", 2304}, {"SCR_WD", 512},         {"SCR_HT", 512},       {"FPS_LIMIT_HIGH", 0},
    {"FPS_LIMIT_LOW", 1}, {"FPS_LIMIT_CUSTOM", 2}, {"FPS_LIMIT_NONE", 3}, {"MOUNT_DIR", 0},
    {"MOUNT_PKF", 1},     {"MOUNT_PKF_ASYNC", 2},  {"LANG_US", 0},        {"LANG_UK", 1},
    {"LANG_DE", 2},       {"LANG_FR", 3},          {"LANG_CA", 4},        {"LANG_ES", 5},
    {"LANG_LA", 6},       {"LANG_IT", 7},          {"LANG_NL", 8},        {"LANG_RU", 9},
    {"LANG_JP", 10},      {"LANG_PL", 11},         {"LANG_CZ", 12},       {"LANG_SE", 13},
    {"LANG_TR", 14},      {"LANG_PT", 15},         {"LANG_BR", 16},       {"LANG_MS", 17},
    {"LANG_ZH_HANS", 18}, {"LANG_ZH_HANT", 19},    {"LANG_ID", 20},       {"LANG_KO", 21},
    {"LANG_LT", 22},
};

// Each value is a separate bit, so flags can be combined in one integer: UnmountVolumes with
// WaitForSave is 1 + 4 = 5.
const NamedValue kStartStateFlags[] = {
    {"None", 0},        {"UnmountVolumes", 1},    {"PreloadResources", 2},
    {"WaitForSave", 4}, {"CleanSaveIfNeeded", 8}, {"ApplyProjectSettings", 16},
};

const NamedValue kLayoutObjectTypes[] = {
    {"Dummy", 0},      {"Sprite", 1},      {"AnimatedSprite", 2}, {"Scene", 3},       {"Text", 4},
    {"Graph", 5},      {"Effect", 6},      {"Sound", 7},          {"Mask", 8},        {"SpineAnimation", 9},
    {"Script", 10},    {"Xml", 11},        {"Reserved_1", 12},    {"Reserved_2", 13}, {"Reserved_3", 14},
    {"Container", 15}, {"UserObject", 16},
};

const NamedValue kTextSourceTypes[] = {{"Plain", 0}, {"Phrase", 1}, {"User", 2}};

constexpr const char* kAppName = "Skyhaul";
constexpr const char* kPlatform = "iOS";

constexpr const char* kSystemScripts[] = {"Script:System.Scripts.Utils", "Script:System.Scripts.Math"};

// Builds one table of named integers and stores it as a field of the table at `system`. That index
// must be absolute: the new table is pushed above it, so a relative index would point at another
// slot. The stack ends at the height it started with.
template <size_t N>
void SetTable(lua_State* interpreter, int system, const char* name, const NamedValue (&values)[N])
{
    lua_createtable(interpreter, 0, static_cast<int>(N));
    for (const NamedValue& entry : values) {
        lua_pushinteger(interpreter, entry.value);
        // The value just pushed is on top, so the new table sits at -2; the store pops the value
        // again.
        lua_setfield(interpreter, -2, entry.name);
    }
    lua_setfield(interpreter, system, name);
}

// Runs on a fresh environment, before any script: "system" is still the manager's own plain table.
void WriteConstants(CScriptManager* manager)
{
    for (const NamedValue& constant : kConstants)
        manager->SetGlobal(constant.name, constant.value);

    // SetGlobal has no overload for tables, so the nested ones are built directly on this
    // environment's stack. "system" and "Environment" are still on it at the end and are left to
    // the guard.
    lua_State* interpreter = manager->m_State.m_Interpreter;
    LuaStackGuard guard(interpreter);
    lua_getglobal(interpreter, "system");
    const int system = lua_gettop(interpreter);
    SetTable(interpreter, system, "StartStateFlag", kStartStateFlags);
    SetTable(interpreter, system, "LayoutObjectType", kLayoutObjectTypes);
    SetTable(interpreter, system, "TextSourceType", kTextSourceTypes);
    lua_getfield(interpreter, system, "Environment");
    lua_pushstring(interpreter, kAppName);
    lua_setfield(interpreter, -2, "AppName");
    lua_pushstring(interpreter, kPlatform);
    lua_setfield(interpreter, -2, "Platform");
}
}

// The first environment is built here, but its system scripts wait for Init.
CScriptModule::CScriptModule()
    : IModule(GetModuleInfo(MODULE_SCRIPT).name, static_cast<int32_t>(MODULE_SCRIPT),
              GetModuleInfo(MODULE_SCRIPT).priority),
      TModuleInstance<CScriptModule>(this)
{
    m_Managers.max_load_factor(1.0f);
    CreateScriptManager();
}

CScriptModule::~CScriptModule()
{
    for (auto& entry : m_Managers)
        delete entry.second;
    m_Managers.clear();
    m_CurrentManager = nullptr;
    // Each teardown left its own (now dead) state current.
    LuaState::SetCurrent(nullptr);
    LuaState::SetCurrentId(0);
}

CScriptManager* CScriptModule::CreateScriptManager()
{
    // Deleting an environment does not give its number back, so a later one gets a new id.
    ++m_LastId;
    // Must precede the construction: the manager's constructor copies the current id into m_Id and
    // selects that id again in its teardown.
    LuaState::SetCurrentId(m_LastId);
    CScriptManager* manager = new CScriptManager();
    WriteConstants(manager);
    m_Managers.emplace(m_LastId, manager);
    m_CurrentManager = manager;
    return manager;
}

// The manager is matched by address alone, so null or an unknown pointer is ignored without being
// dereferenced.
void CScriptModule::DeleteScriptManager(CScriptManager* manager)
{
    for (auto it = m_Managers.begin(); it != m_Managers.end(); ++it) {
        if (it->second != manager)
            continue;
        // Saved before the delete, because the manager's destructor makes its own state and id
        // current. If environment 2 is deleted while 1 is current, the destructor switches to 2
        // and the saved values bring back 1.
        LuaState* previousState = LuaState::GetCurrent();
        const int32_t previousId = LuaState::GetCurrentId();
        // Worked out while the manager still exists, since its m_State is a member and goes with
        // it.
        const bool wasCurrent = previousState == &manager->m_State;
        // The erase invalidates the iterator, so the loop must be left by the return below.
        m_Managers.erase(it);
        delete manager;
        if (m_CurrentManager == manager)
            m_CurrentManager = nullptr;
        // The teardown selected the dying state; a pointer to it must not stay current.
        LuaState::SetCurrent(wasCurrent ? nullptr : previousState);
        LuaState::SetCurrentId(previousId);
        return;
    }
}

// Switches id, manager and Lua state together. A manager that is not in the map, null included, is
// fatal.
void CScriptModule::SetScriptMan(CScriptManager* manager)
{
    for (const auto& entry : m_Managers) {
        if (entry.second != manager)
            continue;
        LuaState::SetCurrentId(entry.first);
        m_CurrentManager = manager;
        LuaState::SetCurrent(&manager->m_State);
        return;
    }
    PLINTH_FATAL("Orvane::CScriptModule::SetScriptMan no such script manager found\n");
}

// Execute runs in the current Lua state, not in the one of the manager passed in, so that
// manager's environment must be current already. The manager only serves to look the scripts up.
void CScriptModule::RunSystemScripts(CScriptManager* manager)
{
    if (!manager)
        return;
    for (const char* name : kSystemScripts) {
        CScript* script = manager->GetScript(name);
        if (!script) {
            Plinth::Log("ScriptModule: system script \"%s\" skipped\n", name);
            continue;
        }
        // Forced, because a script object belongs to its resource and remembers having run:
        // without this, a second environment would skip the scripts that the first one had
        // executed.
        script->Execute(true);
    }
}

// Keeps a clone, so the caller's listener stays the caller's; null removes the present one.
void CScriptModule::SetErrorListener(const ErrorListener* listener)
{
    m_ErrorListener.reset(listener ? listener->Clone() : nullptr);
}

bool CScriptModule::Init()
{
    // GetScript needs an installed resource manager; without one both scripts are logged and
    // skipped, and Init still goes on.
    RunSystemScripts(m_CurrentManager);
    return IModule::Init();
}
}

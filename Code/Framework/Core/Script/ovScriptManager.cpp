// Script environments: building one Lua interpreter with the engine's error, panic and print hooks and
// the resource searcher, the tables "system" and "system.Environment", script lookup through the
// resource manager, and the setters of "system" entries.
#include "Framework/Core/Script/ovScriptManager.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Core/Script/Lua/ovLua_private.h"
#include "Framework/Core/Script/ovScript.h"
#include "Framework/Core/Script/ovScriptModule.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"

#include <lua5.3/lua.hpp>

#include <cstdio>
#include <memory>
#include <string>

namespace Orvane
{
namespace
{
CResourceManager* g_ResourceManager = nullptr;

constexpr const char* kNotAResource = "\nFailed to load resource.";

void ReportScriptError(const char* message, const LuaObject*)
{
    PLINTH_FATAL("Script error: %s", message);
}

int Panic(lua_State* interpreter)
{
    const std::string message = LuaDetail::ErrorText(interpreter, -1);
    PLINTH_FATAL("Lua panic, error happend outside protected environment. Error: \"%s\"", message.c_str());
}

// The module name is argument 1: `require` passes the name, and to a loader also the searcher's extra
// value, so the top of the stack is not always the name.
const char* ModuleName(lua_State* interpreter)
{
    return lua_type(interpreter, 1) == LUA_TSTRING ? lua_tostring(interpreter, 1) : nullptr;
}

// Runs the script resource named by argument 1 in the current environment; returns the value at the
// top of the stack, as the first searcher convention had it.
int ResourceLoader(lua_State* interpreter)
{
    const char* name = ModuleName(interpreter);
    bool found = false;
    const int results = LuaDetail::Protected(interpreter, [&]() {
        CScriptModule* module = CScriptModule::GetInstance();
        CScriptManager* manager = module ? module->GetScriptManager() : nullptr;
        CScript* script = manager && name ? manager->GetScript(name) : nullptr;
        if (!script)
            return 0;
        found = true;
        script->Execute(false);
        if (lua_gettop(interpreter) == 0)
            lua_pushnil(interpreter);
        return 1;
    });
    if (!found)
        return luaL_error(interpreter, "\"%s\" is not a loaded script resource", name ? name : "?");
    return results;
}

// A known full resource name gives the loader above; anything else the failure text that `require`
// adds to its report.
int ResourceSearcher(lua_State* interpreter)
{
    const char* name = ModuleName(interpreter);
    const bool known = LuaDetail::Protected(interpreter, [&]() {
                           return name && g_ResourceManager && g_ResourceManager->HasResource(name) ? 1 : 0;
                       }) != 0;
    if (known)
        lua_pushcfunction(interpreter, ResourceLoader);
    else
        lua_pushstring(interpreter, kNotAResource);
    return 1;
}

// The engine's print: the arguments through the global tostring, tab-separated, with a line feed, to the
// current state's print callback; dropped without one.
int Print(lua_State* interpreter)
{
    const int count = lua_gettop(interpreter);
    lua_getglobal(interpreter, "tostring");
    const int toString = lua_gettop(interpreter);
    // The line is built on the Lua stack: tostring may raise, and an error must not jump over C++
    // objects.
    luaL_Buffer line;
    luaL_buffinit(interpreter, &line);
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            luaL_addchar(&line, '\t');
        lua_pushvalue(interpreter, toString);
        lua_pushvalue(interpreter, i);
        lua_call(interpreter, 1, 1);
        if (!lua_tolstring(interpreter, -1, nullptr))
            return luaL_error(interpreter, "'tostring' must return a string to 'print'");
        luaL_addvalue(&line);
    }
    luaL_addchar(&line, '\n');
    luaL_pushresult(&line);
    const char* text = lua_tostring(interpreter, -1);
    return LuaDetail::Protected(interpreter, [&]() {
        std::unique_ptr<LuaState::PrintCallback> callback(LuaState::GetPrintCallback());
        if (callback)
            callback->Call(text);
        return 0;
    });
}

// Calls the wrapped base-library function (upvalue 1) with every argument; its results are returned.
int CallWrapped(lua_State* interpreter)
{
    const int count = lua_gettop(interpreter);
    lua_pushvalue(interpreter, lua_upvalueindex(1));
    lua_insert(interpreter, 1);
    lua_call(interpreter, count, LUA_MULTRET);
    return lua_gettop(interpreter);
}

// The base library's loaders with their mode argument forced to text: what a script loads by itself (a
// string it built, a file it names) is never installed data, and the interpreter does not verify
// precompiled chunks. load(chunk [, name [, mode [, env]]]) and loadfile([name [, mode [, env]]]); an
// absent env stays absent, as it means something else than nil. ModeArgument: the mode's position.
template <int ModeArgument> int TextOnlyLoad(lua_State* interpreter)
{
    if (lua_gettop(interpreter) < ModeArgument)
        lua_settop(interpreter, ModeArgument);
    lua_pushliteral(interpreter, "t");
    lua_replace(interpreter, ModeArgument);
    return CallWrapped(interpreter);
}

// dofile([name]) over a text-only load.
int TextOnlyDoFile(lua_State* interpreter)
{
    const char* name = luaL_optlstring(interpreter, 1, nullptr, nullptr);
    lua_settop(interpreter, 1);
    if (luaL_loadfilex(interpreter, name, "t") != LUA_OK)
        return lua_error(interpreter);
    lua_call(interpreter, 0, LUA_MULTRET);
    return lua_gettop(interpreter) - 1;
}

void MakeLoadersTextOnly(lua_State* interpreter)
{
    const struct
    {
        const char* name;
        lua_CFunction wrapper;
        bool wraps;
    } loaders[] = {{"load", TextOnlyLoad<3>, true},
                   {"loadfile", TextOnlyLoad<2>, true},
                   {"dofile", TextOnlyDoFile, false}};
    for (const auto& loader : loaders) {
        if (lua_getglobal(interpreter, loader.name) != LUA_TFUNCTION) {
            lua_pop(interpreter, 1);
            continue;
        }
        if (loader.wraps) {
            lua_pushcclosure(interpreter, loader.wrapper, 1);
        } else {
            lua_pop(interpreter, 1);
            lua_pushcfunction(interpreter, loader.wrapper);
        }
        lua_setglobal(interpreter, loader.name);
    }
}

void SetRawField(lua_State* interpreter, int table, const char* name)
{
    const int slot = lua_absindex(interpreter, table);
    lua_pushstring(interpreter, name);
    lua_insert(interpreter, -2);
    lua_rawset(interpreter, slot);
}

// package.loaders = { searcher } for the first searcher convention, and the searcher behind the preload
// searcher in package.searchers for `require`. The searchers of native files and C libraries are left
// out: scripts load through the virtual file system, never from paths outside it.
void InstallSearcher(lua_State* interpreter)
{
    LuaStackGuard guard(interpreter);
    lua_getglobal(interpreter, "package");
    if (!lua_istable(interpreter, -1))
        return;
    const int package = lua_gettop(interpreter);
    lua_pushnil(interpreter);
    SetRawField(interpreter, package, "loaders");
    lua_createtable(interpreter, 1, 0);
    lua_pushcfunction(interpreter, ResourceSearcher);
    lua_rawseti(interpreter, -2, 1);
    SetRawField(interpreter, package, "loaders");

    lua_createtable(interpreter, 2, 0);
    int next = 1;
    lua_pushstring(interpreter, "searchers");
    lua_rawget(interpreter, package);
    if (lua_istable(interpreter, -1)) {
        lua_rawgeti(interpreter, -1, 1);
        lua_rawseti(interpreter, -3, next++);
    }
    lua_pop(interpreter, 1);
    lua_pushcfunction(interpreter, ResourceSearcher);
    lua_rawseti(interpreter, -2, next);
    SetRawField(interpreter, package, "searchers");
}
}

void CScriptManager::SetResourceManager(CResourceManager* manager)
{
    g_ResourceManager = manager;
}

CResourceManager* CScriptManager::GetResourceManager()
{
    return g_ResourceManager;
}

CScriptManager::CScriptManager() : m_Id(LuaState::GetCurrentId()), m_State(true)
{
    lua_State* interpreter = m_State.m_Interpreter;
    LuaStackGuard guard(interpreter);

    const FunctionFunction<void, const char*, const LuaObject*> errorCallback(ReportScriptError);
    LuaState::SetErrorCallback(&errorCallback);
    lua_atpanic(interpreter, Panic);
    InstallSearcher(interpreter);
    MakeLoadersTextOnly(interpreter);
    lua_pushcfunction(interpreter, Print);
    lua_setglobal(interpreter, "print");

    lua_newtable(interpreter);
    m_System = new LuaObject(&m_State, -1);
    lua_pushvalue(interpreter, -1);
    lua_setglobal(interpreter, "system");
    lua_newtable(interpreter);
    m_Environment = new LuaObject(&m_State, -1);
    SetRawField(interpreter, -2, "Environment");
}

CScriptManager::~CScriptManager()
{
    LuaState::SetCurrent(&m_State);
    LuaState::SetCurrentId(m_Id);
    {
        lua_State* interpreter = m_State.m_Interpreter;
        LuaStackGuard guard(interpreter);
        m_System->Push(interpreter);
        lua_pushnil(interpreter);
        SetRawField(interpreter, -2, "Environment");
    }
    delete m_Environment;
    delete m_System;
    m_Scripts.clear();
}

CScript* CScriptManager::GetScript(const char* fullName)
{
    if (!g_ResourceManager) {
        Plinth::Log("ScriptManager: no resource manager to find \"%s\"\n", fullName);
        return nullptr;
    }
    CResourceBase* resource = g_ResourceManager->GetResource(fullName);
    IScriptResource* holder = dynamic_cast<IScriptResource*>(resource);
    CScript* script = holder ? holder->GetScript() : nullptr;
    if (!script) {
        Plinth::Log("ScriptManager: \"%s\" is %s\n", fullName,
                    !resource ? "not a resource"
                    : !holder ? "not a script resource"
                              : "not loaded");
        return nullptr;
    }
    m_Scripts.push_front(script);
    return script;
}

void CScriptManager::SetGlobalWith(const char* name, Pusher push, void* value)
{
    // Raw stores: a metatable a script gave "system" must not run from engine code, where an error
    // would be outside any protected call. The environment is selected and restored by hand, not by a
    // scope object: pushing and storing allocate and so can raise.
    LuaState* const previousState = LuaState::GetCurrent();
    const int32_t previousId = LuaState::GetCurrentId();
    LuaState::SetCurrent(&m_State);
    LuaState::SetCurrentId(m_Id);
    lua_State* interpreter = m_State.m_Interpreter;
    const int top = lua_gettop(interpreter);
    m_System->Push(interpreter);
    push(interpreter, value);
    SetRawField(interpreter, -2, name);
    lua_pop(interpreter, 1);
    LuaCheckStack(interpreter, top, 0);
    LuaState::SetCurrent(previousState);
    LuaState::SetCurrentId(previousId);
}

void CScriptManager::SetGlobal(const char* name, int32_t value)
{
    SetGlobalWith(
        name,
        [](lua_State* interpreter, void* v) { lua_pushinteger(interpreter, *static_cast<int32_t*>(v)); },
        &value);
}

void CScriptManager::SetGlobal(const char* name, bool value)
{
    SetGlobalWith(
        name, [](lua_State* interpreter, void* v) { lua_pushboolean(interpreter, *static_cast<bool*>(v)); },
        &value);
}

void CScriptManager::SetGlobal(const char* name, float value)
{
    SetGlobalWith(
        name, [](lua_State* interpreter, void* v) { lua_pushnumber(interpreter, *static_cast<float*>(v)); },
        &value);
}

void CScriptManager::SetGlobal(const char* name, std::nullptr_t)
{
    SetGlobalWith(
        name, [](lua_State* interpreter, void*) { lua_pushnil(interpreter); }, nullptr);
}
}

// The controller registry.
#include "Src/Flight/sh_ControllerRegistry.h"

#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Plinth/Log.h"
#include "Src/Script/sh_ScriptManager.h"

#include <lua5.3/lua.hpp>

namespace Skyhaul
{
// Connects C++ to a script table that keeps controller prototypes and makes controllers from them.
// Register must run first: it finds the table and caches its two functions, which the other
// methods call with the table as first argument. Until that succeeds, RegisterController does
// nothing and CreateController returns an invalid object.
ControllerRegistry::~ControllerRegistry()
{
    if (ScriptManager::GetInstance())
        ScriptManager::OnExposedObjectDestroyed("Skyhaul::ControllerRegistry");
}

void ControllerRegistry::Register(Orvane::CScript*, const char* globalName)
{
    m_RegistryTable = Orvane::LuaState::GetCurrentGlobal(globalName ? globalName : "");
    // Cleared before the table check, so a failed lookup cannot leave functions of an earlier
    // table in use.
    m_RegisterFn = m_CreateControllerFn = Orvane::LuaObject();
    if (!m_RegistryTable.IsTable()) {
        Plinth::Log("ControllerRegistry: no registry table \"%s\"; no controller can be made\n",
                    globalName ? globalName : "");
        return;
    }
    m_RegisterFn = m_RegistryTable.GetField("Register");
    m_CreateControllerFn = m_RegistryTable.GetField("CreateController");
}

void ControllerRegistry::RegisterController(Orvane::CScript*, const char* name)
{
    if (!m_RegisterFn.IsValid())
        return;
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    // Lua expects the function below its arguments; the three pushes after it match the 3 in Call.
    m_RegisterFn.Push();
    m_RegistryTable.Push();
    lua_pushstring(l, name ? name : "");
    Orvane::LuaState::GetCurrentGlobal(name ? name : "").Push();
    m_RegisterFn.Call(3, 0);
}

Orvane::LuaObject ControllerRegistry::CreateController(const char* name) const
{
    if (!m_CreateControllerFn.IsValid())
        return Orvane::LuaObject();
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    m_CreateControllerFn.Push();
    m_RegistryTable.Push();
    lua_pushstring(l, name ? name : "");
    // A nonzero result means the call failed, so there is no value to wrap.
    if (m_CreateControllerFn.Call(2, 1) != 0)
        return Orvane::LuaObject();
    return Orvane::LuaObject(l, -1, true);
}
}

// The flight's registry of script controller prototypes, backed by the global table of the registry
// script ("ApparatusRegistry"): prototypes are registered with the table's "Register" and new
// controllers made by its "CreateController". The flight manager owns it; the apparatus manager makes
// each apparatus's controller through it. Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"

namespace Orvane
{
class CScript;
}

namespace Skyhaul
{
class ControllerRegistry : public Orvane::LuaExposed<ControllerRegistry>
{
public:
    ControllerRegistry() = default;
    ~ControllerRegistry();
    ControllerRegistry(const ControllerRegistry&) = delete;
    ControllerRegistry& operator=(const ControllerRegistry&) = delete;

    // The registry table is the global of that name; its "Register" and "CreateController" are cached.
    void Register(Orvane::CScript* script, const char* globalName);
    // Register(table, name, the global of that name); nothing without "Register".
    void RegisterController(Orvane::CScript* script, const char* name);
    // CreateController(table, name)'s value; invalid (nil) without the function or a value.
    Orvane::LuaObject CreateController(const char* name) const;

    const Orvane::LuaObject& GetRegistryTable() const { return m_RegistryTable; }

    static const Orvane::LuaClassDef& GetLuaClassDef();

private:
    Orvane::LuaObject m_RegistryTable;
    Orvane::LuaObject m_RegisterFn;
    Orvane::LuaObject m_CreateControllerFn;
};
}

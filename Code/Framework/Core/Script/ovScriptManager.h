// A script environment: one Lua interpreter prepared for the engine, with its error and panic
// reporting, the engine's print, a module searcher that resolves script resources, and the tables
// "system" and "system.Environment" through which the engine hands constants and objects to scripts.
// Environments are numbered and switched by the script module (ovScriptModule.h). Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <type_traits>

struct lua_State;

namespace Orvane
{
class CResourceManager;
class CScript;
class LuaObject;

class CScriptManager
{
public:
    // Builds the environment under the current state id (set it first) and makes its state current:
    // standard libraries, the error callback (fatal "Script error: %s"), the panic function (fatal),
    // package.loaders holding the resource searcher (which also stands in package.searchers after the
    // preload searcher, so `require "Script:Some.Name"` loads a script resource), the engine's print,
    // load, loadfile and dofile that accept source text only, and empty "system" and
    // "system.Environment" tables.
    CScriptManager();
    // Makes its state and id current for the teardown and leaves them so; the owner selects another
    // environment afterwards.
    ~CScriptManager();
    CScriptManager(const CScriptManager&) = delete;
    CScriptManager& operator=(const CScriptManager&) = delete;

    // The resource manager whose script resources GetScript and the module searcher find; none by
    // default. The asset module installs its manager when it creates it and clears it before deleting it.
    static void SetResourceManager(CResourceManager* manager);
    static CResourceManager* GetResourceManager();

    // The script of the resource registered under a full name ("Script:System.Scripts.Utils"), noted at
    // the front of this environment's list of handed-out scripts. Null (logged) without a resource
    // manager, for an unknown name, a resource that holds no script (IScriptResource) or one not loaded.
    CScript* GetScript(const char* fullName);

    // system[name] = value: a Lua integer, boolean, number, an exposed object's handle (nil for null), or
    // nil. Works on this environment whichever one is current.
    void SetGlobal(const char* name, int32_t value);
    void SetGlobal(const char* name, bool value);
    void SetGlobal(const char* name, float value);
    void SetGlobal(const char* name, std::nullptr_t);
    template <typename C> void SetGlobal(const char* name, C* object)
    {
        using Exposed = std::remove_const_t<C>;
        SetGlobalWith(
            name,
            [](lua_State* interpreter, void* value) {
                LuaExposed<Exposed>::Push(interpreter, static_cast<Exposed*>(value));
            },
            const_cast<Exposed*>(object));
    }

    // The state id this environment was built under.
    int32_t GetId() const { return m_Id; }

private:
    using Pusher = void (*)(lua_State* interpreter, void* value);
    void SetGlobalWith(const char* name, Pusher push, void* value);

    int32_t m_Id;
    LuaObject* m_System = nullptr;
    LuaObject* m_Environment = nullptr;

public:
    // The interpreter of this environment (Lua state operations).
    LuaState m_State;

private:
    // Scripts handed out by GetScript, newest first; not owned.
    std::list<CScript*> m_Scripts;
};
}

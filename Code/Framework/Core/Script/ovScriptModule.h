// The script module: owns every script environment, numbers them (ids from 1, never reused), creates
// the first one at construction with the engine's constants in its "system" table, runs the system
// scripts when initialised, and switches the current environment on request. Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/ovModule.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace Orvane
{
class CScriptManager;

class CScriptModule : public IModule, public TModuleInstance<CScriptModule>
{
public:
    // Receives (message, null) for each error of a protected call into Lua, in place of the current Lua
    // state's error callback.
    using ErrorListener = LuaState::ErrorCallback;

    // "ScriptModule", id 4, priority 5; creates the first environment, which becomes current.
    CScriptModule();
    // Destroys every environment; no Lua state is current afterwards.
    ~CScriptModule() override;

    // The environment scripts run in now; null when none is selected (the current one was deleted).
    CScriptManager* GetScriptManager() const { return m_CurrentManager; }

    // Gives the next id, makes it the current state id, builds the environment, writes the engine's
    // constants into "system" and makes it the current environment.
    CScriptManager* CreateScriptManager();
    // Destroys an environment of this module and forgets it; anything else does nothing. No other
    // environment is selected: after deleting the current one, no environment (and no Lua state) is
    // current until the owner switches to another.
    void DeleteScriptManager(CScriptManager* manager);
    // Makes the environment current (its id, its Lua state); one not of this module is fatal.
    void SetScriptMan(CScriptManager* manager);
    // Takes "Script:System.Scripts.Utils", then "Script:System.Scripts.Math" through the manager's
    // GetScript and executes each with force (in the current Lua state, as scripts run); a script that
    // cannot be had is logged and skipped.
    void RunSystemScripts(CScriptManager* manager);

    // Runs the system scripts in the current environment (every call), then as the module base.
    bool Init() override;

    // Stores a clone; null removes the listener. None at construction.
    void SetErrorListener(const ErrorListener* listener);
    // The module's own listener, null when none is set; a listener that replaces itself while it runs
    // deletes itself, so callers that call it take a clone.
    ErrorListener* GetErrorListener() const { return m_ErrorListener.get(); }

private:
    std::unique_ptr<ErrorListener> m_ErrorListener;
    CScriptManager* m_CurrentManager = nullptr;
    std::unordered_map<int32_t, CScriptManager*> m_Managers;
    int32_t m_LastId = 0;
};
}

// The game's Lua side: the global environment (id 0) the engine made, alive for the session, and a
// flight's environment (id 1), made when a flight starts and destroyed when it ends, into which the
// global scripts are run again. Components attach themselves to environments through its callbacks.
// Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Orvane
{
class CScript;
class CScriptManager;
class LuaState;
}

namespace Skyhaul
{
class Application;
class GameContext;

class ScriptManager : public Orvane::LuaExposed<ScriptManager>
{
public:
    static constexpr int32_t kGlobalEnvironment = 0;
    static constexpr int32_t kFlightEnvironment = 1;
    // (environment id).
    using EnvironmentCallback = Orvane::FunctionBase<void, int32_t>;

    ScriptManager(int argc, char** argv, int32_t hookArgument);
    ~ScriptManager();
    ScriptManager(const ScriptManager&) = delete;
    ScriptManager& operator=(const ScriptManager&) = delete;

    static ScriptManager* GetInstance();
    // The Lua state of the current environment.
    Orvane::LuaState* GetLuaState() const;

    // The callbacks are copied. An owner given can take its callbacks back with RemoveCallbacks, which
    // an owner that may go before the script manager must do in its destructor.
    void AddOnCreateCallback(const EnvironmentCallback& callback, const void* owner = nullptr);
    void AddOnResumeCallback(const EnvironmentCallback& callback, const void* owner = nullptr);
    void AddOnDestroyCallback(const EnvironmentCallback& callback, const void* owner = nullptr);
    // Every create, resume and destroy callback added with this owner; nothing for null.
    void RemoveCallbacks(const void* owner);

    // Without the engine's script module there is no environment: the script steps are skipped.
    void Init(Application* application, GameContext* context);

    // Runs the "Script:" resource in the current Lua state unless it already ran; records nothing.
    Orvane::CScript* ExecuteScript(const char* resource);
    bool HasScript(const char* resource) const;
    bool IsScriptExecuted(const char* resource) const;
    // The resource is registered as a script and loaded.
    bool IsScriptLoaded(const char* resource) const;
    // A standalone script from the file system, run once; null when it cannot be read. Records nothing;
    // the caller deletes the script (the globals it defined stay).
    Orvane::CScript* RunScriptFile(const char* path);
    // Run again in every new flight environment; the global name (empty: none) is removed at the end.
    Orvane::CScript* ExecuteGlobalScript(const char* resource, const char* globalName);
    // Runs the script unless the current environment ran it already; the global name (empty: none) is
    // removed when the flight ends.
    Orvane::CScript* ExecuteFlightScript(const char* resource, const char* globalName);
    void AddLuaGlobalObject(const char* name);
    void AddLuaFlightObject(const char* name);

    // When the flight state is requested: called by the map and management states' Leave. Entering
    // while a flight environment exists is fatal.
    void EnterFlightEnvironment();
    // In this order, by the flight state's Leave.
    void ClearFlightObjects();
    void LeaveFlightEnvironment();
    void ResumeGlobalEnvironment();

    void CollectGarbageStop();
    // The "ScriptManager" table's Update, when it exists in the current Lua state.
    void Update(float dt);
    // Called by destructors of script-exposed objects with their full class name, before they release
    // their handles.
    static void OnExposedObjectDestroyed(const char*) {}

    int32_t GetHookArgument() const { return m_HookArgument; }
    bool IsInFlight() const;
    int32_t GetPhase() const { return m_Phase; }
    const std::set<std::string>& GetGlobalObjectNames() const { return m_GlobalObjectNames; }
    const std::set<std::string>& GetFlightObjectNames() const { return m_FlightObjectNames; }
    const std::vector<Orvane::CScript*>& GetGlobalScripts() const { return m_GlobalScripts; }

    static const Orvane::LuaClassDef& GetLuaClassDef();

private:
    struct Environment
    {
        int32_t id = kGlobalEnvironment;
        Orvane::CScriptManager* engine = nullptr;
        std::vector<Orvane::CScript*> scripts;
    };
    struct OwnedCallback
    {
        const void* owner;
        std::unique_ptr<EnvironmentCallback> callback;
    };
    using Callbacks = std::vector<OwnedCallback>;

    void HoldScriptResource(const char* resource);
    void CacheScriptFunctions();
    void RecacheScriptFunctions();
    void CacheFunctions(bool callInit);
    void SetEnvironmentGlobals(Orvane::CScriptManager* environment);
    void ForgetScriptFunctions();
    Orvane::CScript* FindScript(const char* resource) const;
    // The same, with a message when there is none.
    Orvane::CScript* FindScriptOrLog(const char* resource) const;
    void CallHook(const char* name, int32_t argument);
    void RemoveObjectNames(std::set<std::string>& names);
    void TakeGlobalTableLength(size_t first);
    static void RunCallbacks(const Callbacks& callbacks, int32_t id, bool reverse);
    void OnCreate(int32_t id);
    void OnResume(int32_t id);
    void OnDestroy(int32_t id);

    Environment m_Global;
    Environment m_Flight;
    Environment* m_Current = &m_Global;
    Environment* m_Other = &m_Flight;
    GameContext* m_GameContext = nullptr;
    int32_t m_HookArgument = 0;
    Orvane::LuaObject m_Table;
    Orvane::LuaObject m_RemoveLuaGlobalObject;
    Orvane::LuaObject m_Update;
    Orvane::LuaObject m_GetGlobalTableLength;
    std::set<std::string> m_GlobalObjectNames;
    std::set<std::string> m_FlightObjectNames;
    std::vector<Orvane::CScript*> m_GlobalScripts;
    // The resources of the global scripts, requested once each for the session.
    std::vector<std::string> m_HeldResources;
    int32_t m_Phase = 0;
    std::array<int32_t, 3> m_GlobalTableLengths{};
    Callbacks m_CreateCallbacks;
    Callbacks m_ResumeCallbacks;
    Callbacks m_DestroyCallbacks;
    Application* m_Application = nullptr;
};
}

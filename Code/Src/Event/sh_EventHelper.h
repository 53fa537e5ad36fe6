// The game event bus: turns event names into ids, keeps one reusable event per name in a registry per
// script environment, sends events synchronously through the engine dispatcher or queues them for the
// next frame, turns the platform's on-screen-keyboard callbacks into events, and mirrors the registry
// into the scripts' global table "EventHelper". Main thread only; the bus has no lock.
//
// Ids: 0-8 the engine's events (resolved by name, never registered), the first game id (9) and up the
// events of the current registry in registration order, -1 no such name. The built-in events are
// registered in the same order in every registry, so they keep ids 9-140 in every environment.
//
// One bus exists at a time: the constructor publishes it (GetInstance), the destructor withdraws it.
// Init installs the event bus hooks through which every EventHandler reaches the dispatcher.
#pragma once

#include "Core/Event/sh_Event.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>

namespace Orvane
{
class CEvent;
class CEventDispatcher;
class IEventHandler;
}

namespace adsystem
{
class Events;
}

namespace Skyhaul
{
class EventHandler;

class EventHelper : public Orvane::LuaExposed<EventHelper>
{
public:
    static constexpr int32_t kFirstGameId = 9;
    static constexpr int32_t kBuiltinEventCount = 132;

    // No dispatcher, no registry; installs the on-screen-keyboard callbacks with the platform.
    EventHelper();
    // Destroys every registry (their script handlers leave the dispatcher first, so it must still exist)
    // and the queued events, clears the hooks and the instance.
    ~EventHelper();
    EventHelper(const EventHelper&) = delete;
    EventHelper& operator=(const EventHelper&) = delete;

    // Null before construction and after destruction.
    static EventHelper* GetInstance();

    // With the application's dispatcher (none without an application: nothing is then delivered).
    void Init(int32_t firstId);
    // Runs the scripts "Script:CommonScripts.Event.ParameterNames" and "...Event.EventHelper" as global
    // scripts of the game's script manager, attaches a registry to every environment it creates, resumes
    // and destroys, installs the event bus hooks and creates the global environment's registry (0), in
    // the current Lua state, which must exist. Without a script manager only the registry is made.
    void Init(int32_t firstId, Orvane::CEventDispatcher* dispatcher);

    // The environment callbacks of the script manager.
    void CreateRegistry(int32_t environmentId);
    void ResumeRegistry(int32_t environmentId);
    void DestroyRegistry(int32_t environmentId);

    // Lookups in the current registry; with none, only the engine names resolve.
    Event* GetEvent(const char* name) const;
    static int32_t GetEventId(const char* name);
    // The event is of the type registered under the name; false for an unknown name.
    static bool IsEventNamed(const Orvane::CEvent& event, const char* name);
    // Null for an unknown id.
    const char* GetEventName(int32_t id) const;
    bool IsEventRegistered(const char* name) const;

    // Registers an event in the current registry (fatal without one), declaring its arguments in order
    // as (name, default) pairs of int32_t, float, bool or const char*, and announces it to the script
    // side. A name registered again gets a new event and id; lookups keep finding the first one.
    template <typename... Declarations> Event* RegisterEvent(const char* name, Declarations... declarations)
    {
        static_assert(sizeof...(Declarations) % 2 == 0, "arguments are declared as name, default pairs");
        Event* event = CreateEvent(name);
        DeclareArgs(*event, declarations...);
        AddToRegistry(event);
        return event;
    }

    // The dispatcher's add with a fresh id, and its remove; nothing without a dispatcher.
    void AddHandler(Orvane::IEventHandler* handler);
    void RemoveHandler(Orvane::IEventHandler* handler);

    // Sets the named arguments on the reusable event and sends it now; an unknown name, or no bus,
    // does nothing. The event is not copied: a send from a handler of the same event changes the values
    // the remaining handlers see.
    template <typename... Values> static void SendEvent(const char* name, Values... values)
    {
        static_assert(sizeof...(Values) % 2 == 0, "arguments are set as name, value pairs");
        EventHelper* bus = GetInstance();
        Event* event = bus ? bus->GetEvent(name) : nullptr;
        if (!event)
            return;
        SetArgs(*event, values...);
        bus->Dispatch(*event);
    }
    // Sends the event now.
    void Dispatch(const Orvane::CEvent& event);
    // Queues a fresh event of that name without arguments (their values are not carried over); an
    // unknown name does nothing.
    void QueueEvent(const char* name);
    // Queues a copy of the event carrying the two values. Both names must be declared (fatal otherwise);
    // an event whose arguments a script registered with other kinds is logged and not queued.
    void QueueEvent(const char* name, const char* intName, int32_t intValue, const char* boolName,
                    bool boolValue);
    // Sends the queued events in order, those queued meanwhile included; once a frame.
    void DispatchQueuedEvents();

    // A telemetry event for the game-services client's current session; nothing without one.
    static void SendExternalEvent(const char* type, const char* eventClass, const char* event,
                                  const char* modifier, const char* action, int32_t value);
    // The second telemetry form: a JSON object for the same session's sender.
    static void SendExternalEventV2(const nlohmann::json& event);
    // An attribution milestone to the ad system's attribution provider, then to analytics.
    static void SendAttributionEvent(const char* name);
    // The ad system's event module that attribution milestones go to; null (none) until its owner
    // sets it.
    static void SetAdEvents(adsystem::Events* events);
    static adsystem::Events* GetAdEvents();

    // The script interface (sh_EventHelper_lua.cpp). Script handlers live in the current registry.
    EventHandler* FindScriptHandler(const char* name) const;
    EventHandler* AddScriptHandler(const char* name);
    // Fatal when no script handler has the name.
    void RemoveScriptHandler(const char* name);
    // The external-event table of the current Lua state (invalid when the script has none).
    const Orvane::LuaObject& GetExternalEventTable() const { return m_ExternalEventTable; }
    Orvane::CEventDispatcher* GetDispatcher() const { return m_Dispatcher; }
    // True while a registry is current.
    bool IsInitialized() const { return m_Initialized; }

    static const Orvane::LuaClassDef& GetLuaClassDef();

private:
    struct Registry;

    Event* CreateEvent(const char* name);
    void AddToRegistry(Event* event);
    Registry& CurrentRegistry() const;
    void BindScriptTable();
    void ReleaseScriptTable();
    void RegisterBuiltinEvents();

    static void DeclareArgs(Event&) {}
    template <typename T, typename... Rest>
    static void DeclareArgs(Event& event, const char* argName, T value, Rest... rest)
    {
        event.AddArg(argName, value);
        DeclareArgs(event, rest...);
    }
    static void SetArgs(Event&) {}
    template <typename T, typename... Rest>
    static void SetArgs(Event& event, const char* argName, T value, Rest... rest)
    {
        event.SetArg(argName, value);
        SetArgs(event, rest...);
    }

    Orvane::CEventDispatcher* m_Dispatcher = nullptr;
    int32_t m_FirstId = 0;
    bool m_Initialized = false;
    std::deque<std::unique_ptr<Orvane::CEvent>> m_Queue;
    Orvane::LuaObject m_ScriptTable;
    Orvane::LuaObject m_ExternalEventTable;
    Orvane::LuaObject m_AddEvent;
    std::unordered_map<int32_t, std::unique_ptr<Registry>> m_Registries;
    Registry* m_Current = nullptr;
};
}

// The base of every game object that receives game events: a named engine event handler with a set of
// subscribed event ids and an optional Lua handler, called as handler(object, eventName, arguments).
// It reaches the dispatcher through the event bus hooks (sh_EventBusHooks.h); without a bus,
// registering only sets the flag and only engine event names resolve. Main thread only.
#pragma once

#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"

#include <cstdint>
#include <string>
#include <unordered_set>

namespace Skyhaul
{
class EventHandler : public Orvane::IEventHandler, public Orvane::LuaExposed<EventHandler>
{
public:
    // Not registered, no subscriptions, no Lua handler.
    explicit EventHandler(const char* name);
    // Does not unregister: a registered handler must call UnregisterAsEventHandler before it dies.
    ~EventHandler() override;
    EventHandler(const EventHandler&) = delete;
    EventHandler& operator=(const EventHandler&) = delete;

    // Adds the handler to the bus's dispatcher with a fresh id. Registering does not subscribe.
    void RegisterAsEventHandler();
    // Clears the subscriptions; with a bus, leaves the dispatcher (id -1).
    void UnregisterAsEventHandler();
    bool IsRegisteredAsEventHandler() const { return m_Registered; }

    // True when the id was not subscribed yet.
    bool SubscribeToEventId(int32_t id);
    // The name is resolved now, in the bus's current registry; an unknown name subscribes -1, which
    // no event has.
    bool SubscribeToEvent(const char* name);
    void UnsubscribeFromEvent(const char* name);

    // HandleEvent calls function(object, eventName, arguments) for each accepted event.
    void SetLuaHandler(Orvane::LuaObject object, Orvane::LuaObject function);
    // The table is the object and its field "HandleEvent" the function.
    void SetLuaHandleEventFunc(Orvane::LuaObject table);

    const char* GetName() const { return m_Name.c_str(); }

    bool AcceptsEvent(uint32_t type) override;
    // Calls the Lua handler, if one is set in the current Lua state; an engine event (0-8) comes with
    // its engine name and an empty table. A failing handler's error goes to the script module's error
    // listener, else it is fatal. Returns non-zero: the dispatch goes on.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    static const Orvane::LuaClassDef& GetLuaClassDef();

private:
    std::string m_Name;
    std::unordered_set<int32_t> m_SubscribedIds;
    Orvane::LuaObject m_LuaObject;
    Orvane::LuaObject m_LuaFunction;
    bool m_Registered = false;
};
}

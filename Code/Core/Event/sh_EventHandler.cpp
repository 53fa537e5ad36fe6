// The event handler base: subscriptions, registration through the bus hooks and the Lua handler.
#include "Core/Event/sh_EventHandler.h"

#include "Core/Event/sh_Event.h"
#include "Core/Event/sh_EventBusHooks.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/Script/ovScriptModule.h"
#include "Plinth/Plinth.h"

#include <lua5.3/lua.hpp>

#include <memory>
#include <utility>

namespace Skyhaul
{
namespace
{
// Scripts may raise values that are not strings.
std::string LuaErrorText(lua_State* l, int index)
{
    if (lua_type(l, index) == LUA_TSTRING || lua_type(l, index) == LUA_TNUMBER)
        return lua_tostring(l, index);
    return std::string("(error object is a ") + luaL_typename(l, index) + " value)";
}

void ReportHandlerError(const std::string& message)
{
    Orvane::CScriptModule* module = Orvane::CScriptModule::GetInstance();
    if (module && module->GetErrorListener()) {
        // A clone, so that a listener that replaces itself does not delete itself mid-call.
        std::unique_ptr<Orvane::CScriptModule::ErrorListener> listener(module->GetErrorListener()->Clone());
        listener->Call(message.c_str(), nullptr);
        return;
    }
    PLINTH_FATAL("Lua nError: %s\n", message.c_str());
}
}

EventHandler::EventHandler(const char* name) : m_Name(name)
{
    m_SubscribedIds.max_load_factor(1.0f);
}

EventHandler::~EventHandler() = default;

void EventHandler::RegisterAsEventHandler()
{
    if (const auto addHandler = GetEventBusHooks().addHandler)
        addHandler(this);
    m_Registered = true;
}

void EventHandler::UnregisterAsEventHandler()
{
    m_SubscribedIds.clear();
    if (const auto removeHandler = GetEventBusHooks().removeHandler)
        removeHandler(this);
    m_Registered = false;
}

bool EventHandler::SubscribeToEventId(int32_t id)
{
    return m_SubscribedIds.insert(id).second;
}

namespace
{
// Without a bus only the engine's own names are known.
int32_t ResolveEventId(const char* name)
{
    if (const auto getEventId = GetEventBusHooks().getEventId)
        return getEventId(name);
    return Orvane::FindEngineEvent(name);
}
}

bool EventHandler::SubscribeToEvent(const char* name)
{
    return SubscribeToEventId(ResolveEventId(name));
}

void EventHandler::UnsubscribeFromEvent(const char* name)
{
    m_SubscribedIds.erase(ResolveEventId(name));
}

void EventHandler::SetLuaHandler(Orvane::LuaObject object, Orvane::LuaObject function)
{
    m_LuaObject = std::move(object);
    m_LuaFunction = std::move(function);
}

void EventHandler::SetLuaHandleEventFunc(Orvane::LuaObject table)
{
    Orvane::LuaObject function = table.GetField("HandleEvent");
    SetLuaHandler(std::move(table), std::move(function));
}

bool EventHandler::AcceptsEvent(uint32_t type)
{
    return m_SubscribedIds.count(static_cast<int32_t>(type)) != 0;
}

namespace
{
void CallLuaHandler(const Orvane::LuaObject& function, const Orvane::LuaObject& object, const Event& event)
{
    lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
    const int top = lua_gettop(l);
    // The state's message handler sees the failing frames, as for every other protected call.
    int handlerIndex = 0;
    const Orvane::LuaCFunction* handler = Orvane::LuaState::GetErrorHandler();
    if (handler && *handler) {
        lua_pushcfunction(l, *handler);
        handlerIndex = lua_gettop(l);
    }
    function.Push();
    object.Push();
    lua_pushstring(l, event.GetName());
    event.PushArgTable();
    const int status = lua_pcall(l, 3, 0, handlerIndex);
    if (status == LUA_OK) {
        lua_settop(l, top);
        return;
    }
    const std::string message = LuaErrorText(l, -1);
    lua_settop(l, top);
    ReportHandlerError(message);
}
}

int32_t EventHandler::HandleEvent(const Orvane::CEvent& event)
{
    if (!m_LuaFunction.IsValid())
        return 1;
    const uint32_t type = event.GetType();
    if (type < Orvane::kEngineEventCount) {
        const Event engineEvent(static_cast<int32_t>(type), Orvane::GetEngineEventName(type));
        CallLuaHandler(m_LuaFunction, m_LuaObject, engineEvent);
        return 1;
    }
    const Event* gameEvent = dynamic_cast<const Event*>(&event);
    PLINTH_ASSERT(gameEvent != nullptr);
    CallLuaHandler(m_LuaFunction, m_LuaObject, *gameEvent);
    return 1;
}
}

// The script side of the event handler base: the method table of every handler handed to scripts.
#include "Core/Event/sh_EventHandler.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"

#include <stdexcept>
#include <utility>

namespace Skyhaul
{
namespace
{
// Reading "HandleEvent" off a value that is no table would raise inside the call.
void SetLuaHandleEventFuncLua(EventHandler* handler, Orvane::LuaObject table)
{
    lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
    table.Push();
    const bool isTable = lua_istable(l, -1);
    lua_pop(l, 1);
    if (!isTable)
        throw std::invalid_argument("SetLuaHandleEventFunc expects a table");
    handler->SetLuaHandleEventFunc(std::move(table));
}
}

const Orvane::LuaClassDef& EventHandler::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<EventHandler>("Skyhaul::EventHandler")
            .Method("RegisterAsEventHandler", &EventHandler::RegisterAsEventHandler)
            .Method("SubscribeToEvent", &EventHandler::SubscribeToEvent)
            .Method("UnsubscribeFromEvent", &EventHandler::UnsubscribeFromEvent)
            .SelfFunction("SetLuaHandleEventFunc", &SetLuaHandleEventFuncLua)
            .Build();
    return def;
}
}

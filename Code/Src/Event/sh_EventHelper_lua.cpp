// The script side of the event bus: the method table "LuaExposed.Skyhaul::EventHelper". Tables of
// names and of name/value pairs are read raw, by index 1..count, before anything changes, so a bad
// entry leaves the registry as it was.
#include "Src/Event/sh_EventHelper.h"

#include "Core/Event/sh_EventHandler.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Plinth/Plinth.h"

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Skyhaul
{
namespace
{
// A detached copy of one table element, filled while the value is on the Lua stack so it stays
// usable after the pop. The defaults describe nil, and apart from type and typeName just the
// fields that fit the type are filled in.
struct Entry
{
    int type = LUA_TNIL;
    const char* typeName = "nil";
    // Strings, and numbers as Lua writes them.
    std::string text;
    bool isInteger = false;
    lua_Integer integer = 0;
    lua_Number number = 0.0;
    bool boolean = false;
};

// Entries 1..count of a table argument; with a positive count anything but a table is the script's
// error.
std::vector<Entry> ReadEntries(const Orvane::LuaObject& table, int count, const char* method)
{
    std::vector<Entry> entries;
    // A count of zero or less returns before the table is looked at, so a script with nothing to
    // pass may hand over nil as the table.
    if (count <= 0)
        return entries;
    lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
    table.Push(l);
    if (!lua_istable(l, -1)) {
        lua_pop(l, 1);
        throw std::invalid_argument(std::string(method) + ": expected a table of " + std::to_string(count) +
                                    " entries");
    }
    // The absolute index is kept because the values pushed in the loop move the table away from
    // -1.
    const int slot = lua_gettop(l);
    entries.resize(static_cast<size_t>(count));
    for (int i = 1; i <= count; ++i) {
        Entry& entry = entries[static_cast<size_t>(i - 1)];
        lua_rawgeti(l, slot, i);
        entry.type = lua_type(l, -1);
        entry.typeName = lua_typename(l, entry.type);
        // Both forms of a number are kept, with isInteger telling which one the script wrote: 2.5
        // gives integer 0 and number 2.5, while 3.0 gives integer 3 and number 3.0 with isInteger
        // still false.
        if (entry.type == LUA_TNUMBER) {
            entry.isInteger = lua_isinteger(l, -1) != 0;
            entry.integer = lua_tointeger(l, -1);
            entry.number = lua_tonumber(l, -1);
        } else if (entry.type == LUA_TBOOLEAN) {
            entry.boolean = lua_toboolean(l, -1) != 0;
        }
        // The converted copy is this slot's own: the table keeps its number.
        if (entry.type == LUA_TSTRING || entry.type == LUA_TNUMBER) {
            // The text is copied before the pop, since Lua may free the string once it leaves the
            // stack.
            size_t length = 0;
            const char* text = lua_tolstring(l, -1, &length);
            entry.text.assign(text, length);
        }
        lua_pop(l, 1);
    }
    // Takes the table off again, as the throwing branch above does, so both ways out leave the
    // stack as it was found.
    lua_pop(l, 1);
    return entries;
}

// A number passes as a name in its text form, so 7 names "7". The message counts from 1 as the
// script does: index 2 is reported as entry 3. The result refers into the entry and lives as long
// as it does.
const std::string& NameOf(const Entry& entry, size_t index, const char* method)
{
    if (entry.type != LUA_TSTRING && entry.type != LUA_TNUMBER)
        throw std::invalid_argument(std::string(method) + ": entry " + std::to_string(index + 1) +
                                    " is no name but " + entry.typeName);
    return entry.text;
}

std::vector<std::string> ReadNames(const Orvane::LuaObject& table, int count, const char* method)
{
    const std::vector<Entry> entries = ReadEntries(table, count, method);
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        names.push_back(NameOf(entries[i], i, method));
    return names;
}

// Names are checked before the first value is used: a nil name reports, a bad value is fatal.
void CheckPairNames(const std::vector<Entry>& entries, const char* method)
{
    // Names sit at offsets 0, 2, 4, which are the table's elements 1, 3, 5. With a count of 3,
    // offsets 0 and 2 are checked and the second name has no value.
    for (size_t i = 0; i < entries.size(); i += 2)
        NameOf(entries[i], i, method);
}

// The value after the last name of an odd count is nil.
const Entry& ValueAt(const std::vector<Entry>& entries, size_t index)
{
    // Static, because the function returns a reference that must outlive the call.
    static const Entry kNil;
    return index < entries.size() ? entries[index] : kNil;
}

void RegisterEventLua(EventHelper* bus, const char* name, Orvane::LuaObject pairs, int count)
{
    const std::vector<Entry> entries = ReadEntries(pairs, count, "RegisterEvent");
    CheckPairNames(entries, "RegisterEvent");
    // Registered without declarations, because the number and kinds of a script's arguments are
    // known only at run time. The event is thus in the registry before its first argument is
    // added.
    Event* event = bus->RegisterEvent(name);
    for (size_t i = 0; i < entries.size(); i += 2) {
        const char* argName = entries[i].text.c_str();
        const Entry& value = ValueAt(entries, i + 1);
        switch (value.type) {
        case LUA_TBOOLEAN:
            event->AddArg(argName, value.boolean);
            break;
        // Numbers are declared as float, whole ones included, so a default of 5 makes a float
        // argument holding 5.0.
        case LUA_TNUMBER:
            event->AddArg(argName, static_cast<float>(value.number));
            break;
        case LUA_TSTRING:
            event->AddArg(argName, value.text.c_str());
            break;
        // Nil ends here too, whether it stands in the table or is the missing value of an odd
        // count.
        default:
            PLINTH_FATAL("%s", "RegisterEvent_Lua arg must be number, string or boolean");
        }
    }
}

bool IsRegisterEventLua(EventHelper* bus, const char* name)
{
    return bus->IsEventRegistered(name);
}

// A script's value of another kind than the argument's is converted when that is exact; anything else
// is the script's error.
void SetScriptArg(Event& event, const char* argName, const Entry& value)
{
    std::string error;
    bool set = true;
    switch (value.type) {
    case LUA_TBOOLEAN:
        set = event.TrySetArg(argName, value.boolean, &error);
        break;
    case LUA_TNUMBER:
        // An integer stays one while it fits: a float would round it above 2^24.
        if (value.isInteger && value.integer >= std::numeric_limits<int32_t>::min() &&
            value.integer <= std::numeric_limits<int32_t>::max())
            set = event.TrySetArg(argName, static_cast<int32_t>(value.integer), &error);
        else
            set = event.TrySetArg(argName, static_cast<float>(value.number), &error);
        break;
    case LUA_TSTRING:
        set = event.TrySetArg(argName, value.text.c_str(), &error);
        break;
    // A userdata value sets the argument to the integer 0; nothing of the object itself reaches
    // the event.
    case LUA_TUSERDATA:
        set = event.TrySetArg(argName, int32_t{0}, &error);
        break;
    default:
        PLINTH_FATAL("%s", "SendEvent_Lua arg must be number, string or boolean");
    }
    // The exception leaves SendEventLua() before its Dispatch(), so the event is not sent. Pairs
    // handled earlier in the loop have been set by then.
    if (!set)
        throw std::invalid_argument(error);
}

void SendEventLua(EventHelper* bus, const char* name, Orvane::LuaObject pairs, int count)
{
    // An unknown name returns before the table is read, so a malformed table goes unreported in
    // that case.
    Event* event = bus->GetEvent(name);
    if (!event)
        return;
    const std::vector<Entry> entries = ReadEntries(pairs, count, "SendEvent");
    CheckPairNames(entries, "SendEvent");
    // A handler sending the event it is handling works on a copy, so the handlers after it in the outer
    // dispatch still see the values sent to them.
    std::unique_ptr<Event> copy;
    const Orvane::CEventDispatcher* dispatcher = bus->GetDispatcher();
    if (dispatcher && dispatcher->IsDispatching(event->GetType())) {
        // The copy starts with the values of the event being handled and lives until this function
        // returns, which is long enough because Dispatch() is synchronous.
        copy = std::make_unique<Event>(*event);
        event = copy.get();
    }
    // Just the named arguments are written; the others go out with whatever the event held before.
    for (size_t i = 0; i < entries.size(); i += 2)
        SetScriptArg(*event, entries[i].text.c_str(), ValueAt(entries, i + 1));
    bus->Dispatch(*event);
}

// The script passes no arguments: it fills the fields of the external-event table first, and this
// call reads them from there.
void SendExternalEventLua(EventHelper* bus)
{
    if (!bus->GetExternalEventTable().IsValid())
        return;
    lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
    bus->GetExternalEventTable().Push(l);
    if (!lua_istable(l, -1)) {
        lua_pop(l, 1);
        return;
    }
    const int slot = lua_gettop(l);
    // Reads a field raw and copies it before popping, leaving the stack level. A field that is
    // missing or neither string nor number gives an empty string, so the sender below gets no null
    // pointer.
    const auto text = [l, slot](const char* key) {
        lua_pushstring(l, key);
        lua_rawget(l, slot);
        std::string value;
        if (lua_type(l, -1) == LUA_TSTRING || lua_type(l, -1) == LUA_TNUMBER) {
            size_t length = 0;
            const char* chars = lua_tolstring(l, -1, &length);
            value.assign(chars, length);
        }
        lua_pop(l, 1);
        return value;
    };
    const std::string type = text("type");
    const std::string eventClass = text("class");
    const std::string event = text("event");
    const std::string modifier = text("modifier");
    const std::string action = text("action");
    lua_pushstring(l, "value");
    lua_rawget(l, slot);
    // A value that has no exact integer form, such as nil or 2.5, becomes 0; the numeric string
    // "12" becomes 12.
    const int32_t value = static_cast<int32_t>(lua_tointegerx(l, -1, nullptr));
    // Two slots: the value just read and the table under it.
    lua_pop(l, 2);
    EventHelper::SendExternalEvent(type.c_str(), eventClass.c_str(), event.c_str(), modifier.c_str(),
                                   action.c_str(), value);
}

bool IsRegisteredAsEventHandlerLua(EventHelper* bus, const char* name)
{
    return bus->FindScriptHandler(name) != nullptr;
}

void RegisterAsEventHandlerLua(EventHelper* bus, const char* name, Orvane::LuaObject object,
                               Orvane::LuaObject function, Orvane::LuaObject events, int count)
{
    // Reading the names comes first, so a bad entry throws before a handler has been added. The
    // function is then attached before the first subscription, so the handler is complete when
    // events can reach it.
    const std::vector<std::string> names = ReadNames(events, count, "RegisterAsEventHandler");
    EventHandler* handler = bus->AddScriptHandler(name);
    handler->SetLuaHandler(std::move(object), std::move(function));
    for (const std::string& event : names)
        handler->SubscribeToEvent(event.c_str());
}

void UnregisterAsEventHandlerLua(EventHelper* bus, const char* name)
{
    bus->RemoveScriptHandler(name);
}

// Turns a missing handler into an error the script can see, where RemoveScriptHandler() would be
// fatal. The check runs before the callers read their event table, so an unknown handler is
// reported ahead of a bad entry.
EventHandler& ScriptHandlerOrThrow(EventHelper* bus, const char* name, const char* method)
{
    EventHandler* handler = bus->FindScriptHandler(name);
    if (!handler)
        throw std::invalid_argument(std::string(method) + ": no script handler is named " + name);
    return *handler;
}

void SubscribeToEventLua(EventHelper* bus, const char* name, Orvane::LuaObject events, int count)
{
    EventHandler& handler = ScriptHandlerOrThrow(bus, name, "SubscribeToEvent");
    // ReadNames() runs once, before the first pass of the loop, so a bad entry throws with no
    // subscription made. The temporary list lives until the loop ends.
    for (const std::string& event : ReadNames(events, count, "SubscribeToEvent"))
        handler.SubscribeToEvent(event.c_str());
}

void UnsubscribeFromEventLua(EventHelper* bus, const char* name, Orvane::LuaObject events, int count)
{
    EventHandler& handler = ScriptHandlerOrThrow(bus, name, "UnsubscribeFromEvent");
    for (const std::string& event : ReadNames(events, count, "UnsubscribeFromEvent"))
        handler.UnsubscribeFromEvent(event.c_str());
}
}

const Orvane::LuaClassDef& EventHelper::GetLuaClassDef()
{
    // Built on the first call and shared afterwards. The strings are the method names scripts use,
    // and the functions behind them take the bus as first parameter.
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<EventHelper>("Skyhaul::EventHelper")
            .SelfFunction("RegisterEvent", &RegisterEventLua)
            .SelfFunction("IsRegisterEvent", &IsRegisterEventLua)
            .SelfFunction("SendEvent", &SendEventLua)
            .SelfFunction("SendExternalEvent", &SendExternalEventLua)
            .SelfFunction("IsRegisteredAsEventHandler", &IsRegisteredAsEventHandlerLua)
            .SelfFunction("RegisterAsEventHandler", &RegisterAsEventHandlerLua)
            .SelfFunction("UnregisterAsEventHandler", &UnregisterAsEventHandlerLua)
            .SelfFunction("SubscribeToEvent", &SubscribeToEventLua)
            .SelfFunction("UnsubscribeFromEvent", &UnsubscribeFromEventLua)
            .Build();
    return def;
}
}

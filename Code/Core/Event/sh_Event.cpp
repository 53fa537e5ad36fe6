// The game event's arguments, the kind rule and the Lua mirror of the values.
#include "Core/Event/sh_Event.h"

#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Plinth/Plinth.h"

#include <lua5.3/lua.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace Skyhaul
{
using KettleCore::Utilities::ArgBase;
using KettleCore::Utilities::ArgCast;
using KettleCore::Utilities::ArgKind;
using KettleCore::Utilities::GetArgKindName;
using KettleCore::Utilities::IArg;

namespace
{
// Only an exact conversion is made: a script's 5.0 for an integer argument, or an integer a float
// holds without rounding. Text and bool never convert.
template <typename V> bool ConvertExactly(const V& from, ArgKind to, V* out)
{
    *out = from;
    // The target kind is set even when the conversion then fails, so callers must go by the result
    // and not by out.
    out->kind = to;
    if (from.kind == to)
        return true;
    if (from.kind == ArgKind::Integer && to == ArgKind::Number) {
        out->number = static_cast<float>(from.integer);
        // Casting back shows whether rounding took place: 16777216 survives, but 16777217 becomes
        // 16777216 and is refused. The comparison is in 64 bits because 2147483647 rounds up to
        // 2147483648, which an int32_t cannot hold.
        return static_cast<int64_t>(out->number) == from.integer;
    }
    if (from.kind == ArgKind::Number && to == ArgKind::Integer) {
        // 5.0 gives 5 and 5.5 is refused. The range is tested before the cast because casting an
        // out-of-range float to an integer is undefined.
        const float number = from.number;
        // 2^31 itself is out of range; the bounds are exact in float.
        if (!std::isfinite(number) || std::trunc(number) != number || number < -2147483648.0f ||
            number >= 2147483648.0f)
            return false;
        out->integer = static_cast<int32_t>(number);
        return true;
    }
    return false;
}

template <typename V> std::string DescribeValue(const V& value)
{
    // Large enough for each number format: the %.0f branch prints at most 16 digits and a sign.
    // Infinity and NaN fail its test and go to %.9g. Text has no length limit, so it is joined as
    // a string instead.
    char text[48];
    switch (value.kind) {
    case ArgKind::Integer:
        std::snprintf(text, sizeof(text), "the integer %d", value.integer);
        return text;
    case ArgKind::Number:
        // Integral values in full: a script's 3000000000 reads better than 3e+09.
        std::snprintf(text, sizeof(text),
                      std::trunc(value.number) == value.number && std::fabs(value.number) < 1e16f
                          ? "the number %.0f"
                          : "the number %.9g",
                      static_cast<double>(value.number));
        return text;
    case ArgKind::Bool:
        return value.boolean ? "the bool true" : "the bool false";
    case ArgKind::Text:
        return std::string("the text \"") + value.text + "\"";
    }
    return "a value";
}
}

Event::Event(int32_t id, const char* name) : Orvane::CEvent(static_cast<uint32_t>(id)), m_Name(name)
{
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    // The argument table is created straight away, so an event can only be made while a Lua state
    // is current.
    PLINTH_ASSERT(state != nullptr);
    lua_newtable(state->m_Interpreter);
    m_Table = Orvane::LuaObject(state, -1, true);
}

Event::Event(const Event& other) : Orvane::CEvent(other), m_Name(other.m_Name), m_Table(other.m_Table)
{
    // Each argument is cloned through its interface, so setting a value on the copy leaves the
    // original's argument alone.
    m_Args.reserve(other.m_Args.size());
    for (const auto& arg : other.m_Args)
        m_Args.push_back(arg->Clone());
}

Event::~Event() = default;

Event::Value Event::MakeValue(int32_t value)
{
    Value result{ArgKind::Integer};
    result.integer = value;
    return result;
}

Event::Value Event::MakeValue(float value)
{
    Value result{ArgKind::Number};
    result.number = value;
    return result;
}

Event::Value Event::MakeValue(bool value)
{
    Value result{ArgKind::Bool};
    result.boolean = value;
    return result;
}

Event::Value Event::MakeValue(const char* value)
{
    Value result{ArgKind::Text};
    // Null is stored as empty text, because building a std::string from a null pointer is
    // undefined.
    result.text = value ? value : "";
    return result;
}

IArg* Event::Find(const char* argName) const
{
    for (const auto& arg : m_Args)
        if (std::strcmp(arg->GetName().c_str(), argName) == 0)
            return arg.get();
    return nullptr;
}

IArg& Event::FindOrDie(const char* argName) const
{
    IArg* arg = Find(argName);
    // The dereference below relies on PLINTH_FATAL not returning.
    if (!arg)
        PLINTH_FATAL("GetArg(%s) not found", argName);
    return *arg;
}

void Event::Declare(const char* argName, const Value& value)
{
    // Declaring a name again assigns to the existing argument, which keeps its first kind. After
    // an integer 1, declaring 2.0 stores the integer 2, while 2.5 is fatal because no error string
    // is passed.
    if (Find(argName)) {
        Assign(argName, value, nullptr);
        return;
    }
    switch (value.kind) {
    case ArgKind::Integer:
        m_Args.push_back(std::make_unique<ArgBase<int32_t>>(argName, value.integer));
        break;
    case ArgKind::Number:
        m_Args.push_back(std::make_unique<ArgBase<float>>(argName, value.number));
        break;
    case ArgKind::Bool:
        m_Args.push_back(std::make_unique<ArgBase<bool>>(argName, value.boolean));
        break;
    case ArgKind::Text:
        m_Args.push_back(std::make_unique<ArgBase<std::string>>(argName, value.text));
        break;
    }
    // The new argument was just appended, so it is the last one; the mirror has to receive its
    // first value too.
    WriteMirror(*m_Args.back());
}

bool Event::Assign(const char* argName, const Value& value, std::string* error)
{
    // An unknown name is fatal even when the caller passes an error string; only a value that does
    // not fit is reported through it.
    IArg& arg = FindOrDie(argName);
    Value converted;
    // The argument's own kind decides, not the value's. This runs before anything is stored, so a
    // refused value leaves both the argument and its mirror as they were.
    if (!ConvertExactly(value, arg.GetKind(), &converted)) {
        const std::string reason = "SetArg(" + std::string(argName) + ") of event " + m_Name + ": the " +
                                   GetArgKindName(arg.GetKind()) + " argument cannot take " +
                                   DescribeValue(value);
        if (!error)
            PLINTH_FATAL("%s", reason.c_str());
        *error = reason;
        return false;
    }
    switch (arg.GetKind()) {
    case ArgKind::Integer:
        ArgCast<int32_t>(&arg)->SetValue(converted.integer);
        break;
    case ArgKind::Number:
        ArgCast<float>(&arg)->SetValue(converted.number);
        break;
    case ArgKind::Bool:
        ArgCast<bool>(&arg)->SetValue(converted.boolean);
        break;
    case ArgKind::Text:
        ArgCast<std::string>(&arg)->SetValue(converted.text);
        break;
    }
    WriteMirror(arg);
    return true;
}

bool Event::Convert(const IArg& arg, ArgKind kind, Value* out)
{
    // Wraps the stored value in the same tagged form that Assign receives, so reading follows the
    // same exactness rule as writing.
    Value stored{arg.GetKind()};
    switch (arg.GetKind()) {
    case ArgKind::Integer:
        stored.integer = ArgCast<int32_t>(&arg)->GetValue();
        break;
    case ArgKind::Number:
        stored.number = ArgCast<float>(&arg)->GetValue();
        break;
    case ArgKind::Bool:
        stored.boolean = ArgCast<bool>(&arg)->GetValue();
        break;
    case ArgKind::Text:
        stored.text = ArgCast<std::string>(&arg)->GetValue().c_str();
        break;
    }
    return ConvertExactly(stored, kind, out);
}

Event::Value Event::Read(const char* argName, ArgKind kind) const
{
    const IArg& arg = FindOrDie(argName);
    Value converted;
    // An integer 7 can be read as the number 7.0, but a number 0.5 read as an integer ends here.
    if (!Convert(arg, kind, &converted))
        PLINTH_FATAL("GetArg(%s) of event %s: the %s argument cannot be read as %s %s", argName,
                     m_Name.c_str(), GetArgKindName(arg.GetKind()), kind == ArgKind::Integer ? "an" : "a",
                     GetArgKindName(kind));
    return converted;
}

void Event::WriteMirror(const IArg& arg) const
{
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    PLINTH_ASSERT(state != nullptr);
    lua_State* l = state->m_Interpreter;
    // The stack must end as it began: this pushes the table, the key and value follow,
    // lua_settable takes those two, and the last pop removes the table.
    m_Table.Push();
    // An event made in another script environment has no table in this one; its values still change.
    if (!lua_istable(l, -1)) {
        lua_pop(l, 1);
        return;
    }
    lua_pushlstring(l, arg.GetName().data(), arg.GetName().size());
    switch (arg.GetKind()) {
    case ArgKind::Integer:
        // Lua 5.3 keeps integers and floats apart, so an integer argument reaches scripts as an
        // integer.
        lua_pushinteger(l, ArgCast<int32_t>(&arg)->GetValue());
        break;
    case ArgKind::Number:
        // Widening keeps the float's exact value, so 0.1f shows up in Lua as about 0.10000000149.
        lua_pushnumber(l, static_cast<lua_Number>(ArgCast<float>(&arg)->GetValue()));
        break;
    case ArgKind::Bool:
        lua_pushboolean(l, ArgCast<bool>(&arg)->GetValue() ? 1 : 0);
        break;
    case ArgKind::Text: {
        const std::string& text = ArgCast<std::string>(&arg)->GetValue();
        lua_pushlstring(l, text.data(), text.size());
        break;
    }
    }
    // With the value at -1 and the key at -2, the table is at -3.
    lua_settable(l, -3);
    lua_pop(l, 1);
}

void Event::PushArgTable() const
{
    // Leaves one value on the Lua stack for the caller to pop. It need not be a table when the
    // event comes from another script environment, the case WriteMirror tests for.
    m_Table.Push();
}
}

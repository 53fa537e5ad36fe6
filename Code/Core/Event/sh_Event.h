// The game event: an engine event that carries its name and named, typed arguments, mirrored into a
// Lua table that script handlers read as plain fields. One object exists per registered name and is
// reused for every send. Main thread only: the table lives in the Lua state that was current when the
// event was made.
//
// Arguments keep the kind they were declared with. A value of another kind is converted when the
// conversion is exact (an integral number for an integer argument, an integer that a number holds
// exactly); any other mismatch is an error naming the event and the argument. An undeclared name is
// fatal ("GetArg(%s) not found").
#pragma once

#include "Core/Utilities/sh_Arg.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace Skyhaul
{
class Event : public Orvane::CEvent
{
public:
    // Value types of the four kinds: int32_t, float, bool and const char* (UTF-8 text).
    template <typename T>
    static constexpr bool kIsArgType = std::is_same_v<T, int32_t> || std::is_same_v<T, float> ||
                                       std::is_same_v<T, bool> || std::is_same_v<T, const char*>;

    // Type id, addressed to every accepting handler; no arguments, and a new empty table in the
    // current Lua state (one must be current).
    Event(int32_t id, const char* name);
    // Same type and name; the Lua table is shared with other, the arguments are its clones, so values
    // set on the copy change the shared table but not other's arguments.
    Event(const Event& other);
    Event& operator=(const Event&) = delete;
    ~Event() override;

    const char* GetName() const { return m_Name.c_str(); }

    // Declares an argument and writes its default into the table. Declaring a name again keeps its
    // kind and sets the default as SetArg does.
    template <typename T> void AddArg(const char* argName, T defaultValue)
    {
        static_assert(kIsArgType<T>, "arguments are int32_t, float, bool or const char*");
        Declare(argName, MakeValue(defaultValue));
    }

    // Stores the value and writes it into the table; a kind mismatch is fatal.
    template <typename T> void SetArg(const char* argName, T value)
    {
        static_assert(kIsArgType<T>, "arguments are int32_t, float, bool or const char*");
        Assign(argName, MakeValue(value), nullptr);
    }

    // As SetArg, but a kind mismatch changes nothing and returns false with the reason in error (for
    // callers that report it to a script). An undeclared name stays fatal.
    template <typename T> bool TrySetArg(const char* argName, T value, std::string* error)
    {
        static_assert(kIsArgType<T>, "arguments are int32_t, float, bool or const char*");
        return Assign(argName, MakeValue(value), error);
    }

    // The stored value, converted exactly to T; a kind mismatch is fatal. A text stays valid until the
    // argument is set again.
    template <typename T> T GetArg(const char* argName) const
    {
        static_assert(kIsArgType<T>, "arguments are int32_t, float, bool or const char*");
        const Value value = Read(argName, KindOf<T>());
        if constexpr (std::is_same_v<T, int32_t>)
            return value.integer;
        else if constexpr (std::is_same_v<T, float>)
            return value.number;
        else if constexpr (std::is_same_v<T, bool>)
            return value.boolean;
        else
            return value.text;
    }

    // Whether the event carries an argument of that name; for handlers of events that scripts may
    // register without it.
    bool HasArg(const char* argName) const { return Find(argName) != nullptr; }

    // As GetArg, but false, with out unchanged, when the event lacks the name or its value does not
    // convert exactly to T; for handlers of events that scripts register, perhaps without the argument
    // or with another kind.
    template <typename T> bool TryGetArg(const char* argName, T& out) const
    {
        static_assert(kIsArgType<T>, "arguments are int32_t, float, bool or const char*");
        const KettleCore::Utilities::IArg* arg = Find(argName);
        Value value;
        if (!arg || !Convert(*arg, KindOf<T>(), &value))
            return false;
        if constexpr (std::is_same_v<T, int32_t>)
            out = value.integer;
        else if constexpr (std::is_same_v<T, float>)
            out = value.number;
        else if constexpr (std::is_same_v<T, bool>)
            out = value.boolean;
        else
            out = value.text;
        return true;
    }

    // Whether the first argument holds a First, both names being declared (an undeclared one is fatal).
    // Only the first one's kind is asked: a second of another kind is left to the setter.
    template <typename First, typename Second>
    bool HasArgs(const char* firstName, const char* secondName) const
    {
        static_assert(kIsArgType<First> && kIsArgType<Second>,
                      "arguments are int32_t, float, bool or const char*");
        if (FindOrDie(firstName).GetKind() != KindOf<First>())
            return false;
        FindOrDie(secondName);
        return true;
    }

    // The argument kind of a value type.
    template <typename T> static constexpr KettleCore::Utilities::ArgKind KindOf()
    {
        using KettleCore::Utilities::ArgKind;
        if constexpr (std::is_same_v<T, int32_t>)
            return ArgKind::Integer;
        else if constexpr (std::is_same_v<T, float>)
            return ArgKind::Number;
        else if constexpr (std::is_same_v<T, bool>)
            return ArgKind::Bool;
        else
            return ArgKind::Text;
    }

    // Pushes the argument table on the current Lua stack (nil in a Lua state other than the event's).
    void PushArgTable() const;

private:
    struct Value
    {
        KettleCore::Utilities::ArgKind kind;
        int32_t integer = 0;
        float number = 0.0f;
        bool boolean = false;
        const char* text = nullptr;
    };

    static Value MakeValue(int32_t value);
    static Value MakeValue(float value);
    static Value MakeValue(bool value);
    static Value MakeValue(const char* value);

    KettleCore::Utilities::IArg* Find(const char* argName) const;
    KettleCore::Utilities::IArg& FindOrDie(const char* argName) const;
    void Declare(const char* argName, const Value& value);
    bool Assign(const char* argName, const Value& value, std::string* error);
    Value Read(const char* argName, KettleCore::Utilities::ArgKind kind) const;
    // The argument's value as that kind; false when it does not convert exactly.
    static bool Convert(const KettleCore::Utilities::IArg& arg, KettleCore::Utilities::ArgKind kind,
                        Value* out);
    void WriteMirror(const KettleCore::Utilities::IArg& arg) const;

    std::string m_Name;
    // In declaration order. Events have a handful of arguments: a search by name beats hashing and
    // allocates nothing on a send.
    std::vector<std::unique_ptr<KettleCore::Utilities::IArg>> m_Args;
    Orvane::LuaObject m_Table;
};
}

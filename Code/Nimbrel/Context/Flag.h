// A client value the service may set through a command result's update data: its key, its current
// value (null until the first update) and the JSON kinds it accepts. Its callbacks hear every update
// of an accepted kind with the command it came with, the new value and whether the value changed.
//
// Threads: applied and read on the main thread; the callback list locks itself.
#pragma once

#include "Nimbrel/Utils/CallbackList.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Nimbrel
{
namespace Commands
{
class BaseCommand;
}
namespace Context
{
class Flag
{
public:
    using Callbacks = Utils::CallbackList<Commands::BaseCommand*, const nlohmann::json&, bool>;

    // One bit per kind of JSON value, numbered as the JSON library numbers its kinds. A parsed
    // integer that is not negative is Unsigned, a negative one Integer.
    enum Kind : uint32_t
    {
        Null = 1u << 0,
        Object = 1u << 1,
        Array = 1u << 2,
        String = 1u << 3,
        Boolean = 1u << 4,
        Integer = 1u << 5,
        Unsigned = 1u << 6,
        Float = 1u << 7,
        Binary = 1u << 8,
        Discarded = 1u << 9,
    };

    Flag(const std::string& key, uint32_t kinds);
    ~Flag();
    Flag(const Flag&) = delete;
    Flag& operator=(const Flag&) = delete;

    const std::string& GetKey() const { return m_Key; }
    uint32_t GetKinds() const { return m_Kinds; }
    bool Accepts(const nlohmann::json& value) const;
    const nlohmann::json& GetValue() const { return *m_Value; }

    // Takes a value of an accepted kind and tells the callbacks; false, with nothing changed and no
    // call, for any other kind.
    bool Apply(Commands::BaseCommand* command, const nlohmann::json& value);

    Callbacks& GetCallbacks() { return m_Callbacks; }

private:
    std::string m_Key;
    uint32_t m_Kinds;
    std::unique_ptr<nlohmann::json> m_Value;
    Callbacks m_Callbacks;
};
}
}

// One paid subscription the player holds, as the server's "subscriptions" object lists it: the name
// is the record's key; "valid" (ms since 1970, server time) is required, "state" defaults to
// "active", "code" and "platform" to 0. Numbers come from any JSON number, "platform" also from a
// boolean. The session keeps these records.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

namespace Nimbrel
{
class Object;

namespace Context
{
class Subscription
{
public:
    // The JSON library's exception for a record that is not an object, lacks "valid", holds a member
    // of the wrong kind or a number beyond its member's range. The owner must outlive the record.
    Subscription(Object* owner, const std::string& name, const nlohmann::json& record);
    virtual ~Subscription();

    // While the owner's server-corrected time is before the "valid" time.
    bool IsValid() const;

    Object* GetOwner() const { return m_Owner; }
    const std::string& GetName() const { return m_Name; }
    const std::string& GetState() const { return m_State; }
    uint64_t GetValid() const { return m_Valid; }
    uint64_t GetCode() const { return m_Code; }
    int32_t GetPlatform() const { return m_Platform; }

private:
    Object* m_Owner;
    std::string m_Name;
    std::string m_State;
    uint64_t m_Valid = 0;
    uint64_t m_Code = 0;
    int32_t m_Platform = 0;
};
}
}

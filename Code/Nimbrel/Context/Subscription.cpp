#include "Nimbrel/Context/Subscription.h"

#include "Nimbrel/Context/EntryReaders.h"
#include "Nimbrel/Object.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace Nimbrel
{
namespace Context
{
namespace
{
// Integers as the JSON library converts them (a negative one wraps); a float truncated, refused
// beyond the unsigned range, where the conversion has no defined result.
uint64_t ReadUnsigned64(const nlohmann::json& value)
{
    if (!value.is_number_float())
        return value.get<uint64_t>();
    const double number = std::trunc(value.get<double>());
    if (!(number >= 0.0 && number < 18446744073709551616.0))
        throw nlohmann::json::out_of_range::create(406, "number out of the unsigned 64-bit range", &value);
    return static_cast<uint64_t>(number);
}
}

Subscription::Subscription(Object* owner, const std::string& name, const nlohmann::json& record)
    : m_Owner(owner), m_Name(name), m_State("active")
{
    m_Valid = ReadUnsigned64(record.at("valid"));
    if (auto it = record.find("code"); it != record.end())
        m_Code = ReadUnsigned64(*it);
    if (auto it = record.find("state"); it != record.end())
        m_State = it->get<std::string>();
    if (auto it = record.find("platform"); it != record.end())
        m_Platform = ReadInt32(*it);
}

Subscription::~Subscription() = default;

bool Subscription::IsValid() const
{
    return m_Owner->GetUtils()->GetHelper()->GetTimestamp(false) < m_Valid;
}
}
}

#include "Nimbrel/Context/Subscription.h"

#include "Nimbrel/Context/EntryReaders.h"
#include "Nimbrel/Object.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Context
{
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

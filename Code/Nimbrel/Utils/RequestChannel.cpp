#include "Nimbrel/Utils/RequestChannel.h"

#include "Nimbrel/Object.h"
#include "Nimbrel/Utils/JsonText.h"
#include "Nimbrel/Utils/Utils.h"
#include "Plinth/Plinth.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Utils
{
namespace
{
nlohmann::json LoadArray(const std::string& text)
{
    if (text.empty())
        return nlohmann::json::array();
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    return parsed.is_array() ? parsed : nlohmann::json::array();
}
}

RequestChannel::RequestChannel(const Object* owner, const std::string& name)
    : m_Name(name), m_Pending(std::make_unique<nlohmann::json>(nlohmann::json::array())),
      m_Sent(std::make_unique<nlohmann::json>(nlohmann::json::array())), m_Owner(owner)
{
    PLINTH_ASSERT(m_Owner != nullptr && m_Owner->GetUtils() != nullptr);
    Load();
}

RequestChannel::~RequestChannel() = default;

void RequestChannel::Load()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    Utils& utils = *m_Owner->GetUtils();
    *m_Sent = LoadArray(utils.GetStoredString(m_Name));
    *m_Pending = LoadArray(utils.GetStoredString(GetPendingKey()));
}

void RequestChannel::Add(const std::string& key, const std::string& value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Pending->push_back({{"key", key}, {"val", value}});
    Save();
}

nlohmann::json RequestChannel::TakeBatch()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Sent->empty()) {
        m_Sent->swap(*m_Pending);
        *m_Pending = nlohmann::json::array();
    }
    return *m_Sent;
}

void RequestChannel::Confirm()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    *m_Sent = nlohmann::json::array();
    Save();
}

void RequestChannel::Clear()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    *m_Sent = nlohmann::json::array();
    *m_Pending = nlohmann::json::array();
    Save();
}

nlohmann::json RequestChannel::GetPending() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return *m_Pending;
}

nlohmann::json RequestChannel::GetSent() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return *m_Sent;
}

void RequestChannel::Save()
{
    Utils& utils = *m_Owner->GetUtils();
    utils.SetStoredString(m_Name, CompactText(*m_Sent));
    utils.SetStoredString(GetPendingKey(), CompactText(*m_Pending));
}
}
}

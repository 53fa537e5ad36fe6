#include "Nimbrel/Utils/RequestChannel.h"

#include "Nimbrel/Object.h"
#include "Nimbrel/Utils/JsonText.h"
#include "Nimbrel/Utils/Utils.h"
#include "Plinth/JsonInput.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Utils
{
namespace
{
// What an item weighs against the byte limit: its key and value texts.
size_t ItemBytes(const nlohmann::json& item)
{
    size_t bytes = 0;
    for (const char* member : {"key", "val"}) {
        const auto value = item.is_object() ? item.find(member) : item.end();
        if (value != item.end() && value->is_string())
            bytes += value->get_ref<const std::string&>().size();
    }
    return bytes;
}
}

RequestChannel::RequestChannel(const Object* owner, const std::string& name, size_t byteLimit)
    : m_Name(name), m_Pending(std::make_unique<nlohmann::json>(nlohmann::json::array())),
      m_Sent(std::make_unique<nlohmann::json>(nlohmann::json::array())), m_Owner(owner),
      m_ByteLimit(byteLimit)
{
    PLINTH_ASSERT(m_Owner != nullptr && m_Owner->GetUtils() != nullptr);
    Load();
}

RequestChannel::~RequestChannel() = default;

void RequestChannel::Load()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    *m_Sent = LoadArray(m_Name);
    *m_Pending = LoadArray(GetPendingKey());
    m_PendingBytes = 0;
    for (const nlohmann::json& item : *m_Pending)
        m_PendingBytes += ItemBytes(item);
    const size_t stored = m_Pending->size();
    if (Trim()) {
        Plinth::Log("RequestChannel: %s held %zu items; the %zu oldest are dropped to keep %zu bytes at most",
                    GetPendingKey().c_str(), stored, stored - m_Pending->size(), m_ByteLimit);
        Save();
    }
}

nlohmann::json RequestChannel::LoadArray(const std::string& key) const
{
    const std::string text = m_Owner->GetUtils()->GetStoredString(key);
    if (text.empty())
        return nlohmann::json::array();
    nlohmann::json parsed = Plinth::ParseJson(text, key.c_str());
    if (parsed.is_array())
        return parsed;
    if (!parsed.is_discarded())
        Plinth::Log("RequestChannel: %s holds a JSON %s, not an array; it is reset", key.c_str(),
                    parsed.type_name());
    return nlohmann::json::array();
}

bool RequestChannel::Trim()
{
    if (m_ByteLimit == 0 || m_PendingBytes <= m_ByteLimit)
        return false;
    auto kept = m_Pending->begin();
    while (kept != m_Pending->end() && m_PendingBytes > m_ByteLimit)
        m_PendingBytes -= ItemBytes(*kept++);
    m_Pending->erase(m_Pending->begin(), kept);
    return true;
}

void RequestChannel::Add(const std::string& key, const std::string& value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Pending->push_back({{"key", key}, {"val", value}});
    m_PendingBytes += key.size() + value.size();
    if (Trim() && !m_TrimLogged) {
        m_TrimLogged = true;
        Plinth::Log("RequestChannel: %s is past %zu bytes; its oldest items are dropped",
                    GetPendingKey().c_str(), m_ByteLimit);
    }
    Save();
}

nlohmann::json RequestChannel::TakeBatch()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Sent->empty()) {
        m_Sent->swap(*m_Pending);
        *m_Pending = nlohmann::json::array();
        m_PendingBytes = 0;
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
    m_PendingBytes = 0;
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

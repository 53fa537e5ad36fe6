// The tournament player-data store.
#include "Src/Tournaments/sh_TournamentPlayerData.h"

#include "Src/Utilities/sh_Json.h"

#include <nlohmann/json.hpp>

#include <map>

namespace Skyhaul
{
namespace
{
std::map<std::string, nlohmann::json>& Sections()
{
    // Built on the first call, so code that runs during static initialisation can already use the
    // store.
    static std::map<std::string, nlohmann::json> sections;
    return sections;
}

// Only SetInt and SetUInt64 write, so a value is a signed or an unsigned integer.
const nlohmann::json* FindValue(const std::string& section, const std::string& key)
{
    const auto& sections = Sections();
    const auto found = sections.find(section);
    if (found == sections.end() || !found->second.is_object())
        return nullptr;
    const auto member = found->second.find(key);
    // Points into the store itself: overwriting the section or Clear invalidates it, so the
    // getters read it at once and never keep it.
    return member == found->second.end() ? nullptr : &*member;
}

// Number decides the stored kind: int is kept as signed, uint64_t as unsigned, and GetUInt64
// branches on that.
template <typename Number> void Set(const std::string& section, const std::string& key, Number value)
{
    nlohmann::json& stored = Sections()[section];
    // A section just created by the lookup above is JSON null; it becomes an object before a key
    // is written.
    if (!stored.is_object())
        stored = nlohmann::json::object();
    stored[key] = value;
}
}

void TournamentPlayerData::SetInt(const std::string& section, const std::string& key, int value)
{
    Set(section, key, value);
}

void TournamentPlayerData::SetUInt64(const std::string& section, const std::string& key, uint64_t value)
{
    Set(section, key, value);
}

int TournamentPlayerData::GetInt(const std::string& section, const std::string& key, int defaultValue)
{
    const nlohmann::json* value = FindValue(section, key);
    if (!value)
        return defaultValue;
    int32_t number = 0;
    // A failed read discards number, so the 0 above never reaches the caller.
    return Json::ReadInt32(*value, number) ? number : defaultValue;
}

uint64_t TournamentPlayerData::GetUInt64(const std::string& section, const std::string& key,
                                         uint64_t defaultValue)
{
    const nlohmann::json* value = FindValue(section, key);
    if (!value)
        return defaultValue;
    if (value->is_number_unsigned())
        return value->get<uint64_t>();
    // Also true for unsigned values, but those have returned above, so only SetInt's values get
    // here: 5 reads back as 5.
    if (value->is_number_integer())
        return static_cast<uint64_t>(value->get<int64_t>());
    return defaultValue;
}

void TournamentPlayerData::Clear()
{
    for (auto& section : Sections())
        section.second = nlohmann::json::object();
}
}

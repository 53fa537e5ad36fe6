/*
 * Fills a leaderboard once, in its constructor, from one JSON entry: the id and name are required,
 * the rest keep their defaults when absent.
 */
#include "Nimbrel/Context/Leaderboard.h"

#include "Nimbrel/Context/EntryReaders.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Context
{
Leaderboard::Leaderboard(const Object* owner, const nlohmann::json& entry, int kind)
    : BaseData(owner, entry, kind), m_Lid(entry.at("lid").get<std::string>()),
      m_Name(entry.at("name").get<std::string>())
{
    if (!entry.is_object())
        return;
    // Present but null is not absent: a null "data" throws.
    if (entry.contains("data"))
        m_Data = entry["data"].get<std::string>();
    if (entry.contains("start"))
        m_Start = ReadUnsigned64(entry["start"]);
    if (entry.contains("end"))
        m_End = ReadUnsigned64(entry["end"]);
}

Leaderboard::~Leaderboard() = default;
}
}

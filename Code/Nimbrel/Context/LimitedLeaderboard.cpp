/*
 * Extends the leaderboard read with the registration fields, passing kind 1 down; the base has
 * read the shared fields before "reg" is looked up.
 */
#include "Nimbrel/Context/LimitedLeaderboard.h"

#include "Nimbrel/Context/EntryReaders.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Context
{
LimitedLeaderboard::LimitedLeaderboard(const Object* owner, const nlohmann::json& entry)
    : Leaderboard(owner, entry, 1), m_Reg(ReadUnsigned64(entry.at("reg")))
{
    if (entry.is_object() && entry.contains("exists"))
        m_Exists = entry["exists"].get<bool>();
}

LimitedLeaderboard::~LimitedLeaderboard() = default;
}
}

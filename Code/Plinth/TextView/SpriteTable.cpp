// The sprite table.
#include "Plinth/TextView/SpriteTable.h"

namespace Plinth::Text
{
// Links sprite names to record indices, with kNone meaning unknown in Find and taken in Add.
uint32_t SpriteTable::Find(const std::string& name) const
{
    const auto it = m_Names.find(name);
    return it != m_Names.end() ? it->second : kNone;
}

uint32_t SpriteTable::Add(const std::string& name, const SpriteRecord& record)
{
    const uint32_t index = static_cast<uint32_t>(m_Records.size());
    // The name goes in first, so a duplicate adds no record.
    if (!m_Names.emplace(name, index).second)
        return kNone;
    m_Records.push_back(record);
    return index;
}
}

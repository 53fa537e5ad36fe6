// The text system's named replacement texts.
#include "Plinth/TextView/ReplacementCache.h"

namespace Plinth::Text
{
// Keeps attributed texts in a map by name, with creating (Add) and overwriting (Set) kept apart so
// that neither does the other's work.
bool ReplacementCache::Lookup(const std::string& name, AttributedText& out)
{
    const auto entry = m_Entries.find(name);
    if (entry == m_Entries.end())
        return false;
    out = entry->second;
    return true;
}

bool ReplacementCache::Add(const std::string& name, const AttributedText& text)
{
    // emplace leaves the stored text alone when the name is taken.
    return m_Entries.emplace(name, text).second;
}

bool ReplacementCache::Set(const std::string& name, const AttributedText& text)
{
    const auto entry = m_Entries.find(name);
    if (entry == m_Entries.end())
        return false;
    entry->second = text;
    return true;
}
}

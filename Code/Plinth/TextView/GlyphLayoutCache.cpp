// The font-metrics cache.
#include "Plinth/TextView/GlyphLayoutCache.h"

namespace Plinth::Text
{
// Looks metrics up through an ordered map from key to index, the index being a position in the
// vector of entries.
uint32_t GlyphLayoutCache::Find(const GlyphLayoutKey& key) const
{
    const auto it = m_Index.find(key);
    return it != m_Index.end() ? it->second : kNone;
}

uint32_t GlyphLayoutCache::Add(const GlyphLayoutKey& key, const Font::FontMetrics& metrics)
{
    const uint32_t index = static_cast<uint32_t>(m_Entries.size());
    // Inserting into the map first lets a present key stop the call before the vector grows, which
    // keeps both in step.
    if (!m_Index.emplace(key, index).second)
        return kNone;
    m_Entries.push_back(metrics);
    return index;
}
}

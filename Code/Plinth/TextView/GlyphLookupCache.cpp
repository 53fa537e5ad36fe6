// The sprite-glyph cache.
#include "Plinth/TextView/GlyphLookupCache.h"

namespace Plinth::Text
{
// Looks glyph records up through an ordered map from key to index, the index being a position in
// the vector of entries.
uint32_t GlyphLookupCache::Find(const Font::GlyphKey& key) const
{
    const auto it = m_Index.find(key);
    return it != m_Index.end() ? it->second : kNone;
}

uint32_t GlyphLookupCache::Add(const Font::GlyphKey& key, const Font::SpriteGlyph& glyph)
{
    const uint32_t index = static_cast<uint32_t>(m_Entries.size());
    // A present key fails here, before the vector grows, so map indices and vector positions stay
    // in step.
    if (!m_Index.emplace(key, index).second)
        return kNone;
    m_Entries.push_back(glyph);
    return index;
}
}

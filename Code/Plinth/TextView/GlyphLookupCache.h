// The text system's cache of sprite-font glyph records per glyph key: the layout stores a record once
// and puts its index into the layout item, and the glyph drawer reads the record back when it draws.
// It holds no texture space, so clearing the glyph cache leaves it alone. Entries are only ever added;
// indices are 0, 1, 2 ... in order of addition. Main thread only.
#pragma once

#include "Plinth/TextView/GlyphCache.h"
#include "Plinth/TextView/IFont.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Plinth::Text
{
class GlyphLookupCache
{
public:
    // What Find gives for an absent key and Add for a present one.
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    uint32_t Find(const Font::GlyphKey& key) const;
    // No check: the index comes from Find or Add.
    const Font::SpriteGlyph& Get(uint32_t index) const { return m_Entries[index]; }
    // Appends a copy and returns its index; kNone, with nothing changed, when the key is present.
    uint32_t Add(const Font::GlyphKey& key, const Font::SpriteGlyph& glyph);
    uint32_t GetCount() const { return static_cast<uint32_t>(m_Entries.size()); }

private:
    std::map<Font::GlyphKey, uint32_t> m_Index;
    std::vector<Font::SpriteGlyph> m_Entries;
};
}

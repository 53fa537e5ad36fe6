// The text system's cache of font metrics per (font, pixel size), so that a layout asks a font for its
// metrics once per size. Entries are only ever added; indices are 0, 1, 2 ... in order of addition.
// Main thread only.
#pragma once

#include "Plinth/TextView/IFont.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Plinth::Text
{
struct GlyphLayoutKey
{
    uint32_t fontIndex = 0;
    uint32_t pixelSize = 0;

    bool operator<(const GlyphLayoutKey& other) const
    {
        return fontIndex != other.fontIndex ? fontIndex < other.fontIndex : pixelSize < other.pixelSize;
    }
};

class GlyphLayoutCache
{
public:
    // What Find gives for an absent key and Add for a present one.
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    uint32_t Find(const GlyphLayoutKey& key) const;
    // No check: the index comes from Find or Add.
    const Font::FontMetrics& Get(uint32_t index) const { return m_Entries[index]; }
    // Appends a copy and returns its index; kNone, with nothing changed, when the key is present.
    uint32_t Add(const GlyphLayoutKey& key, const Font::FontMetrics& metrics);
    uint32_t GetCount() const { return static_cast<uint32_t>(m_Entries.size()); }

private:
    std::map<GlyphLayoutKey, uint32_t> m_Index;
    std::vector<Font::FontMetrics> m_Entries;
};
}

// The process-wide table that maps each code point some system font covers to the one font player
// names fall back to for it: ranges of code points sorted and never overlapping, each pointing at
// the entry of its font. Built by BuildFontFallbackTable (sh_PlayerNameFont.h), deleted by Destroy.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Orvane
{
class CResourceFont;
}

namespace Skyhaul
{
// One fallback font: the opening markup that switches a text to it, and the font resource.
struct FallbackFontEntry
{
    // The font's registered name (not owned: it points into the resource manager's key).
    const char* name = nullptr;
    size_t nameLength = 0;
    // "{font:NAME-Regular}{size:S.SSem}" as code points.
    std::u32string fontTag;
    Orvane::CResourceFont* font = nullptr;

    // Releases and deletes the font (DestroyFontResource).
    ~FallbackFontEntry();
};

class FontFallbackTable
{
public:
    struct Range
    {
        FallbackFontEntry* entry;
        uint32_t first;
        uint32_t last;
    };

    FontFallbackTable() = default;
    ~FontFallbackTable();
    FontFallbackTable(const FontFallbackTable&) = delete;
    FontFallbackTable& operator=(const FontFallbackTable&) = delete;

    // The table the build made, or null.
    static FontFallbackTable* GetInstance();
    // Makes the table the process-wide one (owned by the process from then on); the previous one
    // is destroyed first.
    static void SetInstance(FontFallbackTable* table);
    // Deletes the process-wide table with every entry, releasing their fonts; nothing without one.
    static void Destroy();
    // The entry of the process-wide table covering the code point; null without a table.
    static const FallbackFontEntry* FindInInstance(uint32_t codePoint);

    // The entry whose range holds the code point, or null.
    const FallbackFontEntry* Find(uint32_t codePoint) const;
    // Gives the entry every code point of the ascending list that no earlier font covers, and takes
    // the entry: one that gains a range joins the entries (its font registered under its name cut
    // before the last "." as well, when that name is free); one that gains none is deleted, which
    // releases its font. Null or an empty list does nothing (the entry stays the caller's).
    void AddFontRanges(FallbackFontEntry* entry, const std::vector<uint32_t>& codePoints);
    void ShrinkToFit() { m_Ranges.shrink_to_fit(); }

    const std::vector<Range>& GetRanges() const { return m_Ranges; }
    const std::vector<FallbackFontEntry*>& GetEntries() const { return m_Entries; }

private:
    std::vector<Range> m_Ranges;
    std::vector<FallbackFontEntry*> m_Entries;
};
}

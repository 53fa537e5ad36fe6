// The player-name font fallback table.
#include "Src/UI/sh_FontFallbackTable.h"

#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/Font/ovResourceFont.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Src/UI/sh_PlayerNameFont.h"

#include <algorithm>
#include <string>

namespace Skyhaul
{
namespace
{
// Keeps one process-wide table of sorted code point ranges and answers by binary search which font
// entry covers a code point. Fonts are added one after another, and each gets only what earlier
// ones left free, so the order of the AddFontRanges calls is the order of preference. The table
// owns the entries it accepts, and its ranges merely point at them.
FontFallbackTable* g_FontFallbackTable = nullptr;

Orvane::CResourceManager* FontFallbackTableManager()
{
    Orvane::CAssetModule* assets = Orvane::CAssetModule::GetInstance();
    return assets != nullptr ? assets->GetResourceManager() : nullptr;
}

// Markup may name the font without its file extension.
void FontFallbackTableRegisterShortName(const FallbackFontEntry& entry)
{
    Orvane::CResourceManager* manager = FontFallbackTableManager();
    if (entry.font == nullptr || entry.name == nullptr || manager == nullptr)
        return;
    // The stored length ends the copy, not a terminator. "Sample-Regular.ttf" is registered as
    // "Sample-Regular".
    std::string name(entry.name, entry.nameLength);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    if (!manager->HasResource(name.c_str()))
        manager->AddResource(name.c_str(), entry.font);
}
}

FallbackFontEntry::~FallbackFontEntry()
{
    DestroyFontResource(font);
}

FontFallbackTable::~FontFallbackTable()
{
    for (FallbackFontEntry* entry : m_Entries)
        delete entry;
}

FontFallbackTable* FontFallbackTable::GetInstance()
{
    return g_FontFallbackTable;
}

void FontFallbackTable::SetInstance(FontFallbackTable* table)
{
    // Setting the current table again would otherwise delete it and then store the dangling
    // pointer.
    if (table == g_FontFallbackTable)
        return;
    Destroy();
    g_FontFallbackTable = table;
}

void FontFallbackTable::Destroy()
{
    delete g_FontFallbackTable;
    g_FontFallbackTable = nullptr;
}

const FallbackFontEntry* FontFallbackTable::FindInInstance(uint32_t codePoint)
{
    return g_FontFallbackTable != nullptr ? g_FontFallbackTable->Find(codePoint) : nullptr;
}

const FallbackFontEntry* FontFallbackTable::Find(uint32_t codePoint) const
{
    // Finds the first range that ends at or after the code point; as ranges never overlap, no
    // other can hold it. With 10-20 and 30-40, 25 lands on 30-40 and fails the test of its start,
    // giving null.
    const auto it = std::lower_bound(m_Ranges.begin(), m_Ranges.end(), codePoint,
                                     [](const Range& range, uint32_t c) { return range.last < c; });
    return it != m_Ranges.end() && it->first <= codePoint ? it->entry : nullptr;
}

void FontFallbackTable::AddFontRanges(FallbackFontEntry* entry, const std::vector<uint32_t>& codePoints)
{
    if (entry == nullptr || codePoints.empty())
        return;
    bool inserted = false;
    // The cursor only moves forward, which is why the list must ascend.
    size_t cursor = 0;
    for (const uint32_t c : codePoints) {
        if (cursor < m_Ranges.size()) {
            Range& range = m_Ranges[cursor];
            const bool nextStartsByC = cursor + 1 < m_Ranges.size() && m_Ranges[cursor + 1].first <= c;
            // Stretches the entry's own range unless the next one already holds c. The test for 0
            // stops a range ending at the largest value, whose last + 1 wraps to 0, from matching.
            if (range.entry == entry && range.last + 1 == c && c != 0 && !nextStartsByC) {
                range.last = c;
                continue;
            }
        }
        // The cursor's range often holds the code point already: no search then.
        if (cursor < m_Ranges.size() && m_Ranges[cursor].last < c)
            cursor =
                size_t(std::lower_bound(m_Ranges.begin() + std::ptrdiff_t(cursor), m_Ranges.end(), c,
                                        [](const Range& range, uint32_t code) { return range.last < code; }) -
                       m_Ranges.begin());
        if (cursor < m_Ranges.size() && m_Ranges[cursor].first <= c)
            continue;
        // With 0x43 taken by an earlier font, the list 0x42, 0x43, 0x44 yields two ranges, 0x42
        // and 0x44, around the old one.
        m_Ranges.insert(m_Ranges.begin() + std::ptrdiff_t(cursor), Range{entry, c, c});
        if (!inserted) {
            inserted = true;
            FontFallbackTableRegisterShortName(*entry);
            m_Entries.push_back(entry);
        }
    }
    if (!inserted)
        delete entry;
}
}

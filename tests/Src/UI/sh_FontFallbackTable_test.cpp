// The fallback table's ranges: a font's code points join the ranges as runs, an earlier font keeps
// every code point it covers, a font that gains nothing does not join, and Find answers by range.
#include "Src/UI/sh_FontFallbackTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Skyhaul::FallbackFontEntry;
using Skyhaul::FontFallbackTable;

// "A1-3" for the range of entry 'A' from 1 to 3, in table order.
std::string FallbackTableRangesText(const FontFallbackTable& table,
                                    const std::vector<FallbackFontEntry*>& entries)
{
    std::string text;
    for (const FontFallbackTable::Range& range : table.GetRanges()) {
        // From the back: a font that joined nowhere is deleted, and a later entry may take its address.
        for (size_t i = entries.size(); i-- > 0;) {
            if (entries[i] == range.entry) {
                text += char('A' + i);
                break;
            }
        }
        text += std::to_string(range.first) + "-" + std::to_string(range.last) + " ";
    }
    return text;
}

TEST(FontFallbackTable, FontsAddedInOrderKeepWhatTheyCoverAndMergeRuns)
{
    const struct
    {
        std::vector<std::vector<uint32_t>> fonts;
        const char* ranges;
        size_t entries;
    } cases[] = {
        {{{1, 2, 3, 5}}, "A1-3 A5-5 ", 1},
        {{{1, 2, 3}, {2, 3, 4, 5, 6}}, "A1-3 B4-6 ", 2},
        {{{5, 6}, {1, 2, 3, 4, 5, 7}}, "B1-4 A5-6 B7-7 ", 2},
        {{{10, 20}, {11, 12, 19}}, "A10-10 B11-12 B19-19 A20-20 ", 2},
        // Everything the second font has is taken: it does not join.
        {{{1, 2, 3}, {1, 3}, {4}}, "A1-3 C4-4 ", 2},
        {{{0, 1, 0x10FFFF}}, "A0-1 A1114111-1114111 ", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ranges);
        FontFallbackTable table;
        std::vector<FallbackFontEntry*> entries;
        for (const std::vector<uint32_t>& codePoints : c.fonts) {
            entries.push_back(new FallbackFontEntry());
            table.AddFontRanges(entries.back(), codePoints);
        }
        EXPECT_EQ(FallbackTableRangesText(table, entries), c.ranges);
        EXPECT_EQ(table.GetEntries().size(), c.entries);
    }
}

TEST(FontFallbackTable, ANullEntryOrNoCodePointsChangeNothing)
{
    FontFallbackTable table;
    table.AddFontRanges(nullptr, {1, 2});
    FallbackFontEntry entry;
    table.AddFontRanges(&entry, {});
    EXPECT_TRUE(table.GetRanges().empty());
    EXPECT_TRUE(table.GetEntries().empty());
}

TEST(FontFallbackTable, FindAnswersWithTheEntryOfTheRangeHoldingTheCodePoint)
{
    FontFallbackTable table;
    auto* a = new FallbackFontEntry();
    auto* b = new FallbackFontEntry();
    table.AddFontRanges(a, {10, 11, 12, 40});
    table.AddFontRanges(b, {20, 21});
    const struct
    {
        uint32_t codePoint;
        const FallbackFontEntry* entry;
    } cases[] = {{9, nullptr}, {10, a},       {12, a}, {13, nullptr}, {20, b},
                 {21, b},      {39, nullptr}, {40, a}, {41, nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ(table.Find(c.codePoint), c.entry) << c.codePoint;
}

TEST(FontFallbackTable, DestroyDeletesTheProcessTableAndWithoutOneFindsNothing)
{
    FontFallbackTable::Destroy();
    EXPECT_EQ(FontFallbackTable::FindInInstance('A'), nullptr);
    auto* table = new FontFallbackTable();
    auto* entry = new FallbackFontEntry();
    table->AddFontRanges(entry, {'A'});
    FontFallbackTable::SetInstance(table);
    EXPECT_EQ(FontFallbackTable::GetInstance(), table);
    EXPECT_EQ(FontFallbackTable::FindInInstance('A'), entry);
    FontFallbackTable::Destroy();
    EXPECT_EQ(FontFallbackTable::GetInstance(), nullptr);
    EXPECT_EQ(FontFallbackTable::FindInInstance('A'), nullptr);
    FontFallbackTable::Destroy();
}
}

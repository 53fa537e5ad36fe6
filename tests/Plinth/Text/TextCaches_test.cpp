// The small tables of the text system: metrics per (font, size), sprite-font glyphs per glyph key,
// sprites by name, the glyph key's order, and the packing of style colours.
#include "Plinth/TextView/GlyphCache.h"
#include "Plinth/TextView/GlyphLayoutCache.h"
#include "Plinth/TextView/GlyphLookupCache.h"
#include "Plinth/TextView/SpriteTable.h"
#include "Plinth/TextView/TextStyle.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using Plinth::Font::FontMetrics;
using Plinth::Font::GlyphKey;
using Plinth::Font::SpriteGlyph;
using Plinth::Text::GlyphLayoutCache;
using Plinth::Text::GlyphLayoutKey;
using Plinth::Text::GlyphLookupCache;
using Plinth::Text::SpriteRecord;
using Plinth::Text::SpriteTable;
using Plinth::Text::TextStyle;

// Effects are off by default, so a case spells out only the parts it varies. The radii are a set,
// hence sorted and without duplicates. The parameters run font, size, glyph, which is not the
// order in which keys compare.
GlyphKey Key(uint32_t font, uint32_t size, uint32_t glyph, std::set<uint32_t> blur = {}, uint32_t outline = 0)
{
    GlyphKey key;
    key.fontIndex = font;
    key.pixelSize = size;
    key.glyphIndex = glyph;
    key.blurRadii = std::move(blur);
    key.outlineWidth = outline;
    return key;
}

TEST(GlyphLayoutCache, KeysOfOtherFontsOrSizesAreOtherEntries)
{
    GlyphLayoutCache cache;
    // A miss gives kNone and not 0, since 0 is the index of the first entry.
    EXPECT_EQ(cache.Find({0, 16}), GlyphLayoutCache::kNone);
    FontMetrics metrics;
    metrics.ascender = 15;
    metrics.lineHeight = 19;
    EXPECT_EQ(cache.Add({0, 16}, metrics), 0u);
    EXPECT_EQ(cache.Find({0, 16}), 0u);
    EXPECT_EQ(cache.Get(0).ascender, 15);
    EXPECT_EQ(cache.Get(0).lineHeight, 19);

    metrics.ascender = 99;
    // Adding a key that is already there returns kNone and keeps the stored metrics; the changed
    // ascender of 99 would show an overwrite.
    EXPECT_EQ(cache.Add({0, 16}, metrics), GlyphLayoutCache::kNone);
    EXPECT_EQ(cache.GetCount(), 1u);
    EXPECT_EQ(cache.Get(0).ascender, 15);

    EXPECT_EQ(cache.Find({0, 17}), GlyphLayoutCache::kNone);
    EXPECT_EQ(cache.Find({1, 16}), GlyphLayoutCache::kNone);
    // The refused Add used up no index, so the next new key gets 1.
    EXPECT_EQ(cache.Add({0, 17}, metrics), 1u);
    EXPECT_EQ(cache.Add({1, 16}, metrics), 2u);
    EXPECT_EQ(cache.Find({1, 16}), 2u);
    EXPECT_EQ(cache.Get(2).ascender, 99);
}

TEST(GlyphLookupCache, EveryPartOfTheKeyTellsEntriesApart)
{
    GlyphLookupCache cache;
    // Each later key departs from the first in its effects or in one number. The blur {2} and the
    // outline width 2 must not be mistaken for each other, nor {2} for the longer set {2, 5}.
    const GlyphKey keys[] = {Key(0, 16, 5),      Key(1, 16, 5),         Key(0, 17, 5),       Key(0, 16, 6),
                             Key(0, 16, 5, {2}), Key(0, 16, 5, {2, 5}), Key(0, 16, 5, {}, 2)};
    for (uint32_t i = 0; i < std::size(keys); ++i) {
        SCOPED_TRACE(i);
        // Looked up before it is added, so a key confused with any earlier one would be found
        // here.
        EXPECT_EQ(cache.Find(keys[i]), GlyphLookupCache::kNone);
        SpriteGlyph glyph;
        glyph.advance = 10 + i;
        EXPECT_EQ(cache.Add(keys[i], glyph), i);
    }
    // The second pass runs once all keys are in, to show that later additions neither renumber nor
    // change earlier entries.
    for (uint32_t i = 0; i < std::size(keys); ++i) {
        EXPECT_EQ(cache.Find(keys[i]), i);
        EXPECT_EQ(cache.Get(i).advance, 10 + i);
    }
    // The refused glyph is a default one, so entry 3 must still hold its own advance, 10 + 3 = 13.
    EXPECT_EQ(cache.Add(keys[3], SpriteGlyph{}), GlyphLookupCache::kNone);
    EXPECT_EQ(cache.GetCount(), std::size(keys));
    EXPECT_EQ(cache.Get(3).advance, 13u);
}

// Glyph index first, then pixel size, font index, blur radii and outline width.
TEST(GlyphKey, OrdersByGlyphThenSizeThenFontThenEffects)
{
    // Where a part decides, lower-ranked parts often point the other way: glyph 1 precedes glyph 2
    // despite font 9 and size 99. Blur sets compare element by element, so {1, 9} precedes {2}
    // although it is longer, and {2} precedes {2, 3} as its prefix, even with the larger outline
    // width 7.
    const struct
    {
        GlyphKey less;
        GlyphKey greater;
    } cases[] = {
        {Key(9, 99, 1), Key(0, 0, 2)},
        {Key(9, 16, 1), Key(0, 17, 1)},
        {Key(0, 16, 1, {5}), Key(1, 16, 1)},
        {Key(0, 16, 1), Key(0, 16, 1, {1})},
        {Key(0, 16, 1, {1, 9}), Key(0, 16, 1, {2})},
        {Key(0, 16, 1, {2}, 7), Key(0, 16, 1, {2, 3})},
        {Key(0, 16, 1, {2}, 1), Key(0, 16, 1, {2}, 2)},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(cases[i].less < cases[i].greater);
        // The reverse must be false as well, because an ordered container needs a strict ordering
        // and would otherwise misplace keys.
        EXPECT_FALSE(cases[i].greater < cases[i].less);
        EXPECT_NE(cases[i].less, cases[i].greater);
    }
    EXPECT_EQ(Key(1, 2, 3, {4}, 5), Key(1, 2, 3, {4}, 5));
}

TEST(SpriteTable, NamesKeepTheirFirstSprite)
{
    SpriteTable table;
    EXPECT_EQ(table.Find("coin"), SpriteTable::kNone);
    SpriteRecord coin;
    coin.referenceWidth = 1.5f;
    EXPECT_EQ(table.Add("coin", coin), 0u);
    SpriteRecord gem;
    gem.referenceWidth = 0.5f;
    EXPECT_EQ(table.Add("gem", gem), 1u);
    // The second "coin" carries the gem's width, so the 1.5 read back below proves that the first
    // record was kept.
    EXPECT_EQ(table.Add("coin", gem), SpriteTable::kNone);
    EXPECT_EQ(table.GetCount(), 2u);
    EXPECT_EQ(table.Find("coin"), 0u);
    EXPECT_EQ(table.Get(0).referenceWidth, 1.5f);
    // Sprite names are case-sensitive.
    EXPECT_EQ(table.Find("Coin"), SpriteTable::kNone);
}

// A' = (alpha x A + 127) / 255 in the high byte; R, G and B unchanged, R in the low byte.
TEST(TextStyle, PackingScalesOnlyTheAlpha)
{
    // Adding 127 before the division rounds to the nearest step: 128 x 255 + 127 = 32767, which
    // gives 128 or 0x80, and 100 x 200 + 127 = 20127 gives 78. When either alpha is 0 the result
    // is 0 but the colour bytes stay, so the colour is not premultiplied.
    const struct
    {
        RGBA colour;
        uint8_t alpha;
        uint32_t packed;
    } cases[] = {
        {RGBA(255, 255, 255, 255), 128, 0x80FFFFFFu},
        {RGBA(255, 255, 255, 255), 255, 0xFFFFFFFFu},
        {RGBA(0x11, 0x22, 0x33, 200), 100, (uint32_t(100 * 200 + 127) / 255) << 24 | 0x332211u},
        {RGBA(1, 2, 3, 0), 255, 0x00030201u},
        {RGBA(1, 2, 3, 255), 0, 0x00030201u},
    };
    for (const auto& c : cases) {
        TextStyle style;
        style.fillTop = c.colour;
        // Differs from the top colour in every case, so swapped top and bottom fills would be
        // noticed.
        style.fillBottom = RGBA(0, 0, 0, 255);
        style.outlineTop = c.colour;
        style.outlineBottom = c.colour;
        style.alpha = c.alpha;
        style.PackFill();
        EXPECT_EQ(style.packedFillTop, c.packed);
        EXPECT_EQ(style.packedFillBottom, TextStyle::Pack(RGBA(0, 0, 0, 255), c.alpha));
        // PackFill leaves the outline alone: its packed value still equals that of a new style
        // although outlineTop has been set.
        EXPECT_EQ(style.packedOutlineTop, TextStyle{}.packedOutlineTop);
        // The outline is packed by its own call, with the same style alpha as the fill.
        style.PackOutline();
        EXPECT_EQ(style.packedOutlineTop, c.packed);
        EXPECT_EQ(style.packedOutlineBottom, c.packed);
    }
}
}

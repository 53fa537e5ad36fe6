// The colour names of text markup: CSS colours, hyphenated, case-sensitive, all opaque.
#include "Plinth/TextView/NamedColors.h"

#include "Plinth/TextView/TextSystem.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
using Plinth::Text::NamedColors;
using Plinth::Text::TextSystem;

// Packs red into the high byte and alpha into the low one, so RGBA(1, 2, 3, 4) gives 0x01020304.
// The casts come before the shifts because a channel promoted to int could reach the sign bit when
// shifted by 24.
uint32_t Rgba(const RGBA& c)
{
    return uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a;
}

TEST(NamedColors, NamesGiveTheirCssColours)
{
    NamedColors colors;
    colors.Fill();
    // The grey and gray spellings count as separate names in this total.
    EXPECT_EQ(colors.GetCount(), 148u);
    const struct
    {
        const char* name;
        uint32_t rgba;
    } cases[] = {
        {"red", 0xFF0000FF},
        {"alice-blue", 0xF0F8FFFF},
        {"black", 0x000000FF},
        {"white", 0xFFFFFFFF},
        {"rebecca-purple", 0x663399FF},
        {"gray", 0x808080FF},
        {"grey", 0x808080FF},
        {"light-slate-gray", 0x778899FF},
        {"light-slate-grey", 0x778899FF},
        {"dark-golden-rod", 0xB8860BFF},
        {"honey-dew", 0xF0FFF0FF},
        {"medium-aqua-marine", 0x66CDAAFF},
        {"light-golden-rod-yellow", 0xFAFAD2FF},
        {"green", 0x008000FF},
        {"lime", 0x00FF00FF},
        {"yellow-green", 0x9ACD32FF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No case expects this starting colour, so a Find that returned true without writing its
        // result would still fail the comparison.
        RGBA colour(1, 2, 3, 4);
        ASSERT_TRUE(colors.Find(c.name, colour));
        EXPECT_EQ(Rgba(colour), c.rgba);
    }
}

TEST(NamedColors, OtherSpellingsAreUnknown)
{
    NamedColors colors;
    colors.Fill();
    // Wrong case, wrong or missing separators, a trailing space and the empty name all miss, so
    // lookup neither folds nor trims.
    for (const char* name : {"Red", "RED", "dark gray", "darkgray", "dark_gray", "", "red ", "transparent"}) {
        SCOPED_TRACE(name);
        RGBA colour(1, 2, 3, 4);
        EXPECT_FALSE(colors.Find(name, colour));
        // A failed Find leaves the caller's colour as it was.
        EXPECT_EQ(Rgba(colour), 0x01020304u);
    }
}

TEST(NamedColors, TheTextSystemFillsItsTableOnFirstUse)
{
    // Begins with a new text system, whatever an earlier test left behind.
    TextSystem::Destroy();
    TextSystem::Create();
    NamedColors* colors = TextSystem::Instance()->GetNamedColors();
    ASSERT_NE(colors, nullptr);
    EXPECT_EQ(colors->GetCount(), 148u);
    // A second request returns the same table.
    EXPECT_EQ(TextSystem::Instance()->GetNamedColors(), colors);
    TextSystem::Destroy();
}
}

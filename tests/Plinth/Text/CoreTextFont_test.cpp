// The device font over fontconfig and FreeType: code points through UTF-16, colour emoji images
// scaled from their strike to the asked size with their metrics, coverage glyphs as black RGBA, an
// inkless space, and the character set.
#include "Plinth/TextView/CoreTextFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
using Plinth::Font::CoreTextFont;
using Plinth::Font::FontMetrics;
using Plinth::Font::GlyphImage;

constexpr uint32_t kGrinningFace = 0x1F600;
// An emoji of the emoji font that the text font lacks.
constexpr uint32_t kMonocleFace = 0x1F9D0;
constexpr const char* kEmojiFont = "Noto Color Emoji";
constexpr const char* kTextFont = "DejaVu Sans";

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(CoreTextFont, CodePointsGoThroughUtf16AsTheyAreLookedUp)
{
    const struct
    {
        uint32_t codePoint;
        int count;
        uint16_t units[2];
    } cases[] = {
        {'A', 1, {0x0041, 0}},           {0xFFFF, 1, {0xFFFF, 0}},
        {0x10000, 2, {0xD800, 0xDC00}},  {kGrinningFace, 2, {0xD83D, 0xDE00}},
        {0x10FFFF, 2, {0xDBFF, 0xDFFF}}, {0x110000, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePoint);
        uint16_t units[2] = {0, 0};
        ASSERT_EQ(CoreTextFont::ToUtf16(c.codePoint, units), c.count);
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(units[i], c.units[i]) << i;
    }
    CoreTextFont emoji((std::string("System\\Fonts\\") + kEmojiFont).c_str(), 1);
    EXPECT_TRUE(EndsWith(emoji.GetFile(), "NotoColorEmoji.ttf")) << emoji.GetFile();
    EXPECT_GE(emoji.GetGlyphIndex(kGrinningFace), 0);
    EXPECT_EQ(emoji.GetGlyphIndex(0x110000), -1);
    CoreTextFont text(kTextFont, 1);
    EXPECT_EQ(text.GetGlyphIndex(kMonocleFace), -1);
    EXPECT_GE(emoji.GetGlyphIndex(kMonocleFace), 0);
    EXPECT_GE(text.GetGlyphIndex('A'), 0);
}

// The Debian emoji font has one strike of 109 pixels per em, 136 x 128 pixel images: at 32 pixels a
// glyph is drawn at 32 / 109 of it, with the strike's ascender (101) and descender (27) scaled alike.
TEST(CoreTextFont, ColourEmojiComeAtTheAskedSizeWithTheirMetrics)
{
    CoreTextFont font(kEmojiFont, 1);
    ASSERT_TRUE(font.HasFace());
    EXPECT_TRUE(EndsWith(font.GetFile(), "NotoColorEmoji.ttf")) << font.GetFile();
    ASSERT_EQ(font.SetPixelSize(32), 0);
    EXPECT_TRUE(font.IsScalable());
    EXPECT_EQ(font.GetGlyphScale(), 1.0f);

    GlyphImage image;
    ASSERT_TRUE(font.RenderGlyph(font.GetGlyphIndex(kGrinningFace), image));
    EXPECT_EQ(image.isColour, 1u);
    EXPECT_EQ(image.width, 40u);
    EXPECT_EQ(image.height, 38u);
    EXPECT_EQ(image.advanceX, 39);
    ASSERT_EQ(image.pixels.size(), size_t(image.width) * image.height * 4);
    // Premultiplied: no channel above its alpha. The face is yellow: red over blue where it is opaque.
    bool yellow = false;
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        const uint8_t* p = &image.pixels[i];
        ASSERT_LE(std::max({p[0], p[1], p[2]}), p[3]) << i;
        yellow = yellow || (p[3] == 255 && p[0] > 200 && p[2] < 100);
    }
    EXPECT_TRUE(yellow);
    const uint8_t* centre = &image.pixels[(size_t(image.height / 2) * image.width + image.width / 2) * 4];
    EXPECT_EQ(centre[3], 255);

    FontMetrics metrics;
    font.GetMetrics(metrics);
    EXPECT_EQ(metrics.ascender, 29);
    EXPECT_EQ(metrics.descender, 7);
    // The strike has neither 'x' nor an underline. Its '0' (the base of the keycap emoji) fills the
    // strike's box from 101 above to 27 below the baseline: ceil(29.65) and floor(-7.93).
    EXPECT_EQ(metrics.lineHeight, 0);
    EXPECT_EQ(metrics.underlineThickness, 1);
    EXPECT_EQ(metrics.capTop, 30);
    EXPECT_EQ(metrics.capBottom, -8);
}

// DejaVu Sans at 20 pixels (2048 units per em): ascent 1901 units (18.6 px), descent 483 (4.7),
// 'x' 1120 tall (10.9; the face states no x-height), underline centred at -85 (-0.8) and 90 thick
// (0.9, raised to 1); 'X' is 1493 units tall on the baseline (14.6, up to 15).
TEST(CoreTextFont, OutlineFaceMetricsAreTheUnroundedFiguresTruncated)
{
    CoreTextFont font(kTextFont, 1);
    ASSERT_TRUE(EndsWith(font.GetFile(), "DejaVuSans.ttf")) << font.GetFile();
    ASSERT_EQ(font.SetPixelSize(20), 0);
    FontMetrics metrics;
    font.GetMetrics(metrics);
    EXPECT_EQ(metrics.ascender, 18);
    EXPECT_EQ(metrics.descender, 4);
    EXPECT_EQ(metrics.lineHeight, 10);
    EXPECT_EQ(metrics.underlinePosition, 0);
    EXPECT_EQ(metrics.underlineThickness, 1);
    EXPECT_EQ(metrics.capTop, 15);
    EXPECT_EQ(metrics.capBottom, 0);
    ASSERT_EQ(font.SetPixelSize(30), 0);
    EXPECT_EQ(font.GetGlyphScale(), 1.0f);
    EXPECT_EQ(font.GetActualPixelSize(), 30u);
}

TEST(CoreTextFont, CoverageGlyphsAreBlackWithTheirCoverageAsAlphaAndASpaceHasOnlyItsAdvance)
{
    CoreTextFont font(kTextFont, 1);
    ASSERT_EQ(font.SetPixelSize(20), 0);
    GlyphImage a;
    ASSERT_TRUE(font.RenderGlyph(font.GetGlyphIndex('A'), a));
    EXPECT_EQ(a.isColour, 1u);
    EXPECT_GT(a.width, 10u);
    EXPECT_EQ(a.top, 15);
    ASSERT_EQ(a.pixels.size(), size_t(a.width) * a.height * 4);
    uint8_t mostAlpha = 0;
    for (size_t i = 0; i < a.pixels.size(); i += 4) {
        EXPECT_EQ(a.pixels[i] | a.pixels[i + 1] | a.pixels[i + 2], 0) << i;
        mostAlpha = std::max(mostAlpha, a.pixels[i + 3]);
    }
    EXPECT_EQ(mostAlpha, 255);

    GlyphImage space;
    ASSERT_TRUE(font.RenderGlyph(font.GetGlyphIndex(' '), space));
    EXPECT_EQ(space.width, 0u);
    EXPECT_EQ(space.height, 0u);
    EXPECT_TRUE(space.pixels.empty());
    EXPECT_EQ(space.advanceX, 6);
    EXPECT_EQ(space.isColour, 1u);
}

TEST(CoreTextFont, TheCharacterSetIsEveryMappedCodeInOrder)
{
    const std::vector<uint32_t> emoji = CoreTextFont(kEmojiFont, 1).GetCharacterCodes();
    ASSERT_FALSE(emoji.empty());
    EXPECT_TRUE(std::is_sorted(emoji.begin(), emoji.end()));
    EXPECT_TRUE(std::binary_search(emoji.begin(), emoji.end(), kGrinningFace));
    EXPECT_FALSE(std::binary_search(emoji.begin(), emoji.end(), uint32_t('X')));
    const std::vector<uint32_t> text = CoreTextFont(kTextFont, 1).GetCharacterCodes();
    EXPECT_TRUE(std::binary_search(text.begin(), text.end(), uint32_t('X')));
    EXPECT_FALSE(std::binary_search(text.begin(), text.end(), kMonocleFace));
    EXPECT_LE(text.back(), 0x10FFFFu);
}
}

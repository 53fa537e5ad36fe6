// The FreeType font over the Debian fonts read through the virtual file system: metrics of a fixed
// font and size, coverage, outline and colour-strike glyph images, kerning in whole pixels, and fonts
// whose file is missing.
#include "Plinth/TextView/FreetypeFont.h"

#include "SystemFonts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <memory>
#include <set>

namespace
{
using Plinth::Font::Font;
using Plinth::Font::FontMetrics;
using Plinth::Font::GlyphImage;

constexpr uint32_t kFlags = Font::kAllowAutoHint | Font::kOptional;
constexpr uint32_t kMissingCodePoint = 0x4E2D;
constexpr uint32_t kGrinningFace = 0x1F600;

class FreetypeFont : public testing::Test
{
protected:
    std::unique_ptr<Font> Open(const std::string& path, uint32_t size)
    {
        auto font = std::make_unique<Font>(path.c_str(), kFlags);
        EXPECT_TRUE(font->HasFace()) << path;
        EXPECT_EQ(font->SetPixelSize(size), 0);
        return font;
    }

    TextTest::SystemFonts m_Fonts;
};

void ExpectMetrics(const FontMetrics& actual, const FontMetrics& expected)
{
    EXPECT_EQ(actual.ascender, expected.ascender);
    EXPECT_EQ(actual.descender, expected.descender);
    EXPECT_EQ(actual.capTop, expected.capTop);
    EXPECT_EQ(actual.capBottom, expected.capBottom);
    EXPECT_EQ(actual.lineHeight, expected.lineHeight);
    EXPECT_EQ(actual.underlinePosition, expected.underlinePosition);
    EXPECT_EQ(actual.underlineThickness, expected.underlineThickness);
}

// DejaVu Sans at 16 px: the size's rounded ascender (15), descender (-4) and height (19); 'X' is
// 12 rows standing on the baseline; the underline (-85 and 90 of 2048 units) truncates to 0, and a
// thickness below 2 is reported as 1. The CJK font has neither 'X' nor '0': cap heights fall back to
// ascender and descender, and the underline to nothing. The colour emoji font has no units per em.
TEST_F(FreetypeFont, MetricsOfFixedFontsAndSizes)
{
    const struct
    {
        std::string path;
        uint32_t size;
        FontMetrics metrics;
        bool scalable;
    } cases[] = {
        {TextTest::DejaVuSans(), 16, {15, -4, 12, 0, 19, 0, 1}, true},
        {TextTest::CjkFont(), 16, {17, -5, 17, -5, 21, 0, 0}, true},
        {TextTest::EmojiFont(), 109, {101, -27, 101, -27, 128, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto font = Open(c.path, c.size);
        EXPECT_EQ(font->IsScalable(), c.scalable);
        EXPECT_EQ(font->GetActualPixelSize(), c.size);
        EXPECT_EQ(font->GetGlyphScale(), 1.0f);
        FontMetrics metrics;
        font->GetMetrics(metrics);
        ExpectMetrics(metrics, c.metrics);
    }
}

TEST_F(FreetypeFont, CoverageGlyphsAndTheirOutlines)
{
    auto font = Open(TextTest::DejaVuSans(), 16);
    const int32_t a = font->GetGlyphIndex('A');
    // FreeType's index of 'A' is 36; the font's own indices start at 0.
    EXPECT_EQ(a, 35);
    EXPECT_EQ(font->GetGlyphIndex(kMissingCodePoint), -1);
    EXPECT_TRUE(font->SupportsOutline());

    GlyphImage fill;
    ASSERT_TRUE(font->RenderGlyph(a, fill));
    EXPECT_EQ(fill.isColour, 0u);
    EXPECT_EQ(fill.width, 11u);
    EXPECT_EQ(fill.height, 12u);
    EXPECT_EQ(fill.left, 0);
    EXPECT_EQ(fill.top, 12);
    EXPECT_EQ(fill.advanceX, 11);
    EXPECT_EQ(fill.advanceY, 0);
    ASSERT_EQ(fill.pixels.size(), 11u * 12u);
    EXPECT_EQ(*std::max_element(fill.pixels.begin(), fill.pixels.end()), 255);
    // The apex is in the top row's middle, the bottom corners in the last row.
    EXPECT_GT(fill.pixels[5], 0);
    EXPECT_EQ(fill.pixels[0], 0);
    EXPECT_GT(fill.pixels[11 * 11], 0);

    // A 2-pixel stroke reaches a pixel beyond the glyph on every side and has no advance.
    GlyphImage outline;
    ASSERT_TRUE(font->RenderOutlineGlyph(a, outline, 2));
    EXPECT_EQ(outline.isColour, 0u);
    EXPECT_EQ(outline.advanceX, 0);
    EXPECT_LT(outline.left, fill.left);
    EXPECT_GT(outline.top, fill.top);
    EXPECT_GE(outline.width, fill.width + 2);
    EXPECT_GE(outline.height, fill.height + 2);
    EXPECT_EQ(outline.pixels.size(), size_t(outline.width) * outline.height);
    // The stroke of a wider outline replaces the kept one.
    GlyphImage wider;
    ASSERT_TRUE(font->RenderOutlineGlyph(a, wider, 6));
    EXPECT_GT(wider.width, outline.width);

    EXPECT_FALSE(font->RenderGlyph(-1, fill));
}

// FreeType's grid-fitted kerning of DejaVu Sans at 16 px, in whole pixels.
TEST_F(FreetypeFont, KerningInWholePixels)
{
    auto font = Open(TextTest::DejaVuSans(), 16);
    const struct
    {
        uint32_t left;
        uint32_t right;
        int32_t x;
    } cases[] = {{'T', 'o', -2}, {'A', 'V', -1}, {'P', ',', 0}, {'a', 'b', 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << char(c.left) << char(c.right));
        const auto kerning = font->GetKerning(font->GetGlyphIndex(c.left), font->GetGlyphIndex(c.right));
        EXPECT_EQ(kerning.first, c.x);
        EXPECT_EQ(kerning.second, 0);
    }
    EXPECT_EQ(font->GetKerning(-1, font->GetGlyphIndex('o')), std::make_pair(0, 0));
}

// Answers asked again, after other sizes and characters that share their places in the font's
// lookup memo, are what a font that never saw those others answers.
TEST_F(FreetypeFont, RepeatedLookupsAnswerLikeAFreshFont)
{
    auto font = Open(TextTest::DejaVuSans(), 16);
    const std::pair<int32_t, int32_t> small =
        font->GetKerning(font->GetGlyphIndex('T'), font->GetGlyphIndex('o'));
    ASSERT_EQ(font->SetPixelSize(48), 0);
    const auto large = Open(TextTest::DejaVuSans(), 48);
    const int32_t t = large->GetGlyphIndex('T');
    const int32_t o = large->GetGlyphIndex('o');
    ASSERT_NE(large->GetKerning(t, o), small) << "the sizes must kern apart for the check to mean anything";
    EXPECT_EQ(font->GetKerning(font->GetGlyphIndex('T'), font->GetGlyphIndex('o')), large->GetKerning(t, o));
    ASSERT_EQ(font->SetPixelSize(16), 0);
    EXPECT_EQ(font->GetKerning(font->GetGlyphIndex('T'), font->GetGlyphIndex('o')), small);

    // Character codes 512 apart, both in the font with different glyphs, asked in turn.
    const std::vector<uint32_t> codes = font->GetCharacterCodes();
    const std::set<uint32_t> present(codes.begin(), codes.end());
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    for (uint32_t code : codes) {
        if (present.count(code + 512) && pairs.size() < 8)
            pairs.emplace_back(code, code + 512);
    }
    ASSERT_FALSE(pairs.empty());
    const auto fresh = Open(TextTest::DejaVuSans(), 16);
    for (int round = 0; round < 2; ++round) {
        for (const auto& [a, b] : pairs) {
            SCOPED_TRACE(testing::Message() << a << " and " << b);
            EXPECT_EQ(font->GetGlyphIndex(a), fresh->GetGlyphIndex(a));
            EXPECT_EQ(font->GetGlyphIndex(b), fresh->GetGlyphIndex(b));
            EXPECT_NE(font->GetGlyphIndex(a), font->GetGlyphIndex(b));
        }
    }
    EXPECT_EQ(font->GetGlyphIndex(kMissingCodePoint), -1);
    EXPECT_EQ(font->GetGlyphIndex(kMissingCodePoint), -1);
}

// The emoji font's one strike is 109 px: asked for 40 px (a ratio of 0.367) its 136 x 128 BGRA
// images, bearings and advance shrink by that ratio; asked for 100 px (0.917) they stay as they are.
TEST_F(FreetypeFont, ColourStrikesShrinkOnlyWhenMuchLargerThanAsked)
{
    const struct
    {
        uint32_t size;
        uint32_t width;
        uint32_t height;
        int32_t top;
        int32_t advance;
    } cases[] = {{40, 49, 46, 37, 49}, {100, 136, 128, 101, 136}};
    auto font = Open(TextTest::EmojiFont(), 109);
    const int32_t glyph = font->GetGlyphIndex(kGrinningFace);
    ASSERT_GE(glyph, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(font->SetPixelSize(c.size), 0);
        EXPECT_EQ(font->GetActualPixelSize(), 109u);
        EXPECT_EQ(font->GetGlyphScale(), 1.0f);
        GlyphImage image;
        ASSERT_TRUE(font->RenderGlyph(glyph, image));
        EXPECT_EQ(image.isColour, 1u);
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(image.top, c.top);
        EXPECT_EQ(image.left, 0);
        EXPECT_EQ(image.advanceX, c.advance);
        ASSERT_EQ(image.pixels.size(), size_t(c.width) * c.height * 4);
        // The face is yellow: red and green high, blue low, once BGRA is turned into RGBA.
        const uint8_t* centre = &image.pixels[(size_t(c.height) / 2 * c.width + c.width / 4) * 4];
        EXPECT_GT(centre[0], 200);
        EXPECT_GT(centre[1], 150);
        EXPECT_LT(centre[2], 100);
        EXPECT_EQ(centre[3], 255);
    }
    EXPECT_TRUE(font->HasNoColrV1Table());
}

// Regression: a fixed strike asked for a size far past it scaled its metrics out of the 32-bit range.
TEST_F(FreetypeFont, MetricsOfAStrikeAskedForAHugeSizeStayInRange)
{
    auto font = Open(TextTest::EmojiFont(), 109);
    EXPECT_EQ(font->SetPixelSize(44444444), 0);
    Plinth::Font::FontMetrics metrics;
    font->GetMetrics(metrics);
    EXPECT_EQ(metrics.ascender, std::numeric_limits<int32_t>::max() / 64);
    EXPECT_EQ(metrics.lineHeight, std::numeric_limits<int32_t>::max() / 64);
    EXPECT_LT(metrics.descender, 0);
    EXPECT_GT(metrics.capTop, 0);
    EXPECT_LE(metrics.capBottom, metrics.capTop);
}

TEST_F(FreetypeFont, CharacterCodesFollowTheCharacterMap)
{
    auto font = Open(TextTest::DejaVuSans(), 16);
    const std::vector<uint32_t> codes = font->GetCharacterCodes();
    ASSERT_FALSE(codes.empty());
    EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
    EXPECT_TRUE(std::binary_search(codes.begin(), codes.end(), uint32_t('A')));
    EXPECT_TRUE(std::binary_search(codes.begin(), codes.end(), kGrinningFace));
    EXPECT_FALSE(std::binary_search(codes.begin(), codes.end(), kMissingCodePoint));
    EXPECT_TRUE(font->HasNoColrV1Table());
}

// A colour-layer table is found by its tag, whatever its version; the Debian fonts carry none.
TEST_F(FreetypeFont, AColourLayerTableIsFoundByItsTag)
{
    TestSupport::TempDir dir;
    std::string bytes = TestSupport::ReadFile("/" + TextTest::DejaVuSans());
    // The directory's first table renamed: the face still opens, and now lists a "COLR".
    ASSERT_EQ(bytes.compare(12, 4, "FFTM"), 0);
    bytes.replace(12, 4, "COLR");
    dir.WriteFile("Layered.ttf", bytes);
    EXPECT_TRUE(Open((dir.Path() + "Layered.ttf").substr(1), 16)->HasColrTable());
    for (const std::string& path : {TextTest::DejaVuSans(), TextTest::EmojiFont()})
        EXPECT_FALSE(Open(path, 16)->HasColrTable()) << path;
    EXPECT_FALSE(Font("no/such/font.ttf", kFlags).HasColrTable());
}

// An optional font whose file is missing, or is no font, answers as a font without glyphs.
TEST_F(FreetypeFont, OptionalFontsWithoutAFileHaveNoGlyphs)
{
    for (const char* path : {"no/such/font.ttf", "usr/share/unicode/ReadMe.txt"}) {
        SCOPED_TRACE(path);
        Font font(path, kFlags);
        EXPECT_FALSE(font.HasFace());
        EXPECT_FALSE(font.IsScalable());
        EXPECT_EQ(font.SetPixelSize(16), 0);
        EXPECT_EQ(font.GetGlyphScale(), 1.0f);
        EXPECT_EQ(font.GetGlyphIndex('A'), -1);
        GlyphImage image;
        EXPECT_FALSE(font.RenderGlyph(0, image));
        EXPECT_FALSE(font.RenderOutlineGlyph(0, image, 2));
        FontMetrics metrics;
        metrics.ascender = 99;
        font.GetMetrics(metrics);
        ExpectMetrics(metrics, FontMetrics{});
        EXPECT_EQ(font.GetKerning(0, 1), std::make_pair(0, 0));
        EXPECT_TRUE(font.GetCharacterCodes().empty());
        EXPECT_FALSE(font.HasNoColrV1Table());
    }
}

TEST_F(FreetypeFont, AFontThatMustOpenAndDoesNotIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Font("no/such/font.ttf", Font::kAllowAutoHint), "Failed to load font no/such/font.ttf!");
}
}

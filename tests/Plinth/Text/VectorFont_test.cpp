// The vector font: files refused with their reason, the rasteriser's coverage on pixel and quarter
// boundaries, glyph sizes and kerning at a scale, lookups behind their slot caches, the font's metrics,
// and a font from our converter drawing DejaVu Sans like FreeType's own unhinted rendering.
#include "Plinth/TextView/PlinthVectorFont.h"
#include "Plinth/TextView/VectorFontData.h"

#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "support/TempDir.h"
#include "vefowriter/VefoConvert.h"
#include "vefowriter/VefoWriter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Plinth::Font::FontMetrics;
using Plinth::Font::GlyphImage;
using Plinth::Font::PlinthVectorFont;
using Plinth::Font::VectorFontData;
using Plinth::Font::VectorGlyph;
using VefoWriter::EmPoint;
using VefoWriter::OutlineStep;

constexpr int32_t kMax = VefoWriter::kMaxCoordinate;

// A closed rectangle in em, corners (x0, y0) and (x1, y1), y upwards.
std::vector<OutlineStep> Rectangle(float x0, float y0, float x1, float y1)
{
    return {{VefoWriter::kMove, {{x0, y0}}},
            {VefoWriter::kLine, {{x1, y0}}},
            {VefoWriter::kLine, {{x1, y1}}},
            {VefoWriter::kLine, {{x0, y1}}},
            {VefoWriter::kLine, {{x0, y0}}}};
}

// A glyph with its box given as it is stored and its points in box units.
VefoWriter::Glyph BoxGlyph(float minX, float maxY, float stepX, float stepY, float advance,
                           std::vector<uint8_t> commands, std::vector<VefoWriter::Point> points)
{
    VefoWriter::Glyph glyph;
    glyph.minX = minX;
    glyph.maxY = maxY;
    glyph.stepX = stepX;
    glyph.stepY = stepY;
    glyph.advance = advance;
    glyph.commands = std::move(commands);
    glyph.points = std::move(points);
    return glyph;
}

// 'X' as a 0.575 x 0.725 em rectangle standing on the baseline, 'o' reaching below it, and a space;
// box -0.25 to 0.875 em. The sizes keep every product at the tested scales off whole pixels.
VefoWriter::Font SmallFont()
{
    VefoWriter::Font font;
    font.glyphs.push_back(VefoWriter::GlyphFromOutline(Rectangle(0.075f, 0.0f, 0.65f, 0.725f), 0.725f));
    font.glyphs.push_back(VefoWriter::GlyphFromOutline(Rectangle(0.1f, -0.2f, 0.5f, 0.3f), 0.6f));
    font.glyphs.push_back(VefoWriter::GlyphFromOutline({}, 0.325f));
    font.charMap = {{'X', 0}, {'o', 1}, {' ', 2}, {0x141, 1}};
    font.kerning = {{0, 1, -0.1f}, {1, 0, 0.1f}};
    font.box[0] = -0.125f;
    font.box[1] = -0.25f;
    font.box[2] = 1.0f;
    font.box[3] = 0.875f;
    VefoWriter::Sort(font);
    return font;
}

std::unique_ptr<VectorFontData> FromFont(const VefoWriter::Font& font)
{
    const std::string bytes = VefoWriter::Encode(font);
    return VectorFontData::FromBytes("test.vefo", bytes.data(), bytes.size());
}

class VectorFont : public testing::Test
{
protected:
    void SetUp() override
    {
        Plinth::VirtualFileSystem::Mount(&m_Volume, Plinth::VirtualFileSystem::kMountFront);
    }
    void TearDown() override { Plinth::VirtualFileSystem::Unmount(&m_Volume); }

    std::unique_ptr<PlinthVectorFont> Open(const VefoWriter::Font& font, uint32_t pixelSize)
    {
        m_Dir.WriteFile("font.vefo", VefoWriter::Encode(font));
        auto result = std::make_unique<PlinthVectorFont>("font.vefo");
        result->SetPixelSize(pixelSize);
        return result;
    }

    TestSupport::TempDir m_Dir;
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
};
using VectorFontDeathTest = VectorFont;

TEST_F(VectorFontDeathTest, FilesThatAreNotVefoOrOfAnotherVersionStopThroughTheFatalPath)
{
    const std::string body = VefoWriter::Body(SmallFont());
    const struct
    {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"png.vefo", "\x89PNG\r\n\x1a\n" + body, "\"png.vefo\": Not a VEFO"},
        {"empty.vefo", "", "\"empty.vefo\": Not a VEFO"},
        {"old.vefo", VefoWriter::Wrap(body, 0x101), "\"old.vefo\": Unsupported version 0x101"},
        {"garbage.vefo", VefoWriter::Wrap(body).substr(0, 6) + "not a zstandard frame",
         "Error decompressing Unknown frame descriptor"},
        {"cut.vefo", VefoWriter::Wrap(body).substr(0, 20), "Error decompressing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Dir.WriteFile(c.name, c.bytes);
        EXPECT_DEATH(PlinthVectorFont font(c.name), c.message);
    }
    EXPECT_DEATH(PlinthVectorFont font("absent.vefo"), "Failed to open \"absent.vefo\"");
}

// The body comes from outside: every count, order and range is checked before it is used.
TEST(VectorFontDataDeathTest, BodiesThatDoNotHoldAWholeConsistentFontAreRefused)
{
    const VefoWriter::Font good = SmallFont();
    const std::string body = VefoWriter::Body(good);
    auto with = [&](auto change) {
        VefoWriter::Font font = good;
        change(font);
        return VefoWriter::Body(font);
    };
    std::string hugeCount = body;
    const uint32_t count = 0x40000000;
    std::memcpy(hugeCount.data(), &count, sizeof(count));
    const struct
    {
        const char* label;
        std::string body;
        const char* message;
    } cases[] = {
        {"cut inside the glyph records", body.substr(0, body.size() - 20), "the glyphs do not fit the body"},
        {"a character count beyond the body", hugeCount, "the character map do not fit the body"},
        {"bytes after the font box", body + "tail", "4 bytes follow the font box"},
        {"an unsorted character map",
         with([](VefoWriter::Font& f) { std::swap(f.charMap[0], f.charMap[1]); }),
         "the character map is not sorted at entry 1"},
        {"a code naming a glyph that does not exist",
         with([](VefoWriter::Font& f) { f.charMap[0].glyph = 3; }), "code 0x20 names glyph 3 of 3"},
        {"unsorted kerning pairs", with([](VefoWriter::Font& f) { std::swap(f.kerning[0], f.kerning[1]); }),
         "the kerning pairs are not sorted at entry 1"},
        {"commands needing more points than the glyph has",
         with([](VefoWriter::Font& f) { f.glyphs[0].commands.push_back(VefoWriter::kCubic); }),
         "glyph 0's commands take 8 of its 5 points"},
        {"a point left of its box", with([](VefoWriter::Font& f) { f.glyphs[1].points[2].x = -1; }),
         "point 7 lies outside its box"},
        {"a box of infinite width",
         with([](VefoWriter::Font& f) { f.glyphs[2].stepX = std::numeric_limits<float>::infinity(); }),
         "glyph 2 has a box beyond 64 em"},
        {"a font box of NaN", with([](VefoWriter::Font& f) { f.box[2] = std::nanf(""); }),
         "the font box lies beyond 64 em"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string file = VefoWriter::Wrap(c.body);
        EXPECT_DEATH(VectorFontData::FromBytes("bad.vefo", file.data(), file.size()),
                     std::string("\"bad.vefo\": Damaged VEFO: ") + c.message);
    }
}

// A square from x = left to x = right pixels over rows 0-2 of a 4 x 4 image at 4 pixels per em (the
// box is 2.96 pixels wide and high, so the image is 4 x 4); the crossings round to the nearest
// quarter pixel, and the box's right edge at 2.96 to the boundary of column 3. A pixel covered whole reaches
// 255, one covered from its middle 8 of 16 quarters.
TEST(VectorFontData, CoverageCountsTheQuartersOfEachPixelOnEverySubScanline)
{
    const float step = 0.74f / float(kMax);
    const float extent = 0.74f * 4.0f;
    const struct
    {
        const char* label;
        float left;
        float right;
        uint8_t row[4];
    } cases[] = {
        {"edges on pixel boundaries: the fully covered first pixel stays 255", 1.0f, 3.0f, {0, 255, 255, 0}},
        {"from the middle of a pixel", 1.5f, 3.0f, {0, 128, 255, 0}},
        {"to the middle of a pixel", 1.0f, 2.5f, {0, 255, 128, 0}},
        {"inside one pixel", 1.25f, 1.75f, {0, 128, 0, 0}},
        {"the whole row", 0.0f, 3.0f, {255, 255, 255, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto x0 = int16_t(std::min<long>(kMax, std::lround(c.left / extent * kMax)));
        const auto x1 = int16_t(std::min<long>(kMax, std::lround(c.right / extent * kMax)));
        VefoWriter::Font font;
        font.glyphs.push_back(BoxGlyph(0.0f, 1.0f, step, step, 1.0f, {0, 1, 1, 1, 1},
                                       {{x0, kMax}, {x1, kMax}, {x1, 0}, {x0, 0}, {x0, kMax}}));
        font.charMap = {{'a', 0}};
        auto data = FromFont(font);
        VectorGlyph glyph;
        ASSERT_TRUE(data->FindGlyph('a', glyph, 4.0f));
        ASSERT_EQ(glyph.GetWidth(), 4u);
        ASSERT_EQ(glyph.GetHeight(), 4u);
        std::vector<uint8_t> pixels(4 * 4, 0xEE);
        data->Rasterize(glyph, pixels.data(), 4);
        for (int row = 0; row < 3; ++row) {
            SCOPED_TRACE(row);
            for (int column = 0; column < 4; ++column)
                EXPECT_EQ(pixels[row * 4 + column], c.row[column]) << column;
        }
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(pixels[12 + column], 0) << column;
    }
}

// An open contour has no closing edge: its one vertical edge pairs with nothing and draws nothing.
// Stray command bytes take no points.
TEST(VectorFontData, OnlyTheEdgesADataContourHasAreFilled)
{
    const float step = 0.74f / float(kMax);
    VefoWriter::Font font;
    font.glyphs.push_back(
        BoxGlyph(0.0f, 1.0f, step, step, 1.0f, {0, 1, 9, 1}, {{0, kMax}, {kMax, kMax}, {kMax, 0}}));
    font.charMap = {{'a', 0}};
    auto data = FromFont(font);
    VectorGlyph glyph;
    ASSERT_TRUE(data->FindGlyph('a', glyph, 4.0f));
    std::vector<uint8_t> pixels(16, 0xEE);
    data->Rasterize(glyph, pixels.data(), 4);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), 16);
}

TEST(VectorFontData, GlyphSizesAndKerningAtAScale)
{
    VefoWriter::Font font = SmallFont();
    // Half an em wide at 32 pixels: ceil(16 + 1).
    font.glyphs[0].stepX = 0.5f / float(kMax);
    font.glyphs[0].minX = -0.03f;
    font.glyphs[0].maxY = 0.71f;
    auto data = FromFont(font);
    VectorGlyph x;
    ASSERT_TRUE(data->FindGlyph('X', x, 32.0f));
    EXPECT_EQ(x.GetWidth(), 17u);
    EXPECT_EQ(x.GetLeft(), -1);
    EXPECT_EQ(x.GetTop(), 23);
    EXPECT_FLOAT_EQ(x.GetAdvance(), 0.725f * 32.0f);
    const auto [low, high] = data->GetScaledBounds(8.0f);
    EXPECT_FLOAT_EQ(low.x, -1.0f);
    EXPECT_FLOAT_EQ(low.y, -2.0f);
    EXPECT_FLOAT_EQ(high.x, 8.0f);
    EXPECT_FLOAT_EQ(high.y, 7.0f);

    VectorGlyph o;
    ASSERT_TRUE(data->FindGlyph('o', o, 32.0f));
    EXPECT_FLOAT_EQ(data->GetKerning(x, o), -0.1f * 32.0f);
    EXPECT_FLOAT_EQ(data->GetKerning(o, x), 0.1f * 32.0f);
    EXPECT_EQ(data->GetKerning(x, x), 0.0f);
    VectorGlyph smaller;
    ASSERT_TRUE(data->FindGlyph('o', smaller, 16.0f));
    EXPECT_EQ(data->GetKerning(x, smaller), 0.0f);
    auto other = FromFont(font);
    VectorGlyph foreign;
    ASSERT_TRUE(other->FindGlyph('o', foreign, 32.0f));
    EXPECT_EQ(data->GetKerning(x, foreign), 0.0f);
}

// Codes and pairs that share a cache slot are each found by their own search.
TEST(VectorFontData, LookupsThatShareACacheSlotFindTheirOwnEntries)
{
    VefoWriter::Font font;
    for (int i = 0; i < 18; ++i)
        font.glyphs.push_back(VefoWriter::GlyphFromOutline({}, 0.1f * float(i + 1)));
    font.charMap = {{0x41, 1}, {0x141, 2}, {0x241, 17}};
    // Pairs (1, 2) and (17, 2) share slot (2 & 15) x 16 + (1 & 15).
    font.kerning = {{1, 2, 0.25f}, {17, 2, -0.5f}};
    VefoWriter::Sort(font);
    auto data = FromFont(font);
    VectorGlyph glyph;
    for (int round = 0; round < 2; ++round) {
        for (const auto& [code, number] : {std::pair<uint32_t, uint32_t>{0x41, 1}, {0x141, 2}, {0x241, 17}}) {
            ASSERT_TRUE(data->FindGlyph(code, glyph, 1.0f)) << code;
            EXPECT_EQ(glyph.glyph, number) << code;
        }
    }
    EXPECT_FALSE(data->FindGlyph(0x341, glyph, 1.0f));
    EXPECT_FALSE(data->FindGlyph(0x10041, glyph, 1.0f));
    VectorGlyph a, b, c;
    ASSERT_TRUE(data->FindGlyph(0x41, a, 1.0f));
    ASSERT_TRUE(data->FindGlyph(0x141, b, 1.0f));
    ASSERT_TRUE(data->FindGlyph(0x241, c, 1.0f));
    for (int round = 0; round < 2; ++round) {
        EXPECT_FLOAT_EQ(data->GetKerning(a, b), 0.25f);
        EXPECT_FLOAT_EQ(data->GetKerning(c, b), -0.5f);
        EXPECT_EQ(data->GetKerning(b, a), 0.0f);
    }
}

TEST_F(VectorFont, GlyphIndicesAreTheMappedCodePoints)
{
    auto font = Open(SmallFont(), 20);
    EXPECT_EQ(font->GetGlyphIndex('X'), 'X');
    EXPECT_EQ(font->GetGlyphIndex(0x141), 0x141);
    EXPECT_EQ(font->GetGlyphIndex('Y'), -1);
    EXPECT_EQ(font->GetGlyphIndex(0x1F600), -1);
    GlyphImage image;
    EXPECT_FALSE(font->RenderGlyph('Y', image));
    EXPECT_FALSE(font->RenderGlyph(-1, image));
    EXPECT_FALSE(font->IsScalable());
    EXPECT_FALSE(font->SupportsOutline());
    EXPECT_EQ(font->GetGlyphScale(), 1.0f);
}

// Kerning of -0.1 em at 20 pixels is (int)(-2 + 0.5) = -1; of +0.1 em (int)(2 + 0.5) = 2.
TEST_F(VectorFont, KerningInWholePixelsRoundedHalfUpAndTruncated)
{
    auto font = Open(SmallFont(), 20);
    EXPECT_EQ(font->GetKerning('X', 'o'), std::make_pair(-1, 0));
    EXPECT_EQ(font->GetKerning('o', 'X'), std::make_pair(2, 0));
    EXPECT_EQ(font->GetKerning('X', ' '), std::make_pair(0, 0));
    EXPECT_EQ(font->GetKerning('X', 'Y'), std::make_pair(0, 0));
}

// At 20 pixels the box's top 0.875 em rounds up to 18 and its bottom -0.25 em is -5; 'X' (0.725 em
// tall) tops out at ceil(14.5) and is ceil(14.5 + 1) rows high. Without 'X' the cap height is the
// smaller of size and ascender.
TEST_F(VectorFont, MetricsFromTheFontBoxAndTheCapitalX)
{
    const FontMetrics withX = [&] {
        FontMetrics m;
        Open(SmallFont(), 20)->GetMetrics(m);
        return m;
    }();
    EXPECT_EQ(withX.ascender, 18);
    EXPECT_EQ(withX.descender, -5);
    EXPECT_EQ(withX.lineHeight, 25);
    EXPECT_EQ(withX.capTop, 15);
    EXPECT_EQ(withX.capBottom, -1);
    EXPECT_EQ(withX.underlinePosition, 0);
    EXPECT_EQ(withX.underlineThickness, 0);

    VefoWriter::Font noX = SmallFont();
    noX.charMap.erase(std::remove_if(noX.charMap.begin(), noX.charMap.end(),
                                     [](const VefoWriter::CharEntry& e) { return e.code == 'X'; }),
                      noX.charMap.end());
    for (const auto& [size, capTop] : {std::pair<uint32_t, int32_t>{20, 18}, {10, 9}, {5, 5}}) {
        FontMetrics m;
        Open(noX, size)->GetMetrics(m);
        EXPECT_EQ(m.capTop, capTop) << size;
        EXPECT_EQ(m.capBottom, 0) << size;
    }
}

TEST_F(VectorFont, RenderedGlyphsCarryTheirPlacementAndCoverage)
{
    auto font = Open(SmallFont(), 20);
    GlyphImage x;
    ASSERT_TRUE(font->RenderGlyph('X', x));
    EXPECT_EQ(x.isColour, 0u);
    EXPECT_EQ(x.left, 1);
    EXPECT_EQ(x.top, 15);
    EXPECT_EQ(x.width, 13u);
    EXPECT_EQ(x.height, 16u);
    EXPECT_EQ(x.advanceX, 14);
    EXPECT_EQ(x.advanceY, 0);
    ASSERT_EQ(x.pixels.size(), size_t(x.width) * x.height);
    // The middle of the rectangle is covered whole.
    EXPECT_EQ(x.pixels[size_t(x.height / 2) * x.width + x.width / 2], 255);
    GlyphImage space;
    ASSERT_TRUE(font->RenderGlyph(' ', space));
    EXPECT_EQ(space.advanceX, 6);
    EXPECT_EQ(std::count(space.pixels.begin(), space.pixels.end(), 0), long(space.pixels.size()));
}

// FreeType's unhinted coverage of one glyph of DejaVu Sans, placed like a glyph image.
GlyphImage FreeTypeGlyph(FT_Face face, uint32_t code)
{
    GlyphImage image;
    EXPECT_EQ(FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_NO_HINTING), 0);
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    image.left = face->glyph->bitmap_left;
    image.top = face->glyph->bitmap_top;
    image.advanceX = int32_t(face->glyph->advance.x >> 6);
    image.width = bitmap.width;
    image.height = bitmap.rows;
    image.pixels.resize(size_t(image.width) * image.height);
    for (uint32_t row = 0; row < image.height; ++row)
        std::memcpy(image.pixels.data() + size_t(row) * image.width, bitmap.buffer + row * bitmap.pitch,
                    image.width);
    return image;
}

int Coverage(const GlyphImage& image, int x, int y)
{
    const int column = x - image.left;
    const int row = image.top - y;
    if (column < 0 || row < 0 || column >= int(image.width) || row >= int(image.height))
        return 0;
    return image.pixels[size_t(row) * image.width + size_t(column)];
}

// The converter's DejaVu Sans at 24 pixels against FreeType's own rendering of the same outlines,
// both placed on the same baseline and pen position. The VEFO outlines are quantised to 15 bits of
// their boxes and flattened to 8 segments a curve, and coverage is counted in quarter pixels on 4
// sub-scanlines: over every printable ASCII glyph the summed difference stays under 12% of the ink,
// no glyph's under 20%, the total ink agrees within 3%, and advances and the images' corners agree
// within a pixel.
TEST_F(VectorFont, ConvertedDejaVuSansDrawsLikeFreeTypeAtTheSameSize)
{
    const std::string source = SKYHAUL_DEJAVU_DIR "DejaVuSans.ttf";
    VefoWriter::ConvertResult converted;
    std::string error;
    ASSERT_TRUE(VefoWriter::ConvertFont(source, {{0x20, 0x7E}}, &converted, &error)) << error;
    EXPECT_TRUE(converted.notes.empty());
    EXPECT_EQ(converted.font.charMap.size(), 95u);
    EXPECT_FALSE(converted.font.kerning.empty());
    constexpr uint32_t kSize = 24;
    auto font = Open(converted.font, kSize);

    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, source.c_str(), 0, &face), 0);
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, kSize), 0);

    long totalDifference = 0;
    long totalInk = 0;
    long totalVefoInk = 0;
    for (uint32_t code = 0x21; code <= 0x7E; ++code) {
        SCOPED_TRACE(std::string(1, char(code)));
        GlyphImage ours;
        ASSERT_TRUE(font->RenderGlyph(int32_t(code), ours));
        const GlyphImage theirs = FreeTypeGlyph(face, code);
        EXPECT_NEAR(ours.advanceX, theirs.advanceX, 1);
        EXPECT_NEAR(ours.left, theirs.left, 1);
        EXPECT_NEAR(ours.top, theirs.top, 1);
        long difference = 0;
        long ink = 0;
        long vefoInk = 0;
        const int left = std::min(ours.left, theirs.left);
        const int top = std::max(ours.top, theirs.top);
        const int right = std::max(ours.left + int(ours.width), theirs.left + int(theirs.width));
        const int bottom = std::min(ours.top - int(ours.height), theirs.top - int(theirs.height));
        for (int y = top; y > bottom; --y) {
            for (int x = left; x < right; ++x) {
                const int a = Coverage(ours, x, y);
                const int b = Coverage(theirs, x, y);
                difference += std::abs(a - b);
                ink += b;
                vefoInk += a;
            }
        }
        EXPECT_LT(double(difference), 0.20 * double(ink));
        totalDifference += difference;
        totalInk += ink;
        totalVefoInk += vefoInk;
    }
    RecordProperty("difference_per_mille", int(1000 * totalDifference / std::max(totalInk, 1L)));
    RecordProperty("ink_per_mille", int(1000 * totalVefoInk / std::max(totalInk, 1L)));
    EXPECT_LT(double(totalDifference), 0.12 * double(totalInk));
    EXPECT_NEAR(double(totalVefoInk), double(totalInk), 0.03 * double(totalInk));
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
}

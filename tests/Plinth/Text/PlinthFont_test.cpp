// The sprite font: the codes of old files (Windows-1252 above 0x7F), glyph records scaled to a pixel
// size with texture coordinates on the sheet, metrics with and without 'X', bad files refused with
// their messages, and, with GL, the system volume's font from the spritefont tool read back with the
// metrics of the font it was rendered from.
#include "Plinth/TextView/PlinthFont.h"

#include "../VideoMemoryFixture.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "support/BmpFile.h"
#include "support/FntFile.h"
#include "support/ImageFileVolume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace
{
namespace VM = Plinth::VideoMemory;
namespace VFS = Plinth::VirtualFileSystem;
using Plinth::Font::FontMetrics;
using Plinth::Font::PlinthFont;
using Plinth::Font::SpriteGlyph;
using TestSupport::SFntGlyph;
using TestSupport::SFntLayout;

class SpriteFont : public TestSupport::ImageFileVolume
{
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ImageFileVolume::SetUp();
    }

    // No texture is made: these fonts need no GL.
    std::unique_ptr<PlinthFont> Make(const std::string& name, const SFntLayout& layout)
    {
        m_Dir.WriteFile(name, TestSupport::FntFile(layout));
        return std::make_unique<PlinthFont>(name.c_str(), 0);
    }
};

TEST_F(SpriteFont, OldFilesNumberTheirEntriesFromTheSpaceThroughWindows1252)
{
    SFntLayout layout;
    layout.alpha = std::string(4, '\0');
    auto font = Make("old.fnt", layout);
    const struct
    {
        uint32_t code;
        int32_t index;
    } cases[] = {{' ', 0},     {'A', 33},   {0x7F, 95},  {0x20AC, 96}, {0x81, 97}, {0x201A, 98},
                 {0x178, 127}, {0xA0, 128}, {0xFF, 223}, {0x80, -1},   {0x1F, -1}, {0x100, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(font->GetGlyphIndex(c.code), c.index);
    }
}

TEST_F(SpriteFont, GlyphRecordsAreScaledToThePixelSizeAndPlacedOnTheSheet)
{
    SFntLayout layout;
    layout.version = 0x202;
    layout.lineHeight = 32;
    layout.sheetWidth = 64;
    layout.sheetHeight = 32;
    layout.glyphs = {SFntGlyph{'A', 8, 4, 16, 24, 2, -20, 20.5f}, SFntGlyph{'A', 0, 0, 4, 4, 0, 0, 4}};
    layout.glyphCount = 2;
    layout.flags = 1;
    auto font = Make("scaled.fnt", layout);
    // A code that comes twice keeps its first entry.
    ASSERT_EQ(font->GetGlyphIndex('A'), 0);
    SpriteGlyph glyph;
    ASSERT_TRUE(font->GetGlyph(0, 16, glyph));
    // k = 16 / 32: the advance (unsigned)(10.25 + 0.5).
    EXPECT_EQ(glyph.advance, 10u);
    EXPECT_FLOAT_EQ(glyph.xOffset, 1.0f);
    EXPECT_FLOAT_EQ(glyph.top, 10.0f);
    EXPECT_FLOAT_EQ(glyph.width, 8.0f);
    EXPECT_FLOAT_EQ(glyph.height, 12.0f);
    EXPECT_FALSE(font->GetGlyph(2, 16, glyph));
    EXPECT_FALSE(font->GetGlyph(-1, 16, glyph));
}

TEST_F(SpriteFont, MetricsComeFromTheTallestAndDeepestGlyphsAndTheCapitalX)
{
    SFntLayout layout;
    layout.version = 0x202;
    layout.lineHeight = 40;
    layout.glyphCount = 2;
    layout.flags = 1;
    // 'g' reaches 30 above and 10 below the baseline, 'X' 24 above it; k = 20 / 40.
    layout.glyphs = {SFntGlyph{'g', 0, 0, 8, 40, 0, -30, 8}, SFntGlyph{'X', 0, 0, 8, 24, 0, -24, 8}};
    auto font = Make("metrics.fnt", layout);
    FontMetrics metrics;
    font->GetMetrics(metrics, 20);
    EXPECT_EQ(metrics.ascender, 15);
    EXPECT_EQ(metrics.descender, -5);
    EXPECT_EQ(metrics.lineHeight, 22);
    EXPECT_EQ(metrics.capTop, 12);
    EXPECT_EQ(metrics.capBottom, 0);
    EXPECT_EQ(metrics.underlinePosition, 0);

    layout.glyphCount = 1;
    layout.glyphs.resize(1);
    auto noX = Make("nox.fnt", layout);
    FontMetrics without;
    noX->GetMetrics(without, 20);
    EXPECT_EQ(without.capTop, 15);
    EXPECT_EQ(without.capBottom, 0);
    noX->GetMetrics(without, 8);
    // The smaller of the ascender (floor(30 x 0.2) = 6) and the pixel size.
    EXPECT_EQ(without.capTop, 6);
}

TEST_F(SpriteFont, BadFilesAreRefusedWithTheirMessage)
{
    TestSupport::SBmpFields bmp;
    bmp.width = 32;
    bmp.height = 64;
    bmp.bitsPerPixel = 32;
    bmp.rows = std::string(32 * 64 * 4, '\0');
    SFntLayout square;
    square.sheetWidth = 32;
    square.sheetHeight = 32;
    square.alpha = std::string(32 * 16, '\0');
    m_Dir.WriteFile("square.fnt", TestSupport::FntFile(square));
    m_Dir.WriteFile("square.fnt.BMP", TestSupport::BmpFile(bmp));
    EXPECT_DEATH(PlinthFont("square.fnt", 0), "BMP square.fnt.BMP height doesn't match font 64!=32");

    EXPECT_DEATH(PlinthFont("absent.fnt", 0), "Font file absent.fnt not found");
    m_Dir.WriteFile("stub.fnt", std::string("FNT", 3));
    EXPECT_DEATH(PlinthFont("stub.fnt", 0), "Font file stub.fnt is too short for its header");

    for (const float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1.0e12f}) {
        SCOPED_TRACE(bad);
        SFntLayout layout;
        layout.version = 0x202;
        layout.glyphCount = 1;
        layout.flags = 1;
        layout.glyphs = {SFntGlyph{'a', 0, 0, 4, 4, 0, 0, bad}};
        m_Dir.WriteFile("nan.fnt", TestSupport::FntFile(layout));
        EXPECT_DEATH(PlinthFont("nan.fnt", 0), "Font file nan.fnt: glyph 0 has a value out of range");
    }
}

class SpriteFontGL : public VideoMemoryTest::VideoMemoryGL
{
protected:
    void SetUp() override
    {
        VideoMemoryGL::SetUp();
        VFS::Mount(&m_System, VFS::kMountFront);
    }
    void TearDown() override
    {
        VFS::Unmount(&m_System);
        VideoMemoryGL::TearDown();
    }

    CVolumePkf_Ios m_System{SKYHAUL_TEST_RESOURCE_DIR "VFS/SystemData"};
};

// DejaVu Sans Mono at 16 pixels, as the spritefont tool renders it for the system volume.
TEST_F(SpriteFontGL, TheSystemVolumesSpriteFontHasTheMonospacedMetricsItWasRenderedWith)
{
    auto font = std::make_unique<PlinthFont>("System\\Fonts\\DejaVuSansMono.fnt", 1);
    VM::CTextureBase* texture = font->GetTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 256u);
    EXPECT_EQ(font->GetPixelData(), nullptr);
    // FreeType's ascender minus descender at 16 pixels: 19 pixels.
    EXPECT_FLOAT_EQ(font->GetLineHeight(), 76.0f);
    for (uint32_t code : {uint32_t('A'), uint32_t('m'), 0x00E9u, 0x03A9u, 0x0416u, 0x20ACu}) {
        SCOPED_TRACE(code);
        const int32_t index = font->GetGlyphIndex(code);
        ASSERT_GE(index, 0);
        SpriteGlyph glyph;
        ASSERT_TRUE(font->GetGlyph(index, 19, glyph));
        // Every glyph of a monospaced font advances by the same 10 pixels at its own size.
        EXPECT_EQ(glyph.advance, 10u);
        EXPECT_EQ(glyph.texture, texture);
        EXPECT_GT(glyph.width, 0.0f);
        EXPECT_GE(glyph.u, 0.0f);
        EXPECT_LE(glyph.u + glyph.du, 1.0f);
        EXPECT_LE(glyph.v + glyph.dv, 1.0f);
    }
    EXPECT_EQ(font->GetGlyphIndex(0x4E00), -1);
    FontMetrics metrics;
    font->GetMetrics(metrics, 19);
    EXPECT_EQ(metrics.capTop, 12);
    EXPECT_EQ(metrics.capBottom, 0);
    EXPECT_GE(metrics.ascender, 12);
    EXPECT_LT(metrics.descender, 0);

    // A second font of the file shares the sheet.
    auto second = std::make_unique<PlinthFont>("System\\Fonts\\DejaVuSansMono.fnt", 1);
    EXPECT_EQ(second->GetTexture(), texture);
    EXPECT_EQ(texture->GetOwnerCount(), 2u);
}
}

// The bitmap print font's glyph sheet: the embedded 4-bit sheet of every file version (raw and
// inflated), a 32-bit BMP beside the font taken instead with its rows turned and its colours swapped,
// a font without any sheet, the fatal messages of missing, short, oversized and mismatched files, the
// sheet texture made once and shared by name, and images whose ownership the font gives back.
#include "Plinth/Font.h"

#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxVM_Data.h"
#include "VideoMemoryFixture.h"
#include "support/BmpFile.h"
#include "support/FntFile.h"
#include "support/ImageFileVolume.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace
{
namespace VM = Plinth::VideoMemory;
namespace VFS = Plinth::VirtualFileSystem;
using TestSupport::SFntLayout;

using Pixel = std::array<int, 4>;

// Reads the four bytes of one pixel. Rows are taken to be packed without padding, so pixel (1, 1)
// of a 4-wide sheet starts at byte (4 + 1) * 4 = 20. No bounds are checked: callers keep x and y
// inside the sheet.
Pixel At(const VM::CData& data, uint32_t x, uint32_t y)
{
    const uint8_t* p = data.GetPixels() + (size_t(y) * data.GetWidth() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Eight pixels of a 4 x 2 sheet: alpha nibbles 0 to 7, the low nibble of each byte first.
const std::string kAlpha("\x10\x32\x54\x76", 4);

// Fixture for the tests that look only at the decoded sheet in memory. Files are written into
// m_Dir, and CFont finds them by bare name.
class FontSheet : public TestSupport::ImageFileVolume
{
protected:
    void SetUp() override
    {
        // The threadsafe style runs each death test in a freshly started process that repeats the
        // test from its beginning, so this SetUp and the file writes happen again there.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ImageFileVolume::SetUp();
    }

    // Writes the font file first, because the constructor already reads it. A test that wants a
    // BMP beside the font must therefore write that BMP before calling this.
    std::unique_ptr<CFont> Make(const std::string& name, const SFntLayout& layout)
    {
        m_Dir.WriteFile(name, TestSupport::FntFile(layout));
        return std::make_unique<CFont>(1, name.c_str(), false, false);
    }
};

TEST_F(FontSheet, TheEmbeddedSheetOfEveryVersionBecomesWhitePixelsWithItsAlpha)
{
    const struct
    {
        uint16_t version;
        uint32_t glyphs;
    } cases[] = {{0x100, 224}, {0x101, 224}, {0x200, 3}, {0x201, 5}, {0x202, 2}, {0x300, 0}};
    // Each round overwrites f.fnt. The previous font is gone by then, since it lives only for one
    // pass of the loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        SFntLayout layout;
        layout.version = c.version;
        layout.glyphCount = c.glyphs;
        // The sheet size stays at the layout's defaults, which the checks below expect to be 4 x
        // 2: eight 4-bit pixels, the four bytes of kAlpha.
        layout.alpha = kAlpha;
        auto font = Make("f.fnt", layout);
        EXPECT_EQ(font->GetSheetWidth(), 4u);
        EXPECT_EQ(font->GetSheetHeight(), 2u);
        const VM::CData* data = font->GetSheetData();
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->GetWidth(), 4u);
        ASSERT_EQ(data->GetHeight(), 2u);
        // Multiplying by 17 widens a nibble to a byte, so 0 stays 0 and 15 would become 255. Pixel
        // i = 6 is at (2, 1), comes from the low nibble of 0x76 and must have alpha 102.
        for (uint32_t i = 0; i < 8; ++i)
            EXPECT_EQ(At(*data, i % 4, i / 4), (Pixel{255, 255, 255, int(i * 17)})) << i;
    }
}

TEST_F(FontSheet, ABmpBesideTheFontIsTheSheetTurnedOverInRgbaOrder)
{
    SFntLayout layout;
    layout.sheetWidth = 2;
    layout.sheetHeight = 2;
    // Four pixels at 4 bits need two bytes. This embedded sheet is valid but all zero, so the
    // values checked below can only have come from the BMP.
    layout.alpha = std::string(2, '\0');
    TestSupport::SBmpFields bmp;
    bmp.width = 2;
    bmp.height = 2;
    bmp.bitsPerPixel = 32;
    // B, G, R, A; the bottom row first, as the file holds it.
    bmp.rows =
        TestSupport::Bytes({1, 2, 3, 4, 5, 6, 7, 8}) + TestSupport::Bytes({9, 10, 11, 12, 13, 14, 15, 16});
    // The BMP's name is the whole font name with .BMP appended, not the extension replaced.
    m_Dir.WriteFile("f.fnt.BMP", TestSupport::BmpFile(bmp));
    auto font = Make("f.fnt", layout);
    const VM::CData* data = font->GetSheetData();
    ASSERT_NE(data, nullptr);
    // The top-left pixel is the first one of the second row in the file: bytes 9, 10, 11, 12 as B,
    // G, R, A, which read 11, 10, 9, 12 once red and blue change places.
    EXPECT_EQ(At(*data, 0, 0), (Pixel{11, 10, 9, 12}));
    EXPECT_EQ(At(*data, 1, 0), (Pixel{15, 14, 13, 16}));
    EXPECT_EQ(At(*data, 0, 1), (Pixel{3, 2, 1, 4}));
    EXPECT_EQ(At(*data, 1, 1), (Pixel{7, 6, 5, 8}));
}

TEST_F(FontSheet, AFontWithoutAnySheetSaysSoAndMakesNoTexture)
{
    SFntLayout layout;
    layout.version = 0x202;
    layout.glyphCount = 1;
    layout.flags = 1;
    // Capturing starts before the font is made, so the message counts whether the constructor or
    // CreateTexture logs it.
    TestSupport::LogCapture log;
    auto font = Make("bare.fnt", layout);
    EXPECT_EQ(font->GetSheetData(), nullptr);
    // Without sheet data this call must simply return and leave the texture null; a missing sheet
    // is logged, not fatal.
    font->CreateTexture();
    EXPECT_EQ(font->GetTexture(), nullptr);
    EXPECT_TRUE(log.Contains("Font bare.fnt has no glyph sheet")) << log.Text();
}

TEST_F(FontSheet, MissingShortOversizedAndMismatchedFilesAreFatal)
{
    // A BMP that fits the 4 x 2 font: 4 * 2 pixels of 4 bytes are the 32 bytes of rows. The later
    // cases copy it and spoil one property each.
    TestSupport::SBmpFields bmp;
    bmp.width = 4;
    bmp.height = 2;
    bmp.bitsPerPixel = 32;
    bmp.rows = std::string(32, '\0');
    // A font whose own sheet is complete, so a failure in the cases using it comes from the BMP.
    SFntLayout plain;
    plain.alpha = kAlpha;

    const struct
    {
        const char* name;
        SFntLayout layout;
        std::string bmp;
        const char* message;
    } cases[] = {
        {"glyphs.fnt",
         [] {
             SFntLayout l;
             l.version = 0x200;
             l.glyphCount = 1000;
             // The header promises 1000 glyphs while only two records follow.
             l.glyphsWritten = 2;
             return l;
         }(),
         "", "Font file glyphs.fnt is too short for its 1000 glyphs"},
        {"huge.fnt",
         [] {
             SFntLayout l;
             l.sheetWidth = 9000;
             l.sheetHeight = 2;
             return l;
         }(),
         "", "Font file huge.fnt: its glyph sheet of 9000x2 is larger than 8192 pixels a side"},
        {"cut.fnt",
         [] {
             SFntLayout l;
             // One byte holds two pixels, but the sheet needs four bytes.
             l.alpha = "\x10";
             return l;
         }(),
         "", "Font file cut.fnt is too short for its glyph sheet"},
        {"broken.fnt",
         [] {
             SFntLayout l;
             l.version = 0x202;
             l.glyphCount = 0;
             return l;
         }(),
         "", "Font file broken.fnt: its glyph sheet does not inflate"},
        {"notbmp.fnt", plain, "XX not a bitmap at all, long enough for a header", "notbmp.fnt.BMP Not a BMP"},
        {"tall.fnt", plain,
         [&] {
             auto b = bmp;
             // The third row of 16 bytes added below keeps the file complete for its new height,
             // leaving the mismatch with the font as the only error.
             b.height = 3;
             b.rows += std::string(16, '\0');
             return TestSupport::BmpFile(b);
         }(),
         "BMP tall.fnt.BMP height doesn't match font 3!=2"},
        {"wide.fnt", plain,
         [&] {
             auto b = bmp;
             // The rows still hold 32 bytes where 2 x 2 pixels need 16, so this cannot be reported
             // as a short file.
             b.width = 2;
             return TestSupport::BmpFile(b);
         }(),
         "BMP wide.fnt.BMP width doesn't match font 2!=4"},
        {"deep.fnt", plain,
         [&] {
             auto b = bmp;
             b.bitsPerPixel = 24;
             return TestSupport::BmpFile(b);
         }(),
         "deep.fnt.BMP is 24 bits: Only 32-bit RGBA bitmaps are accepted"},
        {"short.fnt", plain,
         [&] {
             auto b = bmp;
             // Eight bytes are a quarter of what the unchanged 4 x 2 header calls for.
             b.rows.resize(8);
             return TestSupport::BmpFile(b);
         }(),
         "BMP short.fnt.BMP is cut short"},
    };
    // Every case has its own file name, so a BMP left in the directory by one case is never picked
    // up by another.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Dir.WriteFile(c.name, TestSupport::FntFile(c.layout));
        if (!c.bmp.empty())
            m_Dir.WriteFile(std::string(c.name) + ".BMP", c.bmp);
        // The message is a regular expression searched for in the error output. Constructing the
        // font is enough to die; no other method is called.
        EXPECT_DEATH(CFont(1, c.name, false, false), c.message);
    }
    EXPECT_DEATH(CFont(1, "absent.fnt", false, false), "Font file absent.fnt not found");
}

class FontSheetGL : public VideoMemoryTest::VideoMemoryGL
{
protected:
    void SetUp() override
    {
        VideoMemoryGL::SetUp();
        // Mounted by hand, since this fixture's base supplies the GL side and not the file volume.
        VFS::Mount(&m_Volume, VFS::kMountFront);
        SFntLayout layout;
        layout.alpha = kAlpha;
        m_Dir.WriteFile("gl.fnt", TestSupport::FntFile(layout));
    }
    void TearDown() override
    {
        // The mount holds a pointer to m_Volume, so it is taken away before the member is
        // destroyed.
        VFS::Unmount(&m_Volume);
        VideoMemoryGL::TearDown();
    }

    // Must stay declared before m_Volume, whose initialiser uses this directory's path.
    TestSupport::TempDir m_Dir;
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
};

TEST_F(FontSheetGL, TheSheetTextureIsMadeOnceAndSharedByTheFontsOfOneFile)
{
    auto first = std::make_unique<CFont>(m_Group, "gl.fnt", false, false);
    EXPECT_EQ(first->GetTexture(), nullptr);
    first->CreateTexture();
    VM::CTextureBase* texture = first->GetTexture();
    ASSERT_NE(texture, nullptr);
    // Once the texture exists the font no longer keeps the pixels in memory.
    EXPECT_EQ(first->GetSheetData(), nullptr);
    EXPECT_EQ(texture->GetWidth(), 4u);
    EXPECT_EQ(texture->GetHeight(), 2u);
    // A repeated call must not take a second ownership, or the texture would outlive its fonts.
    first->CreateTexture();
    EXPECT_EQ(texture->GetOwnerCount(), 1u);

    auto second = std::make_unique<CFont>(m_Group, "gl.fnt", false, true);
    // The second font finds the texture by name during construction, without CreateTexture, and
    // becomes its second owner.
    EXPECT_EQ(second->GetTexture(), texture);
    EXPECT_EQ(texture->GetOwnerCount(), 2u);
    first.reset();
    // Destroying one font gives back one ownership only; the cached texture goes with the last
    // font.
    EXPECT_TRUE(CachedAs("gl.fnt", texture));
    second.reset();
    EXPECT_EQ(VM::GetCachedTextureCount(), m_Baseline);
}

TEST_F(FontSheetGL, OwnedImagesAreGivenBackWhenReplacedAndWithTheFont)
{
    const auto image = [&](const char* name) {
        return VM::AcquireTexture(
            m_Group, name,
            new VideoMemoryTest::TestData(VM::FormatRGBA8888, 2, 2, VideoMemoryTest::Solid(2, 2, 0xFF0000FF)),
            true);
    };
    VM::CTextureBase* kept = image("Kept");
    VM::CTextureBase* handed = image("Handed");
    // Acquiring an existing name with no data adds an owner to the same texture. One ownership
    // stays with the test and the other is handed to the font.
    VM::AcquireTexture(m_Group, "Handed", nullptr, true);
    ASSERT_EQ(handed->GetOwnerCount(), 2u);
    {
        CFont font(m_Group, "gl.fnt", false, false);
        // With kImageOwned the font takes over an ownership the caller already has; the count does
        // not rise.
        font.SetImage(5, handed, CFont::kImageOwned, 1.0f, 0.0f, 0.0f);
        // Replacing the slot gives back the owned image, so its count drops from 2 to 1. The new
        // image has no flag, so the font never gives it back.
        font.SetImage(5, kept, 0, 2.0f, 0.5f, -0.5f);
        EXPECT_EQ(handed->GetOwnerCount(), 1u);
        const CFont::SImage* slot = font.GetImage(5);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->texture, kept);
        EXPECT_FLOAT_EQ(slot->scale, 2.0f);
        EXPECT_FLOAT_EQ(slot->yOffset, -0.5f);
        // Reading slot 0 or 256 yields null, whereas setting slot 0 is fatal, as checked below.
        EXPECT_EQ(font.GetImage(0), nullptr);
        EXPECT_EQ(font.GetImage(256), nullptr);

        VM::AcquireTexture(m_Group, "Handed", nullptr, true);
        font.SetImage(255, handed, CFont::kImageOwned, 1.0f, 0.0f, 0.0f);
        EXPECT_EQ(handed->GetOwnerCount(), 2u);
        EXPECT_DEATH(font.SetImage(0, kept, 0, 1.0f, 0.0f, 0.0f), "0 not supported");
    }
    // The font's destructor gave back the ownership held in slot 255, taking the count from 2 to
    // 1, and left the unowned image alone.
    EXPECT_EQ(handed->GetOwnerCount(), 1u);
    EXPECT_EQ(kept->GetOwnerCount(), 1u);
}
}

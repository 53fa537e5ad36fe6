// BMP images: hand-made files of 8, 24 and 32 bits with the pixels they must give (palette alpha
// rules, short palettes, row filler, top-down rows, longer headers), the loader's answers for missing
// and foreign files, its fatal messages, the refusal of damaged headers, palettes and rows, and files
// written by ImageMagick compared with what ImageMagick reads back from them.
#include "Plinth/PxVM_BMP.h"

#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/PxVM_Data.h"
#include "support/BmpFile.h"
#include "support/ImageFileVolume.h"
#include "support/PixelRows.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace VFS = Plinth::VirtualFileSystem;
namespace VM = Plinth::VideoMemory;
using TestSupport::BmpFile;
using TestSupport::Bytes;
using TestSupport::SBmpFields;

// Tests write their bytes as a file of m_Dir under a bare name, and VM::LoadData then finds the
// file by that same name, so the loader is reached through the virtual file system.
class BmpImages : public TestSupport::ImageFileVolume
{
protected:
    void SetUp() override
    {
        // The threadsafe style starts the test program anew for each EXPECT_DEATH and runs the
        // test again up to the dying statement, so the child goes through SetUp itself. It has to
        // be set before the first death test runs.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ImageFileVolume::SetUp();
    }
};

// B, G, R, reserved entries 0..count-1 of grey i.
std::string GreyPalette(int count)
{
    // Four bytes per entry with the reserved byte 0 throughout, which the loader must take as an
    // opaque palette: index 128 gives 0x808080FF.
    std::string palette;
    for (int i = 0; i < count; ++i)
        palette += Bytes({i, i, i, 0});
    return palette;
}

TEST_F(BmpImages, DecodesHandMadeFilesToTheirPixelsInFileRowOrder)
{
    const struct
    {
        const char* name;
        // In order: width, height, bits per pixel, colours used, size of the information header,
        // palette bytes, row bytes. A row's filler is part of the row bytes, written as 0xEE in
        // places so that a filler byte taken for a pixel would show.
        SBmpFields fields;
        uint32_t width, height;
        // Written as 0xRRGGBBAA, first row of the file first. The palette entry 30, 20, 10, 0 is
        // stored blue first and so reads 0x0A141EFF.
        std::vector<uint32_t> pixels;
    } cases[] = {
        {"8-bit palette with every reserved byte 0 is opaque",
         {2, 2, 8, 2, 40, Bytes({3, 2, 1, 0}) + Bytes({30, 20, 10, 0}),
          Bytes({1, 0, 0xEE, 0xEE}) + Bytes({0, 0, 0xEE, 0xEE})},
         2,
         2,
         {0x0A141EFF, 0x010203FF, 0x010203FF, 0x010203FF}},
        {"8-bit palette with one reserved byte 128 uses every reserved byte as alpha",
         {2, 1, 8, 2, 40, Bytes({3, 2, 1, 0}) + Bytes({30, 20, 10, 128}), Bytes({0, 1, 0, 0})},
         2,
         1,
         {0x01020300, 0x0A141E80}},
        {"colours used 16 reads 16 entries and indices above 15 are (0, 0, 0, 0)",
         {3, 1, 8, 16, 40, GreyPalette(16), Bytes({15, 16, 255, 0})},
         3,
         1,
         {0x0F0F0FFF, 0x00000000, 0x00000000}},
        {"colours used 0 reads 256 entries",
         {2, 1, 8, 0, 40, GreyPalette(256), Bytes({255, 128, 0, 0})},
         2,
         1,
         {0xFFFFFFFF, 0x808080FF}},
        {"24-bit width 3 reads rows of 12 bytes, 3 of them filler",
         {3, 2, 24, 0, 40, "",
          Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 0xEE, 0xEE}) +
              Bytes({11, 12, 13, 14, 15, 16, 17, 18, 19, 0xEE, 0xEE, 0xEE})},
         3,
         2,
         {0x030201FF, 0x060504FF, 0x090807FF, 0x0D0C0BFF, 0x100F0EFF, 0x131211FF}},
        {"negative height keeps the rows in file order",
         {1, -2, 24, 0, 40, "", Bytes({1, 2, 3, 0}) + Bytes({4, 5, 6, 0})},
         1,
         2,
         {0x030201FF, 0x060504FF}},
        {"32-bit swaps blue and red and keeps the fourth byte as alpha",
         {2, 1, 32, 0, 40, "", Bytes({1, 2, 3, 4, 5, 6, 7, 0})},
         2,
         1,
         {0x03020104, 0x07060500}},
        {"a 124-byte header is followed by the palette",
         {1, 1, 8, 1, 124, Bytes({30, 20, 10, 0}), Bytes({0, 0, 0, 0})},
         1,
         1,
         {0x0A141EFF}},
        {"the last row's filler may be missing",
         {1, 2, 24, 0, 40, "", Bytes({1, 2, 3, 0}) + Bytes({4, 5, 6})},
         1,
         2,
         {0x030201FF, 0x060504FF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<VM::CData> data = Load("case.bmp", BmpFile(c.fields));
        // A failed ASSERT leaves the whole test and not just this case, as the checks below
        // dereference data.
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetFormat(), uint32_t(VM::FormatRGBA8888));
        EXPECT_EQ(data->GetUsedWidth(), c.width);
        EXPECT_EQ(data->GetUsedHeight(), c.height);
        EXPECT_EQ(TestSupport::UsedPixels(*data), c.pixels);
    }
}

TEST_F(BmpImages, MipmapsAreAsAsked)
{
    // A 2 x 2 picture of 32 bits takes exactly 16 bytes of rows without filler. The extension in
    // capitals must reach the same loader as the small letters used elsewhere.
    const std::string file = BmpFile({2, 2, 32, 0, 40, "", std::string(16, '\x7F')});
    for (const bool mipmaps : {false, true}) {
        SCOPED_TRACE(mipmaps);
        const std::unique_ptr<VM::CData> data = Load("square.BMP", file, mipmaps);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->HasMipmaps(), mipmaps);
    }
}

// Bytes that do not start as a BMP give a null pointer and no fatal message, unlike a file that
// has the right start and is damaged further on.
TEST_F(BmpImages, MissingAndForeignFilesGiveNoData)
{
    EXPECT_EQ(VM::LoadData("absent.bmp", false, false), nullptr);
    // The files have 0, 1, 62 and 68 bytes, so the trace below tells them apart by size. The empty
    // and one-byte ones check that the two-byte magic is not read past the end, and "MB" is the
    // magic in the wrong order.
    for (const std::string& bytes :
         {std::string(), std::string("B"), std::string("MB") + std::string(60, '\0'),
          std::string("\x89PNG\r\n\x1a\n") + std::string(60, '\0')}) {
        SCOPED_TRACE(bytes.size());
        EXPECT_EQ(Load("foreign.bmp", bytes), nullptr);
    }
}

TEST_F(BmpImages, SixteenAndOtherUnsupportedDepthsAreFatal)
{
    const struct
    {
        uint16_t bitsPerPixel;
        // A regular expression, so the dot of the file name is escaped. Depth 16 has a message of
        // its own, without path or number.
        const char* message;
    } cases[] = {
        {16, "Not implemented!"},
        {4, "depth\\.bmp Unsupported BPP: 4"},
        {1, "depth\\.bmp Unsupported BPP: 1"},
        {0, "depth\\.bmp Unsupported BPP: 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bitsPerPixel);
        // Width, height and header size are valid here, which leaves the depth as the reason for
        // the refusal.
        m_Dir.WriteFile("depth.bmp", BmpFile({1, 1, c.bitsPerPixel, 0, 40, "", std::string(4, '\0')}));
        EXPECT_DEATH(VM::LoadData("depth.bmp", false, false), c.message);
    }
}

// DecodeBmp works on bytes in memory and returns its verdict, so these cases need neither the
// fixture's files nor a death test.
TEST(BmpDecoding, DamagedFilesAreRefusedWithTheirProblem)
{
    const std::string row24 = Bytes({1, 2, 3, 0});
    // 9000 * 3 = 27000 is a multiple of 4, so this is a complete row without filler and only the
    // width can be refused.
    const std::string bigRow(9000 * 3, '\0');
    const struct
    {
        const char* name;
        std::string file;
        // Part of the expected text, looked up with find and therefore not escaped. The sizes in
        // it follow from 14 + 40 = 54 header bytes: four palette entries make 54 + 16 = 70. Two
        // rows of width 3 at 24 bits need 12 + 9 = 21 bytes, since the last filler may be missing;
        // the case gives 20, hence 74.
        const char* problem;
    } cases[] = {
        {"header cut short", BmpFile({}).substr(0, 30),
         "file of 30 bytes ends inside the 54 bytes of its headers"},
        {"information header of 12 bytes", BmpFile({1, 1, 24, 0, 12, "", row24}),
         "information header of 12 bytes (at least 40)"},
        {"width 0", BmpFile({0, 1, 24, 0, 40, "", row24}), "picture of 0 x 1 pixels"},
        {"negative width", BmpFile({-1, 1, 24, 0, 40, "", row24}), "picture of -1 x 1 pixels"},
        {"height 0", BmpFile({1, 0, 24, 0, 40, "", row24}), "picture of 1 x 0 pixels"},
        {"most negative height", BmpFile({1, INT32_MIN, 24, 0, 40, "", row24}),
         "picture of 1 x 2147483648 pixels"},
        {"wider than any texture", BmpFile({9000, 1, 24, 0, 40, "", bigRow}), "picture of 9000 x 1 pixels"},
        {"huge width and height", BmpFile({INT32_MAX, INT32_MAX, 32, 0, 40, "", row24}),
         "picture of 2147483647 x 2147483647 pixels"},
        {"colours used 257", BmpFile({1, 1, 8, 257, 40, GreyPalette(257), row24}),
         "palette of 257 colours (at most 256)"},
        {"palette past the end of the file", BmpFile({1, 1, 8, 0, 40, GreyPalette(4), ""}),
         "palette of 256 colours runs past the end of the 70-byte file"},
        {"palette after a header longer than the file",
         BmpFile({1, 1, 8, 1, 40, "", ""}).replace(14, 4, Bytes({0, 0, 0, 0x10})),
         "palette of 1 colours runs past the end"},
        {"pixel offset past the end of the file",
         BmpFile({1, 1, 24, 0, 40, "", row24}).replace(10, 4, Bytes({0xA0, 0x86, 0x01, 0x00})),
         "pixel rows from offset 100000 run past the end of the 58-byte file"},
        {"rows one byte short", BmpFile({3, 2, 24, 0, 40, "", std::string(12 + 8, '\0')}),
         "pixel rows from offset 54 run past the end of the 74-byte file"},
        {"8-bit rows one byte short", BmpFile({5, 1, 8, 1, 40, Bytes({0, 0, 0, 0}), std::string(4, '\0')}),
         "pixel rows from offset 58 run past the end of the 62-byte file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const VM::SBmpDecoding decoding =
            VM::DecodeBmp(reinterpret_cast<const uint8_t*>(c.file.data()), c.file.size());
        EXPECT_EQ(decoding.verdict, VM::BmpVerdict::Damaged);
        EXPECT_NE(decoding.problem.find(c.problem), std::string::npos) << decoding.problem;
        // A refusal must not come with a partly decoded picture.
        EXPECT_TRUE(decoding.image.IsEmpty());
    }
}

TEST_F(BmpImages, ADamagedFileIsFatalWithItsPathAndProblem)
{
    // The palette is missing as well, yet the message names the count: 300 has to be refused
    // before the palette's length is looked at.
    m_Dir.WriteFile("damaged.bmp", BmpFile({1, 1, 8, 300, 40, "", ""}));
    EXPECT_DEATH(VM::LoadData("damaged.bmp", false, false),
                 "Cannot decode \"damaged\\.bmp\": palette of 300 colours \\(at most 256\\)");
    // 4 x 4 pixels of 32 bits need 64 bytes; 60 are there, and 54 + 60 gives the 114 of the
    // message.
    m_Dir.WriteFile("short.bmp", BmpFile({4, 4, 32, 0, 40, "", std::string(60, '\0')}));
    EXPECT_DEATH(
        VM::LoadData("short.bmp", false, false),
        "Cannot decode \"short\\.bmp\": pixel rows from offset 54 run past the end of the 114-byte file");
}

// ImageMagick writes the files; what it reads back from them, turned into texture row order, is what
// the loader must give.
class BmpFromImageMagick : public BmpImages
{
protected:
    static constexpr const char* kConvert = "/usr/bin/convert";
    // An odd width gives both row kinds filler: 7 bytes plus 1 at 8 bits, 21 plus 3 at 24 bits.
    // The test below repeats the size as text in "-size 7x5", so the two have to change together.
    static constexpr uint32_t kWidth = 7;
    static constexpr uint32_t kHeight = 5;

    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, and the test body is then not run, so nothing below is
        // needed when the tool is absent.
        if (access(kConvert, X_OK) != 0)
            GTEST_SKIP() << "ImageMagick's convert is not installed at " << kConvert
                         << " (scripts/setup installs it)";
        BmpImages::SetUp();
        m_Dir.WriteFile("source.rgba", TestSupport::TestPicture(kWidth, kHeight));
    }

    bool Convert(const std::string& arguments) const
    {
        // The shell splits the string into arguments, so the paths put into it must hold no
        // spaces. Error output is joined to standard output, and only exit status 0 counts as
        // success.
        const std::string command = std::string(kConvert) + " " + arguments + " 2>&1";
        return std::system(command.c_str()) == 0;
    }
    std::string At(const std::string& name) const { return m_Dir.Path() + name; }
};

TEST_F(BmpFromImageMagick, LoaderGivesThePixelsImageMagickReadsBottomRowFirst)
{
    const std::string source = "-size 7x5 -depth 8 rgba:" + At("source.rgba");
    const struct
    {
        const char* name;
        // Has to end with the format prefix, because the path of the output file is appended
        // directly to it. BMP: writes the 124-byte header and BMP3: the 40-byte one.
        std::string options;
        int bitsPerPixel;
        uint32_t infoSize;
    } cases[] = {
        {"p8_v5.bmp", "-alpha off -type palette -compress none BMP:", 8, 124},
        {"p8_v3.bmp", "-alpha off -type palette -compress none BMP3:", 8, 40},
        {"t24_v5.bmp", "-alpha off -type truecolor -compress none BMP:", 24, 124},
        {"t24_v3.bmp", "-alpha off -type truecolor -compress none BMP3:", 24, 40},
        {"t32_alpha.bmp", "-type truecolormatte BMP:", 32, 124},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Convert(source + " " + c.options + At(c.name)));
        // The file must be of the kind the case is about, or the comparison proves nothing.
        const std::string file = TestSupport::ReadFile(At(c.name));
        // Bytes 14 and 28 are read next, so the file must hold at least the two headers.
        ASSERT_GE(file.size(), 54u);
        // Low byte of the depth, 14 bytes into the information header that starts at 14. Both the
        // depths and the header sizes of the cases fit in one byte.
        EXPECT_EQ(uint8_t(file[28]), c.bitsPerPixel);
        EXPECT_EQ(uint8_t(file[14]), c.infoSize);

        // The expected pixels come from the written BMP and not from source.rgba, as turning the
        // picture into a palette may change its colours.
        ASSERT_TRUE(Convert(At(c.name) + " -depth 8 rgba:" + At("read.rgba")));
        const std::string read = TestSupport::ReadFile(At("read.rgba"));
        ASSERT_EQ(read.size(), size_t(kWidth) * kHeight * 4);
        // ImageMagick gives the top row first, while these files store the bottom row first and
        // the loader keeps the file's order.
        const std::vector<uint32_t> expected = TestSupport::FlippedRows(
            TestSupport::RgbaPixels(reinterpret_cast<const uint8_t*>(read.data()), kWidth, kHeight), kWidth);

        const std::unique_ptr<VM::CData> data(VM::LoadData(c.name, false, false));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetUsedWidth(), kWidth);
        EXPECT_EQ(data->GetUsedHeight(), kHeight);
        EXPECT_EQ(TestSupport::UsedPixels(*data), expected);
    }
}
}

// The JPG, JPT and WEBP data loaders: round trips of one picture through our JPEG and JPT writers and
// libwebp's encoders, tiny pictures whose pixels are known (the JPT alpha plane's rows, WebP pictures
// of one and two rows), the fatal messages of missing, empty and damaged files, the refusal of
// damaged data of every kind, and the asset module's registration of the three loaders.
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/Texture/ovDataLoaderJpg.h"
#include "Framework/Resources/Texture/ovDataLoaderJpt.h"
#include "Framework/Resources/Texture/ovDataLoaderWebp.h"
#include "Framework/Resources/Texture/ovJpegDecoder.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/PxVM_Data.h"
#include "Plinth/PxVM_Image.h"
#include "jptenc/JptWriter.h"
#include "support/ImageFileVolume.h"
#include "support/PixelRows.h"
#include "support/TempDir.h"
#include "support/ZFile.h"

#include <gtest/gtest.h>
#include <webp/encode.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Orvane;

namespace
{
namespace VFS = Plinth::VirtualFileSystem;
namespace VM = Plinth::VideoMemory;
using JptWriter::AlphaStorage;

const uint8_t* Data(const std::string& bytes)
{
    return reinterpret_cast<const uint8_t*>(bytes.data());
}

std::string Rgba(std::initializer_list<uint32_t> pixels)
{
    std::string out;
    for (uint32_t pixel : pixels)
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<char>(pixel >> shift));
    return out;
}

std::string Jpeg(const std::string& rgba, uint32_t width, uint32_t height, int quality = 100)
{
    return JptWriter::EncodeJpeg(Data(rgba), width, height, 4, true, quality);
}

// A grey JPEG of one sample per pixel.
std::string GreyJpeg(const std::string& samples, uint32_t width, uint32_t height)
{
    return JptWriter::EncodeJpeg(Data(samples), width, height, 1, false, 100);
}

std::string WebP(const std::string& rgba, uint32_t width, uint32_t height, bool lossless)
{
    uint8_t* out = nullptr;
    const int stride = int(width) * 4;
    const size_t size = lossless ? WebPEncodeLosslessRGBA(Data(rgba), int(width), int(height), stride, &out)
                                 : WebPEncodeRGBA(Data(rgba), int(width), int(height), stride, 100.0f, &out);
    std::string file(reinterpret_cast<const char*>(out), size);
    WebPFree(out);
    EXPECT_GT(size, 0u);
    return file;
}

// The three loaders over a directory volume, as the asset module makes them.
class ImageDataLoaders : public TestSupport::ImageFileVolume
{
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ImageFileVolume::SetUp();
    }

    CJpegDecoder m_Decoder;
    CDataLoaderJpg m_Jpg{&m_Decoder};
    CDataLoaderJpt m_Jpt{&m_Decoder};
    CDataLoaderWebp m_Webp;
};

TEST_F(ImageDataLoaders, PicturesRoundTripThroughTheEncodersBottomRowFirst)
{
    constexpr uint32_t kWidth = 24;
    constexpr uint32_t kHeight = 10;
    const std::string picture = TestSupport::TestPicture(kWidth, kHeight);
    const std::vector<uint32_t> source = TestSupport::RgbaPixels(Data(picture), kWidth, kHeight);
    std::string opaque = picture;
    for (size_t i = 3; i < opaque.size(); i += 4)
        opaque[i] = '\xFF';
    const std::vector<uint32_t> opaqueSource = TestSupport::RgbaPixels(Data(opaque), kWidth, kHeight);

    // Tolerances are what the lossy codecs lose at their best quality on this smooth picture; the
    // picture's rows differ by far more, so a missing flip or a swapped channel shows.
    const struct
    {
        const char* name;
        const char* file;
        std::function<std::string()> encode;
        const std::vector<uint32_t>* expected;
        int tolerance;
    } cases[] = {
        {"JPEG", "round.jpg", [&] { return Jpeg(picture, kWidth, kHeight); }, &opaqueSource, 4},
        {"JPT, JPEG alpha, no mode word", "round.jpt",
         [&] {
             return JptWriter::EncodeJpt(Data(picture), kWidth, kHeight, AlphaStorage::JpegWithoutMode, 100);
         },
         &source, 4},
        {"JPT, JPEG alpha, mode 0", "round.jpt",
         [&] {
             return JptWriter::EncodeJpt(Data(picture), kWidth, kHeight, AlphaStorage::JpegWithMode, 100);
         },
         &source, 4},
        {"JPT, zlib alpha", "round.jpt",
         [&] { return JptWriter::EncodeJpt(Data(picture), kWidth, kHeight, AlphaStorage::Zlib, 100); },
         &source, 4},
        {"WebP, lossless", "round.webp", [&] { return WebP(picture, kWidth, kHeight, true); }, &source, 0},
        {"WebP, lossy", "round.webp", [&] { return WebP(picture, kWidth, kHeight, false); }, &source, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<VM::CData> data = Load(c.file, c.encode(), true);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetFormat(), uint32_t(VM::FormatRGBA8888));
        EXPECT_EQ(data->GetUsedWidth(), kWidth);
        EXPECT_EQ(data->GetUsedHeight(), kHeight);
        const std::vector<uint32_t> expected = TestSupport::FlippedRows(*c.expected, kWidth);
        const std::vector<uint32_t> pixels = TestSupport::UsedPixels(*data);
        EXPECT_LE(TestSupport::LargestChannelDifference(pixels, expected), c.tolerance);
        // Alpha that is stored losslessly comes back exactly.
        if (c.tolerance > 0 && std::strstr(c.name, "zlib")) {
            for (size_t i = 0; i < pixels.size(); ++i)
                ASSERT_EQ(pixels[i] & 0xFF, expected[i] & 0xFF) << i;
        }
    }
}

TEST_F(ImageDataLoaders, JptAlphaComesFromTheSamePixelOfThePlaneBeforeTheFlip)
{
    // 2 x 2 grey: the plane's rows top to bottom are (10, 20) and (200, 250); the data's first row is
    // the picture's bottom, so the bottom-left pixel's alpha is the first byte of the plane's last row.
    const std::string colour = Jpeg(Rgba({0x808080FF, 0x808080FF, 0x808080FF, 0x808080FF}), 2, 2);
    const std::string plane = {10, 20, char(200), char(250)};
    const struct
    {
        const char* name;
        std::string file;
        int tolerance;
    } cases[] = {
        {"zlib, flag 1 mode 1",
         JptWriter::AssembleJpt(colour, TestSupport::Deflate(plane), AlphaStorage::Zlib), 0},
        {"JPEG, flag 1 mode 0",
         JptWriter::AssembleJpt(colour, GreyJpeg(plane, 2, 2), AlphaStorage::JpegWithMode), 3},
        {"JPEG, flag 0", JptWriter::AssembleJpt(colour, GreyJpeg(plane, 2, 2), AlphaStorage::JpegWithoutMode),
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<VM::CData> data = Load("alpha.jpt", c.file);
        ASSERT_NE(data, nullptr);
        const std::vector<uint32_t> pixels = TestSupport::UsedPixels(*data);
        ASSERT_EQ(pixels.size(), 4u);
        const int expected[4] = {200, 250, 10, 20};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(int(pixels[i] & 0xFF), expected[i], c.tolerance) << i;
            EXPECT_NEAR(int(pixels[i] >> 24), 0x80, 1) << i;
        }
    }
}

TEST_F(ImageDataLoaders, WebPOfOneRowIsKeptAndOfTwoRowsSwapped)
{
    const uint32_t a = 0x10203040, b = 0x50607080, c = 0x90A0B0C0, d = 0xD0E0F0FF;
    const std::unique_ptr<VM::CData> one = Load("one.webp", WebP(Rgba({a, b}), 2, 1, true));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(TestSupport::UsedPixels(*one), (std::vector<uint32_t>{a, b}));
    const std::unique_ptr<VM::CData> two = Load("two.webp", WebP(Rgba({a, b, c, d}), 2, 2, true));
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(TestSupport::UsedPixels(*two), (std::vector<uint32_t>{c, d, a, b}));
}

TEST_F(ImageDataLoaders, MissingEmptyAndDamagedFilesAreFatal)
{
    m_Dir.WriteFile("empty.jpg", "");
    m_Dir.WriteFile("text.jpg", "hello, world");
    m_Dir.WriteFile("short.jpt", std::string(10, '\0'));
    m_Dir.WriteFile("text.webp", "RIFF....WEBP");
    const struct
    {
        const char* path;
        const char* message;
    } cases[] = {
        {"gone.jpg", "No such file: gone\\.jpg"},
        {"gone.jpt", "No such file: gone\\.jpt"},
        {"gone.webp", "No such file: gone\\.webp"},
        {"empty.jpg", "File \"empty\\.jpg\" is empty!"},
        {"text.jpg", "Cannot decode \"text\\.jpg\": JPEG data rejected: Not a JPEG file"},
        {"short.jpt", "Cannot decode \"short\\.jpt\": file of 10 bytes ends inside its header"},
        {"text.webp", "Cannot decode \"text\\.webp\": WebP data rejected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_DEATH(VM::LoadData(c.path, false, false), c.message);
    }
}

TEST_F(ImageDataLoaders, DamagedDataIsRefusedWithItsProblem)
{
    const std::string colour4 = Jpeg(TestSupport::TestPicture(4, 4), 4, 4);
    const std::string alpha2 = GreyJpeg(std::string(4, '\x40'), 2, 2);
    const std::string alpha16 = std::string(16, '\x40');
    const std::string good =
        JptWriter::AssembleJpt(colour4, TestSupport::Deflate(alpha16), AlphaStorage::Zlib);
    const std::string wide = JptWriter::EncodeJpeg(Data(std::string(9000 * 3, '\x20')), 9000, 1, 3, true, 50);
    auto withField = [](std::string file, size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            file[at + size_t(i)] = static_cast<char>(value >> (8 * i));
        return file;
    };
    const std::string webp = WebP(TestSupport::TestPicture(8, 8), 8, 8, true);

    const struct
    {
        const char* name;
        const CDataLoaderJpt* jpt;
        const CDataLoaderJpg* jpg;
        std::string file;
        const char* problem;
    } cases[] = {
        {"JPEG that is not one", nullptr, &m_Jpg, "hello", "JPEG data rejected: Not a JPEG file"},
        {"JPEG cut in half", nullptr, &m_Jpg, colour4.substr(0, colour4.size() / 2),
         "JPEG data rejected: Premature end of JPEG file"},
        {"JPEG wider than any texture", nullptr, &m_Jpg, wide, "picture of 9000 x 1 pixels"},
        {"JPT header cut short", &m_Jpt, nullptr, good.substr(0, 20),
         "file of 20 bytes ends inside its header"},
        {"JPT mode word missing", &m_Jpt, nullptr, good.substr(0, 26), "ends inside its mode word"},
        {"JPT colour offset past the end", &m_Jpt, nullptr, withField(good, 8, 100000),
         "colour image at offset 100000"},
        {"JPT alpha size past the end", &m_Jpt, nullptr, withField(good, 20, uint32_t(good.size())),
         "alpha data at offset"},
        {"JPT offset and size beyond 32 bits", &m_Jpt, nullptr,
         withField(withField(good, 16, 0xFFFFFFF0u), 20, 0x20),
         "alpha data at offset 4294967280 of 32 bytes"},
        {"JPT colour that is not a JPEG", &m_Jpt, nullptr,
         JptWriter::AssembleJpt("not a jpeg", alpha2, AlphaStorage::JpegWithMode),
         "colour image: JPEG data rejected"},
        {"JPT alpha image smaller than the colour image", &m_Jpt, nullptr,
         JptWriter::AssembleJpt(colour4, alpha2, AlphaStorage::JpegWithoutMode),
         "alpha image of 2 x 2 pixels does not match the colour image of 4 x 4"},
        {"JPT zlib plane one byte short", &m_Jpt, nullptr,
         JptWriter::AssembleJpt(colour4, TestSupport::Deflate(alpha16.substr(1)), AlphaStorage::Zlib),
         "zlib alpha plane is damaged or ends before 4 x 4 bytes"},
        {"JPT zlib plane cut off", &m_Jpt, nullptr,
         JptWriter::AssembleJpt(colour4, TestSupport::Deflate(alpha16).substr(0, 3), AlphaStorage::Zlib),
         "zlib alpha plane is damaged"},
        {"JPT zlib plane read as a JPEG", &m_Jpt, nullptr,
         JptWriter::AssembleJpt(colour4, TestSupport::Deflate(alpha16), AlphaStorage::JpegWithMode),
         "alpha image: JPEG data rejected"},
        {"JPT JPEG plane read as zlib", &m_Jpt, nullptr,
         JptWriter::AssembleJpt(colour4, GreyJpeg(alpha16, 4, 4), AlphaStorage::Zlib), "zlib alpha plane"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VM::CDecodedImage image;
        std::string problem;
        const bool decoded = c.jpt ? c.jpt->Decode(Data(c.file), c.file.size(), image, problem)
                                   : c.jpg->Decode(Data(c.file), c.file.size(), image, problem);
        EXPECT_FALSE(decoded);
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        EXPECT_TRUE(image.IsEmpty());
    }

    const struct
    {
        const char* name;
        std::string file;
        const char* problem;
    } webpCases[] = {
        {"WebP that is not one", "hello", "WebP data rejected"},
        {"WebP cut in half", webp.substr(0, webp.size() / 2), "WebP data rejected"},
        {"WebP wider than any texture", WebP(std::string(9000 * 4, '\x20'), 9000, 1, true),
         "picture of 9000 x 1 pixels"},
    };
    for (const auto& c : webpCases) {
        SCOPED_TRACE(c.name);
        VM::CDecodedImage image;
        std::string problem;
        EXPECT_FALSE(CDataLoaderWebp::Decode(Data(c.file), c.file.size(), image, problem));
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        EXPECT_TRUE(image.IsEmpty());
    }

    // The untouched file decodes: the cases above fail for what was changed in them.
    VM::CDecodedImage image;
    std::string problem;
    EXPECT_TRUE(m_Jpt.Decode(Data(good), good.size(), image, problem)) << problem;
}

TEST_F(ImageDataLoaders, JpegWarningsAboutMetadataLeaveThePictureWhole)
{
    const std::string picture = TestSupport::TestPicture(8, 8);
    const std::string jpeg = Jpeg(picture, 8, 8);
    ASSERT_EQ(jpeg.substr(6, 5), std::string("JFIF\0", 5));
    std::string newerJfif = jpeg;
    newerJfif[11] = 3;
    std::string strayBytes = jpeg;
    strayBytes.insert(strayBytes.size() - 2, "\x12\x34\x56");
    VM::CDecodedImage reference;
    std::string problem;
    ASSERT_TRUE(m_Jpg.Decode(Data(jpeg), jpeg.size(), reference, problem)) << problem;
    for (const std::string& file : {newerJfif, strayBytes}) {
        VM::CDecodedImage image;
        if (!m_Jpg.Decode(Data(file), file.size(), image, problem)) {
            ADD_FAILURE() << problem;
            continue;
        }
        EXPECT_EQ(TestSupport::RgbaPixels(image.GetPixels(), 8, 8),
                  TestSupport::RgbaPixels(reference.GetPixels(), 8, 8));
    }
}

TEST(ImageDataLoadersOfTheAssetModule, RegisterInOrderWhileTheModuleRuns)
{
    Plinth::Platform::SetPlatform(nullptr);
    VM::CDataLoader* before = VM::CDataLoader::GetFirst();
    {
        CAssetModule module("");
        module.Init();
        std::vector<std::string> newest;
        for (VM::CDataLoader* loader = VM::CDataLoader::GetFirst(); loader && loader != before;
             loader = loader->GetNext())
            newest.push_back(loader->GetExtension());
        EXPECT_EQ(newest, (std::vector<std::string>{"WEBP", "JPT", "JPG"}));
        module.Shutdown();
        EXPECT_EQ(VM::CDataLoader::GetFirst(), before);
    }
    EXPECT_EQ(VM::CDataLoader::GetFirst(), before);
}
}

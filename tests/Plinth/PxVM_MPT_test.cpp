// The MPT reader: every chunk kind through the encoder in both container versions, the hand-worked
// delta filter, the RGBA chunk's extra word, which directory entry is decoded, the PVRZ level counts,
// the refusal of damaged files with a logged reason and the fatal messages of the container.
#include "Plinth/PxVM_MPT.h"

#include "ImageFileFixture.h"
#include "Plinth/PxVM_DCTZ.h"
#include "Plinth/PxVM_ImageInput.h"
#include "Plinth/PxVM_PVRTC.h"
#include "Plinth/PxVM_Texture.h"
#include "support/LogCapture.h"
#include "support/ZFile.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

using namespace ImageFileTest;

namespace
{
namespace MPT = Plinth::VideoMemory::MPT;

constexpr uint16_t kV100 = MPT::kVersionFirst;
constexpr uint16_t kV101 = MPT::kVersionRGBAExtra;
const uint32_t kJunkTag = MPT::Tag('J', 'U', 'N', 'K');

std::string Bytes(const std::vector<int>& values)
{
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

std::string Size(uint32_t width, uint32_t height)
{
    std::string out;
    MptEnc::PutU32(&out, width);
    MptEnc::PutU32(&out, height);
    return out;
}

MptEnc::MptEntry Entry(MPT::EChunk kind, const std::string& chunk)
{
    return {MptEnc::TagOf(kind), chunk};
}

std::string Dctz(const MptEnc::Picture& picture, uint16_t version)
{
    MptEnc::DctzOptions options;
    options.version = version;
    std::string error;
    const std::string body = MptEnc::EncodeDctzBody(picture, options, &error);
    EXPECT_FALSE(body.empty()) << error;
    return body;
}

std::string Pvrz(const MptEnc::Picture& picture, bool fourBits, bool mipmaps)
{
    std::string error;
    const std::string chunk = MptEnc::PvrzChunk(picture, fourBits, mipmaps, &error);
    EXPECT_FALSE(chunk.empty()) << error;
    return chunk;
}

// The PVRTC bytes the encoder put into a PVRZ chunk: the zlib stream after the 13-byte header.
std::string PvrzLevels(const std::string& chunk)
{
    std::string levels;
    const std::string stream = chunk.substr(13);
    uLongf size = 1 << 20;
    levels.resize(size);
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(&levels[0]), &size,
                         reinterpret_cast<const Bytef*>(stream.data()), static_cast<uLong>(stream.size())),
              Z_OK);
    levels.resize(size);
    return levels;
}

class MptFiles : public ImageFiles
{
protected:
    std::unique_ptr<VM::CData> LoadMpt(uint16_t version, const std::vector<MptEnc::MptEntry>& entries,
                                       bool mipmaps = false)
    {
        return Load("image.mpt", MptEnc::BuildMpt(version, entries), mipmaps);
    }
};
}

TEST_F(MptFiles, LosslessChunksRoundTripExactlyInBothVersions)
{
    const MptEnc::Picture photo = MptEnc::MakePattern(MptEnc::Pattern::Photo, 20, 12);
    const MptEnc::Picture disc = MptEnc::MakePattern(MptEnc::Pattern::Disc, 16, 16);
    for (uint16_t version : {kV100, kV101}) {
        for (const MptEnc::Picture* picture : {&photo, &disc}) {
            const struct
            {
                const char* what;
                MptEnc::MptEntry entry;
            } cases[] = {
                {"RGBZ", Entry(MPT::ChunkRGBZ, MptEnc::RgbzChunk(*picture))},
                {"RGBS", Entry(MPT::ChunkRGBS, MptEnc::RgbsChunk(*picture))},
                {"RGBA", Entry(MPT::ChunkRGBA, MptEnc::RgbaChunk(*picture, version))},
            };
            for (const auto& c : cases) {
                for (bool mipmaps : {false, true}) {
                    SCOPED_TRACE(std::string(c.what) + " version " + std::to_string(version) + " " +
                                 std::to_string(picture->width) + (mipmaps ? " mipmaps" : ""));
                    auto data = LoadMpt(version, {c.entry}, mipmaps);
                    ASSERT_NE(data, nullptr);
                    EXPECT_EQ(data->GetFormat(), VM::FormatRGBA8888);
                    EXPECT_EQ(data->GetUsedWidth(), picture->width);
                    EXPECT_EQ(data->GetUsedHeight(), picture->height);
                    EXPECT_TRUE(SamePixels(*data, *picture));
                    // Padded to powers of two, the images keep their mipmaps.
                    EXPECT_EQ(data->HasMipmaps(), mipmaps);
                }
            }
        }
    }
}

TEST_F(MptFiles, DctzChunksOfEveryBodyVersionDecodeLikeTheirDctzFiles)
{
    const MptEnc::Picture photo = MptEnc::MakePattern(MptEnc::Pattern::Photo, 32, 32);
    for (uint16_t bodyVersion = Plinth::VideoMemory::DCTZ::kVersionFirst;
         bodyVersion <= Plinth::VideoMemory::DCTZ::kVersionLast; ++bodyVersion) {
        for (uint16_t version : {kV100, kV101}) {
            SCOPED_TRACE(std::to_string(bodyVersion) + " in " + std::to_string(version));
            const std::string body = Dctz(photo, bodyVersion);
            auto data = LoadMpt(version, {Entry(MPT::ChunkDCTZ, body)});
            auto file = Load("same.dctz", MptEnc::DctzFile(body));
            ASSERT_NE(data, nullptr);
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(data->GetUsedWidth(), 32u);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->GetPixels()), 32 * 32 * 4),
                      std::string(reinterpret_cast<const char*>(file->GetPixels()), 32 * 32 * 4));
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_GE(Psnr(*data, photo, channel), 28) << channel;
        }
    }
}

TEST_F(MptFiles, DeltaFilterIsARunningSumPerChannel)
{
    // Stored (10, 20, 30, 40) (5, 5, 250, 0): the second pixel adds the first, modulo 256.
    const std::string stored = Bytes({10, 20, 30, 40, 5, 5, 250, 0});
    for (MPT::EChunk kind : {MPT::ChunkRGBZ, MPT::ChunkRGBS}) {
        SCOPED_TRACE(kind);
        std::string chunk = Size(2, 1);
        if (kind == MPT::ChunkRGBZ) {
            chunk += MptEnc::Deflate(stored);
        } else {
            const std::string frame = MptEnc::ZstdCompress(stored);
            MptEnc::PutU32(&chunk, static_cast<uint32_t>(frame.size()));
            chunk += frame;
        }
        auto data = LoadMpt(kV101, {Entry(kind, chunk)});
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(At(*data, 0, 0), (Pixel{10, 20, 30, 40}));
        EXPECT_EQ(At(*data, 1, 0), (Pixel{15, 25, 24, 40}));
    }
    // At most one pixel: nothing to filter.
    auto single = LoadMpt(kV100, {Entry(MPT::ChunkRGBZ, Size(1, 1) + MptEnc::Deflate(Bytes({9, 8, 7, 6})))});
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(At(*single, 0, 0), (Pixel{9, 8, 7, 6}));
}

TEST_F(MptFiles, RgbaChunksHaveTheExtraWordFromVersion101)
{
    const std::string pixels = Bytes({1, 2, 3, 4, 5, 6, 7, 8});
    // 12-byte header in 0x101, 8 bytes in 0x100.
    auto v101 =
        LoadMpt(kV101, {Entry(MPT::ChunkRGBA, Size(2, 1) + Bytes({0xAA, 0xBB, 0xCC, 0xDD}) + pixels)});
    auto v100 = LoadMpt(kV100, {Entry(MPT::ChunkRGBA, Size(2, 1) + pixels)});
    for (const auto* data : {v101.get(), v100.get()}) {
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(At(*data, 0, 0), (Pixel{1, 2, 3, 4}));
        EXPECT_EQ(At(*data, 1, 0), (Pixel{5, 6, 7, 8}));
    }
    // An 8-byte header in a 0x101 file loses its first pixel to the extra word and runs short.
    TestSupport::LogCapture log;
    EXPECT_EQ(LoadMpt(kV101, {Entry(MPT::ChunkRGBA, Size(2, 1) + pixels)}), nullptr);
    EXPECT_TRUE(log.Contains("RGBA pixels of 2 x 1 exceed the 4 bytes left")) << log.Text();
}

TEST_F(MptFiles, TheFirstEntryOfAKnownKindIsDecodedNotThePreferredKind)
{
    const MptEnc::Picture photo = MptEnc::MakePattern(MptEnc::Pattern::Photo, 16, 16);
    const MptEnc::Picture disc = MptEnc::MakePattern(MptEnc::Pattern::Disc, 16, 16);
    const std::string dctz = Dctz(photo, Plinth::VideoMemory::DCTZ::kVersionBlockMap);
    auto dctzAlone = Load("alone.dctz", MptEnc::DctzFile(dctz));
    ASSERT_NE(dctzAlone, nullptr);

    // An unknown entry is passed over without seeking, so its offset may point anywhere.
    std::string junkFirst =
        MptEnc::BuildMpt(kV101, {{kJunkTag, "????"}, Entry(MPT::ChunkRGBA, MptEnc::RgbaChunk(disc, kV101))});
    junkFirst.replace(12, 4, Bytes({0xFF, 0xFF, 0xFF, 0x7F}));
    auto data = Load("image.mpt", junkFirst);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(SamePixels(*data, disc));

    data =
        LoadMpt(kV101, {Entry(MPT::ChunkRGBA, MptEnc::RgbaChunk(disc, kV101)), Entry(MPT::ChunkDCTZ, dctz)});
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(SamePixels(*data, disc));

    data = LoadMpt(
        kV101,
        {{kJunkTag, ""}, Entry(MPT::ChunkDCTZ, dctz), Entry(MPT::ChunkRGBA, MptEnc::RgbaChunk(disc, kV101))});
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->GetPixels()), 16 * 16 * 4),
              std::string(reinterpret_cast<const char*>(dctzAlone->GetPixels()), 16 * 16 * 4));

    // The first known entry is taken even when it is damaged.
    TestSupport::LogCapture log;
    EXPECT_EQ(LoadMpt(kV101, {Entry(MPT::ChunkRGBZ, Size(0, 0)),
                              Entry(MPT::ChunkRGBA, MptEnc::RgbaChunk(disc, kV101))}),
              nullptr);
    EXPECT_TRUE(log.Contains("RGBZ chunk size 0 x 0")) << log.Text();
}

TEST_F(MptFiles, PvrzGivesLevelZeroOrTheWholeChainInTheLayoutOfItsFlags)
{
    const MptEnc::Picture picture = MptEnc::MakePattern(MptEnc::Pattern::Photo, 32, 16);
    const struct
    {
        bool fourBits;
        bool mipmapsInFile;
        bool mipmaps;
        uint8_t variant;
    } cases[] = {
        {true, true, true, VM::CDataPVRTC::kVariantAlpha},
        {true, true, false, VM::CDataPVRTC::kVariantAlpha},
        {true, false, false, VM::CDataPVRTC::kVariantAlpha},
        {true, false, true, VM::CDataPVRTC::kVariantAlpha},
        // Flags bit 2 clear: 2 bits per pixel with alpha, sized with 8 x 4 blocks throughout.
        {false, true, true, VM::CDataPVRTC::kVariantAlpha | VM::CDataPVRTC::kVariantTwoBitsPerPixel},
        {false, true, false, VM::CDataPVRTC::kVariantAlpha | VM::CDataPVRTC::kVariantTwoBitsPerPixel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fourBits) + std::to_string(c.mipmapsInFile) +
                     std::to_string(c.mipmaps));
        const std::string chunk = Pvrz(picture, c.fourBits, c.mipmapsInFile);
        const std::string levels = PvrzLevels(chunk);
        auto data = LoadMpt(kV100, {Entry(MPT::ChunkPVRZ, chunk)}, c.mipmaps);
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->GetFormat(), VM::FormatPVRTC);
        const auto& pvrtc = static_cast<const VM::CDataPVRTC&>(*data);
        EXPECT_EQ(pvrtc.GetVariant(), c.variant);
        EXPECT_EQ(pvrtc.GetWidth(), 32u);
        EXPECT_EQ(pvrtc.GetUsedHeight(), 16u);
        EXPECT_EQ(pvrtc.HasMipmaps(), c.mipmaps);
        const uint32_t level0 = static_cast<uint32_t>(VM::PVRTCLevelSize(32, 16, !c.fourBits));
        EXPECT_EQ(pvrtc.GetByteCount(), c.mipmaps ? levels.size() : level0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(pvrtc.GetBytes()), pvrtc.GetByteCount()),
                  levels.substr(0, pvrtc.GetByteCount()));
    }
    // A uniform picture decodes to its colour at the words' precision.
    MptEnc::Picture flat(16, 16);
    for (uint32_t i = 0; i < 16 * 16; ++i) {
        const uint8_t colour[4] = {200, 100, 40, 255};
        std::copy(colour, colour + 4, flat.rgba.data() + 4 * i);
    }
    auto data = LoadMpt(kV101, {Entry(MPT::ChunkPVRZ, Pvrz(flat, true, false))});
    ASSERT_NE(data, nullptr);
    const auto& pvrtc = static_cast<const VM::CDataPVRTC&>(*data);
    std::vector<uint8_t> rgba(16 * 16 * 4);
    ASSERT_TRUE(VM::DecodePVRTC(pvrtc.GetBytes(), pvrtc.GetByteCount(), 16, 16, false, rgba.data()));
    EXPECT_NEAR(rgba[0], 200, 8);
    EXPECT_NEAR(rgba[1], 100, 8);
    EXPECT_NEAR(rgba[2], 40, 16);
    EXPECT_EQ(rgba[3], 255);
}

TEST_F(MptFiles, DamagedFilesAreRefusedWithAMessage)
{
    const MptEnc::Picture small = MptEnc::MakePattern(MptEnc::Pattern::Photo, 4, 4);
    const std::string pixels(reinterpret_cast<const char*>(small.rgba.data()), small.rgba.size());
    const std::string rgbz = MptEnc::RgbzChunk(small);
    std::string rgbzCorrupt = rgbz;
    rgbzCorrupt[rgbz.size() / 2 + 4] = static_cast<char>(rgbzCorrupt[rgbz.size() / 2 + 4] ^ 0x5A);
    const std::string frame = MptEnc::ZstdCompress(pixels);
    const auto rgbs = [](const std::string& size, uint32_t length, const std::string& frame) {
        std::string chunk = size;
        MptEnc::PutU32(&chunk, length);
        return chunk + frame;
    };
    const uint32_t level0 = static_cast<uint32_t>(VM::PVRTCLevelSize(16, 16, false));
    const std::string levels(level0, '\x11');
    const auto pvrz = [&](uint16_t w, uint16_t h, uint16_t uw, uint16_t uh, uint32_t total,
                          const std::string& l) {
        return Entry(MPT::ChunkPVRZ,
                     MptEnc::PvrzChunkRaw(w, h, uw, uh, MPT::kPVRZFourBitsPerPixel, total, l));
    };
    const std::string header = MptEnc::BuildMpt(kV100, {});
    std::string tooManyEntries = MptEnc::BuildMpt(kV100, {Entry(MPT::ChunkRGBA, "")});
    tooManyEntries[6] = 3;
    std::string offsetOutside =
        MptEnc::BuildMpt(kV100, {Entry(MPT::ChunkRGBA, MptEnc::RgbaChunk(small, kV100))});
    offsetOutside.replace(12, 4, Bytes({0x00, 0x10, 0x00, 0x00}));
    std::string dctzBad = Dctz(small, Plinth::VideoMemory::DCTZ::kVersionUsedSize);
    dctzBad[2] = 12;

    const struct
    {
        const char* what;
        std::string file;
        bool mipmaps;
        const char* message;
    } cases[] = {
        {"cut header", header.substr(0, 6), false, "truncated in the MPT header"},
        {"directory beyond the file", tooManyEntries, false, "MPT directory of 3 entries exceeds the file"},
        {"chunk offset outside", offsetOutside, false, "MPT chunk offset 4096 lies outside the file"},
        {"RGBZ width 0", MptEnc::BuildMpt(kV100, {Entry(MPT::ChunkRGBZ, Size(0, 4) + rgbz.substr(8))}), false,
         "RGBZ chunk size 0 x 4"},
        {"RGBZ absurd", MptEnc::BuildMpt(kV100, {Entry(MPT::ChunkRGBZ, Size(100000, 4) + rgbz.substr(8))}),
         false, "RGBZ chunk size 100000 x 4"},
        {"RGBZ product overflows", MptEnc::BuildMpt(kV100, {Entry(MPT::ChunkRGBZ, Size(0x40000000, 4))}),
         false, "RGBZ chunk size 1073741824 x 4"},
        {"RGBZ huge from little",
         MptEnc::BuildMpt(kV100, {Entry(MPT::ChunkRGBZ, Size(16384, 16384) + rgbz.substr(8))}), false,
         "RGBZ stream of 1073741824 bytes cannot come from"},
        {"RGBZ short stream", MptEnc::BuildMpt(kV100, {Entry(MPT::ChunkRGBZ, Size(4, 5) + rgbz.substr(8))}),
         false, "RGBZ stream is corrupt or does not hold 4 x 5 pixels"},
        {"RGBZ long stream", MptEnc::BuildMpt(kV100, {Entry(MPT::ChunkRGBZ, Size(4, 3) + rgbz.substr(8))}),
         false, "RGBZ stream is corrupt or does not hold 4 x 3 pixels"},
        {"RGBZ corrupt", MptEnc::BuildMpt(kV100, {Entry(MPT::ChunkRGBZ, rgbzCorrupt)}), false,
         "RGBZ stream is corrupt"},
        {"RGBZ cut", MptEnc::BuildMpt(kV100, {Entry(MPT::ChunkRGBZ, rgbz.substr(0, rgbz.size() - 5))}), false,
         "RGBZ stream is corrupt"},
        {"RGBZ cut size", MptEnc::BuildMpt(kV100, {Entry(MPT::ChunkRGBZ, rgbz.substr(0, 6))}), false,
         "truncated in the RGBZ chunk"},
        {"RGBS length beyond",
         MptEnc::BuildMpt(kV100, {Entry(MPT::ChunkRGBS, rgbs(Size(4, 4), 5000, frame))}), false,
         "RGBS length 5000 exceeds the"},
        {"RGBS short frame",
         MptEnc::BuildMpt(kV100, {Entry(MPT::ChunkRGBS, rgbs(Size(4, 8), uint32_t(frame.size()), frame))}),
         false, "RGBS frame is corrupt or does not hold 4 x 8 pixels"},
        {"RGBS long frame",
         MptEnc::BuildMpt(kV100, {Entry(MPT::ChunkRGBS, rgbs(Size(4, 2), uint32_t(frame.size()), frame))}),
         false, "RGBS frame is corrupt or does not hold 4 x 2 pixels"},
        {"RGBS garbage",
         MptEnc::BuildMpt(kV100, {Entry(MPT::ChunkRGBS, rgbs(Size(4, 4), 40, std::string(40, 'x')))}), false,
         "RGBS frame is corrupt"},
        {"RGBS huge from little",
         MptEnc::BuildMpt(kV100,
                          {Entry(MPT::ChunkRGBS, rgbs(Size(16384, 16384), uint32_t(frame.size()), frame))}),
         false, "RGBS frame of 1073741824 bytes cannot come from"},
        {"RGBA cut pixels",
         MptEnc::BuildMpt(kV100, {Entry(MPT::ChunkRGBA, Size(4, 4) + pixels.substr(0, 60))}), false,
         "RGBA pixels of 4 x 4 exceed the 60 bytes left"},
        {"RGBA cut header", MptEnc::BuildMpt(kV101, {Entry(MPT::ChunkRGBA, Size(4, 4))}), false,
         "truncated in the RGBA chunk"},
        {"PVRZ not powers of two", MptEnc::BuildMpt(kV100, {pvrz(12, 16, 12, 16, level0, levels)}), false,
         "PVRZ size 12 x 16 is not made of powers of two"},
        {"PVRZ used beyond", MptEnc::BuildMpt(kV100, {pvrz(16, 16, 17, 16, level0, levels)}), false,
         "PVRZ used size 17 x 16 lies outside 16 x 16"},
        {"PVRZ used zero", MptEnc::BuildMpt(kV100, {pvrz(16, 16, 0, 16, level0, levels)}), false,
         "PVRZ used size 0 x 16"},
        {"PVRZ part of a level", MptEnc::BuildMpt(kV100, {pvrz(16, 16, 16, 16, level0 + 8, levels)}), false,
         "PVRZ total size 136 is not a whole number of levels of 16 x 16"},
        {"PVRZ beyond the chain", MptEnc::BuildMpt(kV100, {pvrz(16, 16, 16, 16, 0x7FFFFFFF, levels)}), false,
         "PVRZ total size 2147483647 is not a whole number of levels"},
        {"PVRZ stream short of its total",
         MptEnc::BuildMpt(kV100, {pvrz(16, 16, 16, 16, level0 + 32, levels)}), true,
         "PVRZ stream is corrupt or does not hold 160 bytes"},
        {"PVRZ stream short of level 0",
         MptEnc::BuildMpt(kV100, {pvrz(16, 16, 16, 16, level0, levels.substr(8))}), false,
         "PVRZ stream is corrupt or does not hold 128 bytes"},
        {"PVRZ cut header", MptEnc::BuildMpt(kV100, {Entry(MPT::ChunkPVRZ, Bytes({16, 0, 16, 0, 16, 0}))}),
         false, "truncated in the PVRZ chunk"},
        {"DCTZ chunk damaged", MptEnc::BuildMpt(kV100, {Entry(MPT::ChunkDCTZ, dctzBad)}), false,
         "DCTZ size 12 x 8 is not made of whole blocks"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::LogCapture log;
        EXPECT_EQ(Load("image.mpt", c.file, c.mipmaps), nullptr);
        EXPECT_TRUE(log.Contains("MPT: \"image.mpt\" cannot be decoded: ")) << log.Text();
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
    }
}

TEST_F(MptFiles, AMissingFileGivesNoDataAndNoMessage)
{
    TestSupport::LogCapture log;
    EXPECT_EQ(VM::LoadData("missing.mpt", false, false), nullptr);
    EXPECT_EQ(log.Text(), "");
}

TEST_F(MptFiles, DecodingReportsTheContainersFailuresWithoutTheFatalPath)
{
    std::string version102 = MptEnc::BuildMpt(kV101, {});
    version102[4] = 2;
    const struct
    {
        std::string file;
        VM::EImageFailure failure;
    } cases[] = {
        {"MPT!" + std::string(4, '\0'), VM::EImageFailure::WrongMagic},
        {version102, VM::EImageFailure::UnsupportedVersion},
        {MptEnc::BuildMpt(kV100, {{kJunkTag, "x"}}), VM::EImageFailure::NoSupportedFormat},
        {MptEnc::BuildMpt(kV100, {Entry(MPT::ChunkRGBA, "")}), VM::EImageFailure::Damaged},
    };
    for (const auto& c : cases) {
        m_Dir.WriteFile("status.mpt", c.file);
        VFS::CFile* file = VFS::Open("status.mpt");
        ASSERT_NE(file, nullptr);
        VM::CImageStatus status;
        EXPECT_EQ(VM::DecodeMPT(file, false, &status), nullptr);
        VFS::Close(file);
        EXPECT_EQ(status.GetFailure(), c.failure) << status.GetMessage();
    }
}

using MptFilesDeathTest = MptFiles;

TEST_F(MptFilesDeathTest, TheContainersOwnFailuresAreFatal)
{
    std::string version102 =
        MptEnc::BuildMpt(kV101, {Entry(MPT::ChunkRGBZ, MptEnc::RgbzChunk(MptEnc::Picture(1, 1)))});
    version102[4] = 2;
    std::string version0FF = version102;
    version0FF[4] = static_cast<char>(0xFF);
    version0FF[5] = 0;
    std::string dctz104 = MptEnc::DctzFile(std::string("\x04\x01\x08\x00\x08\x00", 6));
    m_Dir.WriteFile("magic.mpt", "DCTZ" + std::string(8, '\0'));
    m_Dir.WriteFile("v102.mpt", version102);
    m_Dir.WriteFile("v0FF.mpt", version0FF);
    m_Dir.WriteFile(
        "body104.mpt",
        MptEnc::BuildMpt(kV100, {Entry(MPT::ChunkDCTZ, std::string("\x04\x01\x08\x00\x08\x00", 6))}));
    m_Dir.WriteFile("only_junk.mpt",
                    MptEnc::BuildMpt(kV100, {{kJunkTag, "x"}, {MPT::Tag('D', 'C', 'T', 'X'), "y"}}));
    m_Dir.WriteFile("empty_directory.mpt", MptEnc::BuildMpt(kV101, {}));
    EXPECT_DEATH(VM::LoadData("magic.mpt", false, false), "Plinth/PxVM_MPT\\([0-9]+\\): Not a MPT");
    EXPECT_DEATH(VM::LoadData("v102.mpt", false, false), "Plinth/PxVM_MPT\\([0-9]+\\): Unsupported version");
    EXPECT_DEATH(VM::LoadData("v0FF.mpt", false, false), "Unsupported version");
    EXPECT_DEATH(VM::LoadData("body104.mpt", false, false), "Unsupported version");
    EXPECT_DEATH(VM::LoadData("only_junk.mpt", false, false), "No supported formats found in only_junk.mpt");
    EXPECT_DEATH(VM::LoadData("empty_directory.mpt", false, false),
                 "No supported formats found in empty_directory.mpt");
}

// The jptenc tool: a picture file becomes a JPT file of the alpha storage asked for, which the JPT
// loader reads back as the picture; wrong arguments and unreadable input fail without output.
#include "Framework/Resources/Texture/ovDataLoaderJpt.h"
#include "Framework/Resources/Texture/ovJpegDecoder.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/PxVM_Data.h"
#include "support/BmpFile.h"
#include "support/PixelRows.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace VFS = Plinth::VirtualFileSystem;
namespace VM = Plinth::VideoMemory;

class JptEnc : public ::testing::Test
{
protected:
    static constexpr uint32_t kWidth = 6;
    static constexpr uint32_t kHeight = 4;

    void SetUp() override { VFS::Mount(&m_Volume, VFS::kMountFront); }
    void TearDown() override { VFS::Unmount(&m_Volume); }

    // The tool's exit status.
    int Run(const std::string& arguments) const
    {
        const std::string command = std::string(SKYHAUL_JPTENC) + " " + arguments + " 2>/dev/null";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string At(const std::string& name) const { return m_Dir.Path() + name; }

    // A 32-bit bitmap of the test picture, bottom row first as the format stores it; every alpha is
    // above 0, so readers take the fourth bytes as alpha.
    std::string SourceBitmap(std::vector<uint32_t>* topRowFirst) const
    {
        const std::string rgba = TestSupport::TestPicture(kWidth, kHeight);
        *topRowFirst =
            TestSupport::RgbaPixels(reinterpret_cast<const uint8_t*>(rgba.data()), kWidth, kHeight);
        std::string rows;
        for (uint32_t y = kHeight; y-- > 0;)
            for (uint32_t x = 0; x < kWidth; ++x) {
                const char* p = rgba.data() + (size_t(y) * kWidth + x) * 4;
                rows += std::string{p[2], p[1], p[0], p[3]};
            }
        return TestSupport::BmpFile({int32_t(kWidth), int32_t(kHeight), 32, 0, 40, "", rows});
    }

    TestSupport::TempDir m_Dir;
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
};

TEST_F(JptEnc, WritesTheAlphaStorageAskedForAndTheLoaderReadsThePictureBack)
{
    Orvane::CJpegDecoder decoder;
    Orvane::CDataLoaderJpt loader(&decoder);
    std::vector<uint32_t> source;
    m_Dir.WriteFile("in.bmp", SourceBitmap(&source));
    const std::vector<uint32_t> expected = TestSupport::FlippedRows(source, kWidth);
    const struct
    {
        const char* options;
        char flag;
        char mode;
    } cases[] = {
        {"", 1, 1},
        {"--alpha zlib", 1, 1},
        {"--alpha jpeg-mode", 1, 0},
        {"--alpha jpeg", 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        std::filesystem::remove(At("out.jpt"));
        ASSERT_EQ(Run(std::string(c.options) + " --quality 100 " + At("in.bmp") + " " + At("out.jpt")), 0);
        const std::string file = TestSupport::ReadFile(At("out.jpt"));
        ASSERT_GE(file.size(), Orvane::CDataLoaderJpt::kExtendedHeaderSize);
        EXPECT_EQ(file[6], c.flag);
        if (c.mode >= 0) {
            EXPECT_EQ(file[24], c.mode);
        }
        const std::unique_ptr<VM::CData> data(VM::LoadData("out.jpt", false, false));
        ASSERT_NE(data, nullptr);
        EXPECT_LE(TestSupport::LargestChannelDifference(TestSupport::UsedPixels(*data), expected), 4);
    }
}

TEST_F(JptEnc, WrongArgumentsAndUnreadableInputFailWithoutOutput)
{
    std::vector<uint32_t> source;
    m_Dir.WriteFile("in.bmp", SourceBitmap(&source));
    m_Dir.WriteFile("text.png", "not a picture");
    const struct
    {
        std::string arguments;
        int status;
    } cases[] = {
        {"", 2},
        {At("in.bmp"), 2},
        {"--alpha png " + At("in.bmp") + " " + At("out.jpt"), 2},
        {"--quality 0 " + At("in.bmp") + " " + At("out.jpt"), 2},
        {"--quality 101 " + At("in.bmp") + " " + At("out.jpt"), 2},
        {"--size 3 " + At("in.bmp") + " " + At("out.jpt"), 2},
        {At("text.png") + " " + At("out.jpt"), 1},
        {At("missing.png") + " " + At("out.jpt"), 1},
        {At("in.bmp") + " " + At("no/such/folder/out.jpt"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(Run(c.arguments), c.status);
        EXPECT_FALSE(std::filesystem::exists(At("out.jpt")));
    }
}
}

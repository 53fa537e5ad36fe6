// The engine's Spine runtime hooks: files read whole through the virtual file system, ".z" files
// inflated (bad ones refused), and page images decoded into page records, turned into cached
// textures and given back.
#include "Framework/Resources/Spine/ovSpineRuntimeHooks.h"

#include "Framework/Core/Assets/ovAssetModule.h"
#include "ResourceFileFixture.h"
#include "Sdk/Spine/SpineAtlas.h"
#include "Sdk/Spine/SpineHost.h"
#include "TextureFileFixture.h"
#include "support/ImageFileVolume.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Orvane;

namespace
{
namespace VM = Plinth::VideoMemory;

using SpineFileHook = TestSupport::ImageFileVolume;

TEST_F(SpineFileHook, PlainFilesAreReadWholeAndZFilesInflated)
{
    const std::string json = std::string("{\"skeleton\":{}}\0tail", 20);
    m_Dir.WriteFile("Spine/Hero.json", json);
    m_Dir.WriteFile("Spine/Hero.json.z", TestSupport::ZFile("hello"));
    m_Dir.WriteFile("Spine/Empty.atlas", "");
    InstallSpineRuntimeHooks();

    struct Case
    {
        const char* path;
        std::string contents;
    };
    const Case cases[] = {
        {"Spine/Hero.json", json},
        {"Spine/Hero.json.z", "hello"},
        {"Spine/Empty.atlas", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string contents = "left over";
        ASSERT_TRUE(ReadSpineFile(c.path, contents));
        EXPECT_EQ(contents, c.contents);
        EXPECT_EQ(contents.c_str()[contents.size()], '\0');
        // The runtime reads through the installed hook.
        std::string viaRuntime;
        ASSERT_TRUE(Spine::ReadFile(c.path, viaRuntime));
        EXPECT_EQ(viaRuntime, c.contents);
    }
}

// Compressed files are outside input: a stated length the stream cannot give, a stream cut short
// or one that is no zlib stream fails the read with a message and nothing in the contents.
TEST_F(SpineFileHook, BadZFilesAndMissingFilesFailCleanly)
{
    struct Case
    {
        const char* path;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"Absurd.json.z", TestSupport::SizeField(0xfffffff0u) + TestSupport::Deflate("hello"),
         "not a readable compressed file"},
        {"Short.json.z", ResourceTest::TruncatedZFile(std::string(400, 'x')),
         "not a readable compressed file"},
        {"Lying.json.z", ResourceTest::LyingZFile("hello"), "not a readable compressed file"},
        {"Garbage.json.z", ResourceTest::GarbageZFile(), "not a readable compressed file"},
        {"Stub.json.z", std::string("\x05", 1), "not a readable compressed file"},
        {"Missing.json", "", "No such file: Missing.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (!c.bytes.empty())
            m_Dir.WriteFile(c.path, c.bytes);
        TestSupport::LogCapture capture;
        std::string contents = "left over";
        EXPECT_FALSE(ReadSpineFile(c.path, contents));
        EXPECT_TRUE(contents.empty());
        EXPECT_TRUE(capture.Contains(c.message)) << capture.Text();
        EXPECT_TRUE(capture.Contains(c.path)) << capture.Text();
    }
}

class SpinePageHooks : public ResourceTest::TextureFiles
{
protected:
    void SetUp() override
    {
        TextureFiles::SetUp();
        m_Loader = std::make_unique<ResourceTest::FakePageLoader>();
    }
    void TearDown() override
    {
        m_Loader.reset();
        TextureFiles::TearDown();
    }
    std::unique_ptr<ResourceTest::FakePageLoader> m_Loader;
};

TEST_F(SpinePageHooks, PageImageBecomesARecordWithItsUsedSizeAndIsGivenBackUnused)
{
    Write("Atlases/Hero.page", "pixels");
    Spine::AtlasPage page;
    page.width = 256;
    page.height = 256;
    CreateAtlasPageTexture(page, "Root\\Atlases\\Hero.page");
    ASSERT_EQ(m_Loader->calls.size(), 1u);
    EXPECT_EQ(m_Loader->calls[0].path, "Root/Atlases/Hero.page");
    // A page outside an engine atlas has no settings, so no mipmaps.
    EXPECT_FALSE(m_Loader->calls[0].mipmaps);
    auto* record = static_cast<SAtlasPageRecord*>(page.rendererObject);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->path, "Root/Atlases/Hero.page");
    ASSERT_NE(record->data, nullptr);
    EXPECT_EQ(record->texture, nullptr);
    EXPECT_EQ(page.width, 100);
    EXPECT_EQ(page.height, 60);

    // Decoding makes no texture; disposing of the page deletes the data that never became one.
    EXPECT_EQ(VM::GetCachedTextureCount(), m_Baseline);
    DisposeAtlasPageTexture(page);
    EXPECT_TRUE(m_Loader->deleted);
    EXPECT_EQ(page.rendererObject, nullptr);
    DisposeAtlasPageTexture(page);
}

TEST_F(SpinePageHooks, MissingPageImageLeavesThePageWithoutRecordAndSize)
{
    Spine::AtlasPage page;
    page.width = 512;
    page.height = 128;
    CreateAtlasPageTexture(page, "Root\\Atlases\\Gone.page");
    EXPECT_TRUE(m_Loader->calls.empty());
    EXPECT_EQ(page.rendererObject, nullptr);
    EXPECT_EQ(page.width, 0);
    EXPECT_EQ(page.height, 0);
    DisposeAtlasPageTexture(page);

    Spine::AtlasRegion region;
    EXPECT_EQ(GetRegionTexture(&region), nullptr);
    region.page = &page;
    EXPECT_EQ(GetRegionTexture(&region), nullptr);
    EXPECT_EQ(GetRegionTexture(nullptr), nullptr);
}
}

namespace
{
TEST(SpineHooksInstall, TheAssetModuleInstallsTheHooksAtInit)
{
    Spine::SetHostHooks(Spine::HostHooks());
    ASSERT_NE(Spine::GetHostHooks().readFile, &ReadSpineFile);
    Plinth::Platform::SetPlatform(nullptr);
    CAssetModule module("");
    module.Init();
    EXPECT_EQ(Spine::GetHostHooks().readFile, &ReadSpineFile);
    EXPECT_EQ(Spine::GetHostHooks().createPageTexture, &CreateAtlasPageTexture);
    EXPECT_EQ(Spine::GetHostHooks().disposePageTexture, &DisposeAtlasPageTexture);
    module.Shutdown();
}
}

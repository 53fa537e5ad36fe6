// Texture-atlas resources: page images decoded in the load and made textures in the finish, pages
// whose image is missing, two atlases sharing one cached page texture, unloading before the finish,
// the mipmap attribute, files the runtime refuses, and the asset module's registration.
#include "Framework/Resources/TextureAtlas/ovResourceTextureAtlas.h"

#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/Spine/ovSpineRuntimeHooks.h"
#include "Framework/Resources/TextureAtlas/ovTextureAtlasData.h"
#include "ResourceTestKind.h"
#include "Sdk/Spine/SpineAtlas.h"
#include "TextureFileFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>
#include <vector>

using namespace Orvane;

namespace
{
namespace VM = Plinth::VideoMemory;

// One page of atlas text with one 8 x 8 region.
std::string Page(const std::string& image, int width, int height, const std::string& region)
{
    // The text starts and ends with a newline, so two results joined with + are separated by the
    // blank line that begins a new page. The region always lies at 0, 0 and measures 8 x 8,
    // whatever the page size.
    return "\n" + image + "\nsize: " + std::to_string(width) + "," + std::to_string(height) +
           "\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n" + region +
           "\n  rotate: false\n  xy: 0, 0\n  size: 8, 8\n  orig: 8, 8\n  offset: 0, 0\n  index: -1\n";
}

// Sets up real texture files, the Spine hooks and the atlas loader for the tests below. They count
// cached textures against m_Baseline, so a test that leaves a page texture behind shows up as a
// difference.
class TextureAtlasFiles : public ResourceTest::TextureFiles
{
protected:
    void SetUp() override
    {
        TextureFiles::SetUp();
        // Installed before the loader is added, so no atlas in these tests is read without the
        // hooks.
        InstallSpineRuntimeHooks();
        m_Manager->AddLoader(new CResourceTextureAtlas::Loader(m_Group));
    }

    // A new, registered atlas of Root/Atlases/<fileName>.atlas.
    CResourceTextureAtlas* Atlas(const char* fileName, const char* entry = "<TextureAtlas/>")
    {
        // Parsing replaces the tree of an earlier entry; the element passed to the loader below is
        // valid until the next call.
        m_Entry.Parse(entry);
        const std::string name = std::string("TextureAtlas:") + fileName;
        CResourceBase* resource =
            m_Manager->FindLoader("TextureAtlas")
                ->ParseParams(name.c_str(), (std::string("Atlases\\") + fileName).c_str(),
                              m_Entry.FirstChildElement(), true);
        m_Manager->AddResource(name.c_str(), resource);
        return static_cast<CResourceTextureAtlas*>(resource);
    }

    // The runtime stores the record as an untyped pointer, so the cast is unchecked and fits pages
    // set up by this engine's hooks. It passes null through, which is what a page without an image
    // has.
    static SAtlasPageRecord* Record(const Spine::AtlasPage& page)
    {
        return static_cast<SAtlasPageRecord*>(page.rendererObject);
    }

    tinyxml2::XMLDocument m_Entry;
};

// The load decodes the page images and makes no texture; the finish makes them; a page whose image
// is missing keeps no record, and its regions show nothing.
TEST_F(TextureAtlasFiles, PagesBecomeTexturesInTheFinishAndAMissingImageGivesNone)
{
    Write("Atlases/hero.bmp", Bmp(100, 60));
    // Just the first image is written. The second page's failure must not fail the atlas as a
    // whole.
    Write("Atlases/Hero.atlas", Page("hero.bmp", 100, 60, "face") + Page("missing.bmp", 32, 32, "gone"));
    CResourceTextureAtlas* resource = Atlas("Hero", R"(<TextureAtlas GenerateMipmap="True"/>)");
    EXPECT_STREQ(resource->GetPath().CStr(), "Root\\Atlases\\Hero.atlas");

    ASSERT_TRUE(resource->Load());
    EXPECT_FALSE(resource->IsLoaded());
    EXPECT_EQ(resource->GetAtlasData(), nullptr);
    // An unchanged count after Load shows that decoding made no texture yet; that is left to
    // FinishLoad.
    EXPECT_EQ(VM::GetCachedTextureCount(), m_Baseline);

    resource->FinishLoad();
    ASSERT_TRUE(resource->IsLoaded());
    const CTextureAtlasData* data = resource->GetAtlasData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetSettings().textureGroup, int32_t(m_Group));
    EXPECT_EQ(data->GetSettings().generateMipmaps, 1);
    const Spine::Atlas* atlas = data->GetAtlas();
    ASSERT_NE(atlas, nullptr);
    // The atlas points at the settings inside the data object, so these must stay at the same
    // address for as long as the atlas lives.
    EXPECT_EQ(atlas->GetRendererObject(), &data->GetSettings());
    ASSERT_EQ(atlas->GetPages().size(), 2u);

    const Spine::AtlasPage& hero = *atlas->GetPages()[0];
    SAtlasPageRecord* record = Record(hero);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->texture, nullptr);
    // Once the texture exists, the decoded pixels and the stored path are no longer held by the
    // record.
    EXPECT_EQ(record->data, nullptr);
    EXPECT_EQ(record->path, nullptr);
    // The cache key uses forward slashes, although the resource's own path has backslashes.
    EXPECT_TRUE(CachedAs("Root/Atlases/hero.bmp", record->texture));
    // The 100 pixel wide image is stored in a texture 128 wide, the next power of two, and the
    // used width remembers the real size. The page itself keeps 100 x 60, as in the atlas text.
    EXPECT_EQ(record->texture->GetWidth(), 128u);
    EXPECT_EQ(record->texture->GetUsedWidth(), 100u);
    EXPECT_NE(record->texture->GetFlags() & VM::kTextureHasMipmaps, 0u);
    EXPECT_EQ(record->texture->GetOwnerCount(), 1u);
    EXPECT_EQ(hero.width, 100);
    EXPECT_EQ(hero.height, 60);
    EXPECT_EQ(GetRegionTexture(atlas->FindRegion("face")), record->texture);

    const Spine::AtlasPage& missing = *atlas->GetPages()[1];
    EXPECT_EQ(missing.rendererObject, nullptr);
    EXPECT_EQ(GetRegionTexture(atlas->FindRegion("gone")), nullptr);
    // Two pages but one new texture, since the page without an image adds nothing to the cache.
    EXPECT_EQ(VM::GetCachedTextureCount(), m_Baseline + 1);

    resource->Unload();
    EXPECT_FALSE(resource->IsLoaded());
    EXPECT_EQ(resource->GetAtlasData(), nullptr);
    EXPECT_EQ(VM::GetCachedTextureCount(), m_Baseline);
}

// Loaded in the background, two atlases naming the same page image share its cached texture, each
// with its own ownership entry; the texture lives until both are unloaded.
TEST_F(TextureAtlasFiles, TwoAtlasesShareOnePageTextureEachWithItsOwnEntry)
{
    Write("Atlases/shared.bmp", Bmp(64, 64));
    Write("Atlases/A.atlas", Page("shared.bmp", 64, 64, "a"));
    Write("Atlases/B.atlas", Page("shared.bmp", 64, 64, "b"));
    Write("List.res", R"(<Resources><Directory Path="Atlases">)"
                      R"(<TextureAtlas Name="TextureAtlas:A" FileName="A"/>)"
                      R"(<TextureAtlas Name="TextureAtlas:B" FileName="B"/></Directory></Resources>)");
    m_Manager->LoadDescriptors("List.res", "G");
    auto* a = m_Manager->GetResource<CResourceTextureAtlas>("TextureAtlas:A");
    auto* b = m_Manager->GetResource<CResourceTextureAtlas>("TextureAtlas:B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    m_Manager->RequestGroup("G", false, false);
    m_Manager->LoadAsyncRequested();
    ASSERT_TRUE(ResourceTest::UpdateUntilLoaded(*m_Manager));
    ASSERT_TRUE(a->IsLoaded());
    ASSERT_TRUE(b->IsLoaded());

    VM::CTextureBase* shared = GetRegionTexture(a->GetAtlasData()->GetAtlas()->FindRegion("a"));
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(GetRegionTexture(b->GetAtlasData()->GetAtlas()->FindRegion("b")), shared);
    // Sharing shows in two numbers: the cache grew by one texture, and that texture has two
    // owners, one for each atlas.
    EXPECT_EQ(shared->GetOwnerCount(), 2u);
    EXPECT_EQ(VM::GetCachedTextureCount(), m_Baseline + 1);

    // Releasing marks the atlas as unused and UnloadUnused then unloads it. This removes one
    // owner, so the shared pointer is still valid for the check below.
    m_Manager->ReleaseResource(a, false, false);
    m_Manager->UnloadUnused();
    EXPECT_FALSE(a->IsLoaded());
    ASSERT_TRUE(b->IsLoaded());
    EXPECT_EQ(shared->GetOwnerCount(), 1u);
    m_Manager->ReleaseResource(b, false, false);
    m_Manager->UnloadUnused();
    // The last owner is gone and the shared pointer with it, so only the cache count is examined.
    EXPECT_EQ(VM::GetCachedTextureCount(), m_Baseline);
}

TEST_F(TextureAtlasFiles, UnloadRightAfterTheLoadDisposesOfThePendingPixels)
{
    // Stands in for the page decoder and records its calls and whether its data was deleted. It is
    // a local object, so textures made from its data have to be released before the test ends.
    ResourceTest::FakePageLoader pages;
    Write("Atlases/Early.page", "pixels");
    Write("Atlases/Early.atlas", Page("Early.page", 128, 64, "r"));
    CResourceTextureAtlas* resource = Atlas("Early");
    ASSERT_TRUE(resource->Load());
    ASSERT_EQ(pages.calls.size(), 1u);
    EXPECT_FALSE(pages.deleted);
    // The atlas is not loaded yet, but the decoded page is already held, and Unload has to free it
    // without a finish.
    resource->Unload();
    EXPECT_TRUE(pages.deleted);
    EXPECT_EQ(VM::GetCachedTextureCount(), m_Baseline);
    // With the pending data gone, a late finish must do nothing.
    resource->FinishLoad();
    EXPECT_FALSE(resource->IsLoaded());

    // Loaded again and finished, it shows the page as usual.
    ASSERT_TRUE(resource->Load());
    resource->FinishLoad();
    ASSERT_TRUE(resource->IsLoaded());
    EXPECT_NE(GetRegionTexture(resource->GetAtlasData()->GetAtlas()->FindRegion("r")), nullptr);
    // Given back while the stand-in decoder, whose data it was, still lives.
    resource->Unload();
    EXPECT_EQ(VM::GetCachedTextureCount(), m_Baseline);
}

// The mipmap attribute must reach the decoder as a flag with the page path. "True" sets it; "true"
// and an absent attribute do not.
TEST_F(TextureAtlasFiles, GenerateMipmapReachesThePageDecoderOnlyForTrue)
{
    ResourceTest::FakePageLoader pages;
    Write("Atlases/Page.page", "pixels");
    Write("Atlases/M.atlas", Page("Page.page", 128, 64, "r"));
    struct Case
    {
        const char* entry;
        bool mipmaps;
    };
    const Case cases[] = {
        {R"(<TextureAtlas GenerateMipmap="True"/>)", true},
        {R"(<TextureAtlas GenerateMipmap="true"/>)", false},
        {R"(<TextureAtlas/>)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Emptied for each row, so the count of one call and the entry at index 0 belong to this
        // row.
        pages.calls.clear();
        CResourceTextureAtlas* resource = Atlas("M", c.entry);
        ASSERT_TRUE(resource->Load());
        ASSERT_EQ(pages.calls.size(), 1u);
        EXPECT_EQ(pages.calls[0].path, "Root/Atlases/Page.page");
        EXPECT_EQ(pages.calls[0].mipmaps, c.mipmaps);
        resource->Unload();
        // The rows register the same name, "TextureAtlas:M", so the resource is removed before the
        // next one is added.
        m_Manager->DeleteResource(resource);
    }
}

// Two messages are expected for a refused file: the resource's own line with its backslash path,
// and the runtime's reason, which for an unreadable file quotes the path with forward slashes.
TEST_F(TextureAtlasFiles, FilesTheRuntimeCannotReadFailTheLoadWithItsReason)
{
    struct Case
    {
        const char* name;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"Missing", "", "cannot read atlas file \"Root/Atlases/Missing.atlas\""},
        {"NoSize", "\nnosize.bmp\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n", "has no size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.text.empty())
            Write(std::string("Atlases/") + c.name + ".atlas", c.text);
        CResourceTextureAtlas* resource = Atlas(c.name);
        // Created inside the loop, so each row searches a capture that began just before its own
        // load.
        TestSupport::LogCapture capture;
        EXPECT_FALSE(resource->Load());
        resource->FinishLoad();
        EXPECT_FALSE(resource->IsLoaded());
        EXPECT_TRUE(capture.Contains(std::string("TextureAtlas \"Root\\Atlases\\") + c.name +
                                     ".atlas\" is not loaded"))
            << capture.Text();
        EXPECT_TRUE(capture.Contains(c.message)) << capture.Text();
    }
    // Neither refused atlas may leave a page texture in the cache.
    EXPECT_EQ(VM::GetCachedTextureCount(), m_Baseline);
}

TEST(TextureAtlasKind, TheAssetModuleRegistersItForTheResourceTextureGroup)
{
    Plinth::Platform::SetPlatform(nullptr);
    CAssetModule module("");
    module.Init();
    auto* loader =
        dynamic_cast<CResourceTextureAtlas::Loader*>(module.GetResourceManager()->FindLoader("TextureAtlas"));
    ASSERT_NE(loader, nullptr);
    // The loader must put page textures into the module's own group, the number that later appears
    // in the atlas settings.
    EXPECT_EQ(loader->GetTextureGroup(), uint32_t(module.GetTextureGroup()));
    EXPECT_STREQ(loader->GetExtension().CStr(), ".atlas");
    EXPECT_STREQ(loader->GetFolder().CStr(), "");
    module.Shutdown();
}
}

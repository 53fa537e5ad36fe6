// Texture and render-target resources: the entry's attributes, the path each Format gives, the
// hand-over of decoded pixels to the video-memory cache (shared reference textures, in-memory images,
// render targets), unloads before the finish, memory sizes, the sprite record's UV scale, and the
// asset module's default texture.
#include "Framework/Resources/Texture/ovResourceTexture.h"

#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/Texture/ovResourceRenderTarget.h"
#include "Framework/Resources/Texture/ovSpriteData.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/VideoMemoryFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace Orvane;

namespace
{
namespace VM = Plinth::VideoMemory;

// RGBA data that reports its deletion.
class TrackedData : public VM::CDataRGBA
{
public:
    // The pixel count is widened to size_t before the multiplication, so the product is not formed
    // in 32 bits. calloc zeroes the block, which makes the image transparent black; tests that
    // check colours write their own pixels instead.
    TrackedData(uint32_t width, uint32_t height, uint32_t usedWidth, uint32_t usedHeight, bool mipmaps,
                bool* deleted)
        : CDataRGBA(static_cast<uint8_t*>(std::calloc(size_t(width) * height, 4)), true, width, height,
                    usedWidth, usedHeight, mipmaps),
          m_Deleted(deleted)
    {}
    // The flag lies outside the object, so a test can still read it after the data is gone.
    // Whoever owns the flag has to outlive the data.
    ~TrackedData() override { *m_Deleted = true; }

private:
    bool* m_Deleted;
};

// Decodes nothing: hands out blank data of a set size and records what it was asked. It takes the
// extension "WEBP" because the real WebP loader only exists while the asset module is started,
// which no test does while this one is registered (the MPT, DCTZ and BMP loaders may be registered
// for the whole run).
class FakeWebPLoader : public VM::CDataLoader
{
public:
    // What one Load call saw. The path and root are copied into strings, so a test can compare
    // them after the caller's buffers have changed or gone.
    struct SCall
    {
        std::string path;
        bool mipmaps;
        std::string textureRoot;
    };

    FakeWebPLoader() : CDataLoader("WEBP") {}
    // The call is recorded before the produce check, so a refused load counts too. The texture
    // root is sampled here because the resource swaps it just for the decode; afterwards the old
    // value is back and the test could not see it.
    VM::CData* Load(const char* path, bool mipmaps) override
    {
        calls.push_back({path, mipmaps, VM::GetTextureRoot()});
        if (!produce)
            return nullptr;
        return new TrackedData(width, height, usedWidth, usedHeight, mipmaps, &deleted);
    }

    std::vector<SCall> calls;
    bool produce = true;
    // Width and height are the allocated image, the used pair the part that holds picture. Equal
    // pairs mean no padding; 128 x 64 with 100 x 60 used gives a padded one. A change affects
    // later loads, not data already handed out.
    uint32_t width = 4, height = 4, usedWidth = 4, usedHeight = 4;
    // Set by the destructor of the data handed out, and not cleared by a new Load: once true it
    // stays true for this loader's life.
    bool deleted = false;
};

// Gives each test its own resource manager with the two texture loaders and the fake decoder, on
// top of the video memory set up by the base. Tests get resources straight from the loaders'
// ParseParams, so they own them and drive Load, FinishLoad and Unload by hand.
class TextureResources : public VideoMemoryTest::VideoMemoryGL
{
protected:
    void SetUp() override
    {
        // Has to come first: the loaders below are built with m_Group, which comes from the base
        // fixture.
        VideoMemoryGL::SetUp();
        m_Manager = std::make_unique<CResourceManager>();
        // Prefix of the paths the tests expect, as in "Root\\" + "Textures\\" + "Logo" + ".webp".
        m_Manager->SetRootPath("Root\\");
        m_TextureLoader = new CResourceTexture::CLoader(m_Group);
        m_TargetLoader = new CResourceRenderTarget::CLoader(m_Group);
        m_Manager->AddLoader(m_TextureLoader);
        m_Manager->AddLoader(m_TargetLoader);
        m_WebP = std::make_unique<FakeWebPLoader>();
    }
    void TearDown() override
    {
        // Resources release their textures before the cache goes.
        m_Manager.reset();
        // Goes after the manager, because pixel data still pending in a resource writes to this
        // loader's deleted flag when it is destroyed. Textures held by a test body are already
        // gone by now.
        m_WebP.reset();
        VideoMemoryGL::TearDown();
    }

    // A resource of the entry (parsed from one XML element), owned by the test.
    std::unique_ptr<CResourceTexture> Texture(const char* entry, const char* fileName = "Logo",
                                              bool explicitDir = false)
    {
        // A refused entry comes back as null, and the static_cast keeps it null, so tests can
        // compare the result with nullptr. With explicitDir false the loader's "Textures\\" folder
        // goes into the path; with true it is left out.
        return std::unique_ptr<CResourceTexture>(static_cast<CResourceTexture*>(
            m_TextureLoader->ParseParams("Texture:Test", fileName, Element(entry), explicitDir)));
    }
    std::unique_ptr<CResourceRenderTarget> Target(const char* entry, const char* fileName = "Target")
    {
        // The directory counts as explicit here, so the path is "Root\\Target.bmp" with no folder
        // between.
        return std::unique_ptr<CResourceRenderTarget>(static_cast<CResourceRenderTarget*>(
            m_TargetLoader->ParseParams("RenderTarget:Test", fileName, Element(entry), true)));
    }
    const tinyxml2::XMLElement* Element(const char* xml)
    {
        // Parsing again clears the shared document, so an element returned earlier is invalid
        // after the next call. ParseParams therefore has to take what it needs from the entry
        // before it returns.
        m_Entry.Parse(xml);
        return m_Entry.FirstChildElement();
    }
    static const CResourceTexture::CParams& Params(CResourceTexture& texture)
    {
        return *dynamic_cast<CResourceTexture::CParams*>(texture.GetParams());
    }
    // Runs both halves of a load in their required order: Load prepares the pixels, FinishLoad
    // makes the GPU texture. An ASSERT that fails in here ends this helper and not the calling
    // test, which goes on with its next line.
    static void LoadAndFinish(CResourceBase& resource)
    {
        ASSERT_TRUE(resource.Load());
        resource.FinishLoad();
        ASSERT_TRUE(resource.IsLoaded());
    }

    // The texture's image, rows from v = 0, as 0xRRGGBBAA.
    static std::vector<uint32_t> ReadImage(const VM::CTextureBase* texture)
    {
        // The texture is attached to a temporary framebuffer so that glReadPixels can read it
        // back. That works for uploaded images and needs no draw call.
        GLuint frameBuffer = 0;
        glGenFramebuffers(1, &frameBuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               static_cast<const VM::CTexture*>(texture)->GetGLTexture(), 0);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        const uint32_t count = texture->GetWidth() * texture->GetHeight();
        std::vector<uint8_t> bytes(size_t(count) * 4);
        // glReadPixels starts at the lowest row, which is v = 0 of the attached texture. Four
        // bytes per pixel keep each row a multiple of four, so the default pack alignment adds no
        // padding and the buffer is exactly count * 4 bytes.
        glReadPixels(0, 0, GLsizei(texture->GetWidth()), GLsizei(texture->GetHeight()), GL_RGBA,
                     GL_UNSIGNED_BYTE, bytes.data());
        // Leaves framebuffer 0 bound, not whichever one was bound before the call.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &frameBuffer);
        std::vector<uint32_t> pixels(count);
        // Packs the four channel bytes into one number, red highest: 255, 0, 0, 255 becomes
        // 0xFF0000FF.
        for (uint32_t i = 0; i < count; ++i)
            pixels[i] = TestSupport::Rgba(bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]);
        return pixels;
    }

    std::unique_ptr<CResourceManager> m_Manager;
    CResourceTexture::CLoader* m_TextureLoader = nullptr;
    CResourceRenderTarget::CLoader* m_TargetLoader = nullptr;
    std::unique_ptr<FakeWebPLoader> m_WebP;
    tinyxml2::XMLDocument m_Entry;
};

TEST_F(TextureResources, AttributesParseByTheirOwnRules)
{
    // An entry and the parameters it has to give. Decompress turns off for the exact text "False",
    // the "True" flags turn on for that exact text, and Reference counts by being present, so
    // Reference="False" still sets it. Format names match by exact case; "dctz" and "Webp" fall
    // back to 0. Sizes left out are 8.
    struct Case
    {
        const char* entry;
        bool decompress, keepJpg, reference, renderTarget, mipmaps, fromMemory;
        int32_t format, width, height;
    } cases[] = {
        {"<Texture/>", true, false, false, false, false, false, 0, 8, 8},
        {R"(<Texture Decompress="False"/>)", false, false, false, false, false, false, 0, 8, 8},
        {R"(<Texture Decompress="false"/>)", true, false, false, false, false, false, 0, 8, 8},
        {R"(<Texture Decompress=""/>)", true, false, false, false, false, false, 0, 8, 8},
        {R"(<Texture KeepJpgData="True" GenerateMipmap="True"/>)", true, true, false, false, true, false, 0,
         8, 8},
        {R"(<Texture KeepJpgData="true" GenerateMipmap="1"/>)", true, false, false, false, false, false, 0, 8,
         8},
        {R"(<Texture Reference=""/>)", true, false, true, false, false, false, 0, 8, 8},
        {R"(<Texture Reference="False"/>)", true, false, true, false, false, false, 0, 8, 8},
        {R"(<Texture Format="Bmp"/>)", true, false, false, false, false, false, 1, 8, 8},
        {R"(<Texture Format="Jpt"/>)", true, false, false, false, false, false, 2, 8, 8},
        {R"(<Texture Format="Jpg"/>)", true, false, false, false, false, false, 3, 8, 8},
        {R"(<Texture Format="WebP"/>)", true, false, false, false, false, false, 4, 8, 8},
        {R"(<Texture Format="Dctz"/>)", true, false, false, false, false, false, 5, 8, 8},
        {R"(<Texture Format="dctz"/>)", true, false, false, false, false, false, 0, 8, 8},
        {R"(<Texture Format="Webp"/>)", true, false, false, false, false, false, 0, 8, 8},
        {R"(<Texture FromMemory="True" WidthInMemory="16" HeightInMemory="4"/>)", true, false, false, false,
         false, true, 0, 16, 4},
        {R"(<Texture RenderTarget="True" WidthInMemory="32"/>)", true, false, false, true, false, false, 0,
         32, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        auto texture = Texture(c.entry);
        ASSERT_NE(texture, nullptr);
        const CResourceTexture::CParams& params = Params(*texture);
        EXPECT_EQ(params.decompress, c.decompress);
        EXPECT_EQ(params.keepJpgData, c.keepJpg);
        EXPECT_EQ(params.reference, c.reference);
        EXPECT_EQ(params.renderTarget, c.renderTarget);
        EXPECT_EQ(params.generateMipmaps, c.mipmaps);
        EXPECT_EQ(params.fromMemory, c.fromMemory);
        EXPECT_EQ(params.format, c.format);
        EXPECT_EQ(params.widthInMemory, c.width);
        EXPECT_EQ(params.heightInMemory, c.height);
        EXPECT_STREQ(texture->GetTypeName().CStr(), "Texture");
        EXPECT_FALSE(texture->HasChildren());
    }
}

TEST_F(TextureResources, FormatPicksTheExtensionAndReferenceSplitsTheDirectoryOff)
{
    // The current directory goes between the root and the loader's folder, so it has to be set
    // before the entries are parsed: "Root\\" + "Menus\\" + "Textures\\" + "Logo" + ".dctz".
    m_TextureLoader->SetCurrentDirectory("Menus\\");
    // GetPath holds the whole path for an ordinary texture. With Reference it keeps the file name,
    // and the directory part moves to GetDirectory. An unmatched Format such as "dctz" gives the
    // default ".mpt", and explicitDir drops "Textures\\".
    struct Case
    {
        const char* entry;
        bool explicitDir;
        const char* path;
        const char* directory;
    } cases[] = {
        {R"(<Texture Format="Dctz"/>)", false, "Root\\Menus\\Textures\\Logo.dctz", ""},
        {R"(<Texture Format="dctz"/>)", false, "Root\\Menus\\Textures\\Logo.mpt", ""},
        {R"(<Texture Format="WebP"/>)", true, "Root\\Menus\\Logo.webp", ""},
        {R"(<Texture Format="Jpg" Reference=""/>)", false, "Logo.jpg", "Root\\Menus\\Textures\\"},
        {R"(<Texture Reference="True"/>)", true, "Logo.mpt", "Root\\Menus\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        auto texture = Texture(c.entry, "Logo", c.explicitDir);
        ASSERT_NE(texture, nullptr);
        EXPECT_STREQ(texture->GetPath().CStr(), c.path);
        EXPECT_STREQ(texture->GetDirectory().CStr(), c.directory);
    }
}

TEST_F(TextureResources, SizesOutsideTheAcceptedRangeCreateNothing)
{
    // Covers zero, a negative, one side too large, and both sides too large. In the last entry
    // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits, so a check on the product alone could
    // let it through; the sides have to be checked one by one.
    const char* const entries[] = {
        R"(<Texture FromMemory="True" WidthInMemory="0"/>)",
        R"(<Texture FromMemory="True" HeightInMemory="-4"/>)",
        R"(<Texture RenderTarget="True" WidthInMemory="100000"/>)",
        R"(<Texture FromMemory="True" WidthInMemory="65536" HeightInMemory="65536"/>)",
    };
    for (const char* entry : entries) {
        SCOPED_TRACE(entry);
        // A new capture for each entry, so the message has to come from this one and not from an
        // earlier round.
        TestSupport::LogCapture capture;
        EXPECT_EQ(Texture(entry), nullptr);
        EXPECT_TRUE(capture.Contains("not within 1..16384"));
    }
    // Sizes only matter for the kinds that use them.
    EXPECT_NE(Texture(R"(<Texture WidthInMemory="-1"/>)"), nullptr);
    // The render-target loader reads Width and Height instead of the InMemory names, and refuses a
    // zero in the same way.
    TestSupport::LogCapture capture;
    EXPECT_EQ(Target(R"(<RenderTarget Width="0"/>)"), nullptr);
    EXPECT_TRUE(capture.Contains("not within"));
}

TEST_F(TextureResources, ImageIsDecodedInLoadAndCachedUnderItsPathInTheFinish)
{
    // An image with padding: 128 x 64 allocated, 100 x 60 used. The two widths differ, so mixing
    // them up would show in the checks below.
    m_WebP->width = 128;
    m_WebP->height = 64;
    m_WebP->usedWidth = 100;
    m_WebP->usedHeight = 60;
    // A recognisable root, so the test can tell that Load swaps it for the decode and puts it back
    // afterwards.
    VM::SetTextureRoot("Previous\\");
    auto texture = Texture(R"(<Texture Format="WebP" GenerateMipmap="True"/>)");
    ASSERT_TRUE(texture->Load());
    ASSERT_EQ(m_WebP->calls.size(), 1u);
    EXPECT_EQ(m_WebP->calls[0].path, "Root\\Textures\\Logo.webp");
    EXPECT_TRUE(m_WebP->calls[0].mipmaps);
    EXPECT_EQ(m_WebP->calls[0].textureRoot, "");
    EXPECT_STREQ(VM::GetTextureRoot(), "Previous\\");
    // The GPU texture is only made by the finish, on the main thread.
    EXPECT_FALSE(texture->IsLoaded());
    // m_Baseline is the number of cached textures before the test added its own, so equality means
    // nothing has been cached yet.
    EXPECT_EQ(VM::GetCachedTextureCount(), m_Baseline);

    texture->FinishLoad();
    ASSERT_TRUE(texture->IsLoaded());
    VM::CTextureBase* image = texture->GetTexture();
    // The file was loaded as "Root\\Textures\\Logo.webp"; finding it by the upper-case name shows
    // that letter case does not matter in the lookup.
    EXPECT_TRUE(CachedAs("ROOT\\TEXTURES\\LOGO.WEBP", image));
    EXPECT_EQ(image->GetWidth(), 128u);
    EXPECT_EQ(image->GetUsedWidth(), 100u);
    EXPECT_EQ(image->GetOwnerCount(), 1u);

    // The resource's group is the sole owner, so releasing it also removes the texture from the
    // cache and the count falls back to the baseline.
    texture->Unload();
    EXPECT_FALSE(texture->IsLoaded());
    EXPECT_EQ(texture->GetTexture(), nullptr);
    EXPECT_EQ(VM::GetCachedTextureCount(), m_Baseline);
    // The root is shared by the whole process, so it is reset here rather than left for the next
    // test.
    VM::SetTextureRoot("");
}

TEST_F(TextureResources, ReferenceTextureLoadsBelowItsDirectoryAndSharesTheFilesTexture)
{
    VM::SetTextureRoot("Previous\\");
    auto texture = Texture(R"(<Texture Format="WebP" Reference=""/>)");
    LoadAndFinish(*texture);
    ASSERT_EQ(m_WebP->calls.size(), 1u);
    // The decoder still gets the full path: the resource sets its directory as the texture root
    // and asks for "Logo.webp", and the two are joined again.
    EXPECT_EQ(m_WebP->calls[0].path, "Root\\Textures\\Logo.webp");
    EXPECT_EQ(m_WebP->calls[0].textureRoot, "Root\\Textures\\");
    EXPECT_STREQ(VM::GetTextureRoot(), "Previous\\");

    // The video memory's own users of the file find the same texture under "ID$" + name.
    VM::SetTextureRoot("Root\\Textures\\");
    // A second group stands for another user of the file, so the owner count can rise to two.
    const uint32_t other = VM::AllocGroup();
    // With the same root and name this has to find the cached texture. The call count staying at 1
    // shows that the file was not decoded a second time.
    VM::CTextureBase* shared = VM::LoadTexture(other, "Logo.webp", false);
    EXPECT_EQ(shared, texture->GetTexture());
    EXPECT_EQ(m_WebP->calls.size(), 1u);
    EXPECT_EQ(shared->GetOwnerCount(), 2u);
    // Gives up the resource's ownership alone. The other group still holds the texture, so it
    // stays cached and the pointer in shared remains valid until that group is released.
    texture->Unload();
    EXPECT_EQ(VM::GetCachedTextureCount(), m_Baseline + 1);
    EXPECT_EQ(shared->GetOwnerCount(), 1u);
    VM::ReleaseGroup(other);
    EXPECT_EQ(VM::GetCachedTextureCount(), m_Baseline);
    VM::SetTextureRoot("");
}

TEST_F(TextureResources, UnloadBeforeTheFinishDeletesThePendingDataAndReleasesNothing)
{
    auto texture = Texture(R"(<Texture Format="WebP"/>)");
    // Stops between the two halves on purpose: the pixels are decoded and pending, and no GPU
    // texture exists yet.
    ASSERT_TRUE(texture->Load());
    EXPECT_FALSE(m_WebP->deleted);
    texture->Unload();
    // Reads the flag in the loader, since the data object itself no longer exists. Without this
    // deletion in Unload the pending pixels would leak.
    EXPECT_TRUE(m_WebP->deleted);
    EXPECT_FALSE(texture->IsLoaded());
    EXPECT_EQ(VM::GetCachedTextureCount(), m_Baseline);
    // A finish after that has nothing to hand over.
    texture->FinishLoad();
    EXPECT_FALSE(texture->IsLoaded());
}

TEST_F(TextureResources, ALoaderWithoutDataLeavesTheTextureUnloaded)
{
    // The decoder is found and called but returns null, which is how a missing or unreadable image
    // looks to the resource.
    m_WebP->produce = false;
    auto texture = Texture(R"(<Texture Format="WebP"/>)");
    TestSupport::LogCapture capture;
    EXPECT_FALSE(texture->Load());
    EXPECT_TRUE(capture.Contains("Root\\Textures\\Logo.webp"));
    // Finishing after a failed Load is allowed and has to leave the resource unloaded, with a
    // memory size of 0.
    texture->FinishLoad();
    EXPECT_FALSE(texture->IsLoaded());
    EXPECT_EQ(texture->GetMemorySize(), 0u);
}

TEST_F(TextureResources, MemorySizeIsTheAllocatedImageAndAThirdMoreWithMipmaps)
{
    m_WebP->width = m_WebP->height = m_WebP->usedWidth = m_WebP->usedHeight = 256;
    // 256 * 256 * 4 is 262144 bytes. With mipmaps a third is added in whole numbers: 262144 +
    // 87381 = 349525. Summing the levels down to 1 x 1 would give 349524, so the expected value is
    // the estimate and not that sum.
    struct Case
    {
        const char* entry;
        size_t bytes;
    } cases[] = {
        {R"(<Texture Format="WebP"/>)", 262144},
        {R"(<Texture Format="WebP" GenerateMipmap="True"/>)", 349525},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        auto texture = Texture(c.entry);
        EXPECT_EQ(texture->GetMemorySize(), 0u);
        LoadAndFinish(*texture);
        EXPECT_EQ(texture->GetMemorySize(), c.bytes);
    }
}

TEST_F(TextureResources, InMemoryImageUploadsACopyOfItsPixels)
{
    auto texture = Texture(R"(<Texture FromMemory="True" WidthInMemory="2" HeightInMemory="2"/>)");
    // The array exists as soon as the entry is parsed, so the user can fill it before the load. It
    // holds 2 * 2 * 4 = 16 bytes.
    uint8_t* pixels = texture->GetMemoryPixels();
    ASSERT_NE(pixels, nullptr);
    // Red, green, blue and half-transparent white, in RGBA order with the row at v = 0 first. Four
    // different pixels reveal swapped channels as well as flipped rows or columns.
    const uint8_t written[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    std::copy(written, written + 16, pixels);
    LoadAndFinish(*texture);
    EXPECT_TRUE(m_WebP->calls.empty());
    // No file is read, yet the texture is cached under the path the entry would have had; ".mpt"
    // comes from the missing Format.
    EXPECT_TRUE(CachedAs("Root\\Textures\\Logo.mpt", texture->GetTexture()));
    EXPECT_EQ(ReadImage(texture->GetTexture()),
              (std::vector<uint32_t>{0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFF80}));
    // The array stays the user's, unchanged, for the next load.
    EXPECT_EQ(texture->GetMemoryPixels(), pixels);
    EXPECT_TRUE(std::equal(written, written + 16, pixels));
    EXPECT_EQ(texture->GetMemorySize(), 16u);
}

TEST_F(TextureResources, NewSizeInMemoryGivesAnInMemoryImageANewArray)
{
    auto texture = Texture(R"(<Texture FromMemory="True" WidthInMemory="2" HeightInMemory="2"/>)");
    // The array grows from 16 to 4 * 8 * 4 = 128 bytes. The pointer has to be fetched again after
    // this call, as the lines below do, because one taken earlier belongs to the old array.
    texture->SetSizeInMemory(4, 8);
    // The load reads 4 x 8 pixels: the array must hold that many (the sanitizer checks).
    std::fill(texture->GetMemoryPixels(), texture->GetMemoryPixels() + 4 * 8 * 4, 0xFF);
    LoadAndFinish(*texture);
    EXPECT_EQ(texture->GetTexture()->GetWidth(), 4u);
    EXPECT_EQ(texture->GetTexture()->GetHeight(), 8u);
    // A uniform fill is enough here: a pixel that did not come from the new array would hardly
    // read back as opaque white.
    for (uint32_t pixel : ReadImage(texture->GetTexture()))
        ASSERT_EQ(pixel, 0xFFFFFFFFu);
}

TEST_F(TextureResources, RenderTargetTextureIsEightByEightUntilResized)
{
    auto texture = Texture(R"(<Texture RenderTarget="True"/>)");
    LoadAndFinish(*texture);
    // A render target has no file behind it, so the decoder must not be asked.
    EXPECT_TRUE(m_WebP->calls.empty());
    VM::CTextureBase* target = texture->GetTexture();
    EXPECT_TRUE(target->IsRenderTarget());
    EXPECT_EQ(target->GetWidth(), 8u);
    EXPECT_EQ(target->GetHeight(), 8u);
    EXPECT_EQ(target->GetDepthSurface(), nullptr);
    EXPECT_TRUE(CachedAs("Root\\Textures\\Logo.mpt", target));

    // The next load after an unload makes the target at the new size.
    texture->Unload();
    // Resizing is done while the target is unloaded, so the load that follows creates it at 16 x
    // 4. There is still no pixel array afterwards, since a target is drawn into and not uploaded.
    texture->SetSizeInMemory(16, 4);
    EXPECT_EQ(texture->GetMemoryPixels(), nullptr);
    LoadAndFinish(*texture);
    EXPECT_EQ(texture->GetTexture()->GetWidth(), 16u);
    EXPECT_EQ(texture->GetTexture()->GetHeight(), 4u);
}

TEST_F(TextureResources, ReferenceRenderTargetEntryLoadsTheFile)
{
    // With both attributes present Reference wins: the file is decoded and an ordinary texture
    // results. It is cached under "ID$" plus the name, as other references are, and not under the
    // full path.
    auto texture = Texture(R"(<Texture Format="WebP" Reference="" RenderTarget="True"/>)");
    LoadAndFinish(*texture);
    EXPECT_EQ(m_WebP->calls.size(), 1u);
    EXPECT_FALSE(texture->GetTexture()->IsRenderTarget());
    EXPECT_TRUE(CachedAs("ID$Logo.webp", texture->GetTexture()));
}

TEST_F(TextureResources, RenderTargetResourceIsATargetOfItsSizeUnderItsPath)
{
    struct Case
    {
        const char* entry;
        uint32_t width, height;
    } cases[] = {{"<RenderTarget/>", 8, 8}, {R"(<RenderTarget Width="32" Height="16"/>)", 32, 16}};
    // Both rounds use the same path, so the first target has to be out of the cache before the
    // second is made. Otherwise the 32 x 16 round could meet the 8 x 8 texture; the baseline check
    // at the end guards this.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        auto target = Target(c.entry);
        ASSERT_NE(target, nullptr);
        EXPECT_STREQ(target->GetPath().CStr(), "Root\\Target.bmp");
        EXPECT_STREQ(target->GetTypeName().CStr(), "RenderTarget");
        EXPECT_EQ(target->GetMemorySize(), 0u);
        LoadAndFinish(*target);
        VM::CTextureBase* texture = target->GetTexture();
        EXPECT_TRUE(texture->IsRenderTarget());
        EXPECT_EQ(texture->GetWidth(), c.width);
        EXPECT_EQ(texture->GetHeight(), c.height);
        EXPECT_EQ(texture->GetDepthSurface(), nullptr);
        // Four bytes per pixel: 8 * 8 * 4 = 256 for the default and 32 * 16 * 4 = 2048 for the
        // sized entry. Before the load the size is 0.
        EXPECT_EQ(target->GetMemorySize(), size_t(c.width) * c.height * 4);
        EXPECT_TRUE(CachedAs("Root\\Target.bmp", texture));
        target->Unload();
        EXPECT_FALSE(target->IsLoaded());
        EXPECT_EQ(VM::GetCachedTextureCount(), m_Baseline);
    }
}

TEST_F(TextureResources, SpriteDataScalesUVOnlyForLoadedPaddedTextures)
{
    m_WebP->width = 128;
    m_WebP->height = 64;
    m_WebP->usedWidth = 100;
    m_WebP->usedHeight = 60;
    auto padded = Texture(R"(<Texture Format="WebP"/>)", "Padded");
    // The sprite is built on a texture that is not loaded yet, and its corners have to span the
    // plain 0 to 1 range.
    CSpriteData sprite(padded.get());
    EXPECT_EQ(sprite.GetTexture(), padded.get());
    EXPECT_EQ(sprite.GetIntValue(), -1);
    EXPECT_FLOAT_EQ(sprite.GetCorners()[0].y, 1.0f);
    EXPECT_FLOAT_EQ(sprite.GetCorners()[2].x, 1.0f);

    // Without a loaded image there are no sizes to divide, so the scale stays 1.
    sprite.SetTexture(padded.get());
    EXPECT_FLOAT_EQ(sprite.GetUVScale().x, 1.0f);
    LoadAndFinish(*padded);
    // The texture is set again after its load, since SetTexture is where the scale is taken from
    // the image.
    sprite.SetTexture(padded.get());
    // Used size over allocated size: 100 / 128 = 0.78125 and 60 / 64 = 0.9375.
    EXPECT_FLOAT_EQ(sprite.GetUVScale().x, 0.78125f);
    EXPECT_FLOAT_EQ(sprite.GetUVScale().y, 0.9375f);

    // Applies to the next decode; the padded texture keeps the sizes it was loaded with.
    m_WebP->usedWidth = 128;
    m_WebP->usedHeight = 64;
    auto full = Texture(R"(<Texture Format="WebP"/>)", "Full");
    LoadAndFinish(*full);
    sprite.SetTexture(full.get());
    EXPECT_FLOAT_EQ(sprite.GetUVScale().x, 1.0f);
    EXPECT_FLOAT_EQ(sprite.GetUVScale().y, 1.0f);
    // Setting the padded texture first leaves a scale other than 1, so the check after nullptr
    // proves a reset and not a value left over from the full texture.
    sprite.SetTexture(padded.get());
    sprite.SetTexture(nullptr);
    EXPECT_EQ(sprite.GetTexture(), nullptr);
    EXPECT_FLOAT_EQ(sprite.GetUVScale().x, 1.0f);
}

using AssetModuleTextures = VideoMemoryTest::VideoMemoryGL;

TEST_F(AssetModuleTextures, InitMakesTheWhiteDefaultTextureInTheSystemGroup)
{
    // The module brings its own manager and loaders, so this test runs on the plain video memory
    // fixture. Before Init the group is -1 and no default group exists.
    CAssetModule module("");
    EXPECT_EQ(module.GetTextureGroup(), -1);
    EXPECT_EQ(CAssetModule::GetDefaultTextureGroup(), nullptr);
    module.Init();
    CResourceManager* manager = module.GetResourceManager();
    ASSERT_GE(module.GetTextureGroup(), 1);
    ASSERT_NE(CAssetModule::GetDefaultTextureGroup(), nullptr);
    EXPECT_STREQ(CAssetModule::GetDefaultTextureGroup()->GetRoot(), "");

    // dynamic_cast also gives null for a loader of another kind, so the asserts below check the
    // type along with the registration.
    auto* textureLoader = dynamic_cast<CResourceTexture::CLoader*>(manager->FindLoader("Texture"));
    auto* targetLoader = dynamic_cast<CResourceRenderTarget::CLoader*>(manager->FindLoader("RenderTarget"));
    ASSERT_NE(textureLoader, nullptr);
    ASSERT_NE(targetLoader, nullptr);
    // The cast to unsigned is harmless because the group was asserted to be at least 1 above.
    EXPECT_EQ(textureLoader->GetTextureGroup(), uint32_t(module.GetTextureGroup()));
    EXPECT_EQ(targetLoader->GetTextureGroup(), uint32_t(module.GetTextureGroup()));
    EXPECT_STREQ(textureLoader->GetFolder().CStr(), "Textures\\");
    EXPECT_STREQ(targetLoader->GetExtension().CStr(), ".bmp");

    auto* fallback = manager->GetResource<CResourceTexture>("Texture:System.Textures.Default");
    ASSERT_NE(fallback, nullptr);
    ASSERT_TRUE(fallback->IsLoaded());
    // Membership in "System" is checked by pointer, so it has to be the very resource that the
    // lookup by name returned.
    const std::vector<CResourceBase*>* system = manager->GetGroupResources("System");
    ASSERT_NE(system, nullptr);
    EXPECT_NE(std::find(system->begin(), system->end(), fallback), system->end());
    VM::CTextureBase* image = fallback->GetTexture();
    EXPECT_EQ(image->GetWidth(), 8u);
    EXPECT_EQ(image->GetHeight(), 8u);
    EXPECT_EQ(image->GetOwnerCount(), 1u);
    GLuint frameBuffer = 0;
    glGenFramebuffers(1, &frameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           static_cast<const VM::CTexture*>(image)->GetGLTexture(), 0);
    // Starts at zero while the expected bytes are 0xFF, so a read that wrote nothing cannot pass
    // as white.
    std::vector<uint8_t> bytes(8 * 8 * 4, 0);
    glReadPixels(0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &frameBuffer);
    EXPECT_EQ(bytes, std::vector<uint8_t>(8 * 8 * 4, 0xFF));

    // Releases the default texture together with its resources, so fallback, image and system must
    // not be used after this line.
    module.Shutdown();
    EXPECT_EQ(CAssetModule::GetDefaultTextureGroup(), nullptr);
    EXPECT_EQ(VM::GetCachedTextureCount(), m_Baseline);
}

TEST(AssetModuleWithoutGL, RegistersTheTextureKindsButMakesNoDefaultTexture)
{
    // The null platform has no GL context, so video memory never starts.
    Plinth::Platform::SetPlatform(nullptr);
    // Init has to go through without GL: the group and both loaders are made as usual, and the
    // default texture is left out because there is no video memory to hold it.
    CAssetModule module("");
    module.Init();
    EXPECT_GE(module.GetTextureGroup(), 1);
    EXPECT_NE(CAssetModule::GetDefaultTextureGroup(), nullptr);
    EXPECT_NE(module.GetResourceManager()->FindLoader("Texture"), nullptr);
    EXPECT_NE(module.GetResourceManager()->FindLoader("RenderTarget"), nullptr);
    EXPECT_EQ(module.GetResourceManager()->GetResource("Texture:System.Textures.Default"), nullptr);
    // Shutdown has to cope with a default texture that was never made and still clear the default
    // group.
    module.Shutdown();
    EXPECT_EQ(CAssetModule::GetDefaultTextureGroup(), nullptr);
}
}

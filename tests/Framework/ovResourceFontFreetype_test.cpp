// FreeType fonts made by font resources: the face files read beside the resource's entry, opened
// on the background loader's thread as well as the main thread, and the system volume's fonts.
#include "Framework/Resources/Font/ovResourceFont.h"

#include "Framework/Resources/ResourceList/ovResourceListReader.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Plinth/TextView/FontRegistry.h"
#include "Plinth/TextView/FreetypeFont.h"
#include "Plinth/TextView/TextSystem.h"
#include "ResourceFileFixture.h"
#include "ResourceTestKind.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace Orvane;
using namespace ResourceTest;
using Plinth::Font::FontMetrics;
using Plinth::Font::FontRegistry;
using Plinth::Text::TextSystem;

namespace
{
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string FileBytes(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The registered font of a face, asked for its metrics at a size.
const Plinth::Font::Font* RegisteredFont(const char* name)
{
    FontRegistry* registry = TextSystem::Instance()->GetFontRegistry();
    const uint32_t index = registry->Find(name);
    return index == FontRegistry::kNone ? nullptr : dynamic_cast<Plinth::Font::Font*>(registry->Get(index));
}

class FreetypeFontResource : public ResourceFiles
{
protected:
    void SetUp() override
    {
        ResourceFiles::SetUp();
        TextSystem::Create();
        manager.AddLoader(new CResourceFont::Loader(3));
        InstallResourceListReader(manager);
    }
    void TearDown() override
    {
        manager.UnloadUnused();
        TextSystem::Destroy();
        ResourceFiles::TearDown();
    }
};

// Loaded in the background, the faces open on the loader's thread and answer on the main thread.
TEST_F(FreetypeFontResource, FacesReadTheirFilesThroughTheFileSystem)
{
    const std::string bytes = FileBytes(kDejaVuSans);
    ASSERT_FALSE(bytes.empty());
    Write("Sans.ttf", bytes);
    Write("Fonts.res", "<Resources><Font Name=\"Font:Sans\" FileName=\"Sans\" Format=\"Freetype\" "
                       "Regular=\"Sans.ttf\" Bold=\"Missing.ttf\"/></Resources>");
    manager.LoadDescriptors("Fonts.res", "Fonts");
    auto* resource = manager.GetResource<CResourceFont>("Font:Sans");
    ASSERT_NE(resource, nullptr);
    manager.RequestResource(resource, false, false);
    manager.LoadAsyncRequested();
    ASSERT_TRUE(UpdateUntilLoaded(manager));
    ASSERT_TRUE(resource->IsLoaded());

    auto* regular = const_cast<Plinth::Font::Font*>(RegisteredFont("Font:Sans-Regular"));
    ASSERT_NE(regular, nullptr);
    EXPECT_TRUE(regular->HasFace()) << regular->GetPath();
    EXPECT_EQ(regular->SetPixelSize(16), 0);
    FontMetrics metrics;
    regular->GetMetrics(metrics);
    EXPECT_EQ(metrics.ascender, 15);
    EXPECT_EQ(metrics.lineHeight, 19);
    EXPECT_EQ(regular->GetGlyphIndex('A'), 35);

    // A face whose file is missing is a font without glyphs, not a failed load.
    const Plinth::Font::Font* bold = RegisteredFont("Font:Sans-Bold");
    ASSERT_NE(bold, nullptr);
    EXPECT_FALSE(bold->HasFace());
    EXPECT_EQ(bold->GetGlyphIndex('A'), -1);

    manager.ReleaseResource(resource, false, false);
    manager.UnloadUnused();
    EXPECT_FALSE(resource->IsLoaded());
    EXPECT_EQ(RegisteredFont("Font:Sans-Regular"), nullptr);
}

// The packed system volume's fonts: DejaVu Sans for Latin text and a CJK face.
TEST_F(FreetypeFontResource, TheSystemVolumeHasALatinAndACjkFont)
{
    CVolumePkf_Ios archive(SKYHAUL_TEST_RESOURCE_DIR "VFS/SystemData");
    Plinth::VirtualFileSystem::Mount(&archive, Plinth::VirtualFileSystem::kMountFront);
    manager.SetRootPath("");
    manager.LoadDescriptors("System/Configs/SystemResources.res", "System");
    const struct
    {
        const char* resource;
        const char* face;
        uint32_t codePoint;
    } cases[] = {
        {"Font:System.Fonts.Main", "Font:System.Fonts.Main-Regular", 'A'},
        {"Font:System.Fonts.Main", "Font:System.Fonts.Main-Bold", 'A'},
        {"Font:System.Fonts.Cjk", "Font:System.Fonts.Cjk-Regular", 0x4E2D},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        auto* resource = manager.GetResource<CResourceFont>(c.resource);
        ASSERT_NE(resource, nullptr);
        manager.RequestResource(resource, false, false);
        manager.LoadSyncRequested();
        ASSERT_TRUE(resource->IsLoaded());
        auto* font = const_cast<Plinth::Font::Font*>(RegisteredFont(c.face));
        ASSERT_NE(font, nullptr);
        ASSERT_TRUE(font->HasFace());
        font->SetPixelSize(20);
        EXPECT_GE(font->GetGlyphIndex(c.codePoint), 0);
        Plinth::Font::GlyphImage image;
        EXPECT_TRUE(font->RenderGlyph(font->GetGlyphIndex(c.codePoint), image));
        EXPECT_GT(image.width, 0u);
        manager.ReleaseResource(resource, false, false);
    }
    // The faces read their files for as long as they live: unloaded before the archive goes.
    manager.UnloadUnused();
    EXPECT_EQ(RegisteredFont("Font:System.Fonts.Main-Regular"), nullptr);
    Plinth::VirtualFileSystem::Unmount(&archive);
}
}

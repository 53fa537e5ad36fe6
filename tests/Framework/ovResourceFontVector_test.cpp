// The packed system volume's vector font: made from DejaVu Sans by our converter at build time,
// loaded by its font resource and drawing Latin, Greek and Cyrillic letters.
#include "Framework/Resources/Font/ovResourceFont.h"

#include "Framework/Resources/ResourceList/ovResourceListReader.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Plinth/TextView/FontRegistry.h"
#include "Plinth/TextView/PlinthVectorFont.h"
#include "Plinth/TextView/TextSystem.h"
#include "ResourceFileFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Orvane;
using Plinth::Font::FontRegistry;
using Plinth::Text::TextSystem;

namespace
{
// The archive is a member, so it outlives the test body: a font that the body has only released
// still finds its volume mounted when TearDown unloads it.
class VectorFontResource : public ResourceTest::ResourceFiles
{
protected:
    void SetUp() override
    {
        ResourceFiles::SetUp();
        TextSystem::Create();
        manager.AddLoader(new CResourceFont::Loader(3));
        InstallResourceListReader(manager);
        Plinth::VirtualFileSystem::Mount(&m_Archive, Plinth::VirtualFileSystem::kMountFront);
        // With an empty root, the list's path "System/Configs/SystemResources.res" is looked up in
        // the mounted archive as it stands.
        manager.SetRootPath("");
    }
    void TearDown() override
    {
        // Unloading takes the faces out of the text system's registry, so it has to come before
        // Destroy, and before the volume is unmounted.
        manager.UnloadUnused();
        Plinth::VirtualFileSystem::Unmount(&m_Archive);
        TextSystem::Destroy();
        ResourceFiles::TearDown();
    }

    CVolumePkf_Ios m_Archive{SKYHAUL_TEST_RESOURCE_DIR "VFS/SystemData"};
};

TEST_F(VectorFontResource, TheSystemVolumesVectorFontDrawsLatinGreekAndCyrillicLetters)
{
    manager.LoadDescriptors("System/Configs/SystemResources.res", "System");
    auto* resource = manager.GetResource<CResourceFont>("Font:System.Fonts.Vector");
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->GetFormat(), CResourceFont::FormatVefo);
    manager.RequestResource(resource, false, false);
    manager.LoadSyncRequested();
    ASSERT_TRUE(resource->IsLoaded());
    FontRegistry* registry = TextSystem::Instance()->GetFontRegistry();
    const uint32_t index = registry->Find("Font:System.Fonts.Vector-Regular");
    ASSERT_NE(index, FontRegistry::kNone);
    auto* font = dynamic_cast<Plinth::Font::PlinthVectorFont*>(registry->Get(index));
    ASSERT_NE(font, nullptr);
    font->SetPixelSize(20);
    // One letter for each script: Latin A, Greek capital omega (U+03A9) and Cyrillic capital zhe
    // (U+0416).
    for (uint32_t code : {uint32_t('A'), uint32_t(0x3A9), uint32_t(0x416)}) {
        SCOPED_TRACE(code);
        // Glyph indices of this font are the code points themselves, which is why RenderGlyph
        // below takes the code directly. A character the font lacks gives -1.
        ASSERT_EQ(font->GetGlyphIndex(code), int32_t(code));
        Plinth::Font::GlyphImage image;
        ASSERT_TRUE(font->RenderGlyph(int32_t(code), image));
        EXPECT_GT(image.advanceX, 8);
        // At least one pixel must be fully covered, so a blank or merely faint image fails.
        EXPECT_EQ(*std::max_element(image.pixels.begin(), image.pixels.end()), 255);
    }
    // CJK text is the other system font's.
    EXPECT_EQ(font->GetGlyphIndex(0x4E2D), -1);
    // Releasing only gives up the request; UnloadUnused in TearDown does the unloading.
    manager.ReleaseResource(resource, false, false);
}
}

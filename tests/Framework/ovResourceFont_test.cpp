// Font resources: the entry's attributes, the kind's folder and paths, the face table (the resource's
// own file as its Regular face), each format's font object, faces registered under the resource's
// name on the main thread and taken out again, re-registration in place, Custom fonts, one cached
// bitmap font shared by the resources of a file and deleted with the last, swapping, and, with GL,
// the bound images and the memory size of the glyph sheet.
#include "Framework/Resources/Font/ovResourceFont.h"

#include "Framework/Core/Render/Shader/ovImageBinder.h"
#include "Framework/Resources/Font/ovAttributeContext.h"
#include "Framework/Resources/Font/ovBitmapFontCache.h"
#include "Framework/Resources/ResourceList/ovResourceListReader.h"
#include "Framework/Resources/Texture/ovResourceTexture.h"
#include "Plinth/Font.h"
#include "Plinth/Plinth.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Plinth/TextView/CoreTextFont.h"
#include "Plinth/TextView/FontRegistry.h"
#include "Plinth/TextView/FreetypeFont.h"
#include "Plinth/TextView/PlinthFont.h"
#include "Plinth/TextView/PlinthVectorFont.h"
#include "Plinth/TextView/TextSystem.h"
#include "Plinth/VideoMemoryFixture.h"
#include "ResourceFileFixture.h"
#include "ResourceTestKind.h"
#include "support/FntFile.h"
#include "vefowriter/VefoWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace Orvane;
using namespace ResourceTest;
using Plinth::Font::FontRegistry;
using Plinth::Text::TextSystem;

namespace
{
// A bitmap font file without any sheet: it needs no GL.
std::string BareFont()
{
    // No alpha data is set, which is what leaves the sheet out. FontResourceGL sets layout.alpha
    // to get a font with a texture.
    TestSupport::SFntLayout layout;
    layout.version = 0x202;
    layout.glyphCount = 1;
    layout.flags = 1;
    return TestSupport::FntFile(layout);
}

// A vector font of one empty glyph.
std::string VectorFont()
{
    VefoWriter::Font font;
    font.glyphs.push_back(VefoWriter::GlyphFromOutline({}, 0.5f));
    // The space maps to index 0, the only glyph pushed above; a charMap entry has to stay within
    // the glyph list.
    font.charMap = {{' ', 0}};
    return VefoWriter::Encode(font);
}

class FontResource : public ResourceFiles
{
protected:
    void SetUp() override
    {
        ResourceFiles::SetUp();
        TextSystem::Create();
        // The tests call the loader directly through this pointer, but the manager owns it after
        // AddLoader, so TearDown does not delete it.
        loader = new CResourceFont::Loader(3);
        manager.AddLoader(loader);
    }
    void TearDown() override
    {
        // Order matters: the loose fonts go first, while the loader that made them is still there.
        // The text system goes after all fonts, because a font being unloaded takes its faces out
        // of the registry.
        m_Owned.clear();
        m_Owner.reset();
        TextSystem::Destroy();
        ResourceFiles::TearDown();
    }

    // Registered with the manager under the name, which the faces take.
    CResourceFont* Add(const char* name, const char* fileName, const char* entry = "<Font/>",
                       bool explicitDir = false)
    {
        auto* resource =
            static_cast<CResourceFont*>(loader->ParseParams(name, fileName, Element(entry), explicitDir));
        // ParseParams alone does not give the resource the name its faces use: Make passes
        // "Font:Loose", yet its faces are registered as "-Regular". Only adding the resource to
        // the manager sets that name.
        manager.AddResource(name, resource);
        return resource;
    }
    // Owned by the test, unregistered.
    CResourceFont* Make(const char* entry, const char* fileName = "Main")
    {
        // The returned pointer stays valid until TearDown clears m_Owned. Such a font has an empty
        // name, so two of them loaded together compete for the same face slots.
        m_Owned.emplace_back(
            static_cast<CResourceFont*>(loader->ParseParams("Font:Loose", fileName, Element(entry), false)));
        return m_Owned.back().get();
    }
    static FontRegistry& Registry() { return *TextSystem::Instance()->GetFontRegistry(); }
    // Runs both halves of a load on the calling thread: Load reads and builds, FinishLoad
    // registers the faces or publishes the bitmap font. A failed ASSERT_TRUE leaves only this
    // helper, so the calling test goes on with an unfinished font.
    static void LoadNow(CResourceBase* resource)
    {
        ASSERT_TRUE(resource->Load());
        resource->FinishLoad();
    }

    CResourceFont::Loader* loader = nullptr;
    std::vector<std::unique_ptr<CResourceFont>> m_Owned;
};
using FontResourceDeathTest = FontResource;

TEST_F(FontResource, TheEntrysAttributesAndTheirDefaults)
{
    // Values are compared with their case. BindImages="true" comes out false although a missing
    // attribute means true, and Format="freetype" falls back to LegacyFnt just as a missing Format
    // does.
    const struct
    {
        const char* entry;
        bool bindImages;
        bool mipmaps;
        int32_t format;
    } cases[] = {
        {"<Font/>", true, false, CResourceFont::FormatLegacyFnt},
        {"<Font BindImages=\"True\" GenerateMipmap=\"True\" Format=\"Fnt\"/>", true, true,
         CResourceFont::FormatFnt},
        {"<Font BindImages=\"False\" Format=\"Vefo\"/>", false, false, CResourceFont::FormatVefo},
        {"<Font BindImages=\"true\" GenerateMipmap=\"true\" Format=\"Freetype\"/>", false, false,
         CResourceFont::FormatFreetype},
        {"<Font Format=\"Custom\"/>", true, false, CResourceFont::FormatCustom},
        {"<Font Format=\"freetype\"/>", true, false, CResourceFont::FormatLegacyFnt},
        {"<Font Format=\"LegacyFnt\"/>", true, false, CResourceFont::FormatLegacyFnt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        CResourceFont* font = Make(c.entry);
        const auto* params = static_cast<const CResourceFont::Params*>(font->GetParams());
        EXPECT_EQ(params->bindImages, c.bindImages);
        EXPECT_EQ(params->generateMipmaps, c.mipmaps);
        EXPECT_EQ(font->GetFormat(), c.format);
    }
    CResourceFont* faces = Make("<Font Format=\"Freetype\" Regular=\"R.ttf\" Italic=\"I.ttf\" Bold=\"B.ttf\" "
                                "ItalicBold=\"IB.ttf\"/>");
    const auto* params = static_cast<const CResourceFont::Params*>(faces->GetParams());
    // Each face attribute fills its own entry of the map, and the file name is kept as written,
    // without a folder. The folder is put in front when the font object is made.
    ASSERT_EQ(params->faceFiles.size(), 4u);
    EXPECT_STREQ(params->faceFiles.at(CResourceFont::FaceItalicBold).CStr(), "IB.ttf");
}

TEST_F(FontResource, TheKindIsFontInItsFolderAndEveryPathEndsInFnt)
{
    EXPECT_STREQ(loader->GetTypeName().CStr(), "Font");
    EXPECT_STREQ(loader->GetFolder().CStr(), "Fonts\\");
    EXPECT_STREQ(loader->GetExtension().CStr(), ".fnt");
    // Fonts have no child resources: null and -1 are the answers for "no list", matching
    // HasChildren below.
    EXPECT_EQ(loader->GetChildListStart("x"), nullptr);
    EXPECT_EQ(loader->GetChildListMode("x"), -1);
    EXPECT_EQ(loader->GetGroupId(), 3u);
    EXPECT_NE(loader->GetBitmapFontCache(), nullptr);
    EXPECT_NE(loader->GetImageBinder(), nullptr);
    EXPECT_NE(loader->GetAttributeContext(), nullptr);

    // The current directory is built into the path when the entry is parsed: root "Root\\", then
    // "UI\\", the kind's folder "Fonts\\", the file name and ".fnt". It must therefore be set
    // before Make.
    loader->SetCurrentDirectory("UI\\");
    CResourceFont* font = Make("<Font Format=\"Freetype\"/>");
    EXPECT_STREQ(font->GetPath().CStr(), "Root\\UI\\Fonts\\Main.fnt");
    EXPECT_STREQ(font->GetDirectory().CStr(), "Root\\UI\\Fonts\\");
    EXPECT_STREQ(font->GetTypeName().CStr(), "Font");
    EXPECT_FALSE(font->HasChildren());
    EXPECT_EQ(font->GetAttributeContext(), loader->GetAttributeContext());
    // With an explicit directory the kind's folder is left out, so "Root\\UI\\Fonts\\Main.fnt"
    // becomes "Root\\UI\\Main.fnt".
    auto* explicitFont = static_cast<CResourceFont*>(
        loader->ParseParams("Font:X", "Main", Element("<Font Format=\"Freetype\"/>"), true));
    m_Owned.emplace_back(explicitFont);
    EXPECT_STREQ(explicitFont->GetPath().CStr(), "Root\\UI\\Main.fnt");
    EXPECT_STREQ(explicitFont->GetDirectory().CStr(), "Root\\UI\\");
    loader->SetCurrentDirectory("");
}

TEST_F(FontResource, AFontWithoutRegularFileReadsItsOwnFileAsRegular)
{
    Write("Fonts/Main.fnt", VectorFont());
    Write("Fonts/Main-Bold.vefo", VectorFont());
    // The entry names a Bold file but no Regular one. The Regular face then takes the file name
    // plus the kind's extension, "Main.fnt", although the format is Vefo; the Bold name keeps its
    // own extension.
    CResourceFont* font =
        Add("Font:GUI.Fonts.Main", "Main", "<Font Format=\"Vefo\" Bold=\"Main-Bold.vefo\"/>");
    ASSERT_NE(font->GetFace(CResourceFont::FaceRegular), nullptr);
    ASSERT_NE(font->GetFace(CResourceFont::FaceBold), nullptr);
    EXPECT_EQ(font->GetFace(CResourceFont::FaceItalic), nullptr);
    EXPECT_STREQ(font->GetFace(CResourceFont::FaceRegular)->fileName.CStr(), "Main.fnt");
    LoadNow(font);
    const auto* regular = dynamic_cast<const Plinth::Font::PlinthVectorFont*>(
        font->GetFace(CResourceFont::FaceRegular)->font.get());
    ASSERT_NE(regular, nullptr);
    // Face paths are the resource's directory followed by the face's file name, so both faces are
    // read from "Root\\Fonts\\".
    EXPECT_EQ(regular->GetPath(), "Root\\Fonts\\Main.fnt");
    const auto* bold = dynamic_cast<const Plinth::Font::PlinthVectorFont*>(
        font->GetFace(CResourceFont::FaceBold)->font.get());
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(bold->GetPath(), "Root\\Fonts\\Main-Bold.vefo");

    // Bitmap fonts have no faces of their own.
    EXPECT_EQ(Make("<Font/>")->GetFace(CResourceFont::FaceRegular), nullptr);
}

TEST_F(FontResource, EachFormatMakesItsFontObject)
{
    // CreateFontObject takes the path as given and adds neither root nor folder. This file goes
    // straight into the volume and is opened as "a.fnt", while Write puts b.vefo below the root
    // and it is opened as "Root/b.vefo".
    m_Dir.WriteFile("a.fnt", BareFont());
    const auto* fnt = dynamic_cast<Plinth::Font::PlinthFont*>(CResourceFont::CreateFontObject(1, "a.fnt"));
    ASSERT_NE(fnt, nullptr);
    EXPECT_EQ(fnt->GetPath(), "a.fnt");
    EXPECT_NE(Plinth::QueryFeature<Plinth::Font::ISpriteFont>(static_cast<const Plinth::Interface*>(fnt)),
              nullptr);
    // CreateFontObject hands over ownership, so each object made here is deleted by the test.
    delete fnt;
    Write("b.vefo", VectorFont());
    const auto* vefo =
        dynamic_cast<Plinth::Font::PlinthVectorFont*>(CResourceFont::CreateFontObject(2, "Root/b.vefo"));
    ASSERT_NE(vefo, nullptr);
    EXPECT_NE(Plinth::QueryFeature<Plinth::Font::IBasicFont>(static_cast<const Plinth::Interface*>(vefo)),
              nullptr);
    delete vefo;
    // c.ttf was never written: a FreeType font object is made all the same, since a missing face
    // file is not a reason to return null.
    const auto* outline = dynamic_cast<Plinth::Font::Font*>(CResourceFont::CreateFontObject(3, "c.ttf"));
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->GetFlags(), 0x101u);
    delete outline;
    const auto* device =
        dynamic_cast<Plinth::Font::CoreTextFont*>(CResourceFont::CreateFontObject(4, "Menlo"));
    ASSERT_NE(device, nullptr);
    delete device;
    // Only 1 to 4 make an object here. The formats without one, and numbers out of range on either
    // side, give null, which a caller has to expect.
    for (int32_t format : {0, 5, 6, -1})
        EXPECT_EQ(CResourceFont::CreateFontObject(format, "x"), nullptr) << format;
}

TEST_F(FontResource, FacesAreRegisteredUnderTheResourceNameWhenTheLoadFinishes)
{
    CResourceFont* font =
        Add("Font:GUI.Fonts.Main", "Main", "<Font Format=\"Freetype\" Regular=\"M.ttf\" Italic=\"MI.ttf\"/>");
    // Load is called without FinishLoad to look at the state in between: the font objects exist,
    // but nothing is registered and the resource does not yet count as loaded. Load may run on the
    // loader's thread, so it must leave the registry alone.
    ASSERT_TRUE(font->Load());
    // Made on the loading side, registered on the main thread.
    EXPECT_NE(font->GetFace(CResourceFont::FaceItalic)->font, nullptr);
    EXPECT_EQ(Registry().Find("Font:GUI.Fonts.Main-Italic"), FontRegistry::kNone);
    EXPECT_FALSE(font->IsLoaded());
    font->FinishLoad();
    ASSERT_TRUE(font->IsLoaded());

    const uint32_t regular = Registry().Find("Font:GUI.Fonts.Main-Regular");
    const uint32_t italic = Registry().Find("Font:GUI.Fonts.Main-Italic");
    ASSERT_NE(regular, FontRegistry::kNone);
    ASSERT_NE(italic, FontRegistry::kNone);
    // The registry holds a plain pointer to the object that the resource's face table owns. Unload
    // therefore has to clear the slot when it frees the face.
    EXPECT_EQ(Registry().Get(italic), font->GetFace(CResourceFont::FaceItalic)->font.get());
    EXPECT_STREQ(font->GetFaceName(CResourceFont::FaceItalic), "Font:GUI.Fonts.Main-Italic");
    EXPECT_EQ(font->GetFaceRegistryIndex(CResourceFont::FaceItalic), italic);
    EXPECT_EQ(font->GetFaceName(CResourceFont::FaceBold), nullptr);
    // For a face the entry does not have, the index is 0 and the name null. The name is the one to
    // test, since 0 does not say that the face is missing.
    EXPECT_EQ(font->GetFaceRegistryIndex(CResourceFont::FaceBold), 0u);
    // The loader's attribute context maps a registry index back to the face's name. It is filled
    // by FinishLoad and emptied by Unload, together with the registry.
    const AttributeContext& context = *loader->GetAttributeContext();
    ASSERT_NE(context.Find(italic), nullptr);
    EXPECT_EQ(*context.Find(italic), "Font:GUI.Fonts.Main-Italic");
    EXPECT_EQ(*context.Find(regular), "Font:GUI.Fonts.Main-Regular");

    font->Unload();
    EXPECT_FALSE(font->IsLoaded());
    // Unload empties the slot but leaves its name in the registry: Get gives null while Find still
    // gives the old index. Indices held elsewhere thus keep meaning the same face over a reload.
    EXPECT_EQ(Registry().Get(italic), nullptr);
    EXPECT_EQ(Registry().Find("Font:GUI.Fonts.Main-Italic"), italic);
    EXPECT_EQ(context.Find(italic), nullptr);
    EXPECT_EQ(context.GetFontMap().size(), 0u);
    EXPECT_EQ(font->GetFace(CResourceFont::FaceItalic)->font, nullptr);
    EXPECT_EQ(font->GetFaceName(CResourceFont::FaceItalic), nullptr);

    // Loaded again, each face takes its old slot.
    LoadNow(font);
    EXPECT_EQ(font->GetFaceRegistryIndex(CResourceFont::FaceItalic), italic);
    EXPECT_EQ(Registry().Get(italic), font->GetFace(CResourceFont::FaceItalic)->font.get());
    // Two slots, Regular and Italic, after two loads: registering a known name again reuses its
    // slot instead of adding a third and fourth.
    EXPECT_EQ(Registry().GetSlotCount(), 2u);
}

TEST_F(FontResource, ABackgroundLoadRegistersItsFacesWhenTheMainThreadFinishesIt)
{
    InstallResourceListReader(manager);
    Write("Fonts.res",
          "<Resources><Font Name=\"Font:Title\" FileName=\"Title\" Format=\"Fnt\"/></Resources>");
    Write("Title.fnt", BareFont());
    manager.LoadDescriptors("Fonts.res", "Fonts");
    auto* font = manager.GetResource<CResourceFont>("Font:Title");
    ASSERT_NE(font, nullptr);
    manager.RequestResource(font, false, false);
    manager.LoadAsyncRequested();
    ASSERT_TRUE(UpdateUntilLoaded(manager));
    ASSERT_TRUE(font->IsLoaded());
    // The Fnt format goes through the registry like the outline formats and has a Regular face.
    // LegacyFnt, the default, has no faces and keeps a CFont instead.
    const uint32_t index = Registry().Find("Font:Title-Regular");
    ASSERT_NE(index, FontRegistry::kNone);
    EXPECT_NE(dynamic_cast<Plinth::Font::PlinthFont*>(Registry().Get(index)), nullptr);
    // Releasing drops the request made above; the slot is emptied only once UnloadUnused unloads
    // the resource.
    manager.ReleaseResource(font, false, false);
    manager.UnloadUnused();
    EXPECT_EQ(Registry().Get(index), nullptr);
}

TEST_F(FontResource, ACustomFontRegistersEmptyFacesAndNeverLoads)
{
    CResourceFont* font = Add("Font:Own", "Own", "<Font Format=\"Custom\" Bold=\"OwnBold\"/>");
    // Both halves succeed, as LoadNow checks for Load, but the resource still does not count as
    // loaded. For a Custom font, loading only reserves the names.
    LoadNow(font);
    EXPECT_FALSE(font->IsLoaded());
    const uint32_t bold = Registry().Find("Font:Own-Bold");
    ASSERT_NE(bold, FontRegistry::kNone);
    // The name has a slot with no font in it, so a null from Get does not mean that the face is
    // unknown. Check Find against kNone for that.
    EXPECT_EQ(Registry().Get(bold), nullptr);
    EXPECT_NE(Registry().Find("Font:Own-Regular"), FontRegistry::kNone);
    EXPECT_NE(loader->GetAttributeContext()->Find(bold), nullptr);
    // Since the font never counted as loaded, Unload has nothing to undo: the slots and the names
    // in the attribute context stay.
    font->Unload();
    EXPECT_NE(loader->GetAttributeContext()->Find(bold), nullptr);
    EXPECT_EQ(Registry().Find("Font:Own-Bold"), bold);
}

TEST_F(FontResource, AFaceSlotTakenOverByAnotherFontIsLeftToIt)
{
    CResourceFont* first = Make("<Font Format=\"Freetype\"/>");
    CResourceFont* second = Make("<Font Format=\"Freetype\"/>", "Other");
    LoadNow(first);
    LoadNow(second);
    // Both made by hand and never registered with the manager: both faces go by "-Regular", and
    // the second took the first one's slot.
    const uint32_t index = Registry().Find("-Regular");
    // Both resources now report the same index, but the slot holds the second one's font. An index
    // alone does not prove that the slot is still the resource's own.
    ASSERT_EQ(first->GetFaceRegistryIndex(CResourceFont::FaceRegular), index);
    ASSERT_EQ(second->GetFaceRegistryIndex(CResourceFont::FaceRegular), index);
    ASSERT_EQ(Registry().Get(index), second->GetFace(CResourceFont::FaceRegular)->font.get());
    // Unload clears a slot only if it still holds the resource's own font. Without that
    // comparison, unloading the first would take the second's face out of the registry while it is
    // in use.
    first->Unload();
    EXPECT_EQ(Registry().Get(index), second->GetFace(CResourceFont::FaceRegular)->font.get());
    EXPECT_NE(loader->GetAttributeContext()->Find(index), nullptr);
    second->Unload();
    EXPECT_EQ(Registry().Get(index), nullptr);
}

TEST_F(FontResourceDeathTest, FacesWithoutATextSystemAreFatal)
{
    // The threadsafe style starts the test program again for the child and runs this test there up
    // to the dying statement, instead of going on in a forked copy that has only the calling
    // thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Write("Fonts/Lost.fnt", VectorFont());
    CResourceFont* font = Add("Font:Lost", "Lost", "<Font Format=\"Vefo\"/>");
    ASSERT_TRUE(font->Load());
    // The text system goes between the two halves: Load has made the face, and FinishLoad is the
    // first to need the registry. The message must name the resource, here "Font:Lost".
    TextSystem::Destroy();
    EXPECT_DEATH(font->FinishLoad(), "Font \"Font:Lost\" cannot register its faces: there is no text system");
    // The dying FinishLoad ran in the child only. Here the font is still unfinished, and TearDown
    // expects the text system that SetUp made, so one is put back.
    TextSystem::Create();
}

TEST_F(FontResource, TheResourcesOfOneFileShareOneBitmapFontUntilTheLastLetsGo)
{
    Write("Fonts/Small.fnt", BareFont());
    // Two resource names, one file name: the cache is keyed by the full path,
    // "Root\\Fonts\\Small.fnt", so the two meet in one entry.
    CResourceFont* a = Add("Font:A", "Small");
    CResourceFont* b = Add("Font:B", "Small");
    BitmapFontCache& cache = *loader->GetBitmapFontCache();
    const std::string path = "Root\\Fonts\\Small.fnt";
    ASSERT_TRUE(a->Load());
    EXPECT_FALSE(a->IsLoaded());
    a->FinishLoad();
    ASSERT_TRUE(a->IsLoaded());
    CFont* shared = a->GetFont();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetName(), path);
    // The group is the 3 given to the loader in SetUp, passed on to the CFont it makes.
    EXPECT_EQ(shared->GetGroup(), 3u);
    EXPECT_EQ(cache.GetCount(path), 1);
    LoadNow(b);
    EXPECT_EQ(b->GetFont(), shared);
    EXPECT_EQ(cache.GetCount(path), 2);
    // Memory is counted from the sheet's texture. BareFont has no sheet, so the size is 0 even
    // though the font is loaded.
    EXPECT_EQ(a->GetMemorySize(), 0u);

    // The count goes 1, 2, 1, 0 over the two loads and two unloads. A resource forgets its pointer
    // when it lets go, so it cannot reach a font that the last release deletes.
    a->Unload();
    EXPECT_FALSE(a->IsLoaded());
    EXPECT_EQ(a->GetFont(), nullptr);
    EXPECT_EQ(b->GetFont(), shared);
    EXPECT_EQ(cache.GetCount(path), 1);
    b->Unload();
    EXPECT_EQ(cache.GetCount(path), 0);
    // Retain only adds a user to a font already in the cache. For an unknown path it gives null
    // and makes no entry, leaving the caller to load the file and Add it.
    EXPECT_EQ(cache.Retain(path), nullptr);

    // Loaded again, the file is read anew.
    LoadNow(a);
    EXPECT_EQ(cache.GetCount(path), 1);
    a->Unload();
}

TEST_F(FontResource, AFontWithoutCacheOwnsItsBitmapFont)
{
    Write("Fonts/Small.fnt", BareFont());
    const CResourceFont::Params params;
    // The nulls stand in place of the helpers a loader would pass, the cache among them, so the
    // CFont belongs to this resource alone. The default Params make it a LegacyFnt font.
    CResourceFont font("Root\\Fonts\\Small.fnt", "Root\\Fonts\\", params, &manager, 1, nullptr, nullptr,
                       nullptr);
    LoadNow(&font);
    ASSERT_NE(font.GetFont(), nullptr);
    EXPECT_EQ(loader->GetBitmapFontCache()->GetCount("Root\\Fonts\\Small.fnt"), 0);
    font.Unload();
    EXPECT_EQ(font.GetFont(), nullptr);
}

TEST_F(FontResource, TheCacheKeepsOneFontPerPathWhenTwoLoadsRace)
{
    Write("Fonts/Small.fnt", BareFont());
    BitmapFontCache cache;
    CFont* first = cache.Add(new CFont(1, "Root\\Fonts\\Small.fnt", false, false), "p");
    // Two loads can both miss the cache and each build a CFont. The later Add gives back the one
    // already stored and counts another user, so the caller must go on with the returned pointer
    // and forget the one it passed.
    CFont* second = cache.Add(new CFont(1, "Root\\Fonts\\Small.fnt", false, false), "p");
    EXPECT_EQ(second, first);
    EXPECT_EQ(cache.GetCount("p"), 2);
    // Each Add needs its own Release, even when both gave the same pointer: 2 users, two releases,
    // count 0.
    cache.Release(first);
    cache.Release(first);
    EXPECT_EQ(cache.GetCount("p"), 0);
    // A font the cache does not know is ignored, as is null. This one lives on the stack, so a
    // Release that deleted whatever it was given would break here.
    CFont stranger(1, "Root\\Fonts\\Small.fnt", false, false);
    cache.Release(&stranger);
    cache.Release(nullptr);
}

TEST_F(FontResource, SwappingExchangesEverythingButTheBookkeeping)
{
    Write("Fonts/Small.fnt", BareFont());
    CResourceFont* language = Add("Font:Language", "Small");
    CResourceFont* location = Add("Font:Location", "Big", "<Font Format=\"Vefo\" BindImages=\"False\"/>");
    LoadNow(language);
    CFont* bitmap = language->GetFont();
    // Only the first resource is loaded, which makes the exchange visible: path, name, format,
    // face table, bitmap font and loaded state all change sides. The CFont itself is not reloaded;
    // its pointer moves over.
    language->Swap(*location);
    EXPECT_STREQ(language->GetPath().CStr(), "Root\\Fonts\\Big.fnt");
    EXPECT_STREQ(language->GetName(), "Font:Location");
    EXPECT_EQ(language->GetFormat(), CResourceFont::FormatVefo);
    EXPECT_NE(language->GetFace(CResourceFont::FaceRegular), nullptr);
    EXPECT_FALSE(language->IsLoaded());
    EXPECT_STREQ(location->GetName(), "Font:Language");
    EXPECT_EQ(location->GetFont(), bitmap);
    EXPECT_TRUE(location->IsLoaded());
    EXPECT_EQ(location->GetFace(CResourceFont::FaceRegular), nullptr);
    // Names point into the manager's keys: swap them back before it goes.
    language->Swap(*location);
}

TEST(AttributeContext, AnIndexKeepsItsFirstNameAndErasingAnAbsentOneChangesNothing)
{
    AttributeContext context;
    EXPECT_EQ(context.Find(0), nullptr);
    context.Insert(4, "Font:A-Bold");
    // The second Insert for index 4 is ignored, so the first name stays. When another font takes
    // over a slot in the registry, the entry is left as it was; to rename an index, erase it
    // first.
    context.Insert(4, "Font:B-Bold");
    context.Erase(5);
    ASSERT_NE(context.Find(4), nullptr);
    EXPECT_EQ(*context.Find(4), "Font:A-Bold");
    EXPECT_EQ(context.GetFontMap().size(), 1u);
    context.Erase(4);
    EXPECT_EQ(context.Find(4), nullptr);
}

// With GL: the glyph sheet becomes a texture and images bind to texture resources.
class FontResourceGL : public VideoMemoryTest::VideoMemoryGL
{
protected:
    void SetUp() override
    {
        // The base class comes first, as the textures made later need its GL context. The volume
        // is mounted before the manager so that the loaders find files below the temporary
        // directory.
        VideoMemoryGL::SetUp();
        Plinth::VirtualFileSystem::Mount(&m_Volume, Plinth::VirtualFileSystem::kMountFront);
        TextSystem::Create();
        m_Manager = std::make_unique<CResourceManager>();
        m_Manager->SetRootPath("Root\\");
        // The manager takes both loaders over; the members are only for calling them. It needs the
        // texture kind as well, because the image binder looks up the bound names as texture
        // resources in the manager.
        m_FontLoader = new CResourceFont::Loader(m_Group);
        m_TextureLoader = new CResourceTexture::CLoader(m_Group);
        m_Manager->AddLoader(m_FontLoader);
        m_Manager->AddLoader(m_TextureLoader);
        TestSupport::SFntLayout layout;
        // The length is given because these are bytes, not text. Having alpha data gives the file
        // a sheet, so FinishLoad creates a texture.
        layout.alpha = std::string("\x10\x32\x54\x76", 4);
        m_Dir.WriteFile("Root/Fonts/Sheet.fnt", TestSupport::FntFile(layout));
    }
    void TearDown() override
    {
        // The manager goes first and takes its fonts and textures with it while the text system,
        // the volume and the GL context they use are still there. The GL context goes last.
        m_Manager.reset();
        TextSystem::Destroy();
        Plinth::VirtualFileSystem::Unmount(&m_Volume);
        VideoMemoryGL::TearDown();
    }

    // An 8 x 8 texture resource from memory, loaded.
    CResourceTexture* AddTexture(const char* name)
    {
        CResourceTexture::CParams params;
        params.fromMemory = true;
        params.format = CResourceTexture::FormatJpt;
        auto* texture = static_cast<CResourceTexture*>(m_TextureLoader->Create(name, name, params));
        // This fills 8 * 8 * 4 = 256 bytes, relying on the default size in CParams, as no size is
        // set above. The pixels have to be written before Load and FinishLoad make the texture.
        std::memset(texture->GetMemoryPixels(), 0xFF, 8 * 8 * 4);
        m_Manager->AddResource(name, texture);
        texture->Load();
        texture->FinishLoad();
        return texture;
    }
    CResourceFont* AddFont(const char* name, const char* entry)
    {
        // The document ends with this function, so ParseParams has to take what it needs from the
        // element and keep no pointer to it.
        tinyxml2::XMLDocument document;
        document.Parse(entry);
        // Every font made here reads the same file, "Sheet". While one is loaded, the next shares
        // its cached CFont whatever its own attributes say, so a test that wants a new one unloads
        // the earlier fonts first.
        auto* font = static_cast<CResourceFont*>(
            m_FontLoader->ParseParams(name, "Sheet", document.FirstChildElement(), false));
        m_Manager->AddResource(name, font);
        return font;
    }

    TestSupport::TempDir m_Dir;
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
    std::unique_ptr<CResourceManager> m_Manager;
    CResourceFont::Loader* m_FontLoader = nullptr;
    CResourceTexture::CLoader* m_TextureLoader = nullptr;
};

TEST_F(FontResourceGL, TheSheetTextureCountsFourBytesAPixelAndAThirdMoreWithMipmaps)
{
    CResourceFont* plain = AddFont("Font:Plain", "<Font/>");
    plain->Load();
    // Load may run without GL, so the texture is made in FinishLoad and the size stays 0 until
    // then.
    EXPECT_EQ(plain->GetMemorySize(), 0u);
    plain->FinishLoad();
    ASSERT_NE(plain->GetFont()->GetTexture(), nullptr);
    EXPECT_EQ(plain->GetMemorySize(), 4u * 2u * 4u);
    // Needed for the second half: with the plain font still cached, the mipmapped resource would
    // get that one, without mipmaps.
    plain->Unload();
    EXPECT_EQ(plain->GetMemorySize(), 0u);
    CResourceFont* mipmapped = AddFont("Font:Mipmapped", "<Font GenerateMipmap=\"True\"/>");
    mipmapped->Load();
    mipmapped->FinishLoad();
    // The sheet is 4 x 2 pixels at 4 bytes, so 32. A third of that in whole numbers is 10, for 42
    // in all.
    EXPECT_EQ(mipmapped->GetMemorySize(), 32u + 10u);
}

// The print font of the packed system volume: DejaVu Sans Mono rendered by the spritefont tool at 16
// pixels (a line of 19 pixels, in quarter pixels), every printable ASCII character on its sheet.
TEST_F(FontResourceGL, TheSystemVolumesPrintFontLoadsFromItsResourceList)
{
    CVolumePkf_Ios archive(SKYHAUL_TEST_RESOURCE_DIR "VFS/SystemData");
    Plinth::VirtualFileSystem::Mount(&archive, Plinth::VirtualFileSystem::kMountFront);
    m_Manager->SetRootPath("");
    InstallResourceListReader(*m_Manager);
    m_Manager->LoadDescriptors("System/Configs/SystemResources.res", "System");
    auto* resource = m_Manager->GetResource<CResourceFont>("Font:System.Fonts.DejaVuSansMono");
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->GetFormat(), CResourceFont::FormatLegacyFnt);
    m_Manager->RequestResource(resource, false, false);
    m_Manager->LoadSyncRequested();
    ASSERT_TRUE(resource->IsLoaded());
    const CFont* font = resource->GetFont();
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->GetTexture(), nullptr);
    // 19 pixels times 4 quarter pixels gives 76.
    EXPECT_FLOAT_EQ(font->GetLineHeight(), 76.0f);
    // From the space, 0x20, up to the tilde, 0x7E: 95 characters. 0x7F is a control character and
    // is left out.
    for (uint32_t code = 0x20; code < 0x7F; ++code)
        EXPECT_GE(font->FindGlyph(code), 0) << code;
    m_Manager->ReleaseResource(resource, false, false);
    // The archive is a local of this test, so the font is unloaded and the volume unmounted here,
    // not in TearDown, which runs after the archive is gone.
    m_Manager->UnloadUnused();
    Plinth::VirtualFileSystem::Unmount(&archive);
}

TEST_F(FontResourceGL, ANewBitmapFontTakesTheBoundImagesUnlessBindImagesIsFalse)
{
    CResourceTexture* star = AddTexture("Texture:Icons.Star");
    CResourceTexture* moon = AddTexture("Texture:Icons.Moon");
    ImageBinder& binder = *m_FontLoader->GetImageBinder();
    // The binding asks for kImageOwned, but the font's image ends up with flags 1. The texture
    // belongs to its resource, so the binder drops that bit to keep the font from freeing it.
    binder.SetBinding(7, "Texture:Icons.Star", CFont::kImageOwned | 1, 1.5f, 2.0f, 3.0f);
    binder.SetBinding(9, "Texture:Icons.Missing", 0, 1.0f, 0.0f, 0.0f);
    binder.SetBinding(0, "Texture:Icons.Moon", 0, 1.0f, 0.0f, 0.0f);
    // Three bindings were set and two are kept: index 0 is refused. The missing texture at 9 is
    // accepted, since names are looked up only when a font is bound.
    EXPECT_EQ(binder.GetBindings().size(), 2u);

    TestSupport::LogCapture log;
    CResourceFont* first = AddFont("Font:First", "<Font/>");
    first->Load();
    first->FinishLoad();
    const CFont::SImage* image = first->GetFont()->GetImage(7);
    EXPECT_EQ(image->texture, star->GetTexture());
    EXPECT_EQ(image->flags, 1u);
    EXPECT_FLOAT_EQ(image->scale, 1.5f);
    EXPECT_FLOAT_EQ(image->xOffset, 2.0f);
    EXPECT_FLOAT_EQ(image->yOffset, 3.0f);
    // An unknown name costs only its own image: it is logged, image 9 stays without texture and
    // image 7 is still bound.
    EXPECT_EQ(first->GetFont()->GetImage(9)->texture, nullptr);
    EXPECT_TRUE(log.Contains("\"Texture:Icons.Missing\" is no texture resource")) << log.Text();

    // A resource of the same file takes the cached font as it is.
    binder.SetBinding(7, "Texture:Icons.Moon", 0, 1.0f, 0.0f, 0.0f);
    CResourceFont* second = AddFont("Font:Second", "<Font/>");
    second->Load();
    second->FinishLoad();
    EXPECT_EQ(second->GetFont(), first->GetFont());
    // Images are bound when a CFont is made, not when a resource takes it from the cache. The
    // change to Moon above therefore does not reach the shared font.
    EXPECT_EQ(second->GetFont()->GetImage(7)->texture, star->GetTexture());
    // Both have to let go before the next font is loaded, or it would share their CFont with image
    // 7 already bound.
    first->Unload();
    second->Unload();

    CResourceFont* unbound = AddFont("Font:Unbound", "<Font BindImages=\"False\"/>");
    unbound->Load();
    unbound->FinishLoad();
    EXPECT_EQ(unbound->GetFont()->GetImage(7)->texture, nullptr);
    // Bind does nothing when either the font or the manager is null.
    binder.Bind(nullptr, m_Manager.get());
    binder.Bind(unbound->GetFont(), nullptr);
    EXPECT_EQ(unbound->GetFont()->GetImage(7)->texture, nullptr);
    // BindImages="False" only keeps the load from binding. A direct call still does it, using the
    // binding as it is now, so image 7 gets Moon and not Star.
    binder.Bind(unbound->GetFont(), m_Manager.get());
    EXPECT_EQ(unbound->GetFont()->GetImage(7)->texture, moon->GetTexture());
}
}

// The Spine animation resource: the entry's attributes, the file-list path, the sidecar's rules,
// zipped files, the prototype published with its page textures, clones deleted on unload, and
// skeletons or sidecars that fail the load with a message.
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"

#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/ResourceList/ovResourceListReader.h"
#include "Framework/SpineFixture.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "support/ZFile.h"

#include <tinyxml2.h>

#include <string>

using namespace SpineTest;
using Orvane::CResourceBase;
using Orvane::CResourceSpineAnim;

namespace
{
// Drives Spine animation resources from an XML entry to drawn vertices, over small files written
// into a test directory. Add parses an entry and registers the resource, Load reads the skeleton,
// the atlas, an optional sidecar and the page images, and FinishLoad publishes the prototype and
// makes its textures. Several tests look at the state between these two steps or after a failed
// load, when nothing may be visible yet. Unload takes the prototype, its clones and the textures
// together, so pointers obtained from a resource end there. The sample test reaches the same state
// through a resource group, where the manager runs the steps.
class SpineResource : public SpineScene
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first: the texture group, the shader's manager and the
        // directory used below belong to the base scene.
        SpineScene::SetUp();
        // The test keeps a raw pointer because it calls ParseParams on the loader directly;
        // nothing in this class deletes it.
        m_Loader = new CResourceSpineAnim::CLoader(static_cast<int32_t>(m_Group));
        m_Shader->Manager().AddLoader(m_Loader);
        m_Dir.WriteFile("SpineAnims/page1.bmp", Page(255, 0, 0));
        m_Dir.WriteFile("SpineAnims/page2.bmp", Page(0, 255, 0));
    }

    // Builds the entry text, parses it and lets the loader create the resource, then registers it
    // under the same name. Add("Hero") gives the name "SpineAnim:Hero" and the path
    // SpineAnims\Hero.json. No file is touched here, so files may be written before or after the
    // call, as long as they exist by Load.
    CResourceSpineAnim* Add(const char* fileName, const char* attributes = "")
    {
        const std::string entry = std::string("<SpineAnim ") + attributes + "/>";
        // Each parse replaces the tree of the previous entry, so an element handed to an earlier
        // ParseParams is gone after the next Add.
        m_Entry.Parse(entry.c_str());
        const std::string name = std::string("SpineAnim:") + fileName;
        auto* resource = static_cast<CResourceSpineAnim*>(
            m_Loader->ParseParams(name.c_str(), fileName, m_Entry.FirstChildElement(), false));
        m_Shader->Manager().AddResource(name.c_str(), resource);
        return resource;
    }
    // Returns the result of Load alone. FinishLoad runs even after a failed load, which lets the
    // failure test show that finishing such a resource publishes nothing.
    static bool LoadAndFinish(CResourceBase* resource)
    {
        const bool loaded = resource->Load();
        resource->FinishLoad();
        return loaded;
    }
    // The stem includes the folder but no extension. No sidecar is written, so a test that wants
    // one adds it next to these two files.
    void WriteHero(const std::string& stem = "SpineAnims/Hero")
    {
        m_Dir.WriteFile(stem + ".json", kHeroJson);
        m_Dir.WriteFile(stem + ".atlas", TwoPageAtlas());
    }

    CResourceSpineAnim::CLoader* m_Loader = nullptr;
    tinyxml2::XMLDocument m_Entry;
};

TEST_F(SpineResource, TheLoaderReadsItsAttributesAndGivesPathAndFileList)
{
    EXPECT_STREQ(m_Loader->GetTypeName().CStr(), "SpineAnim");
    EXPECT_STREQ(m_Loader->GetFolder().CStr(), "SpineAnims\\");
    EXPECT_STREQ(m_Loader->GetExtension().CStr(), ".json");
    // A null start and a mode of -1 are the loader's answers for a kind that has no child list.
    EXPECT_EQ(m_Loader->GetChildListStart("x"), nullptr);
    EXPECT_EQ(m_Loader->GetChildListMode("x"), -1);

    // Attribute texts are compared exactly: "True" switches mipmaps on, while the lower-case
    // "true" leaves Zipped off.
    CResourceSpineAnim* hero = Add("Hero", "GenerateMipmap=\"True\" Zipped=\"true\"");
    EXPECT_STREQ(hero->GetPath().CStr(), "SpineAnims\\Hero.json");
    EXPECT_STREQ(hero->GetTypeName().CStr(), "SpineAnim");
    // The file-list name is the resource path without its extension, with separators turned into
    // dots and the type name put in front.
    EXPECT_STREQ(hero->GetFileListPath(), "AssetFiles/SpineAnim-SpineAnims.Hero.filelist");
    auto* params = static_cast<CResourceSpineAnim::CParams*>(hero->GetParams());
    EXPECT_TRUE(params->generateMipmap);
    EXPECT_FALSE(params->zipped);
    EXPECT_FALSE(hero->HasChildren());

    CResourceSpineAnim* nested = Add("Chars\\Hero");
    EXPECT_STREQ(nested->GetFileListPath(), "AssetFiles/SpineAnim-SpineAnims.Chars.Hero.filelist");

    // Root and current directory are set on the loader before the third Add, so they shape that
    // resource's paths. The parts are joined as given, with both kinds of slash left in place. In
    // the file-list path the root stays in front of AssetFiles/, and the rest is flattened:
    // Dlc/SpineAnims\Side/Kid becomes Dlc.SpineAnims.Side.Kid.
    m_Loader->SetRootPath("Root\\");
    m_Loader->SetCurrentDirectory("Dlc/");
    CResourceSpineAnim* rooted = Add("Side/Kid");
    EXPECT_STREQ(rooted->GetPath().CStr(), "Root\\Dlc/SpineAnims\\Side/Kid.json");
    EXPECT_STREQ(rooted->GetFileListPath(), "Root\\AssetFiles/SpineAnim-Dlc.SpineAnims.Side.Kid.filelist");
}

TEST_F(SpineResource, LoadingPublishesThePrototypeWithItsTextures)
{
    WriteHero();
    CResourceSpineAnim* hero = Add("Hero");
    EXPECT_EQ(hero->GetMemorySize(), 0u);
    ASSERT_TRUE(hero->Load());
    // A successful Load leaves the result pending; until FinishLoad callers see an unloaded
    // resource and a null prototype.
    EXPECT_FALSE(hero->IsLoaded());
    EXPECT_EQ(hero->GetSpineAnimation(), nullptr);
    // Page images are decoded during the load and become textures only when it finishes.
    EXPECT_EQ(PageTexture("SpineAnims/page1.bmp"), 0);
    hero->FinishLoad();
    ASSERT_TRUE(hero->IsLoaded());
    EXPECT_NE(PageTexture("SpineAnims/page1.bmp"), 0);
    CSpineAnimation* prototype = hero->GetSpineAnimation();
    // WriteHero leaves no sidecar, so these are the default reference sizes.
    EXPECT_EQ(prototype->GetReferenceWidth(), 1600);
    EXPECT_EQ(prototype->GetReferenceHeight(), 960);
    EXPECT_EQ(hero->GetMemorySize(), prototype->GetMemorySize());

    prototype->Update(0);
    prototype->Render();
    EXPECT_EQ(Draws().size(), 2u);
}

TEST_F(SpineResource, UnloadingDeletesThePrototypeAndItsClones)
{
    WriteHero();
    CResourceSpineAnim* hero = Add("Hero");
    ASSERT_TRUE(LoadAndFinish(hero));
    CSpineAnimation* prototype = hero->GetSpineAnimation();
    // The returned pointers are dropped without a delete. The prototype keeps a list of its
    // clones, and unloading the resource is what ends them.
    prototype->Clone();
    prototype->Clone();
    EXPECT_EQ(prototype->GetClones().size(), 2u);
    // The local prototype pointer dangles from here on, so the checks below go through the
    // resource.
    hero->Unload();
    EXPECT_FALSE(hero->IsLoaded());
    EXPECT_EQ(hero->GetSpineAnimation(), nullptr);
    // The textures went with the atlas.
    EXPECT_EQ(PageTexture("SpineAnims/page1.bmp"), 0);
}

// Each row pairs a sidecar with the sizes and atlas use it must give. A width without a height is
// ignored, so WidthOnly and Other keep 1600 x 960. The root element's name and the order of the
// sizes do not matter, and numbers are read leniently: "  +720px" gives 720 and "-5x" gives -5.
// The atlas stays on when UseAtlas is absent or exactly "True"; "true" and "False" both turn it
// off.
TEST_F(SpineResource, TheSidecarSetsReferenceSizeAndAtlas)
{
    struct Case
    {
        const char* name;
        const char* sidecar;
        int32_t width;
        int32_t height;
        bool atlas;
    };
    const Case cases[] = {
        {"None", nullptr, 1600, 960, true},
        {"Both", "<S><ReferenceWidth>1000</ReferenceWidth><ReferenceHeight>2000</ReferenceHeight></S>", 1000,
         2000, true},
        {"WidthOnly", "<S><ReferenceWidth>1000</ReferenceWidth></S>", 1600, 960, true},
        {"Loose",
         "<Root><ReferenceHeight>  +720px</ReferenceHeight><ReferenceWidth>-5x</ReferenceWidth></Root>", -5,
         720, true},
        {"LowerTrue", "<S><UseAtlas>true</UseAtlas></S>", 1600, 960, false},
        {"True", "<S><UseAtlas>True</UseAtlas></S>", 1600, 960, true},
        {"Other", "<S><UseAtlas>False</UseAtlas><ReferenceWidth>1</ReferenceWidth></S>", 1600, 960, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name is part of the file stem, so a sidecar written for one row cannot be
        // picked up by another.
        const std::string stem = std::string("SpineAnims/") + c.name;
        WriteHero(stem);
        if (c.sidecar)
            m_Dir.WriteFile(stem + ".xml", c.sidecar);
        CResourceSpineAnim* resource = Add(c.name);
        ASSERT_TRUE(LoadAndFinish(resource));
        EXPECT_EQ(resource->GetReferenceWidth(), c.width);
        EXPECT_EQ(resource->GetReferenceHeight(), c.height);
        EXPECT_EQ(resource->GetUseAtlas(), c.atlas);
        // The height is checked on the prototype as well, which shows that the sidecar's value is
        // handed on and not merely stored in the resource.
        CSpineAnimation* prototype = resource->GetSpineAnimation();
        EXPECT_EQ(prototype->GetReferenceHeight(), c.height);
        // Without the atlas nothing has a region, so nothing is drawn.
        Draws().clear();
        prototype->Update(0);
        prototype->Render();
        EXPECT_EQ(Draws().empty(), !c.atlas);
        // The rows use the same atlas text in the same folder, so unloading here keeps one row's
        // page textures from carrying over into the next.
        resource->Unload();
    }
}

// With Zipped on, ".z" is appended after the full extension for skeleton, atlas and sidecar alike.
// The page images are the plain bitmaps from SetUp, so the option does not reach them.
TEST_F(SpineResource, ZippedReadsEveryFileFromItsZFile)
{
    m_Dir.WriteFile("SpineAnims/Hero.json.z", TestSupport::ZFile(kHeroJson));
    m_Dir.WriteFile("SpineAnims/Hero.atlas.z", TestSupport::ZFile(TwoPageAtlas()));
    m_Dir.WriteFile("SpineAnims/Hero.xml.z",
                    TestSupport::ZFile(
                        "<S><ReferenceWidth>800</ReferenceWidth><ReferenceHeight>600</ReferenceHeight></S>"));
    // Plain files beside them are not read.
    m_Dir.WriteFile("SpineAnims/Hero.json", "not json");
    // This sidecar is well formed, so reading it by mistake would raise no error; it would show up
    // as a size of 1 x 1 in place of 800 x 600.
    m_Dir.WriteFile("SpineAnims/Hero.xml",
                    "<S><ReferenceWidth>1</ReferenceWidth><ReferenceHeight>1</ReferenceHeight></S>");
    CResourceSpineAnim* hero = Add("Hero", "Zipped=\"True\"");
    ASSERT_TRUE(LoadAndFinish(hero));
    EXPECT_EQ(hero->GetReferenceWidth(), 800);
    EXPECT_EQ(hero->GetReferenceHeight(), 600);
    EXPECT_EQ(hero->GetSpineAnimation()->GetAnimationCount(), 2);
    EXPECT_NE(PageTexture("SpineAnims/page2.bmp"), 0);
}

// In the table a null field means that the file is not written. The word "json" stands for the
// hero skeleton and other json text is written as it is, while a non-null atlas merely asks for
// the two-page atlas. Note the contrast with the sidecar rules above: an absent UseAtlas is fine,
// but one without text fails the load, and so does a reference height of 0.
TEST_F(SpineResource, BadFilesFailTheLoadWithAMessage)
{
    struct Case
    {
        const char* name;
        const char* json;
        const char* atlas;
        const char* sidecar;
        const char* message;
    };
    const Case cases[] = {
        {"NoSkeleton", nullptr, "atlas", nullptr, "SpineAnim: cannot load SpineAnims\\NoSkeleton.json"},
        {"BadSkeleton", "{\"bones\": [{\"name\": ", "atlas", nullptr,
         "SpineAnim: cannot load SpineAnims\\BadSkeleton.json"},
        {"NoAtlas", "json", nullptr, nullptr, "Spine: cannot read the atlas SpineAnims\\NoAtlas.atlas"},
        {"BadSidecar", "json", "atlas", "<S><ReferenceWidth>", "SpineAnim: cannot read the sidecar"},
        {"EmptyElement", "json", "atlas", "<S><UseAtlas/></S>",
         "SpineAnim: UseAtlas of SpineAnims\\EmptyElement.xml has no text"},
        {"ZeroHeight", "json", "atlas",
         "<S><ReferenceWidth>5</ReferenceWidth><ReferenceHeight>0</ReferenceHeight></S>",
         "SpineAnim: SpineAnims\\ZeroHeight.json has a reference height of 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string stem = std::string("SpineAnims/") + c.name;
        if (c.json)
            m_Dir.WriteFile(stem + ".json", std::string(c.json) == "json" ? kHeroJson : c.json);
        if (c.atlas)
            m_Dir.WriteFile(stem + ".atlas", TwoPageAtlas());
        if (c.sidecar)
            m_Dir.WriteFile(stem + ".xml", c.sidecar);
        CResourceSpineAnim* resource = Add(c.name);
        // Capturing starts after Add, so the text searched below comes from loading this row's
        // resource.
        CaptureLog();
        EXPECT_FALSE(LoadAndFinish(resource));
        EXPECT_NE(TakeLog().find(c.message), std::string::npos);
        EXPECT_FALSE(resource->IsLoaded());
        EXPECT_EQ(resource->GetSpineAnimation(), nullptr);
    }
}

TEST(SpineAnimKind, TheAssetModuleRegistersItForItsTextureGroup)
{
    Plinth::Platform::SetPlatform(nullptr);
    Orvane::CAssetModule module("");
    module.Init();
    // The cast gives null both for an unregistered name and for a loader of another class, so the
    // assertion below covers both.
    auto* loader =
        dynamic_cast<CResourceSpineAnim::CLoader*>(module.GetResourceManager()->FindLoader("SpineAnim"));
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->GetTextureGroup(), module.GetTextureGroup());
    module.Shutdown();
}

// The debug menu's sample skeleton, as packed into the system volume: it loads with its group,
// plays both animations with the event, and draws its normal slots and then its additive one.
TEST_F(SpineResource, TheShippedSampleSkeletonLoadsAndDraws)
{
    CVolumePkf_Ios archive(SKYHAUL_TEST_RESOURCE_DIR "VFS/SystemData");
    // The volume is a local object mounted by address, so it must be unmounted before this
    // function ends.
    Plinth::VirtualFileSystem::Mount(&archive, Plinth::VirtualFileSystem::kMountFront);
    Orvane::CResourceManager& manager = m_Shader->Manager();
    // The list reader is installed and the group created before the descriptors are read into it.
    // The synchronous group load then both loads and finishes, so no FinishLoad call is needed
    // here.
    Orvane::InstallResourceListReader(manager);
    manager.CreateGroup("DebugMenu");
    manager.LoadDescriptors("System/Configs/DebugMenu.res", "DebugMenu");
    manager.RequestGroup("DebugMenu", true, false);
    manager.LoadSyncGroup("DebugMenu");
    auto* sample = manager.GetResource<CResourceSpineAnim>("SpineAnim:System.SpineAnims.Sample");
    ASSERT_NE(sample, nullptr);
    ASSERT_TRUE(sample->IsLoaded());
    std::unique_ptr<CSpineAnimation> clone(sample->GetSpineAnimation()->Clone());
    EXPECT_TRUE(clone->DoesAnimationExist("wave"));
    EXPECT_TRUE(clone->DoesAnimationExist("bob"));

    std::vector<std::string> events;
    struct Beat : CSpineAnimation::EventFunction
    {
        // The copy made by Clone carries the same vector pointer, so a beat is recorded in the
        // test's own list whichever copy is called.
        explicit Beat(std::vector<std::string>* seen) : seen(seen) {}
        void Call(const CSpineAnimation::SEventFunctionParams&) override { seen->push_back("beat"); }
        CSpineAnimation::EventFunction* Clone() const override { return new Beat(*this); }
        std::vector<std::string>* seen;
    };
    const Beat beat(&events);
    clone->AddEventFunction("beat", &beat, nullptr);
    // Two tracks play at once, "wave" on 0 and "bob" on 1. The 30 steps of 0.05 cover 1.5 seconds,
    // in which the event fires exactly once.
    clone->SetAnimation("wave", true, 0);
    clone->SetAnimation("bob", true, 1);
    for (int i = 0; i < 30; ++i)
        clone->Update(0.05f);
    EXPECT_EQ(events, (std::vector<std::string>{"beat"}));
    clone->Render();
    ASSERT_EQ(Draws().size(), 2u);
    EXPECT_EQ(Draws()[0].blendDestination, GL_ONE_MINUS_SRC_ALPHA);
    // The normal slots are batched into one draw of 4 + 6 + 4 = 14 vertices; the additive slot
    // needs another blend mode and so a draw of its own.
    EXPECT_EQ(Draws()[0].vertices.size(), 4u + 6u + 4u);
    EXPECT_EQ(Draws()[1].blendDestination, GL_ONE);
    EXPECT_NE(Draws()[0].texture, 0);

    // The clone goes before the group. Unloading deletes the clones still listed by the prototype,
    // and the unique_ptr would then delete this one a second time.
    clone.reset();
    manager.ReleaseGroup("DebugMenu", true, false);
    manager.UnloadUnused();
    Plinth::VirtualFileSystem::Unmount(&archive);
}
}

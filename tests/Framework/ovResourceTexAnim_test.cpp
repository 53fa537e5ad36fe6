// Texture-animation resources: a ".tax" file with its own list of textures loads in the background
// with them and plays; the parameters' defaults; bad files fail their load with a message; extra
// frames and unknown texture names are passed over; unloading before the finish; the asset
// module's registration.
#include "Framework/Resources/TexAnim/ovResourceTexAnim.h"

#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/TexAnim/ovTextureAnimation.h"
#include "Framework/Resources/Texture/ovSpriteData.h"
#include "Framework/Resources/Xml/ovResourceXmlFile.h"
#include "ResourceFileFixture.h"
#include "ResourceTestKind.h"
#include "TextureFileFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Orvane;

namespace
{
// Loads ".tax" texture animations from generated XML and checks the resulting player. TaxFile and
// Frame compose the text, which holds parameters, frames and an optional list of the textures the
// animation brings along. One fixture loads real bitmaps on the background loader and plays a
// clone; the other calls Load and FinishLoad directly to examine defaults, refusals and pending
// state. In both, Load prepares a player that stays hidden until FinishLoad publishes it. The
// published player serves as a template: playing is done on clones, so its own progress stays at
// 0.
std::string TaxFile(const std::string& params, const std::string& frames, const std::string& resources = "")
{
    return "<TexAnim><Version>1</Version><Resources>" + resources + "</Resources><Params>" + params +
           "</Params><Frames>" + frames + "</Frames></TexAnim>";
}

// Gives a frame with a single Texture entry; the name is resolved among the registered resources
// when the animation loads.
std::string Frame(const char* texture)
{
    return std::string("<Frame><Resource Type=\"Texture\">") + texture + "</Resource></Frame>";
}

// Adds the animation loader to a fixture that can already load bitmap textures, so the frames end
// up with real texture sizes to check.
class TexAnimFiles : public ResourceTest::TextureFiles
{
protected:
    void SetUp() override
    {
        TextureFiles::SetUp();
        m_Manager->AddLoader(new CResourceTexAnim::CLoader());
    }
};

// The textures named in the file's own list load with it on the background loader; a clone plays
// the frames forwards in a loop, backwards, and faster.
TEST_F(TexAnimFiles, FileWithItsOwnTexturesLoadsWithThemAndPlays)
{
    Write("Walk0.bmp", Bmp(16, 16));
    // At 100 x 60 this image is stored in a larger texture, which the corner checks further down
    // depend on.
    Write("Walk1.bmp", Bmp(100, 60));
    const std::string textures = R"(<Texture Name="Texture:Walk.0" FileName="Walk0" Format="Bmp"/>)"
                                 R"(<Texture Name="Texture:Walk.1" FileName="Walk1" Format="Bmp"/>)";
    // Frame 1: only the last Resource of Type "Texture" counts. Frame 2 shows nothing.
    const std::string frames = Frame("Texture:Walk.0") +
                               "<Frame><Resource Type=\"Texture\">Texture:Walk.0</Resource>"
                               "<Resource Type=\"Sound\">Texture:Walk.0</Resource>"
                               "<Resource Type=\"Texture\">Texture:Walk.1</Resource></Frame>"
                               "<Frame/>" +
                               Frame("Texture:Walk.1");
    Write("Anims/TexAnims/Walk.tax", TaxFile("<FrameCount>4</FrameCount><Duration>2</Duration>"
                                             "<Loop>True</Loop><Type>UV</Type>",
                                             frames, textures));
    // With ExplicitDir off, the loader's own TexAnims folder is inserted between the directory and
    // the file name.
    Write("List.res", R"(<Resources><Directory Path="Anims" ExplicitDir="False">)"
                      R"(<TexAnim Name="TexAnim:Walk" FileName="Walk"/></Directory></Resources>)");
    m_Manager->LoadDescriptors("List.res", "G");
    auto* resource = m_Manager->GetResource<CResourceTexAnim>("TexAnim:Walk");
    ASSERT_NE(resource, nullptr);
    EXPECT_STREQ(resource->GetPath().CStr(), "Root\\Anims\\TexAnims\\Walk.tax");
    // Reading the descriptors already registers the textures of the file's own list as children,
    // before anything is loaded.
    ASSERT_EQ(resource->GetChildren().size(), 2u);
    EXPECT_EQ(resource->GetAnimation(), nullptr);
    EXPECT_EQ(resource->GetMemorySize(), 0u);

    m_Manager->RequestGroup("G", true, false);
    m_Manager->LoadAsyncRequested();
    ASSERT_TRUE(ResourceTest::UpdateUntilLoaded(*m_Manager));
    ASSERT_TRUE(resource->IsLoaded());
    auto* walk0 = m_Manager->GetResource<CResourceTexture>("Texture:Walk.0");
    auto* walk1 = m_Manager->GetResource<CResourceTexture>("Texture:Walk.1");
    ASSERT_TRUE(walk0->IsLoaded());
    ASSERT_TRUE(walk1->IsLoaded());

    const CTextureAnimation* loaded = resource->GetAnimation();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetKind(), CTextureAnimation::kKindUV);
    EXPECT_EQ(loaded->GetFrameCount(), 4);
    // Speed is in cycles per second: one cycle of 2 seconds gives 0.5, and 4 frames at that speed
    // give 2 frames per second.
    EXPECT_FLOAT_EQ(loaded->GetSpeed(), 0.5f);
    EXPECT_FLOAT_EQ(loaded->GetFrameRate(), 2.0f);
    EXPECT_TRUE(loaded->IsLooped());
    // A fixed 48 bytes plus 24 for each frame, here 48 + 96 = 144.
    EXPECT_EQ(resource->GetMemorySize(), 48u + 24u * 4u);
    // Frame 1 takes the second of its two Texture entries, and the empty frame 2 keeps its place
    // with a null texture.
    const std::vector<CResourceTexture*> expected = {walk0, walk1, nullptr, walk1};
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(loaded->GetFrame(i).texture, expected[size_t(i)]);
        // The corners span the whole texture, with top at 1 and bottom at 0.
        EXPECT_FLOAT_EQ(loaded->GetFrame(i).left, 0.0f);
        EXPECT_FLOAT_EQ(loaded->GetFrame(i).top, 1.0f);
        EXPECT_FLOAT_EQ(loaded->GetFrame(i).right, 1.0f);
        EXPECT_FLOAT_EQ(loaded->GetFrame(i).bottom, 0.0f);
    }

    // The clone has its own progress and direction, which is why the loaded player can be checked
    // as unmoved at the end.
    std::unique_ptr<CTextureAnimation> player = loaded->Clone();
    CSpriteData sprite(nullptr);
    std::vector<int32_t> shown;
    // Advances, applies and then records the frame, so after a run the sprite matches the last
    // number in the list.
    auto step = [&](float seconds) {
        player->Update(seconds);
        player->ApplyToSprite(sprite);
        shown.push_back(player->GetCurrentFrame());
    };
    // Applying before the first update shows the starting frame, 0.
    player->PlayForward();
    player->ApplyToSprite(sprite);
    EXPECT_EQ(sprite.GetTexture(), walk0);
    // Half a second is one frame at 2 frames per second. From 0 that gives 1, 2, 3, then the loop
    // wraps to 0 and goes on to 1.
    for (int i = 0; i < 5; ++i)
        step(0.5f);
    EXPECT_EQ(shown, (std::vector<int32_t>{1, 2, 3, 0, 1}));
    // Frame 1 shows the padded image: its corners reach only into the used part.
    EXPECT_EQ(sprite.GetTexture(), walk1);
    // The 100 x 60 image sits in a 128 x 64 texture: 100 / 128 = 0.78125 and 60 / 64 = 0.9375.
    EXPECT_FLOAT_EQ(sprite.GetCorners()[1].x, 0.78125f);
    EXPECT_FLOAT_EQ(sprite.GetCorners()[1].y, 0.9375f);

    shown.clear();
    // Playing backwards continues from frame 1 without a reset: 0, then the wrap to 3, then 2.
    // Frame 2 is the empty one, so the sprite's texture is cleared and does not keep the previous
    // image.
    player->PlayBackward();
    for (int i = 0; i < 3; ++i)
        step(0.5f);
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 3, 2}));
    EXPECT_EQ(sprite.GetTexture(), nullptr);

    shown.clear();
    // At speed 1 a frame lasts 0.25 seconds, and the direction is still backwards. From frame 2,
    // half a second goes back two frames to 0, and a quarter more wraps to 3.
    player->SetSpeed(1.0f);
    step(0.5f);
    step(0.25f);
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 3}));
    EXPECT_TRUE(player->IsPlaying());
    // The resource's own player has not moved.
    EXPECT_FLOAT_EQ(loaded->GetProgress(), 0.0f);
    EXPECT_FALSE(loaded->IsPlaying());

    m_Manager->ReleaseGroup("G", true, false);
    // Releasing only gives up the group's request; this call does the unloading. The child
    // textures go as well, and the pointer held in loaded is dead from here.
    m_Manager->UnloadUnused();
    EXPECT_FALSE(resource->IsLoaded());
    EXPECT_EQ(resource->GetAnimation(), nullptr);
    EXPECT_FALSE(walk0->IsLoaded());
}

// Works without the background loader: a test calls Load and FinishLoad itself and can look at the
// resource in between. The texture and XML loaders are there so that Declare can register names of
// both kinds.
class TexAnimResource : public ResourceTest::ResourceFiles
{
protected:
    void SetUp() override
    {
        ResourceFiles::SetUp();
        manager.AddLoader(new CResourceTexAnim::CLoader());
        manager.AddLoader(new CResourceTexture::CLoader(1));
        manager.AddLoader(new CResourceXmlFile::CLoader());
    }

    // A new resource of Root/TexAnims/<fileName>.tax, registered.
    CResourceTexAnim* Anim(const char* fileName)
    {
        CResourceTexAnim::CParams params;
        // Makes the loader put its TexAnims folder into the path, which is where the tests write
        // their files.
        params.explicitDir = false;
        const std::string name = std::string("TexAnim:") + fileName;
        CResourceBase* resource = manager.FindLoader("TexAnim")->Create(name.c_str(), fileName, params);
        manager.AddResource(name.c_str(), resource);
        return static_cast<CResourceTexAnim*>(resource);
    }
    // Registers a name without loading anything; the file name is a dummy that no test opens. That
    // is enough for frames, which look up registered resources whether or not they are loaded.
    void Declare(const char* kind, const char* name)
    {
        CResourceBase* resource = manager.FindLoader(kind)->ParseParams(name, "Unused", nullptr, true);
        manager.AddResource(name, resource);
    }
};

// Without their elements the duration is 1 second, looping is off and the kind is File. The texts
// must match exactly: "true" does not loop, and "uv" falls back to File. FrameCount appears in
// every row because a file without it is refused.
TEST_F(TexAnimResource, ParamsTakeTheirDefaultsAndExactTexts)
{
    struct Case
    {
        const char* params;
        float duration;
        bool loop;
        int32_t kind;
    };
    const Case cases[] = {
        {"<FrameCount>3</FrameCount>", 1.0f, false, CTextureAnimation::kKindFile},
        {"<FrameCount>3</FrameCount><Duration>0.5</Duration><Loop>True</Loop><Type>UV</Type>", 0.5f, true,
         CTextureAnimation::kKindUV},
        {"<FrameCount>3</FrameCount><Loop>true</Loop><Type>uv</Type>", 1.0f, false,
         CTextureAnimation::kKindFile},
        {"<FrameCount>3</FrameCount><Type>File</Type>", 1.0f, false, CTextureAnimation::kKindFile},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        const std::string fileName = "Case" + std::to_string(index++);
        Write("TexAnims/" + fileName + ".tax", TaxFile(c.params, ""));
        CResourceTexAnim* resource = Anim(fileName.c_str());
        ASSERT_TRUE(resource->Load());
        resource->FinishLoad();
        const CTextureAnimation* player = resource->GetAnimation();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->GetFrameCount(), 3);
        EXPECT_FLOAT_EQ(player->GetDuration(), c.duration);
        EXPECT_EQ(player->IsLooped(), c.loop);
        EXPECT_EQ(player->GetKind(), c.kind);
        // No Frame elements: every frame is empty.
        EXPECT_EQ(player->GetFrame(2).texture, nullptr);
    }
}

// A frame count must be a number from 1 to 10000. The limit is checked before a player exists, so
// a count of two thousand million gives a message and leaves the memory size at 0. A file without
// Params and one whose Params lack the count get the same message.
TEST_F(TexAnimResource, BadFilesFailTheirLoadWithAMessage)
{
    struct Case
    {
        const char* name;
        std::string file;
        const char* message;
    };
    const Case cases[] = {
        {"Missing", "", "cannot be read"},
        {"NotXml", "<TexAnim><Params>", "cannot be read"},
        {"NoParams", "<TexAnim><Frames/></TexAnim>", "no Params/FrameCount"},
        {"NoCount", TaxFile("<Duration>2</Duration>", Frame("Texture:A")), "no Params/FrameCount"},
        {"Zero", TaxFile("<FrameCount>0</FrameCount>", ""), "FrameCount \"0\" is not a number of 1..10000"},
        {"Negative", TaxFile("<FrameCount>-3</FrameCount>", ""), "FrameCount \"-3\""},
        {"Huge", TaxFile("<FrameCount>2000000000</FrameCount>", ""), "FrameCount \"2000000000\""},
        {"Text", TaxFile("<FrameCount>many</FrameCount>", ""), "FrameCount \"many\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first row has no text and writes no file, so its load meets a path that does not
        // exist.
        if (!c.file.empty())
            Write(std::string("TexAnims/") + c.name + ".tax", c.file);
        CResourceTexAnim* resource = Anim(c.name);
        CaptureLog();
        EXPECT_FALSE(resource->Load());
        resource->FinishLoad();
        const std::string log = TakeLog();
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        // The message also has to name the file, so that a failure in a long list can be traced to
        // its resource.
        EXPECT_NE(log.find(resource->GetPath().CStr()), std::string::npos) << log;
        EXPECT_FALSE(resource->IsLoaded());
        EXPECT_EQ(resource->GetMemorySize(), 0u);
    }
}

// More Frame elements than FrameCount stay outside the frame array; a name that is not a registered
// texture leaves its frame empty. Both are reported.
TEST_F(TexAnimResource, ExtraFramesAndNamesOfNoTextureArePassedOver)
{
    // These textures are registered but never loaded; frame 0 still points to "Texture:A"
    // afterwards.
    Declare("Texture", "Texture:A");
    Declare("Texture", "Texture:B");
    Declare("XmlFile", "XmlFile:NotATexture");
    // Five frames against a count of 3: frames 0 to 2 are read and the two naming "Texture:B" fall
    // outside. Frame 1 names nothing registered and frame 2 a resource of another kind, and both
    // stay empty without failing the load.
    Write("TexAnims/Extra.tax",
          TaxFile("<FrameCount>3</FrameCount>", Frame("Texture:A") + Frame("Texture:Unknown") +
                                                    Frame("XmlFile:NotATexture") + Frame("Texture:B") +
                                                    Frame("Texture:B")));
    CResourceTexAnim* resource = Anim("Extra");
    CaptureLog();
    ASSERT_TRUE(resource->Load());
    resource->FinishLoad();
    const std::string log = TakeLog();
    EXPECT_NE(log.find("more Frame elements than its FrameCount 3"), std::string::npos) << log;
    EXPECT_NE(log.find("frame 1 names \"Texture:Unknown\", which is no registered texture"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("frame 2 names \"XmlFile:NotATexture\""), std::string::npos) << log;

    const CTextureAnimation* player = resource->GetAnimation();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetFrameCount(), 3);
    EXPECT_EQ(player->GetFrame(0).texture, manager.GetResource("Texture:A"));
    EXPECT_EQ(player->GetFrame(1).texture, nullptr);
    EXPECT_EQ(player->GetFrame(2).texture, nullptr);
    // The size follows FrameCount, not the number of Frame elements: 48 + 24 * 3 = 120, where five
    // frames would give 168.
    EXPECT_EQ(resource->GetMemorySize(), 48u + 24u * 3u);
}

TEST_F(TexAnimResource, UnloadBeforeTheFinishDropsThePendingPlayer)
{
    Write("TexAnims/Early.tax", TaxFile("<FrameCount>2</FrameCount>", ""));
    CResourceTexAnim* resource = Anim("Early");
    ASSERT_TRUE(resource->Load());
    EXPECT_FALSE(resource->IsLoaded());
    // Unload must also drop a player that was prepared but never published. Otherwise the
    // FinishLoad after it would bring the resource back to loaded.
    resource->Unload();
    resource->FinishLoad();
    EXPECT_FALSE(resource->IsLoaded());

    // A second load replaces the one not finished.
    ASSERT_TRUE(resource->Load());
    // The player pending from the load above is replaced here, and a single finish publishes the
    // newer one.
    ASSERT_TRUE(resource->Load());
    resource->FinishLoad();
    ASSERT_TRUE(resource->IsLoaded());
    EXPECT_EQ(resource->GetAnimation()->GetFrameCount(), 2);
}

TEST(TexAnimKind, TheAssetModuleRegistersIt)
{
    Plinth::Platform::SetPlatform(nullptr);
    CAssetModule module("");
    module.Init();
    // Null from either the lookup or the cast stops the test, so a different loader registered
    // under this name is noticed too.
    auto* loader =
        dynamic_cast<CResourceTexAnim::CLoader*>(module.GetResourceManager()->FindLoader("TexAnim"));
    ASSERT_NE(loader, nullptr);
    EXPECT_STREQ(loader->GetFolder().CStr(), "TexAnims\\");
    EXPECT_STREQ(loader->GetExtension().CStr(), ".tax");
    module.Shutdown();
}
}

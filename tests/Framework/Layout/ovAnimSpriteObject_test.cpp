// Animated sprite objects: a frame player of their own while the resource is loaded, playback with
// looping and stopping past the end, copies that play on their own, the script methods (and their
// neutral answers without a player), and the renderer flipping the frame by its coordinates.
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/SpriteTextureFixture.h"
#include "Framework/Layout/ovAnimSpriteObject.h"
#include "Framework/Layout/ovAnimSpriteRenderer.h"
#include "Framework/LuaScriptFixture.h"
#include "Framework/ResourceFileFixture.h"
#include "Framework/Resources/TexAnim/ovTextureAnimation.h"
#include "Plinth/PxR_RenderState.h"

#include <memory>
#include <string>
#include <vector>

using namespace LayoutTest;

namespace
{
// The frame count is written as given and not derived from the frame elements: TaxFile(10, "")
// declares ten frames and lists none, which is enough for tests of timing. The duration is fixed
// at 1, so at speed 1 a step of 0.25 in Update moves the progress by 0.25. The extra text lands
// inside Params.
std::string TaxFile(int frames, const std::string& frameElements, const char* extra = "")
{
    return "<TexAnim><Version>1</Version><Resources></Resources><Params><FrameCount>" +
           std::to_string(frames) + "</FrameCount><Duration>1</Duration>" + extra + "</Params><Frames>" +
           frameElements + "</Frames></TexAnim>";
}

class AnimSprites : public ResourceTest::ResourceFiles
{
protected:
    void SetUp() override
    {
        ResourceFiles::SetUp();
        manager.AddLoader(new CResourceTexture::CLoader(1));
        manager.AddLoader(new CResourceTexAnim::CLoader());
    }

    // Writes the file, then creates and registers the resource under "TexAnim:" plus the file
    // name. With load false it stays registered but unloaded, which is how the tests get an object
    // without a player.
    CResourceTexAnim* Anim(const char* fileName, const std::string& file, bool load = true)
    {
        Write(std::string("TexAnims/") + fileName + ".tax", file);
        CResourceTexAnim::CParams params;
        // The resource is created from the bare file name, while the file itself lies under
        // TexAnims/.
        params.explicitDir = false;
        const std::string name = std::string("TexAnim:") + fileName;
        auto* resource = static_cast<CResourceTexAnim*>(
            manager.FindLoader("TexAnim")->Create(name.c_str(), fileName, params));
        manager.AddResource(name.c_str(), resource);
        if (load) {
            resource->Load();
            resource->FinishLoad();
        }
        return resource;
    }
    // Sets the Asset property's effective value directly, as no layout is loaded here. The object
    // takes up the resource in Refresh(), so the order of the two calls matters. The resource must
    // be kept by the caller; the object does not own it.
    static std::unique_ptr<CAnimSpriteObject> Object(CResourceTexAnim* resource)
    {
        auto object = std::make_unique<CAnimSpriteObject>(nullptr);
        object->FindPropertyOf<CResourceBase*>("Asset")->SetEffectiveStored(resource);
        object->Refresh();
        return object;
    }
};

// Follows one object through the resource's life: built before the load it has no player, it gains
// one when the load finishes, and it loses it at the unload without a call to the object itself.
TEST_F(AnimSprites, ThePlayerLivesWhileTheResourceIsLoaded)
{
    CResourceTexAnim* walk = Anim("Walk", TaxFile(10, ""), false);
    std::unique_ptr<CAnimSpriteObject> object = Object(walk);
    EXPECT_EQ(object->GetResource(), walk);
    EXPECT_EQ(object->GetPlayer(), nullptr);
    EXPECT_FALSE(object->ResourcesAvailable());
    // The request shows up only as a count of 1; the test then does the loading by hand.
    object->RequestResources();
    EXPECT_EQ(walk->GetRequestCount(), 1);
    walk->Load();
    walk->FinishLoad();
    ASSERT_NE(object->GetPlayer(), nullptr);
    // The player is not the resource's own animation, so playing it leaves the shared one alone.
    EXPECT_NE(object->GetPlayer(), walk->GetAnimation());
    EXPECT_TRUE(object->ResourcesAvailable());
    EXPECT_EQ(object->GetAnimationFrameCount(), 10);
    walk->Unload();
    EXPECT_EQ(object->GetPlayer(), nullptr);
    // The request outlives the unload, and releasing it after the player is gone still brings the
    // count back to 0.
    object->ReleaseResources();
    EXPECT_EQ(walk->GetRequestCount(), 0);

    // Another Asset moves the listener: the first resource's load no longer reaches the object.
    CResourceTexAnim* run = Anim("Run", TaxFile(4, ""));
    object->FindPropertyOf<CResourceBase*>("Asset")->SetEffectiveStored(run);
    object->Refresh();
    EXPECT_EQ(object->GetAnimationFrameCount(), 4);
    // Walk has ten frames and Run four, so a count that stays 4 after this load shows that the
    // object no longer listens to Walk.
    walk->Load();
    walk->FinishLoad();
    EXPECT_EQ(object->GetAnimationFrameCount(), 4);
}

TEST_F(AnimSprites, PlaybackLoopsWrapsAndStopsPastTheEnd)
{
    CResourceTexAnim* walk = Anim("Walk", TaxFile(10, ""));
    std::unique_ptr<CAnimSpriteObject> looping = Object(walk);
    looping->SetAnimationLoop(true);
    looping->SetAnimationSpeed(2.0f);
    // The file's duration of 1 divided by the speed of 2.
    EXPECT_FLOAT_EQ(looping->GetAnimationDuration(), 0.5f);
    looping->AnimationPlay();
    looping->SetAnimationProgress(0.6f);
    // The step is scaled by the speed: 0.6 + 0.3 * 2 = 1.2, which the loop wraps to 0.2.
    looping->Update(0.3f);
    EXPECT_NEAR(looping->GetAnimationProgress(), 0.2f, 1e-5f);
    EXPECT_TRUE(looping->AnimationIsPlaying());

    std::unique_ptr<CAnimSpriteObject> once = Object(walk);
    once->AnimationPlay();
    once->Update(0.75f);
    // 0.75 + 0.5 = 1.25 passes the end without a loop, so playback stops. The progress is not
    // pulled back to 1, but the frame index is held at the last of the ten, 9.
    once->Update(0.5f);
    EXPECT_FALSE(once->AnimationIsPlaying());
    EXPECT_FLOAT_EQ(once->GetAnimationProgress(), 1.25f) << "stays past the end";
    EXPECT_EQ(once->GetAnimationCurrentFrame(), 9);
    once->Update(1.0f);
    EXPECT_FLOAT_EQ(once->GetAnimationProgress(), 1.25f);
    once->AnimationReset();
    EXPECT_FLOAT_EQ(once->GetAnimationProgress(), 0.0f);
    EXPECT_FALSE(once->AnimationIsPlaying()) << "the prototype does not autoplay";

    // Frame 5 of 10 sets the progress to 5 / 10 = 0.5.
    once->SetAnimationCurrentFrame(5);
    EXPECT_FLOAT_EQ(once->GetAnimationProgress(), 0.5f);
    EXPECT_EQ(once->GetAnimationCurrentFrame(), 5);
    // Starting backward from a stopped player jumps to the end, whatever the progress was (0.5
    // here); the next step then takes 0.25 off 1.
    once->AnimationPlayBackward();
    EXPECT_FLOAT_EQ(once->GetAnimationProgress(), 1.0f);
    once->Update(0.25f);
    EXPECT_FLOAT_EQ(once->GetAnimationProgress(), 0.75f);
    once->AnimationPause();
    once->Update(0.25f);
    EXPECT_FLOAT_EQ(once->GetAnimationProgress(), 0.75f);
    once->AnimationResume();
    // Resuming alone would let the next update move on to 0.5; the stop keeps the progress where
    // the pause left it.
    once->AnimationStop();
    once->Update(0.25f);
    EXPECT_FLOAT_EQ(once->GetAnimationProgress(), 0.75f);
}

// A clone keeps the name and the resource but gets a player of its own, at progress 0 and not
// playing, although the source is playing at 0.5. Each then moves without the other.
TEST_F(AnimSprites, CopiesPlayOnTheirOwnAndStartInThePrototypesState)
{
    CResourceTexAnim* walk = Anim("Walk", TaxFile(4, ""));
    std::unique_ptr<CAnimSpriteObject> object = Object(walk);
    object->SetName("Walker");
    object->AnimationPlay();
    object->Update(0.5f);
    // Clone() hands over a raw pointer that the caller must delete, hence the unique_ptr.
    std::unique_ptr<IObject> copy(object->Clone());
    auto* copied = dynamic_cast<CAnimSpriteObject*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_STREQ(copied->GetName(), "Walker");
    ASSERT_NE(copied->GetPlayer(), nullptr);
    EXPECT_NE(copied->GetPlayer(), object->GetPlayer());
    EXPECT_FALSE(copied->AnimationIsPlaying());
    EXPECT_FLOAT_EQ(copied->GetAnimationProgress(), 0.0f);
    copied->AnimationPlay();
    copied->Update(0.25f);
    EXPECT_FLOAT_EQ(copied->GetAnimationProgress(), 0.25f);
    EXPECT_FLOAT_EQ(object->GetAnimationProgress(), 0.5f);
    // Conditions applied make a fresh player.
    object->ApplyConditions();
    // The progress was 0.5 before the call; the new player starts over, so the old position is
    // lost.
    EXPECT_FLOAT_EQ(object->GetAnimationProgress(), 0.0f);
}

TEST_F(AnimSprites, AResourceDeletedFirstIsForgotten)
{
    Write("TexAnims/Walk.tax", TaxFile(4, ""));
    // Created directly and not added to the manager, so that the test owns it and can delete it
    // while the object still refers to it.
    auto* walk = new CResourceTexAnim("Root\\TexAnims\\Walk.tax", CResourceTexAnim::CParams(), &manager);
    walk->Load();
    walk->FinishLoad();
    std::unique_ptr<CAnimSpriteObject> object = Object(walk);
    ASSERT_NE(object->GetPlayer(), nullptr);
    delete walk;
    EXPECT_EQ(object->GetPlayer(), nullptr);
    EXPECT_EQ(object->GetResource(), nullptr);
    // A refresh reads the Asset again, so the deleted pointer must not come back from there
    // either.
    object->Refresh();
    EXPECT_EQ(object->GetResource(), nullptr);
    EXPECT_FALSE(object->ResourcesAvailable());
}

class AnimSpriteScripts : public LuaScriptsOn<AnimSprites>
{
protected:
    AnimSpriteScripts() : LuaScriptsOn("anim") {}

    // The objects refer to resources of the base fixture, so they are destroyed before it is taken
    // down.
    void TearDown() override
    {
        m_Objects.clear();
        LuaScriptsOn::TearDown();
    }
    // The Lua global gets the bare address, and m_Objects keeps the object alive until the
    // teardown. The address must be taken before the move, which empties the pointer; it stays
    // valid when the vector grows, because only the unique_ptr moves.
    void Publish(const char* name, std::unique_ptr<CAnimSpriteObject> object)
    {
        SetGlobal(name, object.get());
        m_Objects.push_back(std::move(object));
    }

    std::vector<std::unique_ptr<CAnimSpriteObject>> m_Objects;
};

TEST_F(AnimSpriteScripts, MethodsDriveThePlayerAndAnswerNeutrallyWithoutOne)
{
    Publish("anim", Object(Anim("Walk", TaxFile(10, ""))));
    // Left unloaded, so this object has no player for the second script.
    Publish("idle", Object(Anim("Idle", TaxFile(10, ""), false)));
    // Play on a stopped player starts from 0 and drops the 0.7 set before it. Play on a paused one
    // leaves it paused; only Resume lifts that. Progress 1.0 would be frame 10 of 10 and is held
    // at 9. Duration and speed are reciprocal: speed 2 gives 0.5, duration 4 gives speed 0.25.
    // PlayForward on a running player turns the direction and keeps the progress at 1.
    Run("assert(getmetatable(anim).__type == 'Orvane::Layout::CAnimSpriteObject')\n"
        "local base = anim:GetBaseObject()\n"
        "assert(getmetatable(base).__type == 'Orvane::Layout::IObject' and rawequal(base, "
        "anim:GetBaseObject()))\n"
        "anim:AnimationPlay()\n"
        "anim:AnimationStop()\n"
        "anim:SetAnimationProgress(0.7)\n"
        "anim:AnimationPlay()\n"
        "assert(anim:GetAnimationProgress() == 0 and anim:AnimationIsPlaying())\n"
        "anim:AnimationPause()\n"
        "anim:AnimationPlay()\n"
        "assert(anim:AnimationIsPlaying() and anim:AnimationIsPaused())\n"
        "anim:AnimationResume()\n"
        "anim:SetAnimationCurrentFrame(5)\n"
        "assert(math.abs(anim:GetAnimationProgress() - 0.5) < 1e-6 and anim:GetAnimationCurrentFrame() == "
        "5)\n"
        "anim:SetAnimationProgress(1.0)\n"
        "assert(anim:GetAnimationCurrentFrame() == 9)\n"
        "anim:SetAnimationSpeed(2)\n"
        "assert(anim:GetAnimationDuration() == 0.5 and anim:GetAnimationSpeed() == 2)\n"
        "anim:SetAnimationDuration(4)\n"
        "assert(anim:GetAnimationSpeed() == 0.25)\n"
        "anim:SetAnimationLoop(true)\n"
        "assert(anim:AnimationIsLooped() and anim:GetAnimationFrameCount() == 10)\n"
        "anim:AnimationStop()\n"
        "anim:AnimationPlayBackward()\n"
        "assert(anim:AnimationIsBackwards() and anim:GetAnimationProgress() == 1)\n"
        "anim:AnimationPlayForward()\n"
        "assert(not anim:AnimationIsBackwards() and anim:GetAnimationProgress() == 1)\n"
        "anim:AnimationReset()\n"
        "assert(anim:GetAnimationProgress() == 0 and not anim:AnimationIsPlaying())\n");
    // Without a player the calls are accepted and not remembered: after SetAnimationSpeed(2) the
    // speed still reads 0, and after SetAnimationLoop(true) the object is not looped.
    Run("for _, name in ipairs({'AnimationPlay', 'AnimationPlayForward', 'AnimationPlayBackward', "
        "'AnimationStop',\n"
        "                       'AnimationPause', 'AnimationResume', 'AnimationReset'}) do idle[name](idle) "
        "end\n"
        "idle:SetAnimationLoop(true) idle:SetAnimationDuration(2) idle:SetAnimationSpeed(2)\n"
        "idle:SetAnimationProgress(0.5) idle:SetAnimationCurrentFrame(3)\n"
        "assert(idle:AnimationIsPlaying() == false and idle:AnimationIsPaused() == false)\n"
        "assert(idle:AnimationIsBackwards() == false and idle:AnimationIsLooped() == false)\n"
        "assert(idle:GetAnimationDuration() == 0 and idle:GetAnimationSpeed() == 0)\n"
        "assert(idle:GetAnimationProgress() == 0 and idle:GetAnimationFrameCount() == 0)\n"
        "assert(idle:GetAnimationCurrentFrame() == 0)\n");
}

using AnimSpriteDrawing = SpriteTextures;

// A red texel left of a blue one, drawn over the middle half of a square screen: FlipX swaps them
// by the texture coordinates, and without a loaded frame texture the quad takes the colour alone.
TEST_F(AnimSpriteDrawing, FlipXMirrorsTheFrameByItsCoordinates)
{
    Texture("Halves");
    Write("TexAnims/Halves.tax",
          TaxFile(1, "<Frame><Resource Type=\"Texture\">Texture:Halves</Resource></Frame>"));
    CResourceTexAnim::CParams params;
    params.explicitDir = false;
    auto* resource = static_cast<CResourceTexAnim*>(
        m_Manager->FindLoader("TexAnim")->Create("TexAnim:Halves", "Halves", params));
    m_Manager->AddResource("TexAnim:Halves", resource);
    resource->Load();
    resource->FinishLoad();
    ASSERT_TRUE(resource->IsLoaded());

    CAnimSpriteObject object(nullptr);
    object.FindPropertyOf<CResourceBase*>("Asset")->SetEffectiveStored(resource);
    object.Refresh();
    ASSERT_NE(object.GetPlayer(), nullptr);
    CAnimSpriteRenderer renderer;
    // Clearing each time keeps the last picture from showing through, and with blending off the
    // pixels hold the drawn colour itself. The flush comes before the pixels are read, so that
    // queued geometry has been drawn.
    const auto draw = [&]() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_BLEND);
        renderer.Render(&object, 0);
        sgFlush();
    };
    draw();
    // With the centre at 32, the middle half runs from 16 to 48: 20 lies in its left part and 44
    // in its right, while 8 and 56 fall outside and stay black.
    EXPECT_EQ(Pixel(20, 32), Rgba(255, 0, 0));
    EXPECT_EQ(Pixel(44, 32), Rgba(0, 0, 255));
    EXPECT_EQ(Pixel(8, 32), Rgba(0, 0, 0));
    EXPECT_EQ(Pixel(32, 56), Rgba(0, 0, 0));

    object.FindPropertyOf<bool>("FlipX")->SetEffectiveStored(true);
    object.Refresh();
    draw();
    EXPECT_EQ(Pixel(20, 32), Rgba(0, 0, 255));
    EXPECT_EQ(Pixel(44, 32), Rgba(255, 0, 0));

    // Turned a quarter: the red half is on top.
    object.FindPropertyOf<bool>("FlipX")->SetEffectiveStored(false);
    // The quad is square, so after the quarter turn it covers the same area and the two samples
    // move from the horizontal axis to the vertical one.
    object.SetAngle(3.14159265f / 2);
    draw();
    EXPECT_EQ(Pixel(32, 44), Rgba(255, 0, 0));
    EXPECT_EQ(Pixel(32, 20), Rgba(0, 0, 255));

    resource->Unload();
    object.SetAngle(0.0f);
    // Green multiplied with a red or blue texel would come out black, so green at both points
    // shows that no texture takes part.
    object.SetColor(RGBA{0, 255, 0, 255});
    draw();
    EXPECT_EQ(Pixel(20, 32), Rgba(0, 255, 0));
    EXPECT_EQ(Pixel(44, 32), Rgba(0, 255, 0));
}
}

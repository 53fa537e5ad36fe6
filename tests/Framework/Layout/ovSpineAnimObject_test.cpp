// Spine animation objects: the instance made and dropped with the resource, its skin, its placement
// with the reference-size factor, autoplay with its hidden delay, its restarts and its stop switch,
// drawing inside a layout (beside graph and mask objects, which draw nothing), and the method table.
#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/LayoutTestSupport.h"
#include "Framework/Layout/ovGraphObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovLayout2DRenderer.h"
#include "Framework/Layout/ovMaskObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/SpineFixture.h"
#include "Plinth/PlinthPlatform.h"
#include "Sdk/Spine/SpineSkeleton.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace SpineTest;
using namespace Orvane;
using Orvane::Layout::CSpineAnimObject;
using Orvane::Layout::IObject;

// Each test gets two loaded resources, Hero without a reference size and Tall with one of 1000 x
// 2000, and a context for its objects. Make builds an object through its named properties and
// keeps it in m_Objects, so tests can hold plain pointers until TearDown or an explicit clear.
class SpineObjects : public SpineScene
{
protected:
    void SetUp() override
    {
        SpineScene::SetUp();
        // Add parses through this loader, so it has to exist and be registered before the first
        // resource is added.
        m_Loader = new CResourceSpineAnim::CLoader(static_cast<int32_t>(m_Group));
        m_Shader->Manager().AddLoader(m_Loader);
        WritePages("SpineAnims");
        m_Hero = Add("Hero");
        // The reference size has to be on disk before Add loads Tall. Its factor comes from it,
        // 2000 / 1000 = 2, whereas Hero has no such file and gets 1.
        m_Dir.WriteFile(
            "SpineAnims/Tall.xml",
            "<Spine><ReferenceWidth>1000</ReferenceWidth><ReferenceHeight>2000</ReferenceHeight></Spine>");
        m_Tall = Add("Tall");
        m_Context = std::make_unique<CAppContext>();
    }
    void TearDown() override
    {
        // The objects go first, because they were built with the raw context pointer and are bound
        // to resources that live in the base fixture's manager.
        m_Objects.clear();
        m_Context.reset();
        SpineScene::TearDown();
    }

    // Writes the same skeleton and atlas under the given name, then parses, registers and loads
    // the resource in one go, so the caller gets it ready to use. The check is an EXPECT because
    // gtest's ASSERT needs a function that returns void.
    CResourceSpineAnim* Add(const char* name)
    {
        m_Dir.WriteFile(std::string("SpineAnims/") + name + ".json", kHeroJson);
        m_Dir.WriteFile(std::string("SpineAnims/") + name + ".atlas", TwoPageAtlas());
        const std::string full = std::string("SpineAnim:") + name;
        auto* resource =
            static_cast<CResourceSpineAnim*>(m_Loader->ParseParams(full.c_str(), name, nullptr, false));
        m_Shader->Manager().AddResource(full.c_str(), resource);
        resource->Load();
        resource->FinishLoad();
        EXPECT_TRUE(resource->IsLoaded()) << name;
        return resource;
    }

    // With the defaults an object has its animation named but does not start it. A test sets just
    // the fields it is about.
    struct SSetup
    {
        const char* animation = "walk";
        bool autoplay = false;
        bool loop = false;
        float delay = 0.0f;
        const char* skin = "";
    };
    // The values are stored first and one Refresh at the end acts on them together, so the
    // instance is made with its skin and autoplay sees its delay. The asset may be null, which
    // gives an object without an instance.
    CSpineAnimObject* Make(CResourceBase* asset, const SSetup& setup)
    {
        m_Objects.push_back(std::make_unique<CSpineAnimObject>(m_Context.get()));
        CSpineAnimObject* object = m_Objects.back().get();
        object->SetName("Spine");
        object->FindPropertyOf<CResourceBase*>("Asset")->SetEffectiveStored(asset);
        static_cast<Orvane::Layout::CStringProperty*>(object->FindProperty("AnimationName"))
            ->SetValue(setup.animation);
        static_cast<Orvane::Layout::CStringProperty*>(object->FindProperty("SkinName"))->SetValue(setup.skin);
        object->FindPropertyOf<bool>("Autoplay")->SetEffectiveStored(setup.autoplay);
        object->FindPropertyOf<bool>("Loop")->SetEffectiveStored(setup.loop);
        object->FindPropertyOf<float>("AutoplayDelay")->SetEffectiveStored(setup.delay);
        object->Refresh();
        return object;
    }
    // Reads the time of track 0. There is no null check, so the object must have an instance when
    // this is called.
    static float Time(const CSpineAnimObject* object) { return object->GetAnimation()->GetAnimationTime(0); }

    CResourceSpineAnim::CLoader* m_Loader = nullptr;
    CResourceSpineAnim* m_Hero = nullptr;
    CResourceSpineAnim* m_Tall = nullptr;
    std::unique_ptr<CAppContext> m_Context;
    std::vector<std::unique_ptr<CSpineAnimObject>> m_Objects;
};

TEST_F(SpineObjects, TheInstanceIsMadeWhileTheResourceIsLoadedWithTheObjectsSkin)
{
    SSetup setup;
    setup.skin = "blue";
    CSpineAnimObject* object = Make(m_Hero, setup);
    ASSERT_NE(object->GetAnimation(), nullptr);
    EXPECT_EQ(object->GetAnimation()->GetPrototype(), m_Hero->GetSpineAnimation());
    EXPECT_STREQ(object->GetAnimation()->GetSkinNameCurrent(), "blue");
    EXPECT_FALSE(object->AnimationIsPlaying()) << "nothing plays until asked";
    EXPECT_TRUE(object->ResourcesAvailable());

    // The test calls no Refresh here or after the next load: the object has to hear of both from
    // the resource itself.
    m_Hero->Unload();
    EXPECT_EQ(object->GetAnimation(), nullptr);
    EXPECT_FALSE(object->AnimationIsPlaying());
    // Play, stop and update have to be harmless while there is no instance, since a script or a
    // layout may call them between an unload and the next load.
    object->AnimationPlay();
    object->AnimationStop();
    object->Update(0.1f);
    m_Hero->Load();
    m_Hero->FinishLoad();
    ASSERT_NE(object->GetAnimation(), nullptr) << "the load makes a new instance";
    EXPECT_STREQ(object->GetAnimation()->GetSkinNameCurrent(), "blue");

    // The clone has an instance without a Refresh from the test. The unique_ptr owns it, as it is
    // not kept in m_Objects.
    const std::unique_ptr<IObject> copy(object->Clone());
    auto* spine = static_cast<CSpineAnimObject*>(copy.get());
    ASSERT_NE(spine->GetAnimation(), nullptr);
    EXPECT_NE(spine->GetAnimation(), object->GetAnimation()) << "each object owns its instance";
    EXPECT_STREQ(spine->GetAnimationName(), "walk");
}

TEST_F(SpineObjects, AnObjectRefreshedOffTheMainThreadGetsItsInstanceAtItsNextRefreshThere)
{
    // As a layout read on the loader's thread refreshes its objects there.
    SSetup setup;
    setup.autoplay = true;
    CSpineAnimObject* object = nullptr;
    // The join comes before the object is read, so the pointer written by the thread is visible
    // here and nothing races with the checks.
    std::thread reader([&] { object = Make(m_Hero, setup); });
    reader.join();
    EXPECT_EQ(object->GetAnimation(), nullptr);
    // The prototype's own list is checked too, which shows that no instance was made on the other
    // thread, not merely that the object does not report one.
    EXPECT_TRUE(m_Hero->GetSpineAnimation()->GetClones().empty());
    object->Refresh();
    ASSERT_NE(object->GetAnimation(), nullptr);
    EXPECT_TRUE(object->AnimationIsPlaying());
}

// The delay is 0.5 s. The first update leaves 0.2 s of it, the second passes its end by 0.1 s and
// shows the object. That surplus is not handed to the animation, so its time is still 0 until the
// following update moves it to 0.25.
TEST_F(SpineObjects, AutoplayWithADelayHidesTheObjectAndHoldsTheAnimation)
{
    SSetup setup;
    setup.autoplay = true;
    setup.delay = 0.5f;
    CSpineAnimObject* object = Make(m_Hero, setup);
    EXPECT_FALSE(object->IsVisible());
    // Playing and advancing are separate: during the delay the animation already counts as playing
    // although its time stands still.
    EXPECT_TRUE(object->AnimationIsPlaying());
    object->Update(0.3f);
    EXPECT_FALSE(object->IsVisible());
    object->Update(0.3f);
    EXPECT_TRUE(object->IsVisible());
    EXPECT_FALSE(object->IsAutoplayDelayPending());
    EXPECT_FLOAT_EQ(Time(object), 0.0f) << "not advanced by the update that ends the delay";
    object->Update(0.25f);
    EXPECT_FLOAT_EQ(Time(object), 0.25f);
}

TEST_F(SpineObjects, ARefreshRestartsAutoplayOnlyWhenTrackZeroHasFinished)
{
    SSetup looping;
    looping.autoplay = true;
    looping.loop = true;
    CSpineAnimObject* walker = Make(m_Hero, looping);
    walker->Update(0.5f);
    walker->Refresh();
    EXPECT_FLOAT_EQ(Time(walker), 0.5f) << "still playing: not restarted";

    SSetup once;
    once.autoplay = true;
    once.animation = "idle";
    CSpineAnimObject* idler = Make(m_Hero, once);
    // The runtime sees the end of the 1 s idle on the update after the one that passes it.
    idler->Update(1.5f);
    idler->Update(0.1f);
    EXPECT_FALSE(idler->AnimationIsPlaying());
    // This bone pointer is read again after the Refresh below, so the restart must reuse the same
    // instance. Making a new one would leave the pointer dangling.
    Spine::Bone* body = idler->GetAnimation()->GetSkeleton()->FindBone("body");
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->y, 10.0f) << "the end pose of idle";
    idler->Refresh();
    EXPECT_TRUE(idler->AnimationIsPlaying());
    EXPECT_FLOAT_EQ(Time(idler), 0.0f);
    EXPECT_FLOAT_EQ(body->y, 0.0f) << "started again from the setup pose";
}

TEST_F(SpineObjects, AutoplayStopKeepsTheRefreshFromStartingAnything)
{
    SSetup setup;
    setup.autoplay = true;
    CSpineAnimObject* object = Make(m_Hero, setup);
    // Autoplay already started the animation in Make. Without this stop the Refresh would just
    // leave it running, and the check could not tell whether the switch works.
    object->AnimationStop();
    object->FindPropertyOf<bool>("AutoplayStop")->SetEffectiveStored(true);
    object->Refresh();
    EXPECT_FALSE(object->AnimationIsPlaying());
    // With the switch off again the same Refresh starts the animation, as nothing is playing on
    // the track.
    object->FindPropertyOf<bool>("AutoplayStop")->SetEffectiveStored(false);
    object->Refresh();
    EXPECT_TRUE(object->AnimationIsPlaying());
}

TEST_F(SpineObjects, TheInstanceTakesTheWorldTransformScaledByTheReferenceFactor)
{
    CSpineAnimObject* tall = Make(m_Tall, SSetup{});
    EXPECT_FLOAT_EQ(tall->GetReferenceFactor(), 2.0f) << "1000 x 2000: taller than wide";
    CSpineAnimObject* hero = Make(m_Hero, SSetup{});
    EXPECT_FLOAT_EQ(hero->GetReferenceFactor(), 1.0f);

    // The setters reach the skeleton without a Refresh, while the FlipY property written directly
    // further down needs one.
    hero->SetOffset(Vector2{0.5f, -0.25f});
    hero->SetColor(RGBA{255, 128, 0, 255});
    // A negative x scale arrives as a negative instance scale. It must not also turn into flipX,
    // which would mirror the skeleton twice and so undo itself.
    hero->SetScale(Vector2{-2.0f, 3.0f});
    hero->SetAngle(0.5f);
    const Spine::Skeleton* skeleton = hero->GetAnimation()->GetSkeleton();
    // One layout unit is half the reference height of 960.
    EXPECT_FLOAT_EQ(skeleton->x, 0.5f * 480.0f);
    EXPECT_FLOAT_EQ(skeleton->y, -0.25f * 480.0f);
    EXPECT_FLOAT_EQ(hero->GetAnimation()->GetScale().x, -2.0f);
    EXPECT_FLOAT_EQ(hero->GetAnimation()->GetScale().y, 3.0f);
    // The layout's angle is in radians and the skeleton's in degrees with the opposite sense, so
    // 0.5 becomes about -28.65.
    EXPECT_NEAR(skeleton->GetRootBone()->rotation, -0.5f * 57.29578f, 1e-3f);
    EXPECT_NEAR(skeleton->color.g, 128.0f / 255.0f, 1e-6f);

    EXPECT_FALSE(skeleton->flipX);
    hero->FindPropertyOf<bool>("FlipY")->SetEffectiveStored(true);
    hero->Refresh();
    EXPECT_FALSE(skeleton->flipX);
    EXPECT_TRUE(skeleton->flipY);
    // The object's scale is multiplied by the reference factor, 1.5 x 2 = 3.
    tall->SetScale(Vector2{1.5f, 1.5f});
    EXPECT_FLOAT_EQ(tall->GetAnimation()->GetScale().x, 3.0f);
}

TEST_F(SpineObjects, TheFactorFollowsTheScalePolicyOrTheAspectInPortrait)
{
    // A context of a portrait screen; drawing keeps the fixture's platform.
    LayoutTest::SizedPlatform portrait;
    portrait.width = 1080;
    portrait.height = 1920;
    // The portrait platform is current just while the context is built, and the fixture's own is
    // put back before anything draws. The old context can be replaced here because no object has
    // been made with it yet.
    Plinth::Platform::SetPlatform(&portrait);
    m_Context = std::make_unique<CAppContext>();
    Plinth::Platform::SetPlatform(&m_Platform);

    CSpineAnimObject* object = Make(m_Hero, SSetup{});
    EXPECT_FLOAT_EQ(object->GetReferenceFactor(), 1080.0f / 1920.0f);
    // The factor is worked out when asked for, so this change shows without a Refresh.
    object->FindPropertyOf<bool>("SameSizeOnRot")->SetEffectiveStored(false);
    EXPECT_FLOAT_EQ(object->GetReferenceFactor(), 1.0f);
    object->FindPropertyOf<bool>("UseScalePolicy")->SetEffectiveStored(true);
    auto* policy = dynamic_cast<Orvane::Layout::CGenericProperty<IObject::ScalePolicy>*>(
        object->FindProperty("ScalePolicy"));
    ASSERT_NE(policy, nullptr);
    policy->SetEffectiveValue(IObject::ByWidth);
    object->Refresh();
    // The policy's factor 1080 / 1920 times the reference height over the screen's height.
    EXPECT_FLOAT_EQ(object->GetReferenceFactor(), (1080.0f / 1920.0f) * 960.0f / 1920.0f);
}

TEST_F(SpineObjects, ALayoutDrawsTheSkeletonAndNothingForItsGraphAndMaskObjects)
{
    Orvane::Layout::CLayout2D layout(m_Context.get());
    // The three objects are handed to the layout and are not deleted by the test.
    auto* graph = new Orvane::Layout::CGraphObject(m_Context.get());
    auto* mask = new Orvane::Layout::CMaskObject(m_Context.get());
    auto* spine = new CSpineAnimObject(m_Context.get());
    spine->FindPropertyOf<CResourceBase*>("Asset")->SetEffectiveStored(m_Hero);
    layout.AddObject(graph, true);
    layout.AddObject(mask, true);
    layout.AddObject(spine, true);
    CLayout2DRenderer renderer(&layout);
    renderer.SetTypeMask(Orvane::Layout::IObjectRenderer::kMaskAll);
    Draws().clear();
    renderer.Render();
    const size_t drawn = Draws().size();
    EXPECT_GT(drawn, 0u);

    // With the spine object hidden, the graph and mask objects are the visible ones left. An empty
    // list shows that the draws counted above all came from the skeleton.
    spine->SetVisible(false);
    Draws().clear();
    renderer.Render();
    EXPECT_TRUE(Draws().empty()) << "graph and mask objects issue no draw";
    spine->SetVisible(true);
    m_Hero->Unload();
    // The list was found empty just above, so it needs no clearing before this render.
    renderer.Render();
    EXPECT_TRUE(Draws().empty()) << "no instance, nothing drawn";
}

TEST_F(SpineObjects, TheMethodTableLoopsTheAnimationUntilStopped)
{
    // The id is chosen before the state is made and reset after the inner block has destroyed it,
    // so later tests do not inherit this one's state.
    LuaState::SetCurrentId(1);
    {
        LuaState state(true);
        CSpineAnimObject* object = Make(m_Hero, SSetup{});
        // Without an asset there is never an instance. The script sees nil for it, and play and
        // stop do nothing instead of raising an error.
        CSpineAnimObject* none = Make(nullptr, SSetup{});
        LuaExposed<CSpineAnimObject>::Push(state.m_Interpreter, object);
        lua_setglobal(state.m_Interpreter, "spine");
        LuaExposed<CSpineAnimObject>::Push(state.m_Interpreter, none);
        lua_setglobal(state.m_Interpreter, "none");
        // A failed assert in the script makes RunString return something other than 0. The loop
        // flag comes from the script's argument here, as the object's own Loop property is false.
        EXPECT_EQ(state.RunString(
                      "assert(getmetatable(spine).__type == 'Orvane::Layout::CSpineAnimObject')\n"
                      "assert(getmetatable(spine:GetAnimation()).__type == 'Orvane::CSpineAnimation')\n"
                      "assert(getmetatable(spine:GetBaseObject()).__type == 'Orvane::Layout::IObject')\n"
                      "spine:AnimationPlay(true)\n"
                      "assert(spine:AnimationIsPlaying())\n"
                      "assert(none:GetAnimation() == nil and not none:AnimationIsPlaying())\n"
                      "none:AnimationPlay(true)\n"
                      "none:AnimationStop()\n",
                      "spine", 0),
                  0);
        object->Update(5.0f);
        EXPECT_TRUE(object->AnimationIsPlaying()) << "the 2 s walk loops";
        EXPECT_EQ(
            state.RunString("spine:AnimationStop()\nassert(not spine:AnimationIsPlaying())\n", "stop", 0), 0);

        // A name the skeleton lacks plays nothing; a loop flag that is no boolean is refused.
        SSetup unknown;
        unknown.animation = "fly";
        CSpineAnimObject* flyer = Make(m_Hero, unknown);
        LuaExposed<CSpineAnimObject>::Push(state.m_Interpreter, flyer);
        lua_setglobal(state.m_Interpreter, "flyer");
        // The last assertion passes a base object where a spine object is expected. That call
        // returns no values at all, not false and not an error.
        EXPECT_EQ(
            state.RunString("flyer:AnimationPlay(true)\n"
                            "assert(not flyer:AnimationIsPlaying())\n"
                            "local ok, message = pcall(spine.AnimationPlay, spine, 1)\n"
                            "assert(not ok and message:find('parameter number 1, expected of type "
                            "\"bool\"', 1, true), message)\n"
                            "assert(not spine:AnimationIsPlaying())\n"
                            "assert(select('#', spine.AnimationIsPlaying(flyer:GetBaseObject())) == 0)\n",
                            "checks", 0),
            0);
        // The objects are destroyed while the interpreter they were pushed to is still alive.
        m_Objects.clear();
    }
    LuaState::SetCurrent(nullptr);
    LuaState::SetCurrentId(0);
}
}

// Spine render objects over a loaded Spine resource: the update-mesh flag, slot geometry with the
// object's flips, the own or shared animation instance, and the container's row for them.
#include "Core/Render/RenderObject/sh_RenderObjectHelper.h"
#include "Core/Render/RenderObject/sh_SpineRenderObject.h"
#include "Core/Render/sh_RenderBatch.h"
#include "Core/Render/sh_RenderData.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/LuaScriptFixture.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/SpineFixture.h"
#include "Plinth/GeometryForAll.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace SpineTest;
using KettleCore::Render::RenderBatch;
using KettleCore::Render::RenderData;
using KettleCore::Render::SpineRenderObject;
using KettleCore::Render::SpineSlotGeometry;
using Orvane::CResourceSpineAnim;
using Orvane::Layout::CSpineAnimObject;
using GFAShader = Plinth::GeometryForAll::CShader;

// One region slot "s" on body (x 10); "walk" turns body a quarter in 2 s.
const char* const kWalker = R"({"skeleton": {"spine": "3.6.53"},
"bones": [{"name": "root"}, {"name": "body", "parent": "root", "x": 10}],
"slots": [{"name": "s", "bone": "body", "attachment": "red"}],
"skins": {"default": {"s": {"red": {"width": 20, "height": 10}}}},
"animations": {"walk": {"bones": {"body": {"rotate": [{"time": 0, "angle": 0}, {"time": 2, "angle": 90}]}}}}})";

// Loads one Spine resource from files, puts a layout object over it and makes render objects from
// that. The tests change the resource, the layout object or the render object and look at how the
// others follow.
class SpineObjectScene : public SpineScene
{
protected:
    void SetUp() override
    {
        SpineScene::SetUp();
        m_Loader = new CResourceSpineAnim::CLoader(static_cast<int32_t>(m_Group));
        m_Shader->Manager().AddLoader(m_Loader);
        // The files have to be written before the resource is loaded. The atlas has two pages, but
        // the skeleton shows only the red region and so needs just one texture, as the mesh
        // requires.
        WritePages("SpineAnims");
        m_Dir.WriteFile("SpineAnims/Walker.json", kWalker);
        m_Dir.WriteFile("SpineAnims/Walker.atlas", TwoPageAtlas());
        m_Resource = static_cast<CResourceSpineAnim*>(
            m_Loader->ParseParams("SpineAnim:Walker", "Walker", nullptr, false));
        m_Shader->Manager().AddResource("SpineAnim:Walker", m_Resource);
        // Loading takes both calls, and the tests that unload the resource repeat the pair.
        m_Resource->Load();
        m_Resource->FinishLoad();
        ASSERT_TRUE(m_Resource->IsLoaded());
        m_Layout = std::make_unique<CSpineAnimObject>(nullptr);
        m_Layout->SetName("Walker");
        m_Layout->FindPropertyOf<Orvane::CResourceBase*>("Asset")->SetEffectiveStored(m_Resource);
        // This is the animation that AnimationPlay() starts, as that call takes no name. It is
        // set, like the asset, before the refresh.
        static_cast<Orvane::Layout::CStringProperty*>(m_Layout->FindProperty("AnimationName"))
            ->SetValue("walk");
        m_Layout->Refresh();
    }
    // The draw object was created over the vertex buffer and is destroyed before it. Both are null
    // in tests that never call MakeDrawable(). The render objects go before the layout object they
    // were built from.
    void TearDown() override
    {
        if (m_DrawObject)
            GFAShader::DestroyRenderData(m_DrawObject);
        if (m_VertexBuffer)
            GFAShader::DestroyVertexBuffer(m_VertexBuffer);
        m_Objects.clear();
        m_Layout.reset();
        SpineScene::TearDown();
    }

    // The flag decides whether the object clones an animation instance for itself or uses the
    // layout object's. The list holds pointers, so a returned reference stays good when a further
    // object is made.
    SpineRenderObject& Make(bool ownsAnimation)
    {
        m_Objects.push_back(std::make_unique<SpineRenderObject>(
            m_Layout.get(), Orvane::Layout::Transform2D(), Vector3{}, nullptr, 0u, false, ownsAnimation));
        return *m_Objects.back();
    }

    // In a batch, visible, with render data that has a draw object, as the renderer needs it.
    void MakeDrawable(SpineRenderObject& object)
    {
        // Meant for one call in a test: the members hold a single buffer and a single draw object,
        // and TearDown() destroys just those.
        m_VertexBuffer = GFAShader::CreateDynamicVertexBuffer(sizeof(KettleCore::Render::SpineVertex));
        m_DrawObject = GFAShader::CreateRenderData(nullptr, nullptr, m_VertexBuffer, nullptr);
        m_Data.Init(m_DrawObject, 0, nullptr, nullptr, 0);
        // The object gets the addresses of members, which stay in place until the test is over.
        object.SetRenderBatch(&m_Batch);
        object.SetRenderData(&m_Data);
        object.SetVisible(true, false);
    }

    CResourceSpineAnim::CLoader* m_Loader = nullptr;
    CResourceSpineAnim* m_Resource = nullptr;
    std::unique_ptr<CSpineAnimObject> m_Layout;
    std::vector<std::unique_ptr<SpineRenderObject>> m_Objects;
    RenderBatch m_Batch;
    RenderData m_Data;
    GFAShader::SVertexBuffer* m_VertexBuffer = nullptr;
    GFAShader::CRenderData* m_DrawObject = nullptr;
};

// Adds nothing to the scene; it gives the C++ tests a suite of their own beside the script tests.
class SpineRenderObjects : public SpineObjectScene
{
};

// An owning object can play without moving the layout object's animation, while a sharing one
// shows whatever the layout object plays. Copies keep the kind of their source.
TEST_F(SpineRenderObjects, AnOwningObjectClonesItsInstanceAndASharingOneUsesTheLayoutObjects)
{
    ASSERT_NE(m_Layout->GetAnimation(), nullptr);
    SpineRenderObject& owning = Make(true);
    SpineRenderObject& sharing = Make(false);
    ASSERT_NE(owning.GetAnimation(), nullptr);
    EXPECT_NE(owning.GetAnimation(), m_Layout->GetAnimation());
    // The clone still refers to the resource's animation as its prototype.
    EXPECT_EQ(owning.GetAnimation()->GetPrototype(), m_Resource->GetSpineAnimation());
    EXPECT_EQ(sharing.GetAnimation(), m_Layout->GetAnimation());
    // A copy of an owning object makes another clone, so the two play independently; a copy of a
    // sharing object points to the same instance.
    const SpineRenderObject owningCopy(owning);
    const SpineRenderObject sharingCopy(sharing);
    EXPECT_NE(owningCopy.GetAnimation(), owning.GetAnimation());
    EXPECT_NE(owningCopy.GetAnimation(), nullptr);
    EXPECT_EQ(sharingCopy.GetAnimation(), sharing.GetAnimation());

    // Unloading takes the instances away, and the objects must then report null instead of keeping
    // an old pointer.
    m_Resource->Unload();
    EXPECT_EQ(owning.GetAnimation(), nullptr);
    EXPECT_EQ(sharing.GetAnimation(), nullptr);
    m_Resource->Load();
    m_Resource->FinishLoad();
    EXPECT_NE(owning.GetAnimation(), nullptr) << "the next load brings an instance back";
    EXPECT_EQ(sharing.GetAnimation(), m_Layout->GetAnimation());
}

// Time and mesh are separate: Update() moves the animation on in any case, but rebuilds the
// vertices only if the flag is set and the object is visible.
TEST_F(SpineRenderObjects, WithoutTheUpdateMeshFlagTheMeshKeepsItsPoseWhileTheAnimationAdvances)
{
    SpineRenderObject& object = Make(true);
    MakeDrawable(object);
    ASSERT_TRUE(object.BuildInitialMesh());
    // Played once without looping. The updates add up to 1.75 s, which stays inside the 2 s of
    // walk.
    object.AnimationPlay(false);
    ASSERT_TRUE(object.AnimationIsPlaying());

    // The turn is 90 degrees in 2 s, so 1 s gives 45 degrees, and boneA is the cosine of that,
    // about 0.7071.
    object.Update(1.0f);
    // Half way: body is turned 45 degrees.
    const float turned = object.GetMesh().GetVertices()[0].boneA;
    EXPECT_NEAR(turned, 0.70710677f, 1e-5f);

    object.SetUpdateMesh(false);
    // The time goes from 1 s to 1.5 s while the vertices keep the 45 degree pose.
    object.Update(0.5f);
    EXPECT_EQ(object.GetMesh().GetVertices()[0].boneA, turned);
    EXPECT_FLOAT_EQ(object.GetAnimation()->GetAnimationTime(0), 1.5f);

    object.SetUpdateMesh(true);
    object.SetVisible(false, false);
    // The flag is on again, but the object is hidden. The time still reaches 1.75 s, which the
    // last check relies on.
    object.Update(0.25f);
    EXPECT_EQ(object.GetMesh().GetVertices()[0].boneA, turned) << "a hidden object is not rebuilt";
    object.SetVisible(true, false);
    // An update by 0 s rebuilds the mesh without moving the time, so the pose catches up with all
    // that passed in between.
    object.Update(0.0f);
    // 1.75 s: 78.75 degrees.
    EXPECT_NEAR(object.GetMesh().GetVertices()[0].boneA, 0.19509032f, 1e-5f);
}

TEST_F(SpineRenderObjects, SlotGeometryIsScaledFlippedAndPlacedByTheObject)
{
    SpineRenderObject& object = Make(true);
    ASSERT_NE(object.GetAnimation(), nullptr);
    // Updates the instance without moving its time, so that the slot is read at the start of the
    // animation.
    object.GetAnimation()->Update(0.0f);
    SpineSlotGeometry plain{};
    ASSERT_TRUE(object.GetSlotGeometry("s", plain));
    // With a slot at x 0 the change of sign in the flipped case could not be seen.
    ASSERT_NE(plain.position.x, 0.0f);

    const struct
    {
        const char* name;
        bool flipX;
        bool flipY;
        float signX;
        float signY;
    } cases[] = {
        {"unflipped", false, false, 1, 1},
        {"flipped in x", true, false, -1, 1},
        {"flipped in y", false, true, 1, -1},
    };
    // The flip changes the sign of the position before scale and offset act: a slot at x 10 lies
    // at 10 * 2 + 0.5 = 20.5, or flipped at -10 * 2 + 0.5 = -19.5. Sizes keep their sign. The
    // object's angle is added to the slot's but does not turn the position.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        object.SetFlipX(c.flipX);
        object.SetFlipY(c.flipY);
        object.SetScale({2.0f, 3.0f}, false);
        object.SetOffset({0.5f, 0.25f}, false);
        // The setters before this one pass false and only store their values; this one passes true
        // and applies them all together.
        object.SetAngle(0.5f, true);
        SpineSlotGeometry geometry{};
        ASSERT_TRUE(object.GetSlotGeometry("s", geometry));
        EXPECT_FLOAT_EQ(geometry.position.x, c.signX * plain.position.x * 2.0f + 0.5f);
        EXPECT_FLOAT_EQ(geometry.position.y, c.signY * plain.position.y * 3.0f + 0.25f);
        EXPECT_FLOAT_EQ(geometry.angle, plain.angle + 0.5f);
        EXPECT_FLOAT_EQ(geometry.size.x, plain.size.x * 2.0f);
        EXPECT_FLOAT_EQ(geometry.size.y, plain.size.y * 3.0f);
        EXPECT_FLOAT_EQ(geometry.scale.y, plain.scale.y * 3.0f);
        EXPECT_EQ(geometry.colour.a, 255);
    }

    // For an unknown slot the call returns false and must not write to the output; the 7 is there
    // to show it.
    SpineSlotGeometry untouched{};
    untouched.angle = 7.0f;
    EXPECT_FALSE(object.GetSlotGeometry("missing", untouched));
    EXPECT_EQ(untouched.angle, 7.0f);
}

// Runs the same scene with script support; the constructor's name is the chunk name seen in error
// positions.
class SpineRenderObjectScript : public LuaScriptsOn<SpineObjectScene>
{
protected:
    SpineRenderObjectScript() : LuaScriptsOn("spine") {}

    void SetUp() override
    {
        // The base class has to set up both the scene and the Lua state before objects can be made
        // and exposed.
        LuaScriptsOn::SetUp();
        SetGlobal("spine", &Make(true));
        // The layout object's own instance serves twice: to show that the render object plays a
        // different one, and as a receiver of the wrong class.
        SetGlobal("anim", m_Layout->GetAnimation());
    }
    // Repeats part of the scene's cleanup ahead of the base class, which will then find the list
    // and the layout object already empty.
    void TearDown() override
    {
        // Objects detach their handles while the state still exists.
        m_Objects.clear();
        m_Layout.reset();
        LuaScriptsOn::TearDown();
    }
};

TEST_F(SpineRenderObjectScript, TheMethodTableDrivesTheObjectAndItsOwnAnimation)
{
    // Starting the object's own animation must leave anim still, as the object owns a clone. The
    // slot data is written into the caller's table, with colours as integers. For an unknown slot
    // the table is left alone, so that keep remains its only key.
    Run(R"(
        assert(getmetatable(spine).__type == "KettleCore::Render::SpineRenderObject")
        assert(spine:ResourcesAvailable())
        spine:SetVisible(true)
        assert(spine:IsVisible())
        spine:SetVisible(false)
        assert(not spine:IsVisible())

        assert(not spine:AnimationIsPlaying())
        spine:AnimationPlay(true)
        assert(spine:AnimationIsPlaying())
        local own = spine:GetAnimation()
        assert(getmetatable(own).__type == "Orvane::CSpineAnimation")
        assert(own ~= anim and own == spine:GetAnimation())
        assert(own:GetCurrentAnimationName(0) == "walk" and own:IsLooped(0))
        assert(not anim:IsPlaying(0))
        spine:AnimationStop()
        assert(not spine:AnimationIsPlaying())

        own:Update(0)
        local slot = {}
        spine:GetSlotGeometryData("s", slot)
        assert(slot.posX > 0 and slot.posY == 0 and slot.angle == 0)
        assert(slot.colorR == 255 and slot.colorA == 255 and math.type(slot.colorA) == "integer")
        local untouched = {keep = 1}
        spine:GetSlotGeometryData("missing", untouched)
        assert(next(untouched) == "keep" and next(untouched, "keep") == nil)
    )");
}

TEST_F(SpineRenderObjectScript, AReceiverOfAnotherClassDoesNothingAndParametersAreChecked)
{
    // A call that returns no values reads as nil inside an expression, so the comparisons with nil
    // hold for ignored calls too. The setters called on anim must not reach the object behind
    // spine.
    Run(R"(
        assert(spine.IsVisible(anim) == nil)
        spine.SetVisible(anim, true)
        spine.AnimationPlay(anim, true)
        assert(not spine:IsVisible() and not spine:AnimationIsPlaying())
        assert(spine.GetAnimation(anim) == nil)
    )");
    // The text of a parameter mismatch comes without a chunk position, unlike the failed cast
    // below, whose text starts with one.
    EXPECT_EQ(Fail("spine:AnimationPlay(1)"),
              "Lua parameter mismatch: parameter number 1, expected of type \"bool\"");
    EXPECT_EQ(Fail("spine.IsVisible(5)"), "[string \"spine\"]:1: Failed to cast table");
}

// The object has two handles, one for its own class and one for the base class, each with its own
// methods. Asking again gives the same handle and not a new one, which is why rawequal holds.
TEST_F(SpineRenderObjectScript, TheBaseObjectAndTheHelpersCastLeadBackToTheSameHandle)
{
    KettleCore::Render::RenderObjectHelper helper;
    SetGlobal("helper", &helper);
    // The base handle lacks AnimationPlay, so a script has to cast before it can play. Casts to
    // other kinds give nil, and the base handle is no valid receiver for a method of the Spine
    // class, not even for GetBaseObject.
    Run(R"(
        local base = spine:GetBaseObject()
        assert(getmetatable(base).__type == "KettleCore::Render::IRenderObject" and base:GetTypeID() == 9)
        assert(rawequal(base, spine:GetBaseObject()) and base.AnimationPlay == nil)
        assert(rawequal(helper.CastToSpineAnimation(base), spine) and rawequal(helper:CastToSpineAnimation(base), spine))
        assert(helper.CastToSound(base) == nil and helper.CastToEffect(base) == nil)
        assert(spine.GetBaseObject(base) == nil)
    )");
}
}

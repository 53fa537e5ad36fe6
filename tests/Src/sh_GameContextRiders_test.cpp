// The game context's animated object manager: the context's frame update moves the objects riding on
// a Spine slot, and its teardown gives them their placement back.
#include "Core/Utilities/Rendering/sh_AnimatedObjectManager.h"
#include "Framework/Layout/ovDummyObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/SpineFixture.h"
#include "Src/ScopedUserDefaults.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_StateChanger.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using KettleCore::Utilities::AnimatedObjectManager;
using Orvane::Layout::IObject;

// The slot "lift" on body, which "lift" raises.
const char* const kLifter = R"({"skeleton": {"spine": "3.6.53"},
"bones": [{"name": "root"}, {"name": "body", "parent": "root", "x": 30}],
"slots": [{"name": "lift", "bone": "body"}],
"animations": {"lift": {"bones": {"body": {"translate": [{"time": 0, "y": 0}, {"time": 1, "y": 96}]}}}}})";

// Builds a Spine object that plays "lift" and a rider linked to it, with files written to a
// temporary folder. The rider also has a parent and an offset of its own, the placement that must
// come back later.
class GameContextRidersTest : public SpineTest::SpineScene
{
protected:
    void SetUp() override
    {
        // The base goes first, as m_Group, m_Shader and m_Dir used below come from it.
        SpineScene::SetUp();
        Skyhaul::StateChanger::ResetStates();
        auto* loader = new Orvane::CResourceSpineAnim::CLoader(static_cast<int32_t>(m_Group));
        m_Shader->Manager().AddLoader(loader);
        // The pages, skeleton and atlas must be on disk before Load reads the resource.
        WritePages("SpineAnims");
        m_Dir.WriteFile("SpineAnims/Lifter.json", kLifter);
        m_Dir.WriteFile("SpineAnims/Lifter.atlas", SpineTest::TwoPageAtlas());
        Orvane::CResourceBase* resource = loader->ParseParams("SpineAnim:Lifter", "Lifter", nullptr, false);
        m_Shader->Manager().AddResource("SpineAnim:Lifter", resource);
        resource->Load();
        resource->FinishLoad();
        m_Spine.FindPropertyOf<Orvane::CResourceBase*>("Asset")->SetEffectiveStored(resource);
        static_cast<Orvane::Layout::CStringProperty*>(m_Spine.FindProperty("AnimationName"))
            ->SetValue("lift");
        // Refresh comes after both the asset and the animation name are set, since it builds the
        // animation from them; the check below stops the test if none came out.
        m_Spine.Refresh();
        ASSERT_NE(m_Spine.GetAnimation(), nullptr);
        m_Rider.SetParent(&m_Root);
        // Neither coordinate is zero, so a rider put back at the origin would not pass for a
        // restored one.
        m_Rider.SetOffset({0.5f, -0.25f});
        m_Rider.Refresh();
        // The link carries the rider's address, so the rider must outlive its use through m_Spine.
        m_Spine.GetDownLink()->SetEffectiveValue(Orvane::Layout::ObjectLink{CString("Rider"), &m_Rider});
    }
    void TearDown() override
    {
        Skyhaul::StateChanger::ResetStates();
        SpineScene::TearDown();
    }

    TestSupport::ScopedUserDefaults m_UserDefaults;
    // Members are destroyed in reverse order: the spine object goes before the rider it links to,
    // and the rider before its parent.
    Orvane::Layout::CDummyObject m_Root{nullptr};
    Orvane::Layout::CDummyObject m_Rider{nullptr};
    Orvane::Layout::CSpineAnimObject m_Spine{nullptr};
};

TEST_F(GameContextRidersTest, TheContextsUpdateMovesRidersAndItsTeardownGivesThemBack)
{
    // A copy, because GetLocalTransform returns a pointer to the live transform, which riding may
    // change.
    const Orvane::Layout::Transform2D placed = *m_Rider.GetLocalTransform();
    auto context = std::make_unique<Skyhaul::GameContext>(0, nullptr);
    context->Init();
    AnimatedObjectManager* riders = context->GetAnimatedObjectManager();
    ASSERT_NE(riders, nullptr);
    riders->Add(&m_Spine, AnimatedObjectManager::kAllComponents);
    m_Spine.AnimationPlay(true);
    // A step of zero puts the rider on the slot without advancing time, which gives a starting
    // height to compare with.
    context->Update(0.0f);
    const float start = m_Rider.GetWorldTransform()->position.y;
    // The animation is advanced here and the context gets a zero step again, so the rise comes
    // from following the slot. Halfway through the one-second climb to 96 the bone stands at 48;
    // the check asks just for a clear rise, whatever the scene's scale.
    m_Spine.Update(0.5f);
    context->Update(0.0f);
    EXPECT_GT(m_Rider.GetWorldTransform()->position.y, start + 0.01f);

    // The rider is still attached at this point, so giving it back is left to the teardown.
    context.reset();
    EXPECT_EQ(m_Rider.GetFlags() & IObject::kFlagParentTransformSet, 0u);
    EXPECT_FLOAT_EQ(m_Rider.GetLocalTransform()->position.x, placed.position.x);
    EXPECT_FLOAT_EQ(m_Rider.GetLocalTransform()->position.y, placed.position.y);
}
}

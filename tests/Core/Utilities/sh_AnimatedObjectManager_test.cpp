// Riders on a Spine slot over a loaded Spine resource: the slot's parts they follow, their capture on
// the slot and their restore, the records skipped while the animation stands still, the Spine objects
// refused for want of a slot, and chains of links that lead back into themselves.
#include "Core/Utilities/Rendering/sh_AnimatedObjectManager.h"

#include "Framework/Layout/ovDummyObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/SpineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace SpineTest;
using KettleCore::Utilities::AnimatedObjectManager;
using Orvane::CResourceSpineAnim;
using Orvane::Layout::CDummyObject;
using Orvane::Layout::CSpineAnimObject;
using Orvane::Layout::IObject;
using Orvane::Layout::Transform2D;

// The slot "walk" sits on body (turned, scaled, tinted); "walk" lifts body in 1 s, "idle" has no slot.
const char* const kMover = R"({"skeleton": {"spine": "3.6.53"},
"bones": [{"name": "root"},
          {"name": "body", "parent": "root", "x": 30, "y": 60, "rotation": 30, "scaleX": 2, "scaleY": 3}],
"slots": [{"name": "walk", "bone": "body", "color": "ff800080"}],
"animations": {
  "walk": {"bones": {"body": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 0, "y": 96}]}}},
  "idle": {"bones": {"body": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 48, "y": 0}]}}}
}})";

const float kTolerance = 1e-5f;

// Angles are compared as plain numbers without wrapping, so two that differ by a full turn count
// as different. The colour has to match exactly, because it is held in whole channels and has no
// rounding to forgive.
void ExpectTransform(const Transform2D& actual, const Transform2D& expected)
{
    EXPECT_NEAR(actual.position.x, expected.position.x, kTolerance);
    EXPECT_NEAR(actual.position.y, expected.position.y, kTolerance);
    EXPECT_NEAR(actual.scale.x, expected.scale.x, kTolerance);
    EXPECT_NEAR(actual.scale.y, expected.scale.y, kTolerance);
    EXPECT_NEAR(actual.angle, expected.angle, kTolerance);
    EXPECT_EQ(actual.colour, expected.colour);
}

// Builds the chain Mover -> A -> B by DownLinks, with both riders parented to m_Root and the Spine
// object left without a parent. The manager starts out empty, so each test adds the records it
// needs itself.
class AnimatedObjectTest : public SpineScene
{
protected:
    void SetUp() override
    {
        SpineScene::SetUp();
        // As in a layout, whose objects hang below its root.
        m_Root.SetName("Root");
        // With the root off the origin a rider's world transform differs from its local one, so a
        // rider that fails to return under its root shows up in the world comparison.
        m_Root.SetOffset({0.1f, 0.05f});
        m_Root.Refresh();
        auto* loader = new CResourceSpineAnim::CLoader(static_cast<int32_t>(m_Group));
        m_Shader->Manager().AddLoader(loader);
        WritePages("SpineAnims");
        // The skeleton, the atlas and its pages have to be on disk before Load is called further
        // down.
        m_Dir.WriteFile("SpineAnims/Mover.json", kMover);
        m_Dir.WriteFile("SpineAnims/Mover.atlas", TwoPageAtlas());
        m_Resource =
            static_cast<CResourceSpineAnim*>(loader->ParseParams("SpineAnim:Mover", "Mover", nullptr, false));
        m_Shader->Manager().AddResource("SpineAnim:Mover", m_Resource);
        m_Resource->Load();
        m_Resource->FinishLoad();
        // A failure here leaves SetUp at once and googletest skips the test body, so no test runs
        // with m_Spine, m_A and m_B still null. TearDown runs even then.
        ASSERT_TRUE(m_Resource->IsLoaded());
        m_Spine = MakeSpine("Mover", "walk");
        // A has an uneven scale, a turn and a tint of its own, so composing it with the slot in
        // the wrong order or leaving out a part changes the result.
        m_A = MakeRider("A", {0.25f, -0.5f}, {2.0f, 0.5f}, 0.3f, RGBA(200, 100, 50, 255));
        m_B = MakeRider("B", {-0.1f, 0.2f}, {1.0f, 1.0f}, -0.2f, RGBA::White);
        Link(*m_Spine, *m_A);
        Link(*m_A, *m_B);
    }
    void TearDown() override
    {
        // The manager goes first, while the objects it was given by raw pointer still exist. The
        // riders and Spine objects follow before the base fixture is taken down, and m_Root, which
        // the riders point to as their parent, outlives them as a member.
        m_Manager.reset();
        m_Riders.clear();
        m_Spines.clear();
        SpineScene::TearDown();
    }

    // The fixture owns the object and the caller gets a bare pointer, valid until TearDown. The
    // vector holds unique_ptrs, so making a second Spine object does not move the first.
    CSpineAnimObject* MakeSpine(const char* name, const char* animation)
    {
        auto spine = std::make_unique<CSpineAnimObject>(nullptr);
        spine->SetName(name);
        spine->FindPropertyOf<Orvane::CResourceBase*>("Asset")->SetEffectiveStored(m_Resource);
        static_cast<Orvane::Layout::CStringProperty*>(spine->FindProperty("AnimationName"))
            ->SetValue(animation);
        spine->Refresh();
        m_Spines.push_back(std::move(spine));
        return m_Spines.back().get();
    }
    CDummyObject* MakeRider(const char* name, const Vector2& offset, const Vector2& scale, float angle,
                            const RGBA& colour)
    {
        auto rider = std::make_unique<CDummyObject>(nullptr);
        rider->SetName(name);
        rider->SetParent(&m_Root);
        rider->SetOffset(offset);
        rider->SetScale(scale);
        rider->SetAngle(angle);
        rider->SetColor(colour);
        rider->Refresh();
        m_Riders.push_back(std::move(rider));
        return m_Riders.back().get();
    }
    // Sets the name and the pointer of the target together. An object has one DownLink, so linking
    // it again replaces its earlier target.
    static void Link(IObject& object, IObject& down)
    {
        object.GetDownLink()->SetEffectiveValue(Orvane::Layout::ObjectLink{CString(down.GetName()), &down});
    }

    // The slot's geometry now, as the riders' parent transform takes it with every component.
    Transform2D Slot(const CSpineAnimObject& spine) const
    {
        Vector2 position{}, scale{}, size{};
        float angle = 0.0f;
        uint32_t colour = 0;
        Orvane::CSpineAnimation* animation = spine.GetAnimation();
        // The slot is looked up by the fixed name "walk", whichever animation is selected, so this
        // helper suits only skeletons that have that slot. The size is required by the call and
        // dropped.
        animation->GetSlotGeometry(animation->FindSlot("walk"), position, scale, angle, colour, size);
        Transform2D slot;
        slot.position = position;
        slot.scale = scale;
        // The slot geometry turns in the opposite sense to Transform2D, hence the sign.
        slot.angle = -angle;
        // Red is in the lowest byte and alpha in the highest: 0x800080FF gives RGBA(255, 128, 0,
        // 128).
        slot.colour = RGBA(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, colour >> 24);
        return slot;
    }
    // The flag tells that a parent transform has been set on the object in place of the one from
    // its layout parent. The tests read it as the sign that the manager has taken the rider.
    static bool Rides(const IObject& object)
    {
        return (object.GetFlags() & IObject::kFlagParentTransformSet) != 0;
    }

    CDummyObject m_Root{nullptr};
    CResourceSpineAnim* m_Resource = nullptr;
    std::vector<std::unique_ptr<CSpineAnimObject>> m_Spines;
    std::vector<std::unique_ptr<CDummyObject>> m_Riders;
    CSpineAnimObject* m_Spine = nullptr;
    CDummyObject* m_A = nullptr;
    CDummyObject* m_B = nullptr;
    std::unique_ptr<AnimatedObjectManager> m_Manager = std::make_unique<AnimatedObjectManager>();
};

// The expected transform is built from the first Add alone. In the last case the second Add asks
// for every component, yet only the position may differ from the defaults.
TEST_F(AnimatedObjectTest, RidersTakeTheSelectedPartsOfTheSlotAndDefaultsForTheRest)
{
    const struct
    {
        const char* label;
        int32_t first;
        // A second Add of the same object, which changes nothing.
        int32_t second;
    } cases[] = {
        {"position", AnimatedObjectManager::kPosition, 0},
        {"scale", AnimatedObjectManager::kScale, 0},
        {"angle", AnimatedObjectManager::kAngle, 0},
        {"colour", AnimatedObjectManager::kColour, 0},
        {"all", AnimatedObjectManager::kAllComponents, 0},
        {"position, then all", AnimatedObjectManager::kPosition, AnimatedObjectManager::kAllComponents},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        m_Manager->Add(m_Spine, c.first);
        if (c.second)
            m_Manager->Add(m_Spine, c.second);
        m_Spine->AnimationPlay(true);
        m_Spine->Update(0.5f);
        // The manager runs after the Spine object has advanced, so the riders receive the pose
        // that Slot reads next. The zero step adds no time of its own.
        m_Manager->Update(0.0f);

        const Transform2D slot = Slot(*m_Spine);
        Transform2D expected;
        if (c.first & AnimatedObjectManager::kPosition)
            expected.position = slot.position;
        if (c.first & AnimatedObjectManager::kScale)
            expected.scale = slot.scale;
        if (c.first & AnimatedObjectManager::kAngle)
            expected.angle = slot.angle;
        if (c.first & AnimatedObjectManager::kColour)
            expected.colour = slot.colour;
        // Both riders are checked against the same parent transform: B hangs on the slot directly,
        // and the chain does not pile A's transform on top of it.
        for (const CDummyObject* rider : {m_A, m_B}) {
            SCOPED_TRACE(rider->GetName());
            EXPECT_TRUE(Rides(*rider));
            ExpectTransform(*rider->GetParentTransform(), expected);
            ExpectTransform(*rider->GetWorldTransform(),
                            Transform2D::Compose(expected, *rider->GetLocalTransform()));
        }
        // Without this the record would stay, and the Add of the next case would be ignored as a
        // repeat with the components of this one.
        m_Manager->Remove(m_Spine);
    }
    // The slot is turned, scaled, tinted and off the origin, so every component above was seen.
    const Transform2D slot = Slot(*m_Spine);
    EXPECT_GT(std::fabs(slot.position.y), 0.1f);
    EXPECT_GT(std::fabs(slot.angle), 0.1f);
    EXPECT_GT(std::fabs(slot.scale.y - 1.0f), 0.1f);
    EXPECT_NE(slot.colour, RGBA::White);
}

TEST_F(AnimatedObjectTest, CapturedRidersStayInPlaceFollowTheSlotAndGetTheirPlacementBack)
{
    // Taken before Add, as the placements that Detach and Remove have to bring back.
    const Transform2D localA = *m_A->GetLocalTransform();
    const Transform2D worldA = *m_A->GetWorldTransform();
    const Transform2D localB = *m_B->GetLocalTransform();
    m_Manager->Add(m_Spine, AnimatedObjectManager::kPosition);
    const Transform2D setUp = Slot(*m_Spine);
    m_Spine->AnimationPlay(true);
    m_Manager->Update(0.0f);
    // With the position alone the capture keeps A where it was on screen.
    ExpectTransform(*m_A->GetWorldTransform(), worldA);

    m_Spine->Update(0.5f);
    m_Manager->Update(0.0f);
    const Transform2D raised = Slot(*m_Spine);
    // Guards the next check, which would also pass if neither the slot nor A had moved. Half a
    // second into the one-second lift, body is up by 48 of its 96 units.
    ASSERT_GT(raised.position.y - setUp.position.y, 0.01f);
    EXPECT_NEAR(m_A->GetWorldTransform()->position.y,
                worldA.position.y + raised.position.y - setUp.position.y, kTolerance)
        << "A rises with the slot";

    // Moved meanwhile, as a unit's script may do.
    m_A->SetOffset({1.5f, 1.5f});
    // Both changes are made while the riders are captured, and both are lost: the restore writes
    // the placement from before the capture, not the current one.
    m_B->SetAngle(2.0f);
    // Detach frees B alone. A stays on the slot until Remove ends the whole record.
    m_Manager->Detach(m_Spine, m_B);
    EXPECT_FALSE(Rides(*m_B));
    ExpectTransform(*m_B->GetLocalTransform(), localB);
    m_Manager->Remove(m_Spine);
    EXPECT_FALSE(Rides(*m_A));
    ExpectTransform(*m_A->GetLocalTransform(), localA);
    // The world transform matches as well, so A hangs below its root again and not on the last
    // slot position.
    ExpectTransform(*m_A->GetWorldTransform(), worldA);

    // Removing a record that is gone, or detaching a rider from it, has to be harmless and must
    // not write an old placement a second time.
    m_Manager->Remove(m_Spine);
    m_Manager->Detach(m_Spine, m_A);
    ExpectTransform(*m_A->GetLocalTransform(), localA);
}

TEST_F(AnimatedObjectTest, AStandingAnimationIsSkippedAfterTheFrameItsStopIsSeen)
{
    m_Manager->Add(m_Spine, AnimatedObjectManager::kAllComponents);
    const Transform2D placed = *m_A->GetLocalTransform();
    m_Manager->Update(0.0f);
    EXPECT_FALSE(Rides(*m_A)) << "not playing since Add: neither captured nor moved";
    ExpectTransform(*m_A->GetLocalTransform(), placed);

    // Each frame the flag is cleared again, so it shows whether the record was updated.
    const auto updated = [&] {
        // The flag would otherwise stay set from an earlier frame and hide a skipped one. Update
        // sets it again only if it handles the record.
        m_A->SetFlags(m_A->GetFlags() & ~IObject::kFlagParentTransformSet);
        m_Manager->Update(0.0f);
        return Rides(*m_A);
    };
    m_Spine->AnimationPlay(true);
    EXPECT_TRUE(updated());
    EXPECT_TRUE(updated());
    // The expected run is one more update after the stop and then none, until the next play wakes
    // the record without another Add.
    m_Spine->AnimationStop();
    EXPECT_TRUE(updated()) << "the frame in which the stop is seen";
    EXPECT_FALSE(updated());
    EXPECT_FALSE(updated());
    m_Spine->AnimationPlay(true);
    EXPECT_TRUE(updated());
}

TEST_F(AnimatedObjectTest, ASpineObjectWithoutItsSlotIsRefusedAndTheGameGoesOn)
{
    // The slot has to bear the name of the selected animation, and Mover.json has a slot "walk"
    // but none called "idle". m_Spine links to A too, but it is never added here, so only this
    // object could capture A.
    CSpineAnimObject* idle = MakeSpine("Idler", "idle");
    Link(*idle, *m_A);
    CaptureLog();
    m_Manager->Add(idle, AnimatedObjectManager::kAllComponents);
    EXPECT_NE(TakeLog().find("Idler missing slot which must be named idle (as an animation)"),
              std::string::npos);
    idle->AnimationPlay(true);
    m_Manager->Update(0.0f);
    EXPECT_FALSE(Rides(*m_A));

    // The refusal left no record behind that would keep the object out.
    static_cast<Orvane::Layout::CStringProperty*>(idle->FindProperty("AnimationName"))->SetValue("walk");
    // Now the slot name matches. A record left from the refused Add would make this one a repeat
    // without effect, and A would stay free below.
    m_Manager->Add(idle, AnimatedObjectManager::kAllComponents);
    idle->AnimationPlay(true);
    m_Manager->Update(0.0f);
    EXPECT_TRUE(Rides(*m_A));
}

// The walk down the links has to stop at any object it has already met, the starting Spine object
// included; otherwise Add would never return. Only the returning link is dropped, and the riders
// before it are kept.
TEST_F(AnimatedObjectTest, AChainThatComesBackEndsWhereItReturnsWithALoggedError)
{
    const struct
    {
        const char* label;
        IObject* back;
        const char* logged;
    } cases[] = {
        {"to a rider", m_A, "the DownLink chain of \"Mover\" comes back to \"Root/A\"; it ends there"},
        {"to the Spine object", m_Spine,
         "the DownLink chain of \"Mover\" comes back to \"Mover\"; it ends there"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Replaces the link of the previous case, so the chain is Mover -> A -> B -> A first and
        // Mover -> A -> B -> Mover after that.
        Link(*m_B, *c.back);
        const Transform2D localA = *m_A->GetLocalTransform();
        const Transform2D localB = *m_B->GetLocalTransform();
        CaptureLog();
        m_Manager->Add(m_Spine, AnimatedObjectManager::kAllComponents);
        const std::string log = TakeLog();
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        m_Spine->AnimationPlay(true);
        m_Manager->Update(0.0f);
        EXPECT_TRUE(Rides(*m_A));
        EXPECT_TRUE(Rides(*m_B));
        // The Spine object must not become a rider of its own slot, or its placement would depend
        // on itself.
        EXPECT_FALSE(Rides(*m_Spine));
        m_Manager->Remove(m_Spine);
        // Also shows that A was captured once: a second capture would have saved its already
        // converted placement and restored that.
        ExpectTransform(*m_A->GetLocalTransform(), localA);
        ExpectTransform(*m_B->GetLocalTransform(), localB);
    }
}

using AnimatedObjectDeathTest = AnimatedObjectTest;

// The fixture is the same under another name; googletest runs suites whose names end in DeathTest
// before the others.
TEST_F(AnimatedObjectDeathTest, AddingAnObjectThatIsNoSpineObjectIsFatal)
{
    // In this style the child process starts the test afresh, SetUp included, instead of going on
    // from a fork, which is unreliable once other threads run. It has to be set before
    // EXPECT_DEATH.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(m_Manager->Add(m_A, AnimatedObjectManager::kAllComponents),
                 "AnimatedObjectManager: \"Root/A\" is no Spine object");
}
}

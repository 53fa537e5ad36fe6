// The passenger renderer over a seat container and a passengers scene on Mesa: the character's Spine
// object taking the placeholder's entry and batch, its place mirrored with the seat, the placeholder
// coming back, characters the scene has not got, and how the scene is read.
#include "Src/Flight/Passengers/sh_PassengerRenderer.h"

#include "Src/Flight/Passengers/PassengerSeatFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace PassengerTest
{
namespace
{
using Skyhaul::PassengerRenderer;

// Each test makes its own renderer on the stack and checks it against the fixture's seat, so the
// renderer is destroyed before the fixture takes the seat and scene down.
class PassengerRendererTest : public PassengerSeat
{
protected:
    // The capture lasts to the end of the function and holds whatever reading the scene logs. A
    // test that checks those messages makes the two calls itself.
    void Prepare(PassengerRenderer& renderer)
    {
        renderer.SetPlaceholder(m_Placeholder);
        TestSupport::LogCapture quiet;
        renderer.SetCharactersLayout(m_Characters.get());
    }
};

TEST_F(PassengerRendererTest, ASecondCharacterReplacesTheFirstUnderThePlaceholdersEntry)
{
    PassengerRenderer renderer;
    Prepare(renderer);
    // Counted before anyone is seated: the swap takes one object out and puts one in, so the
    // number has to come out the same.
    const size_t children = m_Seat->GetObjectCount();
    ASSERT_NE(renderer.SetCharacter(kLady, "default"), nullptr);
    Orvane::CSpineAnimation* hero = renderer.SetCharacter(kHero, "blue");
    ASSERT_NE(hero, nullptr);

    SpineRenderObject* spine = renderer.GetSpineRenderObject();
    // Comparing the whole list checks identity and number at once; an object left over from the
    // first character would make it two entries long.
    EXPECT_EQ(SpinesInSeat(), std::vector<SpineRenderObject*>{spine});
    EXPECT_FALSE(PlaceholderInSeat());
    EXPECT_EQ(m_Seat->GetObjectCount(), children);
    EXPECT_EQ(spine->GetParentContainer(), m_Seat.get());
    EXPECT_EQ(spine->GetAnimation(), hero);
    EXPECT_EQ(renderer.GetSpineAnimation(), hero);
    // The seated animation is an instance of its own, and the resource's animation is its
    // prototype.
    EXPECT_EQ(hero->GetPrototype(), m_Hero->GetSpineAnimation());
    EXPECT_STREQ(hero->GetSkinNameCurrent(), "blue");
    // Seating starts no animation on track 0; that is left to the caller.
    EXPECT_FALSE(hero->IsPlaying(0));
    EXPECT_TRUE(spine->IsVisible());
    EXPECT_EQ(spine->GetPosition3D().z, m_Placeholder->GetPosition3D().z);

    // The placeholder's batch now draws the Spine object alone, with the shaders back to normal.
    KettleCore::Render::RenderBatch* batch = m_Placeholder->GetRenderBatch();
    EXPECT_EQ(spine->GetRenderBatch(), batch);
    EXPECT_EQ(batch->GetFirstObject(), spine);
    ASSERT_EQ(batch->GetInstances().size(), 1u);
    EXPECT_EQ(spine->GetRenderInstance(), batch->GetInstances()[0]);
    EXPECT_EQ(m_Placeholder->GetRenderInstance(), nullptr);
    EXPECT_EQ(m_RenderData->GetShaderVariantMode(), 0u);

    // The entry under the placeholder's path is the Spine object's.
    m_Seat->RemoveObject(kSlot);
    EXPECT_TRUE(SpinesInSeat().empty());
    // Restores the entry as the renderer left it, before the renderer is destroyed at the end of
    // the test.
    m_Seat->AddObject(kSlot, spine, false);
}

TEST_F(PassengerRendererTest, TheCharacterStandsOnTheSeatAtItsOffsetMirroredWithTheSeat)
{
    const struct
    {
        bool flipX;
        bool flipY;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flipX " << c.flipX << ", flipY " << c.flipY);
        // A new seat is made for each case. The renderer is local to the loop body, so it is gone
        // before the next seat is made.
        MakeSeat(c.flipX, c.flipY);
        PassengerRenderer renderer;
        Prepare(renderer);
        ASSERT_NE(renderer.SetCharacter(kHero, "default"), nullptr);
        const SpineRenderObject* spine = renderer.GetSpineRenderObject();
        // Checks the premise first: without the flip on the placeholder, the comparisons below
        // would prove nothing.
        ASSERT_EQ(m_Placeholder->GetFlipX(), c.flipX);
        EXPECT_EQ(spine->GetFlipX(), c.flipX);
        EXPECT_EQ(spine->GetFlipY(), c.flipY);
        // A flip negates the character's own offset and leaves the seat's alone. With a seat at
        // 2.0 and an offset of 0.5, the character stands at 2.5, or at 1.5 when mirrored.
        const float x = kSeatOffset.x + (c.flipX ? -kHeroOffset.x : kHeroOffset.x);
        const float y = kSeatOffset.y + (c.flipY ? -kHeroOffset.y : kHeroOffset.y);
        EXPECT_NEAR(spine->GetWorldPosition().x, x, 1e-6f);
        EXPECT_NEAR(spine->GetWorldPosition().y, y, 1e-6f);
        EXPECT_EQ(spine->GetWorldTransform().flipX != 0, c.flipX);

        // The container's own transform step keeps it there.
        m_Seat->ApplyProperties();
        EXPECT_NEAR(spine->GetWorldPosition().x, x, 1e-6f);
        EXPECT_NEAR(spine->GetWorldPosition().y, y, 1e-6f);
    }
}

TEST_F(PassengerRendererTest, ReleasingPutsThePlaceholderBackUnderItsEntry)
{
    PassengerRenderer renderer;
    Prepare(renderer);
    // Releasing before any character was set must leave the placeholder in its place.
    renderer.ReleaseCharacter();
    EXPECT_TRUE(PlaceholderInSeat()) << "nothing to release";

    ASSERT_NE(renderer.SetCharacter(kHero, "default"), nullptr);
    // Fetched while the character is seated, so the same batch can be examined after the release
    // and again after the next seating.
    KettleCore::Render::RenderBatch* batch = m_Placeholder->GetRenderBatch();
    renderer.ReleaseCharacter();
    EXPECT_EQ(renderer.GetSpineRenderObject(), nullptr);
    EXPECT_EQ(renderer.GetSpineAnimation(), nullptr);
    EXPECT_TRUE(SpinesInSeat().empty());
    EXPECT_TRUE(PlaceholderInSeat());
    EXPECT_TRUE(batch->GetInstances().empty()) << "the batch holds nothing of the deleted object";
    EXPECT_FALSE(batch->IsEnabled());
    renderer.ReleaseCharacter();
    EXPECT_TRUE(PlaceholderInSeat());

    // Removing by path shows that the placeholder is registered under the slot's name and is not
    // merely among the children. It goes back in afterwards because the next character takes over
    // that entry.
    m_Seat->RemoveObject(kSlot);
    EXPECT_FALSE(PlaceholderInSeat());
    m_Seat->AddObject(kSlot, m_Placeholder, false);

    // The seat takes a character again, in the same batch.
    ASSERT_NE(renderer.SetCharacter(kLady, "default"), nullptr);
    EXPECT_EQ(batch->GetFirstObject(), renderer.GetSpineRenderObject());
    EXPECT_TRUE(batch->IsEnabled());
}

TEST_F(PassengerRendererTest, ACharacterTheSceneHasNotGotIsReportedAndChangesNothing)
{
    PassengerRenderer renderer;
    Prepare(renderer);
    {
        TestSupport::LogCapture log;
        EXPECT_EQ(renderer.SetCharacter("SpineAnim:Ghost", "default"), nullptr);
        EXPECT_TRUE(log.Contains("SpineAnimation not found SpineAnim:Ghost")) << log.Text();
    }
    EXPECT_TRUE(PlaceholderInSeat());
    EXPECT_EQ(renderer.GetSpineRenderObject(), nullptr);

    Orvane::CSpineAnimation* hero = renderer.SetCharacter(kHero, "default");
    const SpineRenderObject* spine = renderer.GetSpineRenderObject();
    TestSupport::LogCapture log;
    // A null resource name is refused like an unknown one, and the character already seated stays.
    EXPECT_EQ(renderer.SetCharacter(nullptr, "default"), nullptr);
    EXPECT_EQ(renderer.SetCharacter("SpineAnim:Ghost", "blue"), nullptr);
    EXPECT_EQ(renderer.GetSpineRenderObject(), spine);
    EXPECT_EQ(renderer.GetSpineAnimation(), hero);
    EXPECT_EQ(SpinesInSeat(), std::vector<SpineRenderObject*>{renderer.GetSpineRenderObject()});
    // The refused call asked for "blue"; the seated character still wears "default", so a failed
    // lookup must not touch the skin.
    EXPECT_STREQ(hero->GetSkinNameCurrent(), "default");
}

TEST_F(PassengerRendererTest, TheSceneIsHiddenAndTheFirstObjectOfAResourceIsItsCharacter)
{
    // Shares the hero's resource but stands elsewhere, so the final position tells which of the
    // two objects was used.
    AddCharacter("HeroAgain", m_Hero, {0.7f, 0.7f});
    auto* label = new Orvane::Layout::CSpriteObject(nullptr);
    label->SetName("Label");
    m_Characters->AddObject(label, true);
    CSpineAnimObject* noResource = AddCharacter("Empty", nullptr, {0.0f, 0.0f});

    PassengerRenderer renderer;
    renderer.SetPlaceholder(m_Placeholder);
    // Started before the layout is handed over, because the messages are logged while the scene is
    // read. That is why Prepare is not used here.
    TestSupport::LogCapture log;
    renderer.SetCharactersLayout(m_Characters.get());
    for (size_t i = 0; i < m_Characters->GetObjectCount(); ++i)
        EXPECT_FALSE(m_Characters->GetObject(static_cast<int>(i))->IsVisible()) << i;
    EXPECT_TRUE(log.Contains("\"root/Label\" of the passengers scene is not a Spine object")) << log.Text();
    EXPECT_TRUE(log.Contains(std::string("\"") + noResource->GetFullPath() + "\"")) << log.Text();

    ASSERT_NE(renderer.SetCharacter(kHero, "default"), nullptr);
    // Seating shows the scene object the character came from again; the duplicate of the same
    // resource stays hidden.
    EXPECT_TRUE(m_Characters->FindObject("root/Hero")->IsVisible());
    EXPECT_FALSE(m_Characters->FindObject("root/HeroAgain")->IsVisible());
    // Matches the first object's offset, not the 0.7 of the duplicate.
    EXPECT_NEAR(renderer.GetSpineRenderObject()->GetWorldPosition().x, kSeatOffset.x + kHeroOffset.x, 1e-6f);
}

TEST_F(PassengerRendererTest, UpdatesAdvanceTheAnimationAndFreezingSwitchesTheMeshUpdatesOff)
{
    PassengerRenderer renderer;
    Prepare(renderer);
    // With no character seated, all three calls have to pass without effect.
    renderer.Update(0.5f);
    renderer.Freeze();
    renderer.Animate();

    Orvane::CSpineAnimation* hero = renderer.SetCharacter(kHero, "default");
    ASSERT_NE(hero, nullptr);
    SpineRenderObject* spine = renderer.GetSpineRenderObject();
    hero->SetAnimation("walk", false, 0);
    renderer.Update(1.0f);
    EXPECT_FLOAT_EQ(hero->GetAnimationTime(0), 1.0f);

    renderer.Freeze();
    EXPECT_FALSE(spine->GetUpdateMesh());
    renderer.Update(0.5f);
    // Freezing stops the mesh updates but not the clock: 1.0 s before the freeze and 0.5 s after
    // it give 1.5 s.
    EXPECT_FLOAT_EQ(hero->GetAnimationTime(0), 1.5f);
    renderer.Animate();
    EXPECT_TRUE(spine->GetUpdateMesh());
}
}
}

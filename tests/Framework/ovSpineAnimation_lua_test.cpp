// The script side of Spine animation instances: calls through the method table (the delay before
// the track where scripts queue animations), script event functions with the tables they receive,
// single start functions, and the slot-geometry table.
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/LuaScriptFixture.h"
#include "Framework/SpineFixture.h"
#include "Sdk/Spine/SpineAnimationState.h"
#include "support/LogCapture.h"

#include <memory>
#include <string>

using namespace SpineTest;

namespace
{
// Runs scripts against the hero instance. The same object is reachable from Lua as the global anim
// and from C++ as m_Animation, so a test can drive it from one side and check it from the other.
class SpineScript : public LuaScriptsOn<SpineScene>
{
protected:
    SpineScript() : LuaScriptsOn("spine") {}

    void SetUp() override
    {
        // The base goes first here and last in TearDown, so the Lua state encloses the whole life
        // of the instance.
        LuaScriptsOn::SetUp();
        m_Animation = MakeHero();
        SetGlobal("anim", m_Animation.get());
    }
    void TearDown() override
    {
        // The instance releases its script records while the state still exists.
        m_Animation.reset();
        LuaScriptsOn::TearDown();
    }

    // Ownership stays here: the global is set from the bare pointer, so no script may use anim
    // once TearDown has reset this.
    std::unique_ptr<CSpineAnimation> m_Animation;
};

TEST_F(SpineScript, TheMethodTableCallsTheInstance)
{
    // The two half-second steps add up to a track time of 1.0. GetAnimationIndex answers 0 for an
    // unknown name, which is also the index of the first animation, so a script needs
    // DoesAnimationExist to tell the two apart; FindSlotIndex answers -1.
    Run(R"(
        assert(getmetatable(anim).__type == "Orvane::CSpineAnimation")
        anim:SetAnimation("walk", true, 0)
        assert(anim:IsPlaying(0) and anim:IsLooped(0))
        assert(anim:GetCurrentAnimationName(0) == "walk")
        assert(anim:GetCurrentAnimationIndex(1) == -1)
        anim:Update(0.5)
        anim:Update(0.5)
        assert(math.abs(anim:GetAnimationTime(0) - 1.0) < 1e-6)
        assert(anim:GetAnimationIndex("nope") == 0 and anim:FindSlotIndex("nope") == -1)
        assert(anim:GetSkinName(-1) == nil and anim:GetSkinName(anim:GetSkinCount()) == nil)
        assert(anim:GetAnimationName(1) == "idle" and anim:GetAnimationCount() == 2)
        assert(anim:GetSkinNameCurrent() == nil)
        anim:CloneSkin("blue", "mine")
        anim:SetCustomSkin("mine")
        assert(anim:GetSkinNameCurrent() == "mine")
        assert(anim:RemoveCustomSkin("nope") == false)
        anim:AddAnimation("idle", false, 0.5, 2)
        anim:AddEmptyAnimation(0.25, 3, 0.1)
        assert(anim:DoesAnimationExist("idle") and not anim:DoesSlotExist("foot"))
    )");
    // Reading the entries back checks the order of the script arguments: 0.5, 2 must arrive as
    // delay 0.5 on track 2. Nothing was playing on tracks 2 and 3, so the queued entries are
    // already current although no update has followed.
    const Spine::TrackEntry* queued = m_Animation->GetAnimationState()->GetCurrent(2);
    ASSERT_NE(queued, nullptr);
    EXPECT_STREQ(m_Animation->GetCurrentAnimationName(2), "idle");
    EXPECT_FLOAT_EQ(queued->delay, 0.5f);
    const Spine::TrackEntry* empty = m_Animation->GetAnimationState()->GetCurrent(3);
    ASSERT_NE(empty, nullptr);
    EXPECT_FLOAT_EQ(empty->delay, 0.25f);
    EXPECT_FLOAT_EQ(empty->mixDuration, 0.1f);
}

TEST_F(SpineScript, EventFunctionsGetTheirOwnTableFilledBeforeEachCall)
{
    // After Update(0), six steps of 0.5 bring the looped 2 s animation to 3.0 s. The event at 1.0
    // s is passed at 1.0 and again at 3.0, hence two hits, and the cycle ends once, at 2.0. The
    // handlers copy fields out of data because a registration reuses one table for its calls; the
    // event and complete registrations have separate tables.
    Run(R"(
        owner = {name = "owner"}
        seen = {}
        anim:RegisterEventFunction("HIT", owner, function(self, data)
            seen[#seen + 1] = {self = self, data = data, int = data.Int, float = data.Float,
                               string = data.String, time = data.Time, animation = data.Animation,
                               track = data.TrackIndex}
        end)
        completes = {}
        anim:RegisterCompleteEventFunction(owner, function(self, data)
            completes[#completes + 1] = {data = data, int = data.Int, animation = data.Animation}
        end)
        anim:SetAnimation("walk", true, 0)
        anim:Update(0)
        for i = 1, 6 do anim:Update(0.5) end
        assert(#seen == 2, #seen)
        local first = seen[1]
        assert(first.self == owner)
        assert(first.int == 5 and first.float == nil and first.string == nil)
        assert(math.abs(first.time - 1.0) < 1e-6)
        assert(first.animation == "walk" and first.track == 0)
        assert(seen[2].data == first.data)
        assert(#completes == 1 and completes[1].animation == "walk" and completes[1].int == nil)
        assert(first.data ~= completes[1].data)
        -- A table field the next call does not assign keeps its value.
        assert(first.data.Int == 5)
    )");
}

TEST_F(SpineScript, AStartFunctionRegisteredTwiceCallsOnlyTheSecond)
{
    // There is a single start slot, so registering again replaces the function instead of adding
    // one. Unregistering empties the slot and does not bring the first function back, so the count
    // stays at 1.
    Run(R"(
        calls = {}
        anim:RegisterStartEventFunction({}, function() calls[#calls + 1] = "first" end)
        anim:RegisterStartEventFunction({}, function() calls[#calls + 1] = "second" end)
        anim:SetAnimation("idle", false, 0)
        anim:Update(0)
        assert(#calls == 1 and calls[1] == "second")
        anim:UnregisterStartEventFunction()
        anim:SetAnimation("walk", false, 0)
        anim:Update(0)
        assert(#calls == 1)
    )");
}

// Covers a record that is released while its own function is still running, and then a clone that
// still holds a copy pointing at it. The clone's unique_ptr deletes it at the end of the body,
// before TearDown resets the prototype, which deletes the clones it still lists.
TEST_F(SpineScript, AFunctionMayUnregisterItselfWhileAClonesCopyGoesOnSafely)
{
    Run(R"(
        hits = 0
        anim:RegisterEventFunction("hit", {}, function()
            hits = hits + 1
            anim:UnregisterEventFunction("hit")
        end)
    )");
    // The clone's copy of the registration calls the prototype's record, which is released below.
    std::unique_ptr<CSpineAnimation> clone(m_Animation->Clone());
    // Track time goes 0, 1.5, 2.5, 3.5. The event at 1.0 s falls in the second call and comes
    // round again at 3.0 s in the last one, by which time the function has gone, so hits stays at
    // 1.
    Run(R"(
        anim:SetAnimation("walk", true, 0)
        anim:Update(0)
        anim:Update(1.5)
        anim:Update(1.0)
        anim:Update(1.0)
        assert(hits == 1)
    )");
    // One 1.5 s step takes the clone past the event too. Its copy finds the record released and
    // must not reach the Lua function.
    clone->SetAnimation("walk", false, 0);
    clone->Update(0);
    clone->Update(1.5f);
    Run("assert(hits == 1)");
}

TEST_F(SpineScript, SlotGeometryFillsTheTableOnlyForAnExistingSlot)
{
    // A zero step poses the skeleton without moving time on.
    m_Animation->Update(0);
    // The caller's table is filled in place. For an unknown slot it must stay as it was, which the
    // two next calls prove by finding marker as its sole key. One skeleton unit is 2/960, so the
    // torso centre at 14, 2 reads about 0.0292, 0.0042. The hand is a mesh without a size; as t
    // still holds the torso's size, the zeros show that the fields are written and not skipped.
    Run(R"(
        local t = {marker = 1}
        anim:GetSlotGeometryData("foot", t)
        assert(next(t) == "marker" and next(t, "marker") == nil)
        anim:GetSlotGeometryData("torso", t)
        local unit = 2 / 960
        assert(math.abs(t.posX - 14 * unit) < 1e-6 and math.abs(t.posY - 2 * unit) < 1e-6)
        assert(t.scaleX == 1 and t.scaleY == 1 and t.angle == 0)
        assert(math.abs(t.sizeX - 20 * unit) < 1e-6 and math.abs(t.sizeY - 10 * unit) < 1e-6)
        assert(math.type(t.colorR) == "integer" and t.colorR == 255 and t.colorA == 255)
        anim:GetSlotGeometryData("hand", t)
        assert(t.sizeX == 0 and t.sizeY == 0)
    )");
}
}

TEST_F(SpineScript, UnknownNamesAndTracksChangeNothingAndAnswerEmpty)
{
    TestSupport::LogCapture log;
    // A start progress of 1.5 is limited to 1, which is 2.0 s of the 2 s animation. ClearAnimation
    // then empties the state, so anything found on a track afterwards would come from a call that
    // should have been refused. In the AddAnimation calls the track is the last argument: 64 is
    // the first index past the accepted range.
    Run(R"(
        anim:SetAnimationFrom("walk", false, 0, 1.5)
        assert(math.abs(anim:GetAnimationTime(0) - 2.0) < 1e-6 and anim:GetAnimationProgress(0) == 1)
        anim:ClearAnimation()
        anim:SetAnimation("nope", true, 0)
        anim:AddAnimation("nope", true, 0, 1)
        anim:SetAnimationFromTo("nope", true, 0, 0.2, 0.8)
        anim:SetAnimation("walk", true, -1)
        anim:SetAnimation("walk", true, 2147483647)
        anim:AddAnimation("walk", true, 0, 64)
        anim:SetEmptyAnimation(100000, 0.1)
        anim:AddEmptyAnimation(0, 2000000000, 0.1)
        assert(not anim:IsPlaying(0) and not anim:IsPlaying(1) and not anim:IsPlaying(-1))
        assert(anim:GetAnimationDuration("nope") == 0)
        anim:ApplyAnimationAtProgress("nope", 0.5)
        anim:SetSkin("nope")
        assert(anim:GetSkinNameCurrent() == nil)
        assert(anim:GetAnimationTime(5) == 0 and anim:GetAnimationProgress(7) == 0)
        assert(anim:GetCurrentAnimationName(-1) == nil and anim:GetCurrentAnimationIndex(99) == -1)
        assert(anim:GetAnimationName(-1) == nil and anim:GetAnimationName(2) == nil)
        assert(anim:IsLooped(3) == false)
        anim:SetLooped(true, 3)
        anim:SetTrackTime(-2, 1)
        anim:SetTrackTimeScale(40, 2)
    )");
    EXPECT_TRUE(log.Contains("Spine: no animation named nope")) << log.Text();
    EXPECT_TRUE(log.Contains("Spine: track 2147483647 is outside 0..63")) << log.Text();
    EXPECT_EQ(m_Animation->GetAnimationState()->GetCurrent(0), nullptr);
    // A track index never sizes the state.
    EXPECT_LE(m_Animation->GetAnimationState()->GetTrackCount(), 1);
}

TEST_F(SpineScript, WrongArgumentsRaiseAndOtherSelvesDoNothing)
{
    const std::string mismatch = "Lua parameter mismatch: parameter number ";
    // Parameter numbers leave out self, so the animation name is parameter 1. The number 1 is
    // refused as a bool: Lua truthiness does not count. A self that is nil or a number raises an
    // error of its own.
    const struct
    {
        const char* script;
        std::string message;
    } cases[] = {
        {"anim:SetAnimation({}, true, 0)", mismatch + "1, expected of type \"const char*\""},
        {"anim:SetAnimation('walk', 1, 0)", mismatch + "2, expected of type \"bool\""},
        {"anim:AddAnimation('walk', true, 'soon', 0)", mismatch + "3, expected of type \"float\""},
        {"anim:IsPlaying()", mismatch + "1, expected of type \"int\""},
        // The last two values are the parameters, so the slot name is read from self's slot.
        {"anim:GetSlotGeometryData('torso')", mismatch + "1, expected of type \"const char*\""},
        {"anim.Update(nil, 1)", "Failed to cast table"},
        {"anim.SetAnimation(7, 'walk', true, 0)", "Failed to cast table"},
    };
    // The expected text is searched for within the message, so whatever else the error carries
    // does not matter.
    for (const auto& c : cases) {
        const std::string message = Fail(c.script);
        EXPECT_NE(message.find(c.message), std::string::npos) << c.script << "\n" << message;
    }
    // io.stdout is a userdata of a foreign type. Such a self raises nothing and returns no values
    // at all, which select('#') tells apart from returning false or nil.
    Run(R"(
        assert(select('#', anim.IsPlaying(io.stdout, 0)) == 0)
        assert(select('#', anim.SetAnimation(io.stdout, "walk", true, 0)) == 0)
        assert(not anim:IsPlaying(0))
    )");
}

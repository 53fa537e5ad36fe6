// The composite animators: weights from named parameters ("MixByHand"), from a control value
// against thresholds ("MixByValue") and from ramps towards a chosen child ("Switch"), children kept
// in step or on their own clocks, empty slots for unknown child types, and refused chunks.
#include "AnimationFixture.h"
#include "Plinth/NamedParams.h"
#include "Plinth/PxA_AnimatorMixByHand.h"
#include "Plinth/PxA_AnimatorMixByValue.h"
#include "Plinth/PxA_AnimatorSwitch.h"
#include "Plinth/PxA_AnimatorTracks.h"
#include "trackwriter/TrackWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
namespace A = Plinth::Animation;
namespace VFS = Plinth::VirtualFileSystem;
using namespace AnimationTest;
using TrackWriter::Track;

// Children whose float "x" is a constant: "a" 10 over 2 s, "b" 20 over 4 s, "c" 40 over 1 s.
class Mixes : public AnimationFiles
{
protected:
    // With constant tracks a blended value depends on the weights alone, wherever the clocks
    // stand. The different lengths serve the tests that look at the clocks.
    void SetUp() override
    {
        AnimationFiles::SetUp();
        Write("Anims/a.atp", TrackWriter::TrackPack({Track{"x", TrackWriter::kFloat, {0, 2}, {10, 10}}}));
        Write("Anims/b.atp", TrackWriter::TrackPack({Track{"x", TrackWriter::kFloat, {0, 4}, {20, 20}}}));
        Write("Anims/c.atp", TrackWriter::TrackPack({Track{"x", TrackWriter::kFloat, {0, 1}, {40, 40}}}));
    }
    // The player goes back to the animator that made it, so it has to be destroyed before that
    // animator is released. After a refused load there is neither, and the step is skipped.
    void TearDown() override
    {
        if (m_Animator)
            m_Animator->DestroyPlayer(player);
        m_Animator.reset();
        AnimationFiles::TearDown();
    }

    // Loads the chunk and makes one player bound to the float target "x"; null when refused.
    A::CAnimator* Load(const std::string& chunk)
    {
        Write("mix.bin", chunk);
        // A test may load several chunks. The old player is released through its own animator
        // before that animator is replaced below.
        if (m_Animator)
            m_Animator->DestroyPlayer(player);
        // Cleared at once, so a refused chunk leaves no pointer to the destroyed player.
        player = nullptr;
        VFS::CFile* file = Open("mix.bin");
        m_Animator.reset(A::LoadAnimator(file, "Anims", nullptr));
        VFS::Close(file);
        if (!m_Animator)
            return nullptr;
        static const A::SAttachItem items[] = {{"x", A::kAttachFloat}};
        // The player writes to x on each later Apply, which is why x belongs to the fixture and
        // not to this function.
        void* targets[] = {&x};
        player = m_Animator->CreatePlayer(items, targets, 1, nullptr);
        return m_Animator.get();
    }
    void Apply(float weight = 1.0f) { m_Animator->Apply(player, weight); }
    // The target after one Apply of weight 1 from a reset.
    float Blend()
    {
        // A weight sum of 0 makes the next contribution the only one; without the reset, results
        // of earlier calls would be averaged in.
        x = A::STargetFloat{0, 0};
        Apply();
        return x.value;
    }
    // Valid only after a Load that did not return null.
    A::CAnimator& Animator() { return *m_Animator; }
    // An unchecked cast: the loaded chunk has to be one of the mix types.
    A::CAnimatorMix::CPlayer& Mix() { return static_cast<A::CAnimatorMix::CPlayer&>(*player); }
    // Looks in the player's own name table, so a value set here reaches this player. Callers use
    // the result without a check and must therefore name a parameter that the loaded chunk
    // declares.
    Plinth::CNamedParamFloat* Param(const char* name)
    {
        return Plinth::CNamedParamFloat::Cast(Plinth::NamedParams::FindByName(*player->GetNameTable(), name));
    }

    A::STargetFloat x{0, 0};
    A::CAnimator::CPlayer* player = nullptr;

private:
    std::unique_ptr<A::CAnimator> m_Animator;
};

TEST_F(Mixes, ByValueSharesTheWeightBetweenTheThresholdsAroundTheControl)
{
    using C = TrackWriter::MixByValueChild;
    ASSERT_NE(Load(TrackWriter::MixByValueChunk(2.0f, "speed", false,
                                                {C{0, 1, TrackWriter::TracksChunk("a")},
                                                 C{1, 1, TrackWriter::TracksChunk("b")},
                                                 C{3, 1, TrackWriter::TracksChunk("c")}})),
              nullptr)
        << Captured().Text();
    // The thresholds are 0, 1 and 3. A control of 2 lies halfway between 1 and 3, so "b" and "c"
    // get half each: 0.5 x 20 + 0.5 x 40 = 30. On a threshold its child takes all the weight, and
    // beyond either end the outermost child does.
    const struct
    {
        float control;
        float w0, w1, w2;
        float x;
    } cases[] = {
        {2.0f, 0, 0.5f, 0.5f, 30}, {-1.0f, 1, 0, 0, 10}, {5.0f, 0, 0, 1, 40},
        {0.5f, 0.5f, 0.5f, 0, 15}, {1.0f, 0, 1, 0, 20},  {3.0f, 0, 0, 1, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        // Setting the parameter changes no weight yet; the Apply inside Blend reads it, so the
        // weights are checked after Blend.
        Param("speed")->SetValue(c.control);
        EXPECT_FLOAT_EQ(Blend(), c.x);
        EXPECT_FLOAT_EQ(Mix().GetWeight(0), c.w0);
        EXPECT_FLOAT_EQ(Mix().GetWeight(1), c.w1);
        EXPECT_FLOAT_EQ(Mix().GetWeight(2), c.w2);
    }
    // A move below 0.0001 keeps the weights.
    Param("speed")->SetValue(2.0f);
    Blend();
    // This would move the weights by 0.000025, enough for the comparison below to notice. The last
    // control value stays at 2 as well, so further small moves are measured from 2 and not from
    // the value that was passed over.
    Param("speed")->SetValue(2.00005f);
    Blend();
    EXPECT_FLOAT_EQ(Mix().GetWeight(1), 0.5f);
    EXPECT_FLOAT_EQ(static_cast<A::CAnimatorMixByValue::CPlayer&>(*player).GetLastControlValue(), 2.0f);
    // A quarter of the way from 1 to 3: 0.75 x 20 + 0.25 x 40 = 25.
    Param("speed")->SetValue(1.5f);
    EXPECT_FLOAT_EQ(Blend(), 25.0f);
}

TEST_F(Mixes, ByValueWithoutParameterReweightsOnTheFirstApply)
{
    using C = TrackWriter::MixByValueChild;
    ASSERT_NE(Load(TrackWriter::MixByValueChunk(
                  0.25f, "", false,
                  {C{0, 1, TrackWriter::TracksChunk("a")}, C{1, 1, TrackWriter::TracksChunk("b")}})),
              nullptr);
    auto& mix = static_cast<A::CAnimatorMixByValue::CPlayer&>(*player);
    // Without a parameter the control is the chunk's own 0.25, which never changes. A marker value
    // as the last control makes the first Apply see a change; without it the starting weights, all
    // on the first child, would stay for good.
    EXPECT_EQ(mix.GetControl(), nullptr);
    EXPECT_FLOAT_EQ(mix.GetLastControlValue(), A::CAnimatorMixByValue::kNoControlValue);
    EXPECT_FLOAT_EQ(Mix().GetWeight(0), 1.0f);
    // 0.25 between the thresholds 0 and 1 gives 0.75 x 10 + 0.25 x 20 = 12.5.
    EXPECT_FLOAT_EQ(Blend(), 12.5f);
    EXPECT_FLOAT_EQ(Mix().GetWeight(0), 0.75f);
    EXPECT_FLOAT_EQ(mix.GetLastControlValue(), 0.25f);
}

TEST_F(Mixes, ByHandTakesEachChildsParameterAsItsWeight)
{
    using C = TrackWriter::MixByHandChild;
    ASSERT_NE(Load(TrackWriter::MixByHandChunk(false, {C{1, "wa", 1, TrackWriter::TracksChunk("a")},
                                                       C{0, "wb", 1, TrackWriter::TracksChunk("b")},
                                                       C{0.5f, "", 1, TrackWriter::TracksChunk("c")}})),
              nullptr)
        << Captured().Text();
    // Before any Apply the initial weights hold.
    EXPECT_FLOAT_EQ(Mix().GetWeight(0), 1.0f);
    EXPECT_FLOAT_EQ(Mix().GetWeight(2), 0.5f);
    // The weights are taken as they are, even 3, and only the average divides by their sum: (10 +
    // 60 + 20) / 4.5 = 20. The last row also comes to 20, so the weight checks are what tells the
    // two apart. "c" has no parameter and keeps its 0.5 throughout.
    const struct
    {
        float wa, wb;
        float x;
    } cases[] = {
        // Parameters start at the prototype's zero default: only "c" at 0.5 contributes.
        {0, 0, 40},
        {1, 3, (10 * 1 + 20 * 3 + 40 * 0.5f) / 4.5f},
        {1, 0, (10 + 40 * 0.5f) / 1.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wa << " " << c.wb);
        Param("wa")->SetValue(c.wa);
        Param("wb")->SetValue(c.wb);
        EXPECT_NEAR(Blend(), c.x, 1e-4f);
        EXPECT_FLOAT_EQ(Mix().GetWeight(0), c.wa);
        EXPECT_FLOAT_EQ(Mix().GetWeight(1), c.wb);
    }
}

TEST_F(Mixes, AllWeightsZeroLeaveTheTargetAlone)
{
    using C = TrackWriter::MixByHandChild;
    ASSERT_NE(Load(TrackWriter::MixByHandChunk(false, {C{1, "wa", 1, TrackWriter::TracksChunk("a")},
                                                       C{0, "wb", 1, TrackWriter::TracksChunk("b")}})),
              nullptr);
    // "a" starts at weight 1, but the first Apply takes the zero its parameter holds, so the sum
    // is 0. The target begins with a weight and value of its own, to show that nothing is divided
    // by that sum or written over it.
    x = A::STargetFloat{2, 7};
    Apply();
    EXPECT_FLOAT_EQ(x.weightSum, 2.0f);
    EXPECT_FLOAT_EQ(x.value, 7.0f);
}

TEST_F(Mixes, InStepChildrenFollowTheMixClock)
{
    using C = TrackWriter::MixByHandChild;
    ASSERT_NE(Load(TrackWriter::MixByHandChunk(true, {C{1, "", 1, TrackWriter::TracksChunk("a")},
                                                      C{0, "wb", 2, TrackWriter::TracksChunk("b")}})),
              nullptr);
    // Duration: 2 x 1 x 1 + 4 x 2 x 0.
    EXPECT_FLOAT_EQ(player->GetDuration(), 2.0f);
    EXPECT_FLOAT_EQ(Mix().GetChildPlayer(1)->GetSpeed(), 2.0f);
    // The mix is at 0.5 of 2 s, a progress of 0.25, and each child is set to that share of its own
    // length: 0.25 x 2 = 0.5 and 0.25 x 4 = 1.
    player->Update(0.5f);
    EXPECT_FLOAT_EQ(Mix().GetChildPlayer(0)->GetTime(), 0.5f);
    EXPECT_FLOAT_EQ(Mix().GetChildPlayer(1)->GetTime(), 1.0f);
    // Weight 0.5 for "b": 2 + 4 x 2 x 0.5 = 6; the children keep their progress of 0.25.
    Param("wb")->SetValue(0.5f);
    // The duration follows the weights at Apply, not when the parameter is set. To keep the
    // progress of 0.25 in the longer duration, the mix's own time has to move too, to 1.5 s.
    Apply();
    EXPECT_FLOAT_EQ(player->GetDuration(), 6.0f);
    EXPECT_FLOAT_EQ(Mix().GetChildPlayer(0)->GetTime(), 0.5f);
    EXPECT_FLOAT_EQ(Mix().GetChildPlayer(1)->GetTime(), 1.0f);
    // Children on their own clocks would have shown the same times after the Update above. A jump
    // of the mix's progress can reach them only through the mix: half of 2 s and half of 4 s.
    player->SetProgress(0.5f);
    EXPECT_FLOAT_EQ(Mix().GetChildPlayer(0)->GetTime(), 1.0f);
    EXPECT_FLOAT_EQ(Mix().GetChildPlayer(1)->GetTime(), 2.0f);
}

TEST_F(Mixes, ChildrenOutOfStepKeepTheirOwnClocks)
{
    using C = TrackWriter::SwitchChild;
    ASSERT_NE(Load(TrackWriter::SwitchChunk(false, {C{"idle", 7, 1, TrackWriter::TracksChunk("a")},
                                                    C{"walk", 8, 1, TrackWriter::TracksChunk("b")}})),
              nullptr);
    // Out of step, the children's lengths do not add up to a common one, so the mix reports a
    // fixed duration.
    EXPECT_FLOAT_EQ(player->GetDuration(), A::CAnimatorMix::kUnsynchronisedDuration);
    // Both clocks run, including that of "walk", whose weight is still 0; it is under way by the
    // time it is switched to.
    player->Update(1.5f);
    EXPECT_FLOAT_EQ(Mix().GetChildPlayer(0)->GetTime(), 1.5f);
    EXPECT_FLOAT_EQ(Mix().GetChildPlayer(1)->GetTime(), 1.5f);
    player->Update(1.0f);
    // "a" runs 2 s and loops.
    EXPECT_FLOAT_EQ(Mix().GetChildPlayer(0)->GetTime(), 0.5f);
    // "b" runs 4 s, so 1.5 + 1 = 2.5 is still inside it.
    EXPECT_FLOAT_EQ(Mix().GetChildPlayer(1)->GetTime(), 2.5f);
    const auto& animator = static_cast<const A::CAnimatorSwitch&>(Animator());
    EXPECT_EQ(animator.GetChildName(1), "walk");
    EXPECT_EQ(animator.GetChildValue(1), 8u);
}

TEST_F(Mixes, SwitchRampsTheWeightsTowardsTheChosenChild)
{
    using C = TrackWriter::SwitchChild;
    ASSERT_NE(Load(TrackWriter::SwitchChunk(false, {C{"idle", 0, 1, TrackWriter::TracksChunk("a")},
                                                    C{"walk", 0, 1, TrackWriter::TracksChunk("b")}})),
              nullptr);
    auto& sw = static_cast<A::CAnimatorSwitch::CPlayer&>(*player);
    // The rows build on each other, so their order matters. A ramp of 2 s changes the weights by
    // 0.5 a second: after 0.5 s they are 0.75 and 0.25, which blends to 0.75 x 10 + 0.25 x 20 =
    // 12.5. A null name lets the running ramp go on, and a ramp of 0 takes effect even with a time
    // step of 0.
    const struct
    {
        const char* to;
        float ramp;
        float dt;
        float w0, w1;
        float x;
    } steps[] = {
        {nullptr, 0, 1.0f, 1, 0, 10}, // zero rates keep (1, 0)
        {"walk", 2.0f, 0.5f, 0.75f, 0.25f, 12.5f},
        {nullptr, 0, 0.5f, 0.5f, 0.5f, 15},
        {nullptr, 0, 5.0f, 0, 1, 20},   // clamped at the ends
        {"idle", 0.0f, 0.0f, 1, 0, 10}, // at once
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << (s.to ? s.to : "-") << " " << s.dt);
        if (s.to != nullptr) {
            EXPECT_TRUE(sw.SwitchTo(s.to, s.ramp));
        }
        // The ramp advances with Update; the Apply inside Blend only uses the weights it left.
        player->Update(s.dt);
        EXPECT_FLOAT_EQ(Mix().GetWeight(0), s.w0);
        EXPECT_FLOAT_EQ(Mix().GetWeight(1), s.w1);
        EXPECT_FLOAT_EQ(Blend(), s.x);
    }
    // An unknown name is refused and starts no ramp: the rate stays at 0, as the finished switch
    // to "idle" left it.
    EXPECT_FALSE(sw.SwitchTo("run", 1.0f));
    EXPECT_FLOAT_EQ(sw.GetRate(0), 0.0f);
}

TEST_F(Mixes, UnknownChildTypesLeaveAnEmptySlotAndPlayersCollectRecursively)
{
    using H = TrackWriter::MixByHandChild;
    using V = TrackWriter::MixByValueChild;
    // The control 0.5 lies halfway between the thresholds 0 and 1, so this mix yields (20 + 40) /
    // 2 = 30.
    const std::string inner = TrackWriter::MixByValueChunk(
        0.5f, "", false, {V{0, 1, TrackWriter::TracksChunk("b")}, V{1, 1, TrackWriter::TracksChunk("c")}});
    ASSERT_NE(Load(TrackWriter::MixByHandChunk(
                  false, {H{1, "", 1, TrackWriter::AnimatorChunk("Blend3", "data")},
                          H{1, "", 1, TrackWriter::TracksChunk("a")}, H{2, "", 1, inner}})),
              nullptr)
        << Captured().Text();
    const auto& mix = static_cast<const A::CAnimatorMix&>(Animator());
    ASSERT_EQ(mix.GetChildCount(), 3u);
    // The unknown child keeps its place as a null entry, so the children after it hold their
    // indices and weights. Code that walks the children has to expect null.
    EXPECT_EQ(mix.GetChild(0), nullptr);
    EXPECT_EQ(Mix().GetChildPlayer(0), nullptr);
    // The empty slot's weight counts in the sum: a 1/4, the inner mix (30) 2/4.
    EXPECT_FLOAT_EQ(Blend(), (10 * 1 + 30 * 2) / 3.0f);
    // The shares handed on are 1/4 and 2/4. The missing quarter never reaches the target, whose
    // average divides by the 0.75 that did.
    EXPECT_FLOAT_EQ(x.weightSum, 0.75f);
    std::vector<A::CAnimator::CPlayer*> all;
    player->CollectPlayers(all, nullptr);
    // The player itself counts: the outer mix, "a", the inner mix and its two track players. The
    // null type lets every type through, and the empty slot adds nothing.
    EXPECT_EQ(all.size(), 5u);
    std::vector<A::CAnimator::CPlayer*> tracks;
    player->CollectPlayers(tracks, A::FindAnimatorType("Tracks"));
    EXPECT_EQ(tracks.size(), 3u);
    std::vector<A::CAnimator::CPlayer*> values;
    player->CollectPlayers(values, A::FindAnimatorType("MixByValue"));
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0], Mix().GetChildPlayer(2));
}

TEST_F(Mixes, DamagedChunksAreRefusedWithAMessage)
{
    using H = TrackWriter::MixByHandChild;
    const std::string a = TrackWriter::TracksChunk("a");
    const std::string whole = TrackWriter::MixByHandChunk(false, {H{1, "", 1, a}});
    // A copy whose child count claims far more than the chunk holds.
    std::string lying = whole;
    // The child count inside the data: after the name, size, version and sync byte.
    lying.replace(std::string("MixByHand").size() + 1 + 4 + 2 + 1, 4, TrackWriter::U32(1000000));
    // Cutting two bytes off leaves a size field that promises more than the file has. In the
    // grandchild case nine bytes are the name "Tracks" with its terminator and half of the four
    // size bytes, so the failure inside a child has to refuse the whole mix.
    const struct
    {
        const char* label;
        std::string chunk;
        const char* message;
    } cases[] = {
        {"version", TrackWriter::MixByHandChunk(false, {}, 0x0101), "MixByHand: Unsupported version 0x101"},
        {"switch version", TrackWriter::SwitchChunk(false, {}, 0x0200), "Switch: Unsupported version 0x200"},
        {"value version", TrackWriter::MixByValueChunk(0, "", false, {}, 0x00FF), "Unsupported version 0xFF"},
        {"child count past the end", lying, "child count runs past the end"},
        {"chunk cut short", whole.substr(0, whole.size() - 2), "\"MixByHand\" chunk runs past the end"},
        {"bad grandchild",
         TrackWriter::MixByHandChunk(false, {H{1, "", 1, TrackWriter::TracksChunk("a").substr(0, 9)}}),
         "child"},
        {"no header", TrackWriter::AnimatorChunk("MixByValue", "ab"), "no header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Drops what earlier cases logged, so a message can match only the case that caused it.
        Captured().Take();
        EXPECT_EQ(Load(c.chunk), nullptr);
        EXPECT_TRUE(Captured().Contains(c.message)) << Captured().Text();
    }
}

TEST_F(Mixes, AParameterNameHeldWithAnotherTypeIsRefused)
{
    using H = TrackWriter::MixByHandChild;
    // This is the table given to the loader, which Load always leaves null; hence the direct call
    // here. It holds "wa" as a vector before the chunk asks for a float of that name.
    Plinth::NamedParamList names;
    Plinth::NamedParams::CreateParam(names, Plinth::paramtype_V3, "wa");
    Write("mix.bin", TrackWriter::MixByHandChunk(false, {H{1, "wa", 1, TrackWriter::TracksChunk("a")}}));
    VFS::CFile* file = Open("mix.bin");
    EXPECT_EQ(A::LoadAnimator(file, "Anims", &names), nullptr);
    VFS::Close(file);
    EXPECT_TRUE(Captured().Contains("parameter \"wa\" is not a float")) << Captured().Text();
}

TEST_F(Mixes, APlayerTableHoldingTheParameterWithAnotherTypeIsFatal)
{
    using H = TrackWriter::MixByHandChild;
    Write("mix.bin", TrackWriter::MixByHandChunk(false, {H{1, "wa", 1, TrackWriter::TracksChunk("a")}}));
    VFS::CFile* file = Open("mix.bin");
    // Loading succeeds, as no table is given that could disagree. The clash appears only when the
    // player is made with a table of its own, and there it ends the process instead of returning
    // null.
    std::unique_ptr<A::CAnimator> animator(A::LoadAnimator(file, "Anims", nullptr));
    VFS::Close(file);
    ASSERT_NE(animator, nullptr);
    Plinth::NamedParamList playerNames;
    Plinth::NamedParams::CreateParam(playerNames, Plinth::paramtype_V3, "wa");
    const A::SAttachItem items[] = {{"x", A::kAttachFloat}};
    void* targets[] = {&x};
    // EXPECT_DEATH matches the standard error of the dying process, so the message must not go
    // into the captured log.
    EndLogCapture();
    EXPECT_DEATH(animator->CreatePlayer(items, targets, 1, &playerNames),
                 "Wrong type. \"wa\" is paramtype_V3");
}
}

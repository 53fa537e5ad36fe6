// The animator framework and the "Tracks" animator: the type registry, the chunk reader (skipping
// unregistered types, refusing damaged chunks), the player's clock in each loop mode at and past
// the ends, and track packs bound to targets by name and type and blended by weight.
#include "AnimationFixture.h"
#include "Plinth/NamedParams.h"
#include "Plinth/PxA_Animator.h"
#include "Plinth/PxA_AnimatorTracks.h"
#include "trackwriter/TrackWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace A = Plinth::Animation;
namespace VFS = Plinth::VirtualFileSystem;
using namespace AnimationTest;
using TrackWriter::Track;

// A player of a given duration for clock tests.
class ClockAnimator : public A::CAnimator
{
public:
    // The base player does all the clock work; this one adds a chosen duration and a count of the
    // notifications.
    class Player : public A::CAnimator::CPlayer
    {
    public:
        // No items, targets or names: the clock needs none of them.
        Player(ClockAnimator* animator, float duration) : CPlayer(animator, nullptr, nullptr, 0, nullptr)
        {
            SetDuration(duration);
        }
        // Called by the base class when the time moves, so the count shows whether an Update had
        // any effect.
        void OnTimeChanged() override { ++timeChanges; }
        int timeChanges = 0;
    };
    ClockAnimator() : CAnimator(nullptr, nullptr) {}
    CPlayer* CreatePlayer(const A::SAttachItem*, void* const*, uint64_t, Plinth::NamedParamList*) override
    {
        return new Player(this, 10.0f);
    }
    // Nothing to blend, as these tests look at the clock alone.
    void Apply(CPlayer*, float) override {}
};

TEST(AnimatorClock, LoopModesAtAndPastTheEnds)
{
    // Repeat wraps 8 + 25 = 33 to 3, but going back it adds the duration just once: 3 - 25 = -22
    // becomes -12. Ping-pong mirrors at each end and flips the direction with each bounce: 8 + 17
    // = 25 turns back at 10 and again at 0, ending at 5 and forward. Reaching an end exactly
    // counts: repeat gives 0, ping-pong stays at 10 but already faces back.
    const struct
    {
        const char* label;
        int32_t mode;
        bool forward;
        float duration, start, delta;
        float time;
        bool forwardAfter;
    } cases[] = {
        {"once stops at the end", A::kLoopOnce, true, 10, 8, 5, 10, true},
        {"once stops at 0 going back", A::kLoopOnce, true, 10, 3, -5, 0, true},
        {"repeat wraps past the end", A::kLoopRepeat, true, 10, 8, 5, 3, true},
        {"repeat wraps exactly at the end to 0", A::kLoopRepeat, true, 10, 8, 2, 0, true},
        {"repeat wraps several times", A::kLoopRepeat, true, 10, 8, 25, 3, true},
        {"repeat going back wraps once", A::kLoopRepeat, true, 10, 3, -5, 8, true},
        {"repeat going back by more than the duration stays negative", A::kLoopRepeat, true, 10, 3, -25, -12,
         true},
        {"a backward player moves back on a positive delta", A::kLoopRepeat, false, 10, 3, 1, 2, false},
        {"ping-pong bounces off the end", A::kLoopPingPong, true, 10, 8, 4, 8, false},
        {"ping-pong at the end turns", A::kLoopPingPong, true, 10, 8, 2, 10, false},
        {"ping-pong past one bounce keeps going forward", A::kLoopPingPong, true, 10, 8, 17, 5, true},
        {"ping-pong bounces off 0", A::kLoopPingPong, true, 10, 3, -5, 2, false},
        {"ping-pong past 0 and the end", A::kLoopPingPong, true, 10, 3, -18, 5, true},
        {"other modes leave the time past the end", 7, true, 10, 8, 5, 13, true},
        {"no duration keeps the clock at 0", A::kLoopRepeat, true, 0, 0, 3, 0, true},
        {"no duration going back stays at 0", A::kLoopPingPong, true, 0, 0, -3, 0, true},
    };
    ClockAnimator animator;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new player for each row, since a bounce changes the direction that the next row would
        // inherit.
        ClockAnimator::Player player(&animator, c.duration);
        player.SetLoopMode(c.mode);
        player.SetForward(c.forward);
        // A progress cannot be formed from a duration of 0, as 0 / 0 is not a number; such a
        // player starts at 0 anyway.
        if (c.duration > 0)
            player.SetProgress(c.start / c.duration);
        player.Advance(c.delta);
        EXPECT_NEAR(player.GetTime(), c.time, kTolerance);
        EXPECT_EQ(player.IsForward(), c.forwardAfter);
        // Guards the rows without a duration, where wrapping by a length of 0 could produce a NaN.
        EXPECT_FALSE(std::isnan(player.GetTime()));
    }
}

TEST(AnimatorClock, UpdateRunsAtItsSpeedUnlessPaused)
{
    ClockAnimator animator;
    ClockAnimator::Player player(&animator, 10.0f);
    EXPECT_EQ(player.GetLoopMode(), A::kLoopRepeat);
    // The speed is the player's duration over the wanted one: 10 / 20 = 0.5. Two seconds of Update
    // then move the clock by one.
    player.SetSpeedForDuration(20.0f);
    EXPECT_FLOAT_EQ(player.GetSpeed(), 0.5f);
    player.Update(2.0f);
    EXPECT_FLOAT_EQ(player.GetTime(), 1.0f);
    // Exactly one notification: setting the duration in the constructor and the speed above sent
    // none.
    EXPECT_EQ(player.timeChanges, 1);
    player.Pause();
    // While paused, neither the time nor the count of notifications moves.
    player.Update(2.0f);
    EXPECT_FLOAT_EQ(player.GetTime(), 1.0f);
    EXPECT_EQ(player.timeChanges, 1);
    player.Resume();
    player.SetProgress(0.25f);
    EXPECT_FLOAT_EQ(player.GetTime(), 2.5f);
    // No speed fits a duration of 0, so the player goes back to the normal speed of 1 instead of
    // dividing by it.
    player.SetSpeedForDuration(0.0f);
    EXPECT_FLOAT_EQ(player.GetSpeed(), 1.0f);
}

// A factory with the signature the registry asks for. The registry tests only need something to
// register and look up; they load no chunk with it.
A::CAnimator* MakeClock(uint16_t, VFS::CFile*, const char*, Plinth::NamedParamList*, std::string*)
{
    return new ClockAnimator();
}

TEST(AnimatorRegistry, FindsByExactNameUntilUnregistered)
{
    // The registry hands back the address of the caller's own record, so the record has to live as
    // long as it is registered. Static storage ensures that.
    static A::SAnimatorType record;
    A::RegisterAnimatorType(&record, "Clock", MakeClock);
    EXPECT_EQ(A::FindAnimatorType("Clock"), &record);
    // Neither another case nor a longer name that begins the same may match.
    EXPECT_EQ(A::FindAnimatorType("clock"), nullptr);
    EXPECT_EQ(A::FindAnimatorType("Clock2"), nullptr);
    A::UnregisterAnimatorType(&record);
    EXPECT_EQ(A::FindAnimatorType("Clock"), nullptr);
    // Unregistering a record that is no longer in the list has to do nothing.
    A::UnregisterAnimatorType(&record);
}

TEST(AnimatorRegistryDeathTest, SecondRegistrationOfANameIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static A::SAnimatorType first;
    static A::SAnimatorType second;
    // Both registrations run in the child process, so "Twice" never enters the registry of the
    // test program itself. The pattern accepts any line number in the message.
    EXPECT_DEATH(
        {
            A::RegisterAnimatorType(&first, "Twice", MakeClock);
            A::RegisterAnimatorType(&second, "Twice", MakeClock);
        },
        "Plinth/PxA_Animator\\([0-9]+\\): \"Twice\" already registered");
}

TEST(AnimatorRegistry, BuiltinsRegisterOnce)
{
    A::RegisterBuiltinAnimatorTypes();
    // As a second registration of a name is fatal, the repeated call has to notice that the types
    // are already there.
    A::RegisterBuiltinAnimatorTypes();
    for (const char* name : {"Tracks", "MixByHand", "Switch", "MixByValue"})
        EXPECT_NE(A::FindAnimatorType(name), nullptr) << name;
}

TEST(AnimatorPaths, FormatWithAndWithoutExtension)
{
    char buffer[A::kAnimatorPathSize];
    A::FormatAnimatorPath(buffer, "Anims", "walk", "atp");
    EXPECT_STREQ(buffer, "Anims/walk.atp");
    A::FormatAnimatorPath(buffer, "Anims", "walk", nullptr);
    EXPECT_STREQ(buffer, "Anims/walk");
    // Longer than the buffer: the path is cut to fit, with the last byte kept for the terminator.
    const std::string longName(2000, 'w');
    A::FormatAnimatorPath(buffer, "Anims", longName.c_str(), "atp");
    EXPECT_EQ(std::string(buffer).size(), A::kAnimatorPathSize - 1);
}

// Float "x" from 0 to 10 over 2 s, vector "x" over 4 s, rotation "r" over 1 s, float "y".
std::string SamplePack()
{
    // The order is relied on: the tests for damaged packs expect "y" to be track 3, the last one.
    // The two tracks named "x" differ only in type and so check that binding looks at both. "y"
    // has its first key at 1 s, which leaves a stretch before it to sample.
    return TrackWriter::TrackPack({
        Track{"x", TrackWriter::kFloat, {0, 2}, {0, 10}},
        Track{"x", TrackWriter::kVector, {0, 4}, {0, 0, 0, 4, 8, 12}},
        Track{"r", TrackWriter::kQuaternion, {0, 1}, {0, 0, 0, 1, 0, 0, 0.70710678f, 0.70710678f}},
        Track{"y", TrackWriter::kFloat, {1, 2}, {5, 6}},
    });
}

class TracksAnimator : public AnimationFiles
{
protected:
    // The caller owns the result, which is null for a refused or skipped chunk. The file is closed
    // before the animator is used.
    std::unique_ptr<A::CAnimator> LoadChunk(const std::string& bytes)
    {
        Write("chunk.bin", bytes);
        VFS::CFile* file = Open("chunk.bin");
        std::unique_ptr<A::CAnimator> animator(A::LoadAnimator(file, "Anims", nullptr));
        VFS::Close(file);
        return animator;
    }
};

TEST_F(TracksAnimator, LoadsItsPackFromAChunkAndTakesTheLongestTrack)
{
    Write("Anims/walk.atp", SamplePack());
    Write("Anims/empty.atp", TrackWriter::TrackPack({}));
    const struct
    {
        const char* pack;
        uint32_t tracks;
        float duration;
    } cases[] = {{"walk", 4, 4.0f}, {"empty", 0, 1.0f}};
    // The vector "x" is the longest track and sets the 4 s. A pack without tracks still gets a
    // length of 1 s, so there is no duration of 0 to divide by.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pack);
        auto animator = LoadChunk(TrackWriter::TracksChunk(c.pack));
        ASSERT_NE(animator, nullptr) << Captured().Text();
        auto& tracks = static_cast<A::CAnimatorTracks&>(*animator);
        EXPECT_EQ(tracks.GetType(), A::FindAnimatorType("Tracks"));
        EXPECT_EQ(std::string(tracks.GetPath()), std::string("Anims/") + c.pack + ".atp");
        EXPECT_EQ(tracks.GetTrackCount(), c.tracks);
        EXPECT_FLOAT_EQ(tracks.GetDuration(), c.duration);
    }
}

TEST_F(TracksAnimator, ChunksOfUnknownTypesAreSkippedAndTheEndGivesNull)
{
    Write("Anims/walk.atp", SamplePack());
    const std::string bytes =
        TrackWriter::AnimatorChunk("Unknown", "whatever data") + TrackWriter::TracksChunk("walk");
    Write("chunks.bin", bytes);
    VFS::CFile* file = Open("chunks.bin");
    // The unknown chunk gives null but is passed over by its size, so the next call starts at the
    // chunk behind it. A third call finds the end of the file and also gives null. Neither is an
    // error, hence the empty log at the end; null alone does not tell a caller which of them it
    // met.
    EXPECT_EQ(A::LoadAnimator(file, "Anims", nullptr), nullptr);
    std::unique_ptr<A::CAnimator> second(A::LoadAnimator(file, "Anims", nullptr));
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(A::LoadAnimator(file, "Anims", nullptr), nullptr);
    VFS::Close(file);
    EXPECT_EQ(Captured().Text(), "");
}

TEST_F(TracksAnimator, DamagedChunksAndPacksAreRefusedWithAMessage)
{
    const std::string walk = SamplePack();
    Write("Anims/magic.atp", "ATQ" + walk.substr(3));
    Write("Anims/version.atp", TrackWriter::TrackPack({}, 0x0200));
    // The second track has the unsupported type. Tracks are counted from 0, so the message names
    // track 1.
    Write("Anims/type.atp",
          TrackWriter::TrackPack({Track{"x", TrackWriter::kFloat, {0}, {0}}, Track{"y", 9, {0}, {0}}}));
    // Three bytes less damage only the last track, so the three before it still load and track 3
    // is reported.
    Write("Anims/short.atp", walk.substr(0, walk.size() - 3));
    // Bytes 6 and 7 hold the track count. It now claims nine tracks where four exist, so reading
    // fails at the fifth, number 4.
    Write("Anims/count.atp", walk.substr(0, 6) + TrackWriter::U16(9) + walk.substr(8));
    // The names with a zero byte inside are built with an explicit length, because a plain literal
    // would end at that byte. The chunk sizes fail in three ways: 100 promised with two bytes
    // present, one of the four size bytes present, and a size of 0 that has no room for the
    // version. "sub/../../walk" climbs one level more than it descends and would leave "Anims".
    const struct
    {
        const char* label;
        std::string chunk;
        const char* message;
    } cases[] = {
        {"wrong magic", TrackWriter::TracksChunk("magic"),
         "Anims/magic.atp: Not an animation track pack file"},
        {"wrong version", TrackWriter::TracksChunk("version"),
         "Anims/version.atp: Unsupported version 0x200"},
        {"bad track type", TrackWriter::TracksChunk("type"),
         "failed to load track 1 of Anims/type.atp: Unsupported type"},
        {"pack cut short", TrackWriter::TracksChunk("short"), "failed to load track 3 of Anims/short.atp"},
        {"track count past the end", TrackWriter::TracksChunk("count"),
         "failed to load track 4 of Anims/count.atp"},
        {"chunk size past the end",
         std::string("Tracks\0", 7) + TrackWriter::U32(100) + TrackWriter::U16(0x100),
         "chunk runs past the end"},
        {"pack above its directory", TrackWriter::TracksChunk("sub/../../walk"),
         "\"sub/../../walk\" refused"},
        {"pack at the root", TrackWriter::TracksChunk("/walk"), "\"/walk\" refused"},
        {"chunk cut inside its size", std::string("Tracks\0\2", 8), "cut short"},
        {"chunk without a version", std::string("Tracks\0", 7) + TrackWriter::U32(0), "has no version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Captured().Take();
        EXPECT_EQ(LoadChunk(c.chunk), nullptr);
        EXPECT_TRUE(Captured().Contains(c.message)) << Captured().Text();
    }
}

TEST_F(TracksAnimator, MissingPackIsFatal)
{
    EndLogCapture();
    // Unlike a damaged pack, which is refused with null, a missing one ends the process.
    EXPECT_DEATH(LoadChunk(TrackWriter::TracksChunk("absent")), "Failed to open \"Anims/absent.atp\"");
}

TEST_F(TracksAnimator, BindsEachItemToTheTracksOfItsNameAndType)
{
    Write("Anims/walk.atp", SamplePack());
    std::unique_ptr<A::CAnimatorTracks> animator(A::CAnimatorTracks::Load("Anims/walk.atp", nullptr));
    ASSERT_NE(animator, nullptr);
    A::STargetFloat xf{0, 0};
    A::STargetVector xv{0, {0, 0, 0, 0}};
    A::STargetQuaternion r{0, {0, 0, 0, 0}};
    A::STargetFloat none{0, 0};
    A::STargetFloat yTwice{0, 0};
    // One name may appear with several types. The fourth item asks for "r" as a float, but the
    // pack has it only as a rotation, so it binds to nothing and its target is never written.
    const A::SAttachItem items[] = {{"x", A::kAttachFloat},
                                    {"x", A::kAttachVector},
                                    {"r", A::kAttachQuaternion},
                                    {"r", A::kAttachFloat},
                                    {"y", A::kAttachFloat}};
    void* targets[] = {&xf, &xv, &r, &none, &yTwice};
    auto* player =
        static_cast<A::CAnimatorTracks::CPlayer*>(animator->CreatePlayer(items, targets, 5, nullptr));
    // "x" and "y"; the float item "r" adds no binding.
    EXPECT_EQ(player->GetFloatBindingCount(), 2u);
    EXPECT_EQ(player->GetVectorBindingCount(), 1u);
    EXPECT_EQ(player->GetQuaternionBindingCount(), 1u);
    EXPECT_FLOAT_EQ(player->GetDuration(), 4.0f);
    // An eighth of 4 s is 0.5 s. The float "x" is then a quarter through its 2 s, at 2.5, the
    // vector an eighth through its 4 s, at (0.5, 1, 1.5), and the rotation halfway from none to 90
    // degrees about z.
    player->SetProgress(0.125f);
    animator->Apply(player, 1.0f);
    EXPECT_FLOAT_EQ(xf.value, 2.5f);
    EXPECT_FLOAT_EQ(xf.weightSum, 1.0f);
    EXPECT_NEAR(xv.value[0], 0.5f, kTolerance);
    EXPECT_NEAR(xv.value[2], 1.5f, kTolerance);
    ExpectNear(r.value, kEighthZ);
    // A sum of 0 is how a caller can tell that no track reached the target.
    EXPECT_EQ(none.weightSum, 0.0f);
    // Before the first key of "y" (1 s): its first value.
    EXPECT_FLOAT_EQ(yTwice.value, 5.0f);
    animator->DestroyPlayer(player);
}

TEST_F(TracksAnimator, ContributionsAverageByWeight)
{
    Write("Anims/a.atp",
          TrackWriter::TrackPack({Track{"x", TrackWriter::kFloat, {0, 1}, {10, 10}},
                                  Track{"r", TrackWriter::kQuaternion, {0, 1}, {0, 0, 0, 1, 0, 0, 0, 1}}}));
    Write("Anims/b.atp",
          TrackWriter::TrackPack({Track{"x", TrackWriter::kFloat, {0, 1}, {20, 20}},
                                  Track{"r",
                                        TrackWriter::kQuaternion,
                                        {0, 1},
                                        {0, 0, 0.70710678f, 0.70710678f, 0, 0, 0.70710678f, 0.70710678f}}}));
    std::unique_ptr<A::CAnimatorTracks> a(A::CAnimatorTracks::Load("Anims/a.atp", nullptr));
    std::unique_ptr<A::CAnimatorTracks> b(A::CAnimatorTracks::Load("Anims/b.atp", nullptr));
    A::STargetFloat x{0, 0};
    A::STargetQuaternion r{0, {0, 0, 0, 0}};
    const A::SAttachItem items[] = {{"x", A::kAttachFloat}, {"r", A::kAttachQuaternion}};
    void* targets[] = {&x, &r};
    A::CAnimator::CPlayer* pa = a->CreatePlayer(items, targets, 2, nullptr);
    A::CAnimator::CPlayer* pb = b->CreatePlayer(items, targets, 2, nullptr);
    // Weights 1 and 3 give (10 + 3 x 20) / 4 = 17.5. The rotation goes three quarters of the way
    // along the arc from 0 to 90 degrees about z, to 67.5; the expected values are the sine and
    // cosine of half that angle.
    const struct
    {
        float wa, wb;
        float x;
        Plinth::Qt r;
    } cases[] = {{1, 3, 17.5f, Plinth::Qt{0, 0, 0.55557023f, 0.83146961f}},
                 {1, 1, 15.0f, kEighthZ},
                 {2, 0, 10.0f, kIdentity}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wa << " " << c.wb);
        // Apply adds to what the target already holds, so both targets start each row from a
        // weight sum of 0.
        x = A::STargetFloat{0, 0};
        r = A::STargetQuaternion{0, {0, 0, 0, 0}};
        a->Apply(pa, c.wa);
        // With a weight of 0, "b" is not applied at all, and "a" alone yields its own value
        // whatever its weight.
        if (c.wb > 0)
            b->Apply(pb, c.wb);
        EXPECT_FLOAT_EQ(x.value, c.x);
        EXPECT_FLOAT_EQ(x.weightSum, c.wa + c.wb);
        ExpectNear(r.value, c.r);
    }
    a->DestroyPlayer(pa);
    b->DestroyPlayer(pb);
}

TEST_F(TracksAnimator, UnknownAttachTypeIsFatal)
{
    Write("Anims/walk.atp", SamplePack());
    std::unique_ptr<A::CAnimatorTracks> animator(A::CAnimatorTracks::Load("Anims/walk.atp", nullptr));
    A::STargetFloat x{0, 0};
    // 3 is none of the attach types for float, vector and rotation. The animator loads without
    // trouble; the type is looked at when the player binds its items, and the process ends there.
    const A::SAttachItem items[] = {{"x", 3}};
    void* targets[] = {&x};
    EndLogCapture();
    EXPECT_DEATH(animator->CreatePlayer(items, targets, 1, nullptr),
                 "Plinth/PxA_AnimatorTracks\\([0-9]+\\): Unknown attach type 3");
}
}

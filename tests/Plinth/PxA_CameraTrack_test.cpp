// Camera tracks: the pose a pack gives a view camera at chosen times, the clamped player clock, and
// packs refused for missing or mistyped tracks and damaged records; and the writer's text form of a
// pack, which the data tree's tracks are written from.
#include "AnimationFixture.h"
#include "Plinth/PxA_CameraTrack.h"
#include "Plinth/ViewCamera.h"
#include "trackwriter/TrackWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
namespace A = Plinth::Animation;
using namespace AnimationTest;
using TrackWriter::Track;

// sin and cos of 45 degrees. A rotation by an angle stores the sine and cosine of half of it, so
// (kHalf, 0, 0, kHalf) is a quarter turn about x.
constexpr float kHalf = 0.70710678f;

// Lets unique_ptr free a pack through the static Destroy instead of delete. unique_ptr skips the
// deleter when it holds null, so a refused pack needs no check.
struct PackDeleter
{
    void operator()(A::CCameraTrack* pack) const { A::CCameraTrack::Destroy(pack); }
};
using PackPtr = std::unique_ptr<A::CCameraTrack, PackDeleter>;

// Over 10 s: fov 0.5 -> 1, far plane 100 -> 200, target distance 5, position (0, 0, 5) -> (10, 0, 5),
// rotation from none to a quarter turn about x.
std::vector<Track> SampleTracks()
{
    // Other tests rely on this order: index 2 has to stay target_distance for the damaged pack,
    // and the text test spells the tracks out in the same sequence. Roll runs to 20 s, twice as
    // long as fov, so a duration taken from the longest track would show up.
    return {
        Track{"fov", TrackWriter::kFloat, {0, 10}, {0.5f, 1.0f}},
        Track{"focus_distance", TrackWriter::kFloat, {0}, {3}},
        Track{"target_distance", TrackWriter::kFloat, {0, 10}, {5, 5}},
        Track{"roll", TrackWriter::kFloat, {0, 20}, {0, 1}},
        Track{"clip_distance", TrackWriter::kFloat, {0, 10}, {100, 200}},
        Track{"pos", TrackWriter::kVector, {0, 10}, {0, 0, 5, 10, 0, 5}},
        Track{"rot", TrackWriter::kQuaternion, {0, 5, 10}, {0, 0, 0, 1, 0, 0, 0, 1, kHalf, 0, 0, kHalf}},
    };
}

class CameraTracks : public AnimationFiles
{
protected:
    // Writes the tracks to cam.atp, replacing what an earlier call left there, and loads that
    // file. Returns null when the loader refuses the pack; the reason then goes to error if the
    // caller passed one.
    PackPtr Load(const std::vector<Track>& tracks, std::string* error = nullptr)
    {
        Write("cam.atp", TrackWriter::TrackPack(tracks));
        std::string reason;
        PackPtr pack(A::CCameraTrack::Load("cam.atp", &reason));
        if (error != nullptr)
            *error = reason;
        return pack;
    }

    // The pose test expects the 0.25 to come back from GetNear after every Apply, since no track
    // drives the near plane.
    CViewCamera camera{CViewCamera::kAspectModeFixed, 1.0f, 0.25f, 50.0f, 1.5f};
};

TEST_F(CameraTracks, PosesTheCameraAtGivenTimes)
{
    PackPtr pack = Load(SampleTracks());
    ASSERT_NE(pack, nullptr);
    // 10 comes from the fov track, although the last roll key lies at 20 s.
    EXPECT_FLOAT_EQ(A::CCameraTrack::GetDuration(pack.get()), 10.0f);
    EXPECT_NE(pack->GetTrack(A::CCameraTrack::SlotFocusDistance), nullptr);
    A::CCameraTrack::CPlayer* player = A::CCameraTrack::CreatePlayer(pack.get());
    // The target lies 5 units from the position along the view direction. At 5 s the rotation is
    // still none, so (5, 0, 5) looks along -z at (5, 0, 0); at 10 s the quarter turn carries -z to
    // +y and the target is (10, 5, 5).
    const struct
    {
        float time;
        float fov, far;
        float position[3], target[3], up[3];
    } cases[] = {
        // No rotation: looking along -z at the origin, y up.
        {0.0f, 0.5f, 100, {0, 0, 5}, {0, 0, 0}, {0, 1, 0}},
        {5.0f, 0.75f, 150, {5, 0, 5}, {5, 0, 0}, {0, 1, 0}},
        // A quarter turn about x: looking along +y, z up.
        {10.0f, 1.0f, 200, {10, 0, 5}, {10, 5, 5}, {0, 0, 1}},
        // Back again: the hints move backwards as well.
        {2.5f, 0.625f, 125, {2.5f, 0, 5}, {2.5f, 0, 0}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        player->SetTime(c.time);
        // Applying twice at one time must give the same pose: nothing may build up in the camera,
        // and the hints left by the first pass must still find the same keys.
        for (int pass = 0; pass < 2; ++pass) {
            player->Apply(camera);
            EXPECT_NEAR(camera.GetFov(), c.fov, kTolerance);
            EXPECT_FLOAT_EQ(camera.GetFar(), c.far);
            EXPECT_FLOAT_EQ(camera.GetNear(), 0.25f);
            ExpectNear(camera.GetPosition(), c.position[0], c.position[1], c.position[2]);
            ExpectNear(camera.GetTarget(), c.target[0], c.target[1], c.target[2]);
            ExpectNear(camera.GetUp(), c.up[0], c.up[1], c.up[2]);
        }
    }
    // The player was created on the pack, so it goes first, while the pack is still held.
    A::CCameraTrack::DestroyPlayer(player);
    A::CCameraTrack::DestroyPlayer(nullptr);
}

TEST_F(CameraTracks, PlayerTimeStaysWithinTheFovTrack)
{
    PackPtr pack = Load(SampleTracks());
    ASSERT_NE(pack, nullptr);
    // Declared after the pack and therefore destroyed before it.
    A::CCameraTrack::CPlayer player(pack.get());
    EXPECT_FLOAT_EQ(player.GetTime(), 0.0f);
    // Times outside 0 to 10 are clamped to the nearer end: 12 becomes 10 and -1 becomes 0. The end
    // itself, 10, is a valid time.
    const struct
    {
        float set, got;
    } cases[] = {{12, 10}, {-1, 0}, {3.5f, 3.5f}, {10, 10}};
    for (const auto& c : cases) {
        player.SetTime(c.set);
        EXPECT_FLOAT_EQ(player.GetTime(), c.got) << c.set;
    }
}

TEST_F(CameraTracks, PacksWithoutTheTracksApplyReadsAreRefused)
{
    // Copies the sample tracks except the named one and keeps the order of the rest.
    auto without = [](const char* name) {
        std::vector<Track> tracks;
        for (const Track& t : SampleTracks())
            if (t.name != name)
                tracks.push_back(t);
        return tracks;
    };
    // Swaps the named track for one of another type at the same place in the pack, so its name is
    // still found and the refusal has to come from the type.
    auto retyped = [](const char* name, uint8_t type) {
        std::vector<Track> tracks = SampleTracks();
        for (Track& t : tracks)
            if (t.name == name)
                t = Track{name, type, {0}, {0, 0, 0, 1}};
        return tracks;
    };
    std::vector<Track> damaged = SampleTracks();
    // Index 2 is target_distance. Its key times now fall from 3 to 1, which the track reader
    // refuses; the message counts tracks from 0.
    damaged[2].times = {3, 1};
    // The type numbers in the reasons are 1 for a float, 3 for a vector and 20 for a quaternion.
    // Focus distance may be missing, but when present its type is checked like the others.
    const struct
    {
        const char* label;
        std::vector<Track> tracks;
        const char* reason;
    } cases[] = {
        {"no fov", without("fov"), "cam.atp: no \"fov\" track"},
        {"no rot", without("rot"), "cam.atp: no \"rot\" track"},
        {"no pos", without("pos"), "no \"pos\" track"},
        {"no clip distance", without("clip_distance"), "no \"clip_distance\" track"},
        {"no target distance", without("target_distance"), "no \"target_distance\" track"},
        {"pos as a float", retyped("pos", TrackWriter::kFloat), "track \"pos\" is of type 1, not 3"},
        {"fov as a rotation", retyped("fov", TrackWriter::kQuaternion), "track \"fov\" is of type 20, not 1"},
        {"focus distance as a vector", retyped("focus_distance", TrackWriter::kVector),
         "is of type 3, not 1"},
        {"falling key times", damaged, "failed to load track 2 of cam.atp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::string error;
        EXPECT_EQ(Load(c.tracks, &error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // Without focus distance the pack is whole.
    EXPECT_NE(Load(without("focus_distance")), nullptr);
}

TEST_F(CameraTracks, BadHeadersAreRefusedAndLogged)
{
    // Replaces the three magic letters and leaves the remaining bytes as they were, so the magic
    // alone can be the cause.
    Write("magic.atp", "XTP" + TrackWriter::TrackPack(SampleTracks()).substr(3));
    Write("version.atp", TrackWriter::TrackPack(SampleTracks(), 0x0101));
    // With no error string passed, the reason has to reach the log, which the next checks read.
    EXPECT_EQ(A::CCameraTrack::Load("magic.atp"), nullptr);
    EXPECT_EQ(A::CCameraTrack::Load("version.atp"), nullptr);
    EXPECT_TRUE(Captured().Contains("camera track not loaded: magic.atp: Not an animation track pack file"))
        << Captured().Text();
    EXPECT_TRUE(Captured().Contains("version.atp: Unsupported version 0x101")) << Captured().Text();
}

TEST_F(CameraTracks, MissingFileIsFatal)
{
    // EXPECT_DEATH searches the child's standard error for the message, so log capture ends first.
    EndLogCapture();
    EXPECT_DEATH(A::CCameraTrack::Load("absent.atp"), "Failed to open \"absent.atp\"");
}
TEST(TrackText, WritesThePackItSpellsOut)
{
    // A name and a type start a track, and the lines after it hold a time followed by the values.
    // The text also carries a comment line, indentation, a blank line and a carriage return, which
    // the parser has to pass over.
    const std::string text = "; the sample tracks\n"
                             "fov float\n0 0.5\n10 1\n"
                             "focus_distance float\n  0 3\n\n"
                             "target_distance float\n0 5\n10 5\n"
                             "roll float\n0 0\n20 1\n"
                             "clip_distance float\n0 100\n10 200\n"
                             "pos vector\n0 0 0 5\n10 10 0 5\n"
                             "rot quaternion\n0 0 0 0 1\n5 0 0 0 1\n10 0.70710678 0 0 0.70710678\r\n";
    std::vector<Track> tracks;
    std::string error;
    ASSERT_TRUE(TrackWriter::ParseText(text, &tracks, &error)) << error;
    // Comparing packed bytes covers names, types, times and values at once; 0.70710678 must parse
    // to the very float kHalf holds.
    EXPECT_EQ(TrackWriter::TrackPack(tracks), TrackWriter::TrackPack(SampleTracks()));
}

TEST(TrackText, RefusesWhatIsNoPackWithTheLineAtFault)
{
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"0 1\n", "line 1: a key before the first track"},
        {"fov float\n0 1\npos colour\n", "line 3: \"colour\" is no track type"},
        {"fov\n0 1\n", "line 1: a track is started by its name and type"},
        {"pos vector\n0 1 2\n", "line 2: a key of \"pos\" takes a time and 3 values"},
        {"fov float\n0 wide\n", "line 2: \"wide\" is no number"},
        {"fov float\npos vector\n0 1 2 3\n", "line 2: track \"fov\" has no keys"},
        {"fov float\n0 1\npos vector\n", "track \"pos\" has no keys"},
        {"; nothing\n\n", "no tracks"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<Track> tracks;
        std::string error;
        EXPECT_FALSE(TrackWriter::ParseText(c.text, &tracks, &error));
        // The whole message is compared, not a part of it.
        EXPECT_EQ(error, c.error);
    }
}
}

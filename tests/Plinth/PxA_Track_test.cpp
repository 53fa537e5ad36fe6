// Keyframe tracks: the key search at, between and beyond keys with and without a hint, linear and
// spherical interpolation of each value kind, and the reader's refusal of damaged track records.
#include "AnimationFixture.h"
#include "Plinth/PxA_Track.h"
#include "trackwriter/TrackWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
namespace A = Plinth::Animation;
namespace VFS = Plinth::VirtualFileSystem;
using namespace AnimationTest;
using Plinth::Qt;
using Plinth::V3X;

// Passes hand-made record bytes through the virtual file system, so that ReadTrack meets them as
// it would any file.
class Tracks : public AnimationFiles
{
protected:
    // Reads the single track record of the file; null with the reason in error.
    std::unique_ptr<A::CTrackBase> Read(const std::string& bytes, uint8_t* type, std::string* error,
                                        std::string* name = nullptr)
    {
        Write("track.bin", bytes);
        VFS::CFile* file = Open("track.bin");
        // Zeroed, so the name is a terminated string even if the reader fails before storing one.
        char buffer[A::kTrackNameSize] = {};
        std::unique_ptr<A::CTrackBase> track(A::ReadTrack(file, type, buffer, error));
        // The file is closed before the track is returned, so the track's keys must not depend on
        // the open file.
        VFS::Close(file);
        if (name != nullptr)
            *name = buffer;
        return track;
    }
};

TEST(TrackKeys, FindKeyAtBetweenAndBeyondKeys)
{
    // The spans are 2 and 1 long; their difference shows whether a fraction is scaled by the right
    // span.
    const float times[] = {1, 3, 4};
    const A::CTrackBase track(times, 3);
    // Before the first key and from the last key on, a and b are the same key and the fraction is
    // 0. In between, 2.0 gives (2 - 1) / 2 = 0.5 between keys 0 and 1. An inner key time belongs
    // to the span it ends: 3.0 is keys 0 and 1 at fraction 1. The hint may be too far ahead (2 for
    // time 0.5) or no key at all (7 of 3) without changing the answer.
    const struct
    {
        float time;
        uint32_t hint;
        uint32_t a, b;
        float fraction;
    } cases[] = {
        {-1.0f, 0, 0, 0, 0.0f}, {0.0f, 0, 0, 0, 0.0f}, {0.5f, 2, 0, 0, 0.0f}, {1.0f, 0, 0, 1, 0.0f},
        {2.0f, 0, 0, 1, 0.5f},  {2.0f, 1, 0, 1, 0.5f}, {3.0f, 0, 0, 1, 1.0f}, {3.5f, 0, 1, 2, 0.5f},
        {3.5f, 7, 1, 2, 0.5f},  {4.0f, 0, 2, 2, 0.0f}, {9.0f, 1, 2, 2, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "time " << c.time << " hint " << c.hint);
        // A copy, because FindKey writes the key it found back through the pointer.
        uint32_t hint = c.hint;
        const A::SKeyPosition at = track.FindKey(c.time, &hint);
        EXPECT_EQ(at.a, c.a);
        EXPECT_EQ(at.b, c.b);
        EXPECT_FLOAT_EQ(at.fraction, c.fraction);
        // The hint is left at key a, where a following search can start.
        EXPECT_EQ(hint, c.a);
        // A null hint is allowed and must lead to the same key.
        EXPECT_EQ(track.FindKey(c.time, nullptr).a, c.a);
    }
    // Last time minus first, 4 - 1, not the last time itself.
    EXPECT_FLOAT_EQ(track.GetDuration(), 3.0f);
    // 1 / (3 - 1): the reciprocal is kept with the key that starts the span. The last key starts
    // none and holds 1.
    EXPECT_FLOAT_EQ(track.GetKey(0).inverseSpan, 0.5f);
    EXPECT_FLOAT_EQ(track.GetKey(2).inverseSpan, 1.0f);
}

TEST(TrackKeys, OneKeyGivesItsValueEverywhere)
{
    const float time = 2.0f;
    const float value = 7.0f;
    const A::CTrackFloat track(&time, &value, 1);
    // Before, at and after the single key. With no second key there is no span to interpolate
    // over, so its value holds throughout.
    for (float t : {-1.0f, 1.0f, 2.0f, 5.0f})
        EXPECT_FLOAT_EQ(track.Evaluate(t, nullptr), 7.0f) << t;
    // First and last key are the same, so the length is 2 - 2 = 0, although the key lies at 2.
    EXPECT_FLOAT_EQ(track.GetDuration(), 0.0f);
}

TEST(TrackValues, FloatsAndVectorsInterpolateLinearly)
{
    const float times[] = {1, 3, 4};
    const float floats[] = {10, 20, 40};
    const V3X vectors[] = {{0, 0, 0}, {2, 4, -6}, {2, 4, 10}};
    const A::CTrackFloat f(times, floats, 3);
    const A::CTrackVector v(times, vectors, 3);
    // Time 1.5 is a quarter into the first span: 10 + 0.25 * 10 = 12.5. Time 3.25 is a quarter
    // into the second: 20 + 0.25 * 20 = 25, and z is -6 + 0.25 * 16 = -2. Times 0 and 6 hold the
    // end values.
    const struct
    {
        float time;
        float value;
        V3X vector;
    } cases[] = {
        {0.0f, 10, {0, 0, 0}},   {1.5f, 12.5f, {0.5f, 1, -1.5f}}, {3.0f, 20, {2, 4, -6}},
        {3.25f, 25, {2, 4, -2}}, {6.0f, 40, {2, 4, 10}},
    };
    // Carried from case to case for the float track, while the vector track searches without one;
    // both must land on the same keys.
    uint32_t hint = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_FLOAT_EQ(f.Evaluate(c.time, &hint), c.value);
        const V3X got = v.Evaluate(c.time, nullptr);
        EXPECT_NEAR(got.x, c.vector.x, kTolerance);
        EXPECT_NEAR(got.y, c.vector.y, kTolerance);
        EXPECT_NEAR(got.z, c.vector.z, kTolerance);
    }
}

TEST(TrackValues, RotationsFollowTheArc)
{
    const float times[] = {0, 1};
    const Qt values[] = {kIdentity, kQuarterZ};
    const A::CTrackQuaternion track(times, values, 2);
    // A plain average of the two keys would have a length of cos(pi/8), about 0.924, so this fails
    // if the result is left unnormalised.
    ExpectNear(track.Evaluate(0.5f, nullptr), kEighthZ);
    ExpectNear(track.Evaluate(1.0f, nullptr), kQuarterZ);
}

TEST(Slerp, Cases)
{
    // kQuarterZ with each sign turned: as a rotation the same, but its dot product with the
    // identity is negative.
    const Qt negQuarter{0, 0, -0.70710678f, -0.70710678f};
    // The near-opposite case, traced: 0.75 * (0, 0, 0, 1) + 0.25 * (0, 0, 0.002, -0.999998) is (0,
    // 0, 0.0005, 0.5000005), which normalises to z 0.001. For exactly opposite keys at 0.5 the
    // weights cancel to a zero quaternion, which has no length to divide by.
    const struct
    {
        const char* label;
        Qt a, b;
        float t;
        Qt expected;
    } cases[] = {
        {"halfway to a quarter turn is an eighth turn", kIdentity, kQuarterZ, 0.5f, kEighthZ},
        {"t 0 gives a, normalised", Qt{0, 0, 0, 2}, kQuarterZ, 0.0f, kIdentity},
        {"t 1 gives b", kIdentity, kQuarterZ, 1.0f, kQuarterZ},
        {"equal keys give the key", kQuarterZ, kQuarterZ, 0.3f, kQuarterZ},
        // The negated quarter turn is the same rotation. With d = -cos(pi/4), a weighs
        // sin(pi/8) / sin(pi/4) and b the negative of that: the shorter arc passes the eighth turn.
        {"a negative dot takes the shorter arc", kIdentity, negQuarter, 0.5f, kEighthZ},
        {"t 0 with a negative dot gives a", kIdentity, negQuarter, 0.0f, kIdentity},
        {"t 1 with a negative dot gives -b, the same rotation", kIdentity, negQuarter, 1.0f, kQuarterZ},
        // b is a turn of 2 acos(0.999995) about z; the blend (0, 0, 0.0015811, 0.9999975) normalised.
        {"keys with a dot of 0.999995 blend linearly", kIdentity, Qt{0, 0, 0.0031622737f, 0.999995f}, 0.5f,
         Qt{0, 0, 0.0015811388f, 0.99999875f}},
        {"opposite keys blend linearly to nothing, left unnormalised", kIdentity, Qt{0, 0, 0, -1}, 0.5f,
         Qt{0, 0, 0, 0}},
        {"nearly opposite keys blend linearly without a sign change", kIdentity, Qt{0, 0, 0.002f, -0.999998f},
         0.25f, Qt{0, 0, 0.00099999f, 0.9999995f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // 2e-5 is fine enough to tell the z values of 0.001 and 0.0016 in the nearly linear cases
        // from 0.
        ExpectNear(Qt::Slerp(c.a, c.b, c.t), c.expected, 2e-5f);
    }
}

TEST_F(Tracks, ReadsEachKindWithItsNameAndValues)
{
    using TrackWriter::Track;
    // Longer than the name buffer: 255 characters and the terminator are kept, and the rest must
    // still be skipped to reach the type byte.
    const std::string longName(300, 'n');
    // A null name stands for the shortened long one. For vectors the probe reads y: 0.5 s of 2 is
    // a quarter, and a quarter of 8 is 2. For rotations it reads z, sin(pi/8) = 0.3827 at half a
    // quarter turn.
    const struct
    {
        Track track;
        const char* name;
        float probe;
        float expected;
    } cases[] = {
        {Track{"fov", TrackWriter::kFloat, {0, 2}, {1, 3}}, "fov", 1.0f, 2.0f},
        {Track{"pos", TrackWriter::kVector, {0, 2}, {0, 0, 0, 4, 8, 12}}, "pos", 0.5f, 2.0f},
        {Track{"rot", TrackWriter::kQuaternion, {0, 1}, {0, 0, 0, 1, 0, 0, 0.70710678f, 0.70710678f}}, "rot",
         0.5f, 0.38268343f},
        {Track{longName, TrackWriter::kFloat, {0}, {5}}, nullptr, 0.0f, 5.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.track.name.substr(0, 10));
        uint8_t type = 0;
        std::string error;
        std::string name;
        // A byte after the record shows that the reader stops at its end.
        auto track = Read(TrackWriter::TrackRecord(c.track) + "!", &type, &error, &name);
        ASSERT_NE(track, nullptr) << error;
        EXPECT_EQ(type, c.track.type);
        EXPECT_EQ(name, c.name != nullptr ? std::string(c.name) : longName.substr(0, 255));
        float got = 0.0f;
        // ReadTrack returns the base class, and the type it reports says which track class the
        // cast may name.
        if (type == A::kTrackTypeFloat)
            got = static_cast<A::CTrackFloat&>(*track).Evaluate(c.probe, nullptr);
        else if (type == A::kTrackTypeVector)
            got = static_cast<A::CTrackVector&>(*track).Evaluate(c.probe, nullptr).y;
        else
            got = static_cast<A::CTrackQuaternion&>(*track).Evaluate(c.probe, nullptr).z;
        EXPECT_NEAR(got, c.expected, kTolerance);
    }
}

TEST_F(Tracks, DamagedRecordsAreRefusedWithTheirReason)
{
    using TrackWriter::Track;
    // A valid record of two keys; the case that drops its last byte shows that one missing byte is
    // enough for refusal.
    const std::string good = TrackWriter::TrackRecord(Track{"x", TrackWriter::kFloat, {0, 1}, {0, 1}});
    // A record is a name ending in a zero byte, a type byte, a four-byte key count and the keys.
    // Strings with an inner zero are built with an explicit length, as a plain literal would end
    // there. The count 0xFFFFFFFF times the size of a key exceeds 32 bits, and must still be
    // refused. NaN compares false with any time, so an order test by comparison can miss it; it
    // has a reason of its own.
    const struct
    {
        const char* label;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty file", "", "cut short"},
        {"no key count", std::string("x\0\1\2", 4), "cut short"},
        {"type 2", TrackWriter::TrackRecord(Track{"x", 2, {0}, {0}}), "Unsupported type"},
        {"no keys", TrackWriter::TrackRecord(Track{"x", TrackWriter::kFloat, {}, {}}), "no keys"},
        {"keys cut short", good.substr(0, good.size() - 1), "past the end"},
        {"count far past the end", std::string("x\0\x14", 3) + TrackWriter::U32(0xFFFFFFFFu), "past the end"},
        {"equal times", TrackWriter::TrackRecord(Track{"x", TrackWriter::kFloat, {1, 1}, {0, 1}}),
         "does not rise"},
        {"falling times", TrackWriter::TrackRecord(Track{"x", TrackWriter::kFloat, {2, 1}, {0, 1}}),
         "does not rise"},
        {"NaN time", TrackWriter::TrackRecord(Track{"x", TrackWriter::kFloat, {0, std::nanf("")}, {0, 1}}),
         "not finite"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        uint8_t type = 0;
        std::string error;
        EXPECT_EQ(Read(c.bytes, &type, &error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(Tracks, PackHeadersAreChecked)
{
    // The header is 8 bytes, with the version at offset 4 and the track count at offset 6. The
    // first case keeps six bytes of an empty pack and appends a count of 3; it passes although no
    // track follows, so the header is judged on its own. A file of 5 bytes gets the same message
    // as a wrong magic.
    const struct
    {
        const char* label;
        std::string bytes;
        bool ok;
        const char* reason;
    } cases[] = {
        {"version 0x100 with 3 tracks", TrackWriter::TrackPack({}).substr(0, 6) + TrackWriter::U16(3), true,
         ""},
        {"wrong magic", "ATQ" + std::string(5, '\0'), false, "Not an animation track pack file"},
        {"short file", std::string("ATP\0\0", 5), false, "Not an animation track pack file"},
        {"version 0x101", TrackWriter::TrackPack({}, 0x0101), false, "Unsupported version 0x101"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Write("pack.atp", c.bytes);
        VFS::CFile* file = Open("pack.atp");
        uint16_t count = 0;
        std::string error;
        EXPECT_EQ(A::ReadTrackPackHeader(file, &count, &error), c.ok);
        VFS::Close(file);
        // The count is compared for accepted headers and the message for refused ones.
        if (c.ok)
            EXPECT_EQ(count, 3);
        else
            EXPECT_EQ(error, c.reason);
    }
}
}

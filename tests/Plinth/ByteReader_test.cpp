// Tests of the little-endian loads and of the byte reader: byte order and high bits, and that every
// take, seek and read past what is left fails without moving the position.
#include "Plinth/ByteReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

TEST(ByteReader, LoadsTakeTheLowByteFirst)
{
    // Each array packs several values back to back, so the loads at u16 + 2 and u32 + 4 start
    // inside the array. The all-ones and top-bit values would expose a byte that was sign-extended
    // while being combined.
    const uint8_t u16[] = {0x34, 0x12, 0xff, 0xff};
    EXPECT_EQ(Plinth::LoadU16(u16), 0x1234u);
    EXPECT_EQ(Plinth::LoadU16(u16 + 2), 0xffffu);

    const uint8_t u32[] = {0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0x00, 0x80, 0xff, 0xff, 0xff, 0xff};
    EXPECT_EQ(Plinth::LoadU32(u32), 0x12345678u);
    EXPECT_EQ(Plinth::LoadU32(u32 + 4), 0x80000000u);
    EXPECT_EQ(Plinth::LoadU32(u32 + 8), 0xffffffffu);

    // As little-endian words these are 0x3f800000 and 0xbfc00000, the IEEE 754 patterns of 1.0 and
    // -1.5. Both are exact in binary, so plain equality is enough.
    const uint8_t f32[] = {0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0xc0, 0xbf};
    EXPECT_EQ(Plinth::LoadF32(f32), 1.0f);
    EXPECT_EQ(Plinth::LoadF32(f32 + 4), -1.5f);
}

namespace
{
enum class ReaderOp
{
    Take,
    Seek,
    ReadU32,
};

struct ReaderStep
{
    ReaderOp op;
    // A byte count for Take and an absolute position for Seek; ReadU32 ignores it. It is 64 bits
    // wide for the 1 << 40 rows: cut to 32 bits that value becomes 0, which both calls would
    // accept.
    uint64_t argument;
    bool succeeds;
    // Where a successful take starts, or the value a successful read gives.
    uint32_t result;
    // Checked after failing steps too, which is how the table proves that a failure leaves the
    // position alone.
    size_t leftAfter;
};

struct ReaderCase
{
    const char* name;
    std::vector<ReaderStep> steps;
};
}

TEST(ByteReader, TakesSeeksAndReadsStayInsideTheBytes)
{
    // Seven bytes hold one whole 32-bit value and three over. All differ, so a value read tells
    // where it came from: after a seek to 2, 0x06050403 is bytes 2 to 5, with one left.
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
    const ReaderCase cases[] = {
        {"reads in order until fewer than four bytes are left",
         {{ReaderOp::ReadU32, 0, true, 0x04030201u, 3},
          {ReaderOp::ReadU32, 0, false, 0, 3},
          {ReaderOp::Take, 3, true, 4, 0},
          {ReaderOp::ReadU32, 0, false, 0, 0}}},
        {"a take of more than is left moves nothing",
         {{ReaderOp::Take, 2, true, 0, 5},
          {ReaderOp::Take, 6, false, 0, 5},
          {ReaderOp::Take, uint64_t(1) << 40, false, 0, 5},
          {ReaderOp::Take, 5, true, 2, 0},
          {ReaderOp::Take, 1, false, 0, 0},
          {ReaderOp::Take, 0, true, 7, 0}}},
        {"a seek reaches the end but not past it",
         {{ReaderOp::Seek, 7, true, 0, 0},
          {ReaderOp::Seek, 8, false, 0, 0},
          {ReaderOp::Seek, 2, true, 0, 5},
          {ReaderOp::Seek, uint64_t(1) << 40, false, 0, 5},
          {ReaderOp::ReadU32, 0, true, 0x06050403u, 1},
          {ReaderOp::Seek, 0, true, 0, 7},
          {ReaderOp::Take, 7, true, 0, 0}}},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        Plinth::CByteReader reader(bytes, sizeof bytes);
        EXPECT_EQ(reader.GetSize(), sizeof bytes);
        // One reader runs through all the steps of a case, so each step starts where the one
        // before it left off.
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            const ReaderStep& step = c.steps[i];
            switch (step.op) {
            case ReaderOp::Take: {
                const uint8_t* at = reader.Take(step.argument);
                EXPECT_EQ(at != nullptr, step.succeeds);
                // A wrong outcome is already reported above; the address means something only when
                // the take was both expected to succeed and did. A take of 0 at the end still
                // gives a non-null pointer, bytes + 7.
                if (at != nullptr && step.succeeds)
                    EXPECT_EQ(at, bytes + step.result);
                break;
            }
            case ReaderOp::Seek:
                EXPECT_EQ(reader.Seek(step.argument), step.succeeds);
                break;
            case ReaderOp::ReadU32: {
                // A marker that none of the reads can produce, so an output written by a failed
                // read is noticed.
                uint32_t value = 0xdeadbeefu;
                EXPECT_EQ(reader.ReadU32(value), step.succeeds);
                EXPECT_EQ(value, step.succeeds ? step.result : 0xdeadbeefu) << "a failed read leaves the value";
                break;
            }
            }
            EXPECT_EQ(reader.GetLeft(), step.leftAfter);
        }
    }
}

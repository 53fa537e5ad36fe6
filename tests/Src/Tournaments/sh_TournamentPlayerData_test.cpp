// The player's per-competition values: sections, defaults, number kinds and Clear.
#include "Src/Tournaments/sh_TournamentPlayerData.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
using Skyhaul::TournamentPlayerData;

class TournamentPlayerDataTest : public testing::Test
{
protected:
    // The values are static and outlive the fixture, so without this a section written by one test
    // would be read by the next.
    void TearDown() override { TournamentPlayerData::Clear(); }
};

// A missing section and a missing key both give the caller's default. 5000000000 is above the int
// maximum of 2147483647, so GetInt treats it as missing too instead of cutting it down.
TEST_F(TournamentPlayerDataTest, ValuesAreKeptPerSectionAndDefaultElsewhere)
{
    EXPECT_EQ(TournamentPlayerData::GetInt("any", "group", -1), -1);
    TournamentPlayerData::SetInt("t1", "group", 3);
    TournamentPlayerData::SetUInt64("t1", "start_delay", 5000000000u);
    EXPECT_EQ(TournamentPlayerData::GetInt("t1", "group", -1), 3);
    EXPECT_EQ(TournamentPlayerData::GetInt("t2", "group", -1), -1);
    EXPECT_EQ(TournamentPlayerData::GetInt("t1", "playing_level", 1), 1);
    EXPECT_EQ(TournamentPlayerData::GetUInt64("t1", "start_delay", 0), 5000000000u);
    // Beyond the int range the value is not one GetInt can give.
    EXPECT_EQ(TournamentPlayerData::GetInt("t1", "start_delay", 7), 7);

    TournamentPlayerData::Clear();
    EXPECT_EQ(TournamentPlayerData::GetInt("t1", "group", -1), -1);
    EXPECT_EQ(TournamentPlayerData::GetUInt64("t1", "start_delay", 0), 0u);
    // Writing works again right after Clear, which empties the store without making it unusable.
    TournamentPlayerData::SetInt("t1", "completed", 1);
    EXPECT_EQ(TournamentPlayerData::GetInt("t1", "completed", 0), 1);
}

TEST_F(TournamentPlayerDataTest, AWriteReplacesTheValueAndItsNumberKind)
{
    // A stored -1 read as unsigned wraps to 2^64 - 1.
    TournamentPlayerData::SetInt("t1", "register_time", -1);
    EXPECT_EQ(TournamentPlayerData::GetUInt64("t1", "register_time", 0), UINT64_MAX);
    TournamentPlayerData::SetUInt64("t1", "register_time", 42);
    EXPECT_EQ(TournamentPlayerData::GetInt("t1", "register_time", 0), 42);
    // The reverse does not wrap: UINT64_MAX is not turned back into -1, so GetInt gives its
    // default 9.
    TournamentPlayerData::SetUInt64("t1", "register_time", UINT64_MAX);
    EXPECT_EQ(TournamentPlayerData::GetUInt64("t1", "register_time", 0), UINT64_MAX);
    EXPECT_EQ(TournamentPlayerData::GetInt("t1", "register_time", 9), 9);
}
}

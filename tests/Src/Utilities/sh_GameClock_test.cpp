// The game clock on its fixed and server times, the game day's calendar and countdown on UTC+3, the
// device's time zone through the bridge's network-state helper, and the JSON lookup that never
// inserts.
#include "Src/Utilities/sh_GameClock.h"

#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/Utilities/sh_Json.h"
#include "support/MemoryPlatform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ctime>
#include <string>

namespace
{
using Skyhaul::GameClock;
using Skyhaul::Nimbrel_Helper;

class GameClockTest : public testing::Test
{
protected:
    // The bridge pointer, its answers and the log are static and outlive a test. The pointer has
    // to be cleared here because a derived fixture's bridge is a member, destroyed after this
    // runs.
    void TearDown() override
    {
        Nimbrel_Helper::SetInstance(nullptr);
        Nimbrel_Helper::ResetAnswers();
        Skyhaul::StandInLog::Clear();
    }
};

// total has a different unit in each use: whole seconds since the epoch for a date, milliseconds
// left for a countdown.
void ExpectDate(const GameClock::Date& date, int day, int month, int year, int hour, int minute, int second,
                int64_t total)
{
    EXPECT_EQ(date.day, day);
    EXPECT_EQ(date.month, month);
    EXPECT_EQ(date.year, year);
    EXPECT_EQ(date.hour, hour);
    EXPECT_EQ(date.minute, minute);
    EXPECT_EQ(date.second, second);
    EXPECT_EQ(date.total, total);
}

TEST_F(GameClockTest, TheGameDayRunsOnUtcPlusThree)
{
    // The first row moves 22:13:20 on by three hours to 01:13:20 on the 15th. What is left is 23 -
    // 1, 59 - 13 and 60 - 20, so 22:46:40 or 82000 seconds. The seconds left therefore run from 60
    // down to 1, and a whole day reads 23:59:60, not 24:00:00.
    const struct
    {
        const char* what;
        int64_t ms;
        int day, month, year, hour, minute, second;
        int hoursLeft, minutesLeft, secondsLeft;
        int64_t msLeft;
    } cases[] = {
        {"22:13:20 UTC on the 14th", 1700000000000, 15, 11, 2023, 1, 13, 20, 22, 46, 40, 82000000},
        {"a second before the day ends", 1710104399000, 10, 3, 2024, 23, 59, 59, 0, 0, 1, 1000},
        {"the day's first second", 1710104400000, 11, 3, 2024, 0, 0, 0, 23, 59, 60, 86400000},
        {"the milliseconds are cut off", 1710104399999, 10, 3, 2024, 23, 59, 59, 0, 0, 1, 1000},
        {"the year's end", 1704060000000, 1, 1, 2024, 1, 0, 0, 22, 59, 60, 82800000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const GameClock clock(c.ms);
        // The calendar fields carry the three-hour shift, but total stays the unshifted time in
        // seconds.
        ExpectDate(clock.GetDate(), c.day, c.month, c.year, c.hour, c.minute, c.second, c.ms / 1000);
        ExpectDate(clock.GetTimeToDayEnd(), 0, 0, 0, c.hoursLeft, c.minutesLeft, c.secondsLeft, c.msLeft);
    }
}

TEST_F(GameClockTest, SecondsAndDayNumberFollowUtcMidnight)
{
    // 1700000000 / 86400 is 19675 with 80000 seconds over, and the last check's 1710115200 is
    // exactly 19793 days.
    const GameClock clock(int64_t{1700000000000});
    EXPECT_EQ(clock.GetSeconds(), 1700000000u);
    EXPECT_EQ(clock.GetDayNumber(), 19675u);
    // 21:00 UTC starts a game day but not a day number.
    EXPECT_EQ(GameClock(int64_t{1710104400000}).GetDayNumber(),
              GameClock(int64_t{1710104399000}).GetDayNumber());
    EXPECT_EQ(GameClock(int64_t{1710115200000}).GetDayNumber(), 19793u);
}

TEST_F(GameClockTest, AFixedTimeOfZeroOrBelowFollowsTheServer)
{
    for (const int64_t fixed : {int64_t{0}, int64_t{-5}}) {
        SCOPED_TRACE(fixed);
        // Without this the second pass would start with the server time set by the first and not
        // read 0.
        Nimbrel_Helper::ResetAnswers();
        const GameClock clock(fixed);
        EXPECT_EQ(clock.GetTimeMs(), 0);
        ExpectDate(clock.GetDate(), 1, 1, 1970, 3, 0, 0, 0);
        // The clock was built before this answer, so the next check shows that the server time is
        // read when asked for and not stored at construction.
        Nimbrel_Helper::SetServerTimeMs(1700000000123);
        EXPECT_EQ(clock.GetTimeMs(), 1700000000123);
        EXPECT_EQ(GameClock().GetTimeMs(), 1700000000123);
    }
    Nimbrel_Helper::SetServerTimeMs(1700000000123);
    EXPECT_EQ(GameClock(int64_t{1}).GetTimeMs(), 1);
}

// TZ set for one test: the device's zone is UTC+5:30.
class GameClockTimeZone : public GameClockTest
{
protected:
    void SetUp() override
    {
        // The text is copied below because setenv may invalidate what getenv returned. The flag
        // keeps an unset TZ apart from an empty one.
        const char* zone = std::getenv("TZ");
        m_HadZone = zone != nullptr;
        if (m_HadZone)
            m_Zone = zone;
        // POSIX zone offsets count westwards, so -5:30 lies east of UTC. tzset makes the C library
        // take up the change.
        setenv("TZ", "XYZ-5:30", 1);
        tzset();
        m_Bridge.SetUtilsHelper(m_Client.GetHelper());
        Nimbrel_Helper::SetInstance(&m_Bridge);
        Nimbrel_Helper::SetServerTimeMs(1700000000000);
    }
    void TearDown() override
    {
        if (m_HadZone)
            setenv("TZ", m_Zone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        GameClockTest::TearDown();
    }

    TestSupport::MemoryPlatform m_Platform;
    Nimbrel::Utils::Utils m_Client{nullptr, m_Platform};
    Nimbrel_Helper m_Bridge;
    bool m_HadZone = false;
    std::string m_Zone;
};

TEST_F(GameClockTimeZone, TheDeviceOffsetMovesOnlyTheServerTime)
{
    EXPECT_EQ(GameClock(true).GetTimeMs(), 1700000000000 + 330 * 60000);
    EXPECT_EQ(GameClock(false).GetTimeMs(), 1700000000000);
    EXPECT_EQ(GameClock().GetTimeMs(), 1700000000000);
    // 22:13:20 UTC is 03:43:20 on the 15th locally, and the local midnight has passed.
    EXPECT_EQ(GameClock(true).GetDayNumber(), 19676u);
    m_Bridge.SetUtilsHelper(nullptr);
    EXPECT_EQ(GameClock(true).GetTimeMs(), 1700000000000);
}

TEST(JsonGetOrNull, GivesTheMemberOfAnObjectOnly)
{
    const nlohmann::json object = {{"name", "Sydney"}, {"empty", nullptr}};
    EXPECT_EQ(Skyhaul::Json::GetOrNull(object, "name"), "Sydney");
    EXPECT_EQ(&Skyhaul::Json::GetOrNull(object, "name"), &object.at("name"));

    const struct
    {
        const char* what;
        nlohmann::json value;
        const char* key;
    } cases[] = {
        {"a missing key", object, "missing"},
        {"an array", nlohmann::json::array({"name"}), "name"},
        {"a number", 7, "name"},
        {"null", nullptr, "name"},
        {"a text", "name", "name"},
        {"no key", object, nullptr},
    };
    // The argument is a temporary that dies with this statement, so the reference stays usable
    // only because it names the shared null and not the argument.
    const nlohmann::json& shared = Skyhaul::Json::GetOrNull(nullptr, "name");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const nlohmann::json before = c.value;
        const nlohmann::json& found = Skyhaul::Json::GetOrNull(c.value, c.key);
        EXPECT_TRUE(found.is_null());
        EXPECT_EQ(&found, &shared);
        EXPECT_EQ(c.value, before);
    }
}
}

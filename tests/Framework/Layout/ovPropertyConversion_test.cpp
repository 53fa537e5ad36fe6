#include "Framework/Layout/ovPropertyConversion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

using namespace Orvane::Layout;

namespace
{
// Central European time: standard time UTC+1, daylight saving time UTC+2 from the last Sunday of
// March to the last Sunday of October.
constexpr char kCentralEurope[] = "CET-1CEST,M3.5.0,M10.5.0/3";

// Runs the test in a fixed time zone and restores the process's own afterwards.
class DateConversion : public testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* tz = std::getenv("TZ"))
            m_OldZone = tz;
    }
    void TearDown() override
    {
        if (m_OldZone)
            setenv("TZ", m_OldZone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    static void UseZone(const char* zone)
    {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    std::optional<std::string> m_OldZone;
};
}

// Dates are local standard time: in summer the clock runs an hour ahead of the date's time.
TEST_F(DateConversion, SecondsSinceDateAgainstAFixedClock)
{
    UseZone(kCentralEurope);
    struct Case
    {
        const char* text;
        time_t now;
        double expected;
    };
    // 1625133600 is 2021-07-01 10:00:00 UTC (12:00 summer time, 11:00 standard time); 1610692215 is
    // 2021-01-15 06:30:15 UTC (07:30:15 standard time); 1614834367 is 2021-03-04 05:06:07 UTC.
    const Case cases[] = {
        {"0-0-0 00:00:00", 1625133600, 11 * 3600.0},
        {"0-0-0 00:00:00", 1610692215, 7 * 3600.0 + 30 * 60 + 15},
        {"2021-07-01 11:00:00", 1625133600, 0.0},
        {"2021-07-01 12:00:00", 1625133600, -3600.0},
        {"2021.07.01-09:30:00", 1625133600, 1.5 * 3600},
        {"2021-07-01", 1625133600, 11 * 3600.0},
        {"2021-06-30 11:00:00", 1625133600, 24 * 3600.0},
        {"0-3-4 05:06:07", 1614834367, 3600.0},
        {"2021-0-0 00:00:01", 1610692215, 7 * 3600.0 + 30 * 60 + 14},
        {"", 1610692215, 7 * 3600.0 + 30 * 60 + 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" at " + std::to_string(c.now));
        EXPECT_DOUBLE_EQ(SecondsSinceDate(c.text, c.now), c.expected);
    }
}

// The clock's own reading: a full date, so that the expectation does not depend on today.
TEST_F(DateConversion, SecondsSinceDateReadsTheClock)
{
    UseZone("UTC0");
    // 1577934245 is 2020-01-02 03:04:05 UTC.
    const time_t before = std::time(nullptr);
    const double seconds = SecondsSinceDate("2020-01-02 03:04:05");
    const time_t after = std::time(nullptr);
    EXPECT_GE(seconds, double(before - 1577934245));
    EXPECT_LE(seconds, double(after - 1577934245));
}

TEST_F(DateConversion, SplitTimestampGivesTheUtcDate)
{
    UseZone(kCentralEurope);
    struct Case
    {
        uint32_t seconds;
        int year;
        int month;
        int day;
    };
    const Case cases[] = {
        {0, 70, 0, 1},
        {1577934245, 120, 0, 2},
        {951782400, 100, 1, 29},
        // 2021-12-31 23:30 UTC is already 2022 in the local zone.
        {1640993400, 121, 11, 31},
        {0xFFFFFFFFu, 206, 1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        int year = -1;
        int month = -1;
        int day = -1;
        SplitTimestamp(c.seconds, year, month, day);
        EXPECT_EQ(year, c.year);
        EXPECT_EQ(month, c.month);
        EXPECT_EQ(day, c.day);
    }
}

TEST(PropertyConversion, ByteListsStoreLowBitsAndZeroWhatIsNotGiven)
{
    unsigned char bytes[5] = {9, 9, 9, 9, 9};
    ParseByteList("1;-1;;256;7;8", bytes, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 5), std::string("\x01\xFF\x00\x07\x09", 5));
    ParseByteList("3", bytes, 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 5), std::string("\x03\x00\x00\x07\x09", 5));
    ParseByteList(nullptr, bytes, 2);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 0);
}

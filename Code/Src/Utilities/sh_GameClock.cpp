// The game clock.
#include "Src/Utilities/sh_GameClock.h"

#include "Nimbrel/Utils/UtilsHelper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"

#include <ctime>

namespace Skyhaul
{
namespace
{
constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kMsPerMinute = 60000;

int64_t TimeZoneOffsetMs()
{
    const Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    const Nimbrel::Utils::UtilsHelper* helper = bridge ? bridge->GetUtilsHelper() : nullptr;
    // The helper's offset is counted in minutes: 180 becomes 10,800,000 ms.
    return helper ? static_cast<int64_t>(helper->GetTimeZoneOffset()) * kMsPerMinute : 0;
}
}

int64_t GameClock::GetTimeMs() const
{
    // A fixed time is returned as it is, with no time-zone offset added.
    if (m_FixedTime > 0)
        return m_FixedTime;
    int64_t time = Nimbrel_Helper::GetServerTimeMs();
    if (m_WithTimeZone)
        time += TimeZoneOffsetMs();
    return time;
}

uint32_t GameClock::GetSeconds() const
{
    return static_cast<uint32_t>(GetTimeMs() / 1000);
}

uint32_t GameClock::GetDayNumber() const
{
    // Second 86,399 is still day 0 and second 86,400 begins day 1.
    return GetSeconds() / kSecondsPerDay;
}

// gmtime_r, since gmtime's shared result would race with any other thread breaking a time down.
GameClock::Date GameClock::GetDate() const
{
    const int64_t seconds = GetTimeMs() / 1000;
    // Moves the day boundary: at 21:00 UTC the shifted time reads 00:00 of the next date.
    const time_t shifted = static_cast<time_t>(seconds + kGameDayShiftSeconds);
    struct tm parts
    {
    };
    Date date;
    if (::gmtime_r(&shifted, &parts) == nullptr)
        return date;
    date.day = parts.tm_mday;
    // The C library counts months from 0 and years from 1900.
    date.month = parts.tm_mon + 1;
    date.year = parts.tm_year + 1900;
    date.second = parts.tm_sec;
    date.minute = parts.tm_min;
    date.hour = parts.tm_hour;
    // The unshifted time, so it lies three hours behind the calendar fields beside it.
    date.total = seconds;
    return date;
}

GameClock::Date GameClock::GetTimeToDayEnd() const
{
    const Date now = GetDate();
    Date left;
    // Counting the seconds from 60 makes the three fields add up to the total without a carry. At
    // 20:15:30 of the game day they give 3 h 44 min 30 s, which is 13,470 s, and the total is
    // 86,400 - 72,930 = 13,470 s as well.
    left.hour = 23 - now.hour;
    left.minute = 59 - now.minute;
    left.second = 60 - now.second;
    left.total = (kSecondsPerDay - (3600 * now.hour + 60 * now.minute + now.second)) * 1000;
    return left;
}
}

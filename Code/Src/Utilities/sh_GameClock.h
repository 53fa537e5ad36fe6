// The game's clock: the game-services server time (optionally moved to the device's time zone) or a
// fixed time, with the day number, the calendar fields of the game day and the countdown to its end.
// The game day runs on UTC+3 and ends at 21:00 UTC. Main thread, like the bridge it reads.
#pragma once

#include <cstdint>

namespace Skyhaul
{
class GameClock
{
public:
    struct Date
    {
        int32_t day = 0;
        int32_t month = 0;
        int32_t year = 0;
        int32_t second = 0;
        int32_t minute = 0;
        int32_t hour = 0;
        // Seconds since 1970 from GetDate, milliseconds from GetTimeToDayEnd.
        int64_t total = 0;
    };

    // Server time, no time-zone offset.
    GameClock() = default;
    explicit GameClock(bool withTimeZone) : m_WithTimeZone(withTimeZone) {}
    // A time above 0 (milliseconds since 1970) replaces the server time; 0 or below follows it.
    explicit GameClock(int64_t fixedTime) : m_FixedTime(fixedTime) {}

    // The server time is 0 while none is known; the time-zone offset is 0 without the bridge's
    // network-state helper.
    int64_t GetTimeMs() const;
    uint32_t GetSeconds() const;
    // Whole days since 1970 of the clock's own time, without the game day's shift.
    uint32_t GetDayNumber() const;
    // Day 1-31, month 1-12, full year, and total in seconds; every field 0 when the time cannot be
    // broken down.
    Date GetDate() const;
    // Hours, minutes and seconds left in the game day (seconds 1-60), total in milliseconds; the
    // calendar fields are 0.
    Date GetTimeToDayEnd() const;

    static constexpr int64_t kGameDayShiftSeconds = 3 * 3600;

private:
    int64_t m_FixedTime = 0;
    bool m_WithTimeZone = false;
};
}

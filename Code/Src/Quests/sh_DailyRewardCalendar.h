// The daily-reward calendar's data: a month's days read from the game configuration's "dailyRewards",
// the service's override of a day, the reward kinds and month phrases, and the day clock the calendar
// and its countdown run on (UTC+3, or the device's time zone when the player data says so).
//
// Outside input: a month or day of another kind, a "count" that is no number and an unknown "type" are
// logged and the day left out; of the service's data only the first element is read, each member with
// its type. No JSON type error leaves these readers.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <string>

namespace Skyhaul
{
namespace DailyRewardCalendar
{
enum Kind : int32_t
{
    KindNone = -1,
    KindCoins = 0,
    KindGems = 1,
    KindBox = 2,
};

struct Day
{
    int32_t amount = 0;
    std::string type;
    std::string box;
};

// By day of the month, from 1.
using Month = std::map<int32_t, Day>;

// The reward as a tile shows it.
struct Reward
{
    int32_t kind = KindCoins;
    int32_t amount = 0;
    std::string box;
};

constexpr int32_t kMaxDays = 31;
constexpr int64_t kSecondsPerDay = 86400;

// "Coins" 0, "Gems" 1, "Present" 2, anything else -1.
int32_t ParseRewardKind(const std::string& type);
// "JANUARY" to "DECEMBER" for months 1-12, "" otherwise.
const char* GetMonthPhraseId(int32_t month);
// The month (1-12) of the configuration's "dailyRewards"; empty when the month is missing.
Month ReadMonth(const nlohmann::json& config, int32_t month);
// The service's data array of a held daily reward over the reward; false when it changes nothing.
bool ApplyServiceData(const nlohmann::json& data, Reward& reward);
// Of a coin or gem reward's amount animations: above 699 coins or 3 gems the last, else the one
// before, the first with two or fewer.
int32_t GetAmountAnimationIndex(int32_t animationCount, int32_t kind, int32_t amount);
// An element of the data array with a numeric "Fuel".
bool HasFuel(const nlohmann::json& data);

// The day clock's offset from UTC in seconds at this moment: the device's while the player data asks
// for the device clock, else the game day's three hours.
int64_t GetClockOffset();
// The calendar fields of the day clock.
struct Date
{
    int32_t day = 0;
    int32_t month = 0;
};
// Today on the day clock, of the game clock's server time.
Date GetToday();
// The month (UTC) of a day-clock second; 0 when it cannot be broken down.
int32_t GetMonthOf(int64_t clockSeconds);
// Seconds from now to the day clock's next midnight (1 to 86400).
int64_t GetSecondsToNextDay();
// The game clock's server time in seconds.
int64_t GetServerSeconds();
}
}

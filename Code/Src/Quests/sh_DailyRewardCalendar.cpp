// The daily-reward calendar's data and day clock.
#include "Src/Quests/sh_DailyRewardCalendar.h"

#include "Plinth/Log.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Utilities/sh_GameClock.h"
#include "Src/Utilities/sh_Json.h"
#include "Src/sh_GameData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>
#include <string>

namespace Skyhaul
{
namespace DailyRewardCalendar
{
namespace
{
// Turns configuration and service JSON into plain reward values and works out which day the
// calendar is on. The functions keep no state: ReadMonth builds a new map at each call, and
// ApplyServiceData writes only to the reward it is given. The clock functions share one scheme, in
// which GetClockOffset is added to the server seconds and the sum is broken down as if it were
// UTC. A value that already carries the offset must therefore not be shifted again.
constexpr const char* kConfigKey = "dailyRewards";
constexpr const char* kMonthPhrases[] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                         "MAY",       "JUNE",     "JULY",     "AUGUST",
                                         "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
constexpr int32_t kMonths = 12;
constexpr int64_t kSecondsPerMinute = 60;
// Both limits are exclusive: 699 coins or 3 gems still count as small, 700 or 4 as large.
constexpr int32_t kCoinsThreshold = 699;
constexpr int32_t kGemsThreshold = 3;

// The number of days a month value holds: an array's elements, an object's members, one for any other
// value but null.
size_t CalendarDayCount(const nlohmann::json& month)
{
    if (month.is_array() || month.is_object())
        return month.size();
    return month.is_null() ? 0 : 1;
}

bool UsesDeviceClock()
{
    const GameData* data = GameData::GetInstance();
    // Without game data the answer is false, so the calendar falls back to the fixed game-day
    // shift.
    return data && data->IsDailyRewardInDeviceTime();
}
}

// The match is exact, including case, so "coins" gives KindNone and ReadMonth leaves that day out.
int32_t ParseRewardKind(const std::string& type)
{
    if (type == "Coins")
        return KindCoins;
    if (type == "Gems")
        return KindGems;
    if (type == "Present")
        return KindBox;
    return KindNone;
}

const char* GetMonthPhraseId(int32_t month)
{
    // The range check also covers month 0, which a failed breakdown yields; 1 maps to index 0.
    return month >= 1 && month <= kMonths ? kMonthPhrases[month - 1] : "";
}

Month ReadMonth(const nlohmann::json& config, int32_t month)
{
    Month calendar;
    const nlohmann::json& rewards = Json::GetOrNull(config, kConfigKey);
    if (!rewards.is_object()) {
        // A missing key reads as null and is quiet, as a month without rewards is normal; only a
        // value of the wrong type is logged.
        if (!rewards.is_null())
            Plinth::Log("DailyRewardCalendar: \"%s\" is no object: %s\n", kConfigKey, rewards.dump().c_str());
        return calendar;
    }
    // Keys are plain numbers without padding: March is "3", not "03".
    const std::string monthKey = std::to_string(month);
    const nlohmann::json& days = Json::GetOrNull(rewards, monthKey.c_str());
    if (!days.is_object()) {
        if (!days.is_null())
            Plinth::Log("DailyRewardCalendar: month %s is no object; the month is empty\n", monthKey.c_str());
        return calendar;
    }
    // The size is taken as the highest day number, so days must run from "1" without gaps. With
    // keys "1", "2" and "5" the loop asks for 1 to 3, logs day 3 and does not reach 5.
    const size_t count = CalendarDayCount(days);
    for (size_t number = 1; number <= count; ++number) {
        const std::string dayKey = std::to_string(number);
        const nlohmann::json& entry = Json::GetOrNull(days, dayKey.c_str());
        if (!entry.is_object()) {
            Plinth::Log("DailyRewardCalendar: month %s day %s is no object: %s\n", monthKey.c_str(),
                        dayKey.c_str(), entry.dump().c_str());
            // One bad day does not cost the month. The result can have gaps, so callers must look
            // days up by key and not by position.
            continue;
        }
        Day day;
        if (!Json::ReadInt32(Json::GetOrNull(entry, "count"), day.amount)) {
            Plinth::Log("DailyRewardCalendar: month %s day %s has no numeric \"count\"; left out\n",
                        monthKey.c_str(), dayKey.c_str());
            continue;
        }
        const std::string* type = Json::FindString(entry, "type");
        if (!type || ParseRewardKind(*type) == KindNone) {
            Plinth::Log("DailyRewardCalendar: month %s day %s has an unknown \"type\": %s; left out\n",
                        monthKey.c_str(), dayKey.c_str(), Json::GetOrNull(entry, "type").dump().c_str());
            continue;
        }
        // The text is kept rather than the kind, but it has passed ParseRewardKind, so parsing it
        // again gives a real kind.
        day.type = *type;
        // The box is optional, so one of the wrong type is logged and dropped while the day itself
        // stays.
        const nlohmann::json& box = Json::GetOrNull(entry, "box");
        if (box.is_string())
            day.box = box.get<std::string>();
        else if (!box.is_null())
            Plinth::Log("DailyRewardCalendar: month %s day %s has a \"box\" that is no text; none is used\n",
                        monthKey.c_str(), dayKey.c_str());
        calendar[static_cast<int32_t>(number)] = day;
    }
    return calendar;
}

bool ApplyServiceData(const nlohmann::json& data, Reward& reward)
{
    // front() on an empty array is undefined, so the empty case has to leave here.
    if (!data.is_array() || data.empty())
        return false;
    const nlohmann::json& first = data.front();
    // A box type wins over any other member: [{"boxType":"Gold","Gems":5}] becomes {KindBox, 0,
    // "Gold"}. After it the order is Gems, Coins, Fuel, and the first usable one decides.
    if (const std::string* box = Json::FindString(first, "boxType")) {
        reward = {KindBox, 0, *box};
        return true;
    }
    int32_t amount = 0;
    const nlohmann::json& gems = Json::GetOrNull(first, "Gems");
    // The separate amount keeps the reward untouched when the number cannot be read, so a false
    // result means no change. A fractional number such as 5.5 is passed over as well.
    if (gems.is_number_integer() && Json::ReadInt32(gems, amount)) {
        reward.kind = KindGems;
        reward.amount = amount;
        return true;
    }
    const nlohmann::json& coins = Json::GetOrNull(first, "Coins");
    if (coins.is_number_integer() && Json::ReadInt32(coins, amount)) {
        reward.kind = KindCoins;
        reward.amount = amount;
        return true;
    }
    const nlohmann::json& fuel = Json::GetOrNull(first, "Fuel");
    if (fuel.is_number_integer() && Json::ReadInt32(fuel, amount)) {
        // The number only marks the reward as a box and is not kept as an amount. The box name
        // stays, so a configured box is still the one shown.
        reward.kind = KindBox;
        reward.amount = 0;
        return true;
    }
    return false;
}

int32_t GetAmountAnimationIndex(int32_t animationCount, int32_t kind, int32_t amount)
{
    const int32_t threshold = kind == KindCoins ? kCoinsThreshold : kGemsThreshold;
    // With three animations 700 coins give 2 and 699 give 1. With one animation a small amount
    // gives max(1, 2) - 2 = 0 instead of -1.
    return amount > threshold ? animationCount - 1 : std::max(animationCount, 2) - 2;
}

bool HasFuel(const nlohmann::json& data)
{
    if (!data.is_array())
        return false;
    // Unlike ApplyServiceData this checks every element and accepts fractional numbers too.
    for (const nlohmann::json& element : data)
        if (Json::GetOrNull(element, "Fuel").is_number())
            return true;
    return false;
}

int64_t GetClockOffset()
{
    // Widened before the multiplication, so the product is computed in 64 bits; -300 minutes give
    // -18000 seconds.
    if (UsesDeviceClock())
        return static_cast<int64_t>(Nimbrel_Helper::GetUtcOffsetMinutes()) * kSecondsPerMinute;
    return GameClock::kGameDayShiftSeconds;
}

int64_t GetServerSeconds()
{
    return static_cast<int64_t>(GameClock().GetSeconds());
}

namespace
{
// The calendar fields of a second taken as UTC; all 0 when it cannot be broken down.
Date CalendarBreakDown(int64_t seconds)
{
    const time_t time = static_cast<time_t>(seconds);
    struct tm parts
    {
    };
    Date date;
    // The offset is already in the value, so a local-time conversion would apply a time zone
    // twice. On failure the date keeps its zeros, which match no real day or month.
    if (::gmtime_r(&time, &parts) == nullptr)
        return date;
    date.day = parts.tm_mday;
    // tm_mon counts from 0, while the configuration keys and month phrases count from 1.
    date.month = parts.tm_mon + 1;
    return date;
}
}

Date GetToday()
{
    // With the three-hour shift, 22:30 UTC on 31 March is 01:30 on 1 April, so the result is day
    // 1, month 4.
    return CalendarBreakDown(GetServerSeconds() + GetClockOffset());
}

int32_t GetMonthOf(int64_t clockSeconds)
{
    // Expects a second that already includes the offset, such as a tile's countdown end, and adds
    // none itself.
    return CalendarBreakDown(clockSeconds).month;
}

int64_t GetSecondsToNextDay()
{
    if (!UsesDeviceClock())
        return GameClock().GetTimeToDayEnd().total / 1000;
    const int64_t now = GetServerSeconds() + GetClockOffset();
    // The double remainder keeps the result in range for negative values too: for -1 the inner
    // part is 86399 and 1 second is left. Exactly at midnight it gives a full 86400, not 0, so a
    // countdown started then runs the whole day.
    return kSecondsPerDay - (now % kSecondsPerDay + kSecondsPerDay) % kSecondsPerDay;
}
}
}

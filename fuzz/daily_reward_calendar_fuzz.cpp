// Reads the fuzzer's input as a game configuration for the daily-reward calendar of every month, and its
// "data" as the service's data of a held daily reward over each configured day. Nothing may throw or
// crash. Every kept day has a known type and a number within the month's entries; an override leaves
// a known kind, and a box pays nothing by itself.
#include "Src/Quests/sh_DailyRewardCalendar.h"
#include "Src/Utilities/sh_Json.h"

#include "FuzzSupport.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
using FuzzSupport::Check;
namespace Calendar = Skyhaul::DailyRewardCalendar;

void CheckMonth(const nlohmann::json& config, int32_t month)
{
    const Calendar::Month days = Calendar::ReadMonth(config, month);
    const nlohmann::json& entries = Skyhaul::Json::GetOrNull(Skyhaul::Json::GetOrNull(config, "dailyRewards"),
                                                             std::to_string(month).c_str());
    const nlohmann::json& data = Skyhaul::Json::GetOrNull(config, "data");
    for (const auto& [number, day] : days) {
        Check(number >= 1 && static_cast<size_t>(number) <= entries.size());
        const int32_t kind = Calendar::ParseRewardKind(day.type);
        Check(kind >= Calendar::KindCoins && kind <= Calendar::KindBox);
        Calendar::Reward reward{kind, day.amount, day.box};
        if (Calendar::ApplyServiceData(data, reward) && reward.kind == Calendar::KindBox)
            Check(reward.amount == 0);
        Check(reward.kind >= Calendar::KindCoins && reward.kind <= Calendar::KindBox);
    }
    Calendar::HasFuel(data);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const nlohmann::json config = nlohmann::json::parse(data, data + size, nullptr, false);
    for (int32_t month = 0; month <= 13; ++month)
        CheckMonth(config, month);
    return 0;
}

// Reads the fuzzer's input as the "data" text of a tournament or daily-race leaderboard that ends at
// 2000 s, read at a server time of 1500 s: JSON parsing, Parse (the record carries the document's
// "limit"), the document's tables read again as a rewards document, its "members" (or the document
// itself) through UpdateFromMembers and CheckCompleted, and the reward look-ups. Nothing may throw or
// crash. A kept description names a kind, a location of at least 1 and a seed; only a reward table
// gives a checkpoint or a rewards increase; rewards are objects or null.
#include "Nimbrel/Context/Leaderboard.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Tournaments/sh_TournamentData.h"
#include "Src/Tournaments/sh_TournamentPlayerData.h"

#include "FuzzSupport.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace
{
using FuzzSupport::Check;
using Skyhaul::TournamentData;

constexpr uint64_t kEnd = 2000;

bool ObjectOrNull(const nlohmann::json& value)
{
    return value.is_object() || value.is_null();
}

void CheckDescription(const std::string& text)
{
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded())
        return;
    // The record's own "limit" is the document's, so that both readers see the input.
    nlohmann::json record = {{"lid", "t-fuzz"}, {"name", "t-fuzz"}, {"data", text}};
    if (document.is_object() && document.contains("limit"))
        record["limit"] = document["limit"];
    TournamentData data("t-fuzz", TournamentData::Times{1000, kEnd, 0, 0}, document,
                        std::make_unique<Nimbrel::Context::Leaderboard>(nullptr, record, 0));
    if (!data.Parse()) {
        Check(data.GetLocation() < 1 || data.GetSeed() == 0 || data.GetType() < 0);
        return;
    }
    Check(data.GetType() == 0 || data.GetType() == 1);
    Check(data.GetLocation() >= 1 && data.GetSeed() != 0);
    Check(data.GetRegistrationEndTime() <= data.GetEndTime());

    const nlohmann::json& members = document.contains("members") ? document["members"] : document;
    for (int pass = 0; pass < 2; ++pass) {
        const float progress = data.UpdateFromMembers(members);
        const int32_t checkpoint = data.GetCheckpoint(progress);
        Check(checkpoint == -1 || data.GetRewardMode() != 0);
        for (int32_t rank : {-1, 0, 1, 2, 10})
            Check(ObjectOrNull(data.GetRankReward(rank, pass == 0)));
        const nlohmann::json increase = data.GetRewardsIncrease();
        Check(increase.is_null() == (data.GetRewardMode() == 0));
        Check(ObjectOrNull(increase));
        for (uint32_t level : {0u, 1u, 5u, 1000u})
            data.GetLootboxReward(level, 1);
        data.CheckCompleted(members);
        data.SaveLastCheckpoint();
        data.ParseRewards(document);
    }
    Skyhaul::TournamentPlayerData::Clear();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Skyhaul::Nimbrel_Helper::SetServerTimeMs(1500 * 1000);
    CheckDescription(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}

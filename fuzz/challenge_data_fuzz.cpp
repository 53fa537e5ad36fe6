// Reads the fuzzer's input as the "data" text of a challenge leaderboard that runs from 1000 s to
// 2000 s, handed to the challenge manager at a server time of 1500 s: JSON parsing, Parse and the set-up
// without player data. Nothing may throw or crash. A kept challenge closes after now, its min levels lie
// in 1..50, its rewards are coins and gems only, it is bound to no location, and its phase follows its
// open time.
#include "Nimbrel/Context/Leaderboard.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Tournaments/sh_ChallengeManager.h"

#include "FuzzSupport.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace
{
using FuzzSupport::Check;
using Skyhaul::ChallengeInfo;

constexpr uint64_t kNow = 1500;

bool InMinLevelRange(int32_t level)
{
    return level >= 1 && level <= 50;
}

void CheckChallenge(const std::string& text)
{
    const nlohmann::json entry = {
        {"lid", "ch-fuzz"}, {"name", "fuzz"}, {"data", text}, {"start", 1000000}, {"end", 2000000}};
    Skyhaul::ChallengeManager manager;
    const ChallengeInfo* challenge =
        manager.AddChallenge(std::make_unique<Nimbrel::Context::Leaderboard>(nullptr, entry, 0));
    if (!challenge) {
        Check(manager.GetChallenges().empty());
        return;
    }
    Check(manager.FindChallenge("ch-fuzz") == challenge);
    Check(challenge->GetCloseTime() > kNow && challenge->GetCloseTime() <= 2000);
    Check(challenge->GetOpenTime() >= 1000);
    Check(InMinLevelRange(challenge->GetMinLevelShow()) && InMinLevelRange(challenge->GetMinLevelUnlocked()));
    for (const auto& [currency, amount] : challenge->GetRewards())
        Check(currency == 0 || currency == 1);
    Check(challenge->GetLocation() == -1 && challenge->GetLevelCount() == 0);
    Check(challenge->GetPhase() ==
          (challenge->GetOpenTime() > kNow ? ChallengeInfo::kPhaseBeforeOpen : ChallengeInfo::kPhaseOpen));
    manager.RemoveChallenge("ch-fuzz");
    Check(manager.GetChallenges().empty());
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Skyhaul::Nimbrel_Helper::SetServerTimeMs(kNow * 1000);
    CheckChallenge(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}

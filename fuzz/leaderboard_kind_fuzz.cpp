// Reads the fuzzer's input as a leaderboard's data text and takes it through the bridge's kind search.
// Nothing may crash. The kind is the first of the quoted words "tournament", "daily_race" and
// "challenge" present in the text, by that order and not by position; a text with none has no kind.
#include "Src/Network/sh_Nimbrel_Helper.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    using Kind = Skyhaul::Nimbrel_Helper::LeaderboardKind;
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    const bool tournament = text.find("\"tournament\"") != std::string::npos;
    const bool dailyRace = text.find("\"daily_race\"") != std::string::npos;
    const bool challenge = text.find("\"challenge\"") != std::string::npos;
    const Kind kind = Skyhaul::Nimbrel_Helper::FindLeaderboardKind(text);
    FuzzSupport::Check(kind == (tournament  ? Kind::Tournament
                                : dailyRace ? Kind::DailyRace
                                : challenge ? Kind::Challenge
                                            : Kind::None));
    return 0;
}

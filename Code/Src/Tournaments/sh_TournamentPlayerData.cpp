// The tournament player-data store's stand-in.
#include "Src/Tournaments/sh_TournamentPlayerData.h"

#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"

#include <map>
#include <utility>

namespace Skyhaul
{
namespace
{
std::map<std::pair<std::string, std::string>, uint64_t>& TournamentPlayerDataValues()
{
    static std::map<std::pair<std::string, std::string>, uint64_t> values;
    return values;
}
}

void TournamentPlayerData::SetInt(const std::string& section, const std::string& key, int value)
{
    StandInLog::Record(StandInCall("TournamentPlayerData::SetInt", section, key, value));
    TournamentPlayerDataValues()[{section, key}] = static_cast<uint64_t>(static_cast<int64_t>(value));
}

void TournamentPlayerData::SetUInt64(const std::string& section, const std::string& key, uint64_t value)
{
    StandInLog::Record(StandInCall("TournamentPlayerData::SetUInt64", section, key, std::to_string(value)));
    TournamentPlayerDataValues()[{section, key}] = value;
}

int TournamentPlayerData::GetInt(const std::string& section, const std::string& key, int defaultValue)
{
    const auto& values = TournamentPlayerDataValues();
    const auto found = values.find({section, key});
    return found == values.end() ? defaultValue : static_cast<int>(static_cast<int64_t>(found->second));
}

uint64_t TournamentPlayerData::GetUInt64(const std::string& section, const std::string& key,
                                         uint64_t defaultValue)
{
    const auto& values = TournamentPlayerDataValues();
    const auto found = values.find({section, key});
    return found == values.end() ? defaultValue : found->second;
}

void TournamentPlayerData::Clear()
{
    TournamentPlayerDataValues().clear();
}
}

// Leaderboard members on fuzzed JSON through the players registry's AddPlayer: an object's members are
// added by their keys, twice, anything else under one id. Nothing may throw or crash; every player has
// a name, a server name exactly when the member's "nick" is a non-empty text, the region it was first
// seen with, its social id as its picture, and an avatar only from a number.
#include "Src/Tournaments/sh_TournamentPlayers.h"

#include "FuzzSupport.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace
{
using nlohmann::json;
using Skyhaul::PlayerData;

std::string Text(const json& member, const char* key)
{
    if (!member.is_object())
        return {};
    const auto found = member.find(key);
    return found != member.end() && found->is_string() ? found->get<std::string>() : std::string();
}

void CheckPlayer(const PlayerData* player, const json& member, const std::string& firstRegion)
{
    FuzzSupport::Check(player != nullptr);
    const std::string nick = Text(member, "nick");
    FuzzSupport::Check(!player->GetName().empty());
    if (nick.empty())
        FuzzSupport::Check(player->GetNameState() == PlayerData::kMadeUpName &&
                           player->GetName().rfind("Player-", 0) == 0);
    else
        FuzzSupport::Check(player->GetNameState() == PlayerData::kServerName && player->GetName() == nick);
    FuzzSupport::Check(player->GetCountry() == firstRegion);
    FuzzSupport::Check(player->GetFBIdentifier() == Text(member, "fb") &&
                       player->GetIcon().GetIconName() == player->GetFBIdentifier());
    const bool number = member.is_object() && member.contains("avatar") && member["avatar"].is_number();
    FuzzSupport::Check(number || player->GetAvatar() == 0);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const json members = json::parse(data, data + size, nullptr, false);
    if (members.is_discarded())
        return 0;
    Skyhaul::TournamentPlayers players;
    std::map<std::string, json> added;
    if (members.is_object()) {
        for (const auto& item : members.items())
            added.emplace(item.key(), item.value());
    } else {
        added.emplace("only", members);
    }
    std::map<std::string, std::string> regions;
    for (int round = 0; round < 2; ++round) {
        for (const auto& [id, member] : added) {
            if (id.find('\0') != std::string::npos)
                continue;
            players.AddPlayer(id.c_str(), member);
            regions.emplace(id, Text(member, "dreg"));
            CheckPlayer(players.FindPlayer(id), member, regions[id]);
        }
    }
    return 0;
}

// The tournament players registry.
#include "Src/Tournaments/sh_TournamentPlayers.h"

#include "Src/Utilities/sh_Json.h"

#include <nlohmann/json.hpp>

namespace Skyhaul
{
namespace
{
// Ids at least this long name a player by their last characters; shorter ones take a number.
constexpr size_t kIdSuffixLength = 5;

std::string MemberString(const nlohmann::json& member, const char* key)
{
    const std::string* text = Json::FindString(member, key);
    return text ? *text : std::string();
}
}

TournamentPlayers::TournamentPlayers() : EventHandler(kHandlerName) {}

TournamentPlayers::~TournamentPlayers()
{
    UnregisterAsEventHandler();
}

int32_t TournamentPlayers::HandleEvent(const Orvane::CEvent&)
{
    return 1;
}

void TournamentPlayers::AddPlayer(const char* id, const nlohmann::json& member)
{
    // A std::string cannot be built from null, so id must point to a text.
    const std::string playerId = id;
    auto found = m_Players.find(playerId);
    if (found == m_Players.end()) {
        found = m_Players.emplace(playerId, PlayerData()).first;
        // Set only on insertion; later members with another "dreg" leave the region alone.
        found->second.m_Country = MemberString(member, "dreg");
    }
    PlayerData& player = found->second;

    const std::string nick = MemberString(member, "nick");
    if (!nick.empty()) {
        if (nick != player.m_Name) {
            player.m_Name = nick;
            player.m_NameState = PlayerData::kServerName;
        }
    } else if (player.m_NameState != PlayerData::kMadeUpName) {
        // Reached only while the name is not a made-up one, so repeated updates without a nick do
        // not use up numbers. The id "player12345" gives "Player-12345"; the id "42" gives
        // "Player-1" if it is the first to take a number.
        const std::string suffix = playerId.size() > kIdSuffixLength
                                       ? playerId.substr(playerId.size() - kIdSuffixLength)
                                       : std::to_string(++m_DefaultNameCounter);
        player.m_Name = kMadeUpNamePrefix + suffix;
        player.m_NameState = PlayerData::kMadeUpName;
    }

    const std::string fb = MemberString(member, "fb");
    // An unchanged identifier asks for no refresh; one that disappears reads as empty and is
    // passed on to the icon as well.
    if (fb != player.m_FBIdentifier) {
        player.m_FBIdentifier = fb;
        player.m_Icon.SetIconName(fb);
        player.m_Icon.SetRefresh(true);
    }

    int32_t avatar = 0;
    // A missing or unreadable avatar resets the stored one to 0 instead of keeping it.
    player.m_Avatar = Json::ReadInt32(Json::GetOrNull(member, "avatar"), avatar) ? avatar : 0;
}

PlayerData* TournamentPlayers::FindPlayer(const std::string& id)
{
    // Map nodes do not move, so the returned pointer stays valid while other players are added.
    const auto found = m_Players.find(id);
    return found == m_Players.end() ? nullptr : &found->second;
}
}

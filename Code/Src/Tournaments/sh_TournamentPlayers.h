// The public data of the other players that leaderboards list (name, avatar, region, social picture),
// kept by player id for the game's lifetime, with a made-up name for a player who has none. The
// tournament manager owns the one registry and publishes it. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Src/Tournaments/sh_IconHelper.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <string>

namespace Skyhaul
{
class PlayerData
{
public:
    enum NameState : uint32_t
    {
        kNoName = 0,
        kMadeUpName = 1,
        kServerName = 2,
    };

    PlayerData() = default;
    virtual ~PlayerData() = default;

    uint32_t GetNameState() const { return m_NameState; }
    const IconHelper& GetIcon() const { return m_Icon; }
    IconHelper& GetIcon() { return m_Icon; }
    // 0 for the default avatar.
    int32_t GetAvatar() const { return m_Avatar; }
    const std::string& GetName() const { return m_Name; }
    // The region code the player was first seen with; empty for none.
    const std::string& GetCountry() const { return m_Country; }
    const std::string& GetFBIdentifier() const { return m_FBIdentifier; }

private:
    friend class TournamentPlayers;

    uint32_t m_NameState = kNoName;
    IconHelper m_Icon;
    int32_t m_Avatar = 0;
    std::string m_Name;
    std::string m_Country;
    std::string m_FBIdentifier;
};

class TournamentPlayers : public EventHandler
{
public:
    static constexpr const char* kHandlerName = "TournamentPlayers";
    static constexpr const char* kMadeUpNamePrefix = "Player-";

    TournamentPlayers();
    // Leaves the event dispatcher.
    ~TournamentPlayers() override;

    // The registry takes no events.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // Records or updates the player from one value of a leaderboard's "members"; any JSON is taken,
    // wrong types count as missing.
    void AddPlayer(const char* id, const nlohmann::json& member);
    // Null for a player never added; entries stay for the registry's lifetime.
    PlayerData* FindPlayer(const std::string& id);

private:
    // Numbers the made-up names of players whose ids are too short to name them.
    int32_t m_DefaultNameCounter = 0;
    std::map<std::string, PlayerData> m_Players;
};
}

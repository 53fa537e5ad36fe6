// A "GameConfigLoaded" handler of the kind the game has: it looks one member up in the new document
// and counts the installs it heard.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Src/sh_GameData.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>

namespace TestSupport
{
class GameConfigReader : public Skyhaul::EventHandler
{
public:
    explicit GameConfigReader(const char* member) : EventHandler("GameConfigReader"), m_Member(member)
    {
        RegisterAsEventHandler();
        SubscribeToEvent("GameConfigLoaded");
    }
    ~GameConfigReader() override { UnregisterAsEventHandler(); }
    GameConfigReader(const GameConfigReader&) = delete;
    GameConfigReader& operator=(const GameConfigReader&) = delete;

    int32_t HandleEvent(const Orvane::CEvent&) override
    {
        const nlohmann::json& config = Skyhaul::GameData::GetGameConfig();
        const auto member = config.is_object() ? config.find(m_Member) : config.end();
        if (member != config.end())
            seen += member->size();
        ++calls;
        return 1;
    }

    // The sizes of the member in every document heard, and the installs heard.
    size_t seen = 0;
    long calls = 0;

private:
    const char* m_Member;
};
}

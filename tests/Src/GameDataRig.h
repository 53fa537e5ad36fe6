// The player data over a live event bus (a bare Lua state, no scripts) with a listener on the events
// the currencies post, and the ad system's event module where analytics lands. The stand-ins' logs
// and answers start empty and are put back afterwards.
#pragma once

#include "AdSystem/Events.h"
#include "AdSystem/StandInCalls.h"
#include "Core/Event/sh_Event.h"
#include "Core/Event/sh_EventHandler.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Map/sh_FuelGenerationManager.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/sh_GameData.h"

#include <memory>
#include <string>
#include <vector>

namespace TestSupport
{
// Writes "<event> <argument>" (or just "<event>") for each event of the player data it hears.
class PostedEvents : public Skyhaul::EventHandler
{
public:
    PostedEvents() : EventHandler("PostedEvents")
    {
        RegisterAsEventHandler();
        for (const Heard& heard : kHeard)
            SubscribeToEvent(heard.event);
    }
    ~PostedEvents() override { UnregisterAsEventHandler(); }

    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        const auto& game = static_cast<const Skyhaul::Event&>(event);
        std::string line = game.GetName();
        for (const Heard& heard : kHeard)
            if (line == heard.event && heard.arg)
                line += " " + std::to_string(game.GetArg<int32_t>(heard.arg));
        lines.push_back(line);
        return 1;
    }

    std::vector<std::string> lines;

private:
    struct Heard
    {
        const char* event;
        const char* arg;
    };
    static constexpr Heard kHeard[] = {
        {"CoinsIncreased", "Amount"},     {"CoinsDecreased", "Amount"},  {"GemsIncreased", "Amount"},
        {"GemsDecreased", "Amount"},      {"SmilesIncreased", "Amount"}, {"SmilesDecreased", "Amount"},
        {"ClaimedGemsForSmiles", "Gems"}, {"SpendXGems", "Count"},       {"GameConfigLoaded", nullptr},
        {"DOWNLOAD_FINISHED", "loc"},
    };
};

class GameDataRig
{
public:
    GameDataRig()
    {
        Skyhaul::StandInLog::Clear();
        adsystem::StandInCalls::Clear();
        m_Lua = std::make_unique<Orvane::LuaState>(true);
        m_Bus = std::make_unique<Skyhaul::EventHelper>();
        m_Bus->Init(Skyhaul::EventHelper::kFirstGameId, &m_Dispatcher);
        m_Events = std::make_unique<PostedEvents>();
        m_AdEvents = adsystem::Events::Create(nullptr, {});
        Skyhaul::EventHelper::SetAdEvents(m_AdEvents.get());
        m_Data = std::make_unique<Skyhaul::GameData>();
        adsystem::StandInCalls::Clear();
    }

    ~GameDataRig()
    {
        m_Data.reset();
        Skyhaul::EventHelper::SetAdEvents(nullptr);
        m_AdEvents.reset();
        m_Events.reset();
        m_Bus.reset();
        m_Lua.reset();
        Orvane::LuaState::SetCurrent(nullptr);
        Skyhaul::Nimbrel_Helper::ResetAnswers();
        Skyhaul::FuelGenerationManager::ForgetGameConfig();
        Skyhaul::GameData::SetStartValues(0, 0, 0, 0);
        Skyhaul::StandInLog::Clear();
        adsystem::StandInCalls::Clear();
    }

    Skyhaul::GameData& Data() { return *m_Data; }
    // The events posted so far.
    std::vector<std::string>& Posted() { return m_Events->lines; }
    // The analytics events the ad system's event module received, as its stand-in records them.
    static std::vector<std::string> Analytics()
    {
        std::vector<std::string> sent;
        for (const std::string& call : adsystem::StandInCalls::GetCalls())
            if (call.rfind("Events::SendEvent(", 0) == 0)
                sent.push_back(call);
        return sent;
    }
    void ClearJournals()
    {
        Posted().clear();
        adsystem::StandInCalls::Clear();
        Skyhaul::StandInLog::Clear();
    }

private:
    std::unique_ptr<Orvane::LuaState> m_Lua;
    Orvane::CEventDispatcher m_Dispatcher;
    std::unique_ptr<Skyhaul::EventHelper> m_Bus;
    std::unique_ptr<PostedEvents> m_Events;
    std::unique_ptr<adsystem::Events> m_AdEvents;
    std::unique_ptr<Skyhaul::GameData> m_Data;
};
}

// The daily-race events and "WBS_CONNECTED" as they are raised, each as "NAME" or "NAME argument", for
// the channel's tests and harness; on "WBS_CONNECTED" it calls back when given a callback.
#pragma once

#include "Core/Event/sh_Event.h"
#include "Core/Event/sh_EventHandler.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport
{
class RaceEvents : public Skyhaul::EventHandler
{
public:
    explicit RaceEvents(std::function<void()> onConnected = nullptr)
        : EventHandler("RaceEvents"), m_OnConnected(std::move(onConnected))
    {
        RegisterAsEventHandler();
        for (const char* name : {"DR_SCORE_UPDATED", "DR_PLAYER_ADDED", "DR_RACE_FINISHED", "WBS_CONNECTED"})
            SubscribeToEvent(name);
    }
    ~RaceEvents() override { UnregisterAsEventHandler(); }

    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        const auto& game = static_cast<const Skyhaul::Event&>(event);
        std::string line = game.GetName();
        int32_t score = -1;
        const char* win = nullptr;
        if (game.TryGetArg("score", score))
            line += " " + std::to_string(score);
        if (game.TryGetArg("win", win))
            line += std::string(" ") + (win ? win : "(null)");
        heard.push_back(line);
        if (line == "WBS_CONNECTED" && m_OnConnected)
            m_OnConnected();
        return 1;
    }

    std::vector<std::string> heard;

private:
    std::function<void()> m_OnConnected;
};
}

// Pushed notices on fuzzed JSON through the daily-race channel instance's OnEvent and the server
// manager's task queue, over the game's event bus. Nothing may throw or crash; OnEvent raises nothing
// itself, and the next run of the queue raises exactly the notice's event with its argument and marks
// a race completed only for an "rcf" with a non-empty text "lid".
#include "Src/Tournaments/sh_DailyTournamentSubscription.h"

#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Nimbrel/Subscriptions/SubscriptionManager.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Tournaments/sh_TournamentPlayerData.h"
#include "Src/sh_ServerManager.h"

#include "FuzzSupport.h"
#include "NimbrelFuzzClient.h"
#include "Src/Tournaments/RaceEvents.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;

std::string Text(const json& notice, const char* key)
{
    const auto found = notice.find(key);
    return found != notice.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// What the notice raises; empty for nothing. The completed race's section goes to lid.
std::vector<std::string> Expected(const json& notice, std::string& lid)
{
    lid.clear();
    if (!notice.is_object() || !notice.contains("msg") || !notice["msg"].is_string())
        return {};
    const std::string kind = notice["msg"].get<std::string>();
    if (kind == "scr-upd")
        return {"DR_SCORE_UPDATED 0"};
    if (kind == "grp-upd")
        return {"DR_PLAYER_ADDED"};
    if (kind != "rcf")
        return {};
    lid = Text(notice, "lid");
    return {"DR_RACE_FINISHED " + Text(notice, "win")};
}

// Everything lives for the whole run: the instance unsubscribes when it goes.
struct Rig
{
    Rig()
    {
        bus.Init(Skyhaul::EventHelper::kFirstGameId, &dispatcher);
        events = new TestSupport::RaceEvents();
        subscription =
            new Skyhaul::DailyTournamentSubscription(FuzzSupport::Client().GetSubscriptionManager());
        instance = new Skyhaul::DailyTournamentSubscriptionInstance(subscription, subscription->GetChannel());
    }

    Orvane::LuaState lua{true};
    Orvane::CEventDispatcher dispatcher;
    Skyhaul::EventHelper bus;
    Skyhaul::ServerManager manager;
    TestSupport::RaceEvents* events = nullptr;
    Skyhaul::DailyTournamentSubscription* subscription = nullptr;
    Skyhaul::DailyTournamentSubscriptionInstance* instance = nullptr;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const json notice = json::parse(data, data + size, nullptr, false);
    if (notice.is_discarded())
        return 0;
    static Rig* rig = new Rig();
    rig->events->heard.clear();
    Skyhaul::TournamentPlayerData::Clear();
    std::string lid;
    const std::vector<std::string> expected = Expected(notice, lid);

    rig->instance->OnEvent(notice);
    FuzzSupport::Check(rig->events->heard.empty());
    rig->manager.RunTasks();
    FuzzSupport::Check(rig->events->heard == expected);
    if (!lid.empty())
        FuzzSupport::Check(Skyhaul::TournamentPlayerData::GetInt(lid, "completed", 0) == 1);
    else
        FuzzSupport::Check(Skyhaul::TournamentPlayerData::GetInt("", "completed", 0) == 0);
    return 0;
}

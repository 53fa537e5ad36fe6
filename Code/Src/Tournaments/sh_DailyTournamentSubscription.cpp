// The daily-race channel: group messages out, notices in.
#include "Src/Tournaments/sh_DailyTournamentSubscription.h"

#include "Src/Event/sh_EventHelper.h"
#include "Src/Tournaments/sh_TournamentPlayerData.h"
#include "Src/Utilities/sh_Json.h"
#include "Src/sh_ServerManager.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace Skyhaul
{
namespace
{
// Sent at once, not with the next batch.
constexpr bool kSendNow = true;

// A key without text reads as empty, so callers test empty() and not a pointer. The text is
// returned as a copy, which lets it outlive the notice it came from.
std::string NoticeString(const nlohmann::json& notice, const char* key)
{
    const std::string* text = Json::FindString(notice, key);
    return text ? *text : std::string();
}

// Without a server manager nothing would run the task, so the notice is dropped.
void QueueTask(ServerManager::Task task)
{
    if (ServerManager* manager = ServerManager::GetInstance())
        manager->QueueMainThreadTask(std::move(task));
}
}

DailyTournamentSubscription::DailyTournamentSubscription(const Nimbrel::Object* owner)
    : BaseSubscriptionTempl(owner, ServerManager::kDailyRaceChannel)
{}

DailyTournamentSubscription::~DailyTournamentSubscription() = default;

DailyTournamentSubscriptionInstance::DailyTournamentSubscriptionInstance(const Nimbrel::Object* owner,
                                                                         const std::string& channel)
    : SubscriptionInstance(owner, channel)
{}

DailyTournamentSubscriptionInstance::~DailyTournamentSubscriptionInstance() = default;

std::future<bool> DailyTournamentSubscriptionInstance::SubscribeGroup(const std::string& playerId,
                                                                      const std::string& lid, int32_t group)
{
    // Joining and leaving use the same message shape, and "value" tells them apart. Only joining
    // names the player.
    return Subscribe({{"pid", playerId}, {"lid", lid}, {"group", group}, {"value", true}}, kSendNow);
}

std::future<bool> DailyTournamentSubscriptionInstance::UnsubscribeGroup(const std::string& lid, int32_t group)
{
    return Subscribe({{"lid", lid}, {"group", group}, {"value", false}}, kSendNow);
}

void DailyTournamentSubscriptionInstance::OnEvent(const nlohmann::json& event)
{
    // The kind is looked up first because it decides which other members are read. An unknown kind
    // matches no branch below and has no effect.
    const std::string* kind = Json::FindString(event, "msg");
    if (!kind)
        return;
    if (*kind == "scr-upd") {
        // The notice's own score is not the player's: the screen reads the board again.
        QueueTask([] { EventHelper::SendEvent("DR_SCORE_UPDATED", "score", 0); });
    } else if (*kind == "grp-upd") {
        QueueTask([] { EventHelper::SendEvent("DR_PLAYER_ADDED"); });
    } else if (*kind == "rcf") {
        // Both texts are copied into the task while it is built, because the task runs later and
        // must not refer to the event passed in here.
        QueueTask([win = NoticeString(event, "win"), lid = NoticeString(event, "lid")] {
            // Without a leaderboard id there is no record to mark as completed, but the finish is
            // still announced, so a listener gets the "win" text either way.
            if (!lid.empty())
                TournamentPlayerData::SetInt(lid, "completed", 1);
            EventHelper::SendEvent("DR_RACE_FINISHED", "win", win.c_str());
        });
    }
}
}

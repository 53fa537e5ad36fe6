/*
 * Keeps the descriptions of active and finished tournaments and daily races, and works out which
 * one each location shows and in what state. Leaderboard records and service replies change the
 * description maps; a pass then rebuilds the slot of each type from them and notes when the next
 * change is due. Update must be called regularly: it reruns the pass at that time and counts down
 * to the request for the assigned ids, without which no active entry is shown. Look-ups by
 * location read the slots, so they are as fresh as the last pass. Replies find the manager through
 * the global instance and do nothing once it is gone.
 */
#include "Src/Tournaments/sh_TournamentManager.h"

#include "Src/Tournaments/sh_TournamentData.h"
#include "Src/Tournaments/sh_TournamentPlayerData.h"
#include "Src/Tournaments/sh_TournamentPlayers.h"

#include "Nimbrel/Context/Leaderboard.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/Utils.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace Skyhaul
{
namespace
{
constexpr const char* kUpdatedEvent = "TOURNAMENT_UPDATED";
constexpr const char* kRewardsDocument = "tournament_rewards";
// While the last unlocked level of this location is below the gate level, no location shows
// anything.
constexpr int32_t kGateLocation = 1;
constexpr int32_t kGateLevel = 18;
constexpr int32_t kLevelFinishRecomputeLevel = 31;
// Counted in calls of Update and not in seconds: at 60 updates a second this is one minute.
constexpr int32_t kLidRetryUpdates = 3600;
// A joined tournament stays on its location this long past its end, so the last level can finish.
constexpr uint64_t kJoinedGraceSeconds = 120;
constexpr uint64_t kStartingClearDelaySeconds = 5;
// A classic tournament counts as joined from level 2, so this default means not joined.
constexpr int kDefaultPlayingLevel = 1;
constexpr int kNoGroup = -1;

TournamentManager* g_Instance = nullptr;

uint64_t ServerSeconds()
{
    return static_cast<uint64_t>(Nimbrel_Helper::GetServerTimeMs()) / 1000;
}

int32_t LastUnlockedGateLevel()
{
    // Without game data the level reads as 0, which is below the gate, so nothing is shown until
    // the data exists.
    const GameData* data = GameData::GetInstance();
    return data ? data->GetLastUnlockedLevel(kGateLocation) : 0;
}

bool IsWebSocketEnabled()
{
    // A missing client or missing settings count as switched off.
    const Nimbrel::Manager* client = Nimbrel_Helper::GetManager();
    const Nimbrel::Context::Settings* settings = client ? client->GetSettings() : nullptr;
    return settings && settings->IsWebSocketEnabled();
}

void PostUpdated()
{
    Plinth::Log("TournamentManager: %s\n", kUpdatedEvent);
    EventHelper::SendEvent(kUpdatedEvent);
}

const char* TypeName(unsigned type)
{
    return type == TournamentManager::kTypeDailyRace ? "daily race" : "tournament";
}

void QueueOnMainThread(ServerManager::Task task)
{
    if (ServerManager* server = ServerManager::GetInstance())
        server->QueueMainThreadTask(std::move(task));
}

void LaterUpdateTime(uint64_t& next, uint64_t candidate)
{
    // Keeps the earliest time, with 0 standing for none yet: 500 replaces 0, 300 then replaces
    // 500, and 400 changes nothing.
    if (next == 0 || next > candidate)
        next = candidate;
}

// The two delays start at 0 and are filled in by Parse if the document has them. When Parse
// refuses the document, the description is destroyed together with the leaderboard record it took
// over.
std::unique_ptr<TournamentData> MakeDescription(const std::string& name, uint64_t start, uint64_t end,
                                                nlohmann::json data,
                                                std::unique_ptr<Nimbrel::Context::Leaderboard> leaderboard)
{
    auto description = std::make_unique<TournamentData>(name, TournamentData::Times{start, end, 0, 0},
                                                        std::move(data), std::move(leaderboard));
    if (!description->Parse())
        return nullptr;
    return description;
}
}

// An entry waiting for a location. The value is only a sort key, and its meaning depends on the
// list: the opening time for running entries, the seconds until opening for announced ones and the
// start of calculating for finished ones.
struct TournamentManager::Candidate
{
    std::string name;
    uint64_t value;
};

TournamentManager::TournamentManager()
    : EventHandler("TournamentManager"), m_Players(std::make_unique<TournamentPlayers>())
{
    g_Instance = this;
}

TournamentManager::~TournamentManager()
{
    m_Players.reset();
    UnregisterAsEventHandler();
    m_ActiveTournaments.clear();
    m_FinishedTournaments.clear();
    // The pointer is cleared only if it still refers to this object, so a manager constructed in
    // the meantime stays reachable.
    if (g_Instance == this)
        g_Instance = nullptr;
}

TournamentManager* TournamentManager::GetInstance()
{
    return g_Instance;
}

TournamentPlayers* TournamentManager::GetTournamentPlayers()
{
    return g_Instance ? g_Instance->m_Players.get() : nullptr;
}

void TournamentManager::Init()
{
    m_Players->RegisterAsEventHandler();
    // Scores are emptied only here. The passes rebuild states and ids but leave the scores alone.
    for (TypeSlot& slot : m_TypeSlots)
        slot.scores.clear();
    RegisterAsEventHandler();
    SubscribeToEvent("PLAYER_DATA_UPDATED");
    SubscribeToEvent("OnLevelFinish");
}

int32_t TournamentManager::HandleEvent(const Orvane::CEvent& event)
{
    // Fresh player data leads to a pass in any case, a finished level only while the last pass
    // found the gate closed. These passes do not post the updated event, unlike
    // RecomputeAndNotify.
    if (EventHelper::GetInstance() &&
        (EventHelper::IsEventNamed(event, "PLAYER_DATA_UPDATED") ||
         (EventHelper::IsEventNamed(event, "OnLevelFinish") && m_BelowLevelGate &&
          LastUnlockedGateLevel() >= kLevelFinishRecomputeLevel)))
        UpdateStates();
    return 3;
}

void TournamentManager::Update()
{
    // The pass resets the time and sets only moments still to come, so one due time does not
    // trigger a pass on every update.
    if (m_NextUpdateTime != 0 && ServerSeconds() >= m_NextUpdateTime)
        RecomputeAndNotify();
    if (m_LidRequestCountdown > 0) {
        // A countdown of 1 means ask now, and 0 means idle. It is set to 0 before the request
        // because the reply may start it again, and resetting it afterwards would lose that retry.
        if (m_LidRequestCountdown == 1) {
            m_LidRequestCountdown = 0;
            RequestAssignedLids();
        } else {
            --m_LidRequestCountdown;
        }
    }
}

void TournamentManager::RequestAssignedLids()
{
    Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    if (!bridge)
        return;
    // Queued, so that it travels with the assigned-id request sent right after it.
    bridge->SendRdt(false);
    // The reply looks the manager up again and does not capture it, since the manager may be
    // destroyed before the answer comes.
    bridge->GetAssignedLeaderboardId(
        [](const nlohmann::json& reply) {
            if (TournamentManager* manager = GetInstance())
                manager->OnAssignedLidResponse(reply);
        },
        true);
}

void TournamentManager::OnAssignedLidResponse(const nlohmann::json& reply)
{
    Plinth::DebugPrintf("%s\n", reply.dump().c_str());
    if (!reply.is_object()) {
        m_LidRequestCountdown = kLidRetryUpdates;
        return;
    }
    // "lid" carries the daily race and "ct_lid" the classic tournament. Either may come alone, and
    // the other then keeps its earlier id.
    const auto lid = reply.find("lid");
    const auto tournamentLid = reply.find("ct_lid");
    const bool hasRace = lid != reply.end() && lid->is_string();
    const bool hasTournament = tournamentLid != reply.end() && tournamentLid->is_string();
    if (hasRace)
        m_AssignedDailyRaceLid = lid->get<std::string>();
    if (hasTournament)
        m_AssignedTournamentLid = tournamentLid->get<std::string>();
    // A reply without any usable id is treated like a malformed one: the request is repeated after
    // the long countdown.
    if (!hasRace && !hasTournament) {
        m_LidRequestCountdown = kLidRetryUpdates;
        return;
    }
    // The pass is queued for the main thread instead of running inside the reply. Without a server
    // manager it is dropped, and the new ids take effect with the next pass.
    QueueOnMainThread([] {
        if (TournamentManager* manager = GetInstance())
            manager->RecomputeAndNotify();
    });
}

void TournamentManager::RecomputeAndNotify()
{
    UpdateStates();
    PostUpdated();
}

void TournamentManager::ReadLeaderboard(DescriptionMap& map,
                                        std::unique_ptr<Nimbrel::Context::Leaderboard> leaderboard)
{
    // The id is copied because the leaderboard is moved away below while the id is still needed as
    // the map key.
    const std::string lid = leaderboard->GetLid();
    // The old description goes first, so a record with unreadable data leaves no outdated entry
    // behind.
    map.erase(lid);
    // Parsing runs with exceptions off, so malformed text comes back as a discarded value that the
    // next line tests for.
    nlohmann::json data = nlohmann::json::parse(leaderboard->GetData(), nullptr, false);
    if (data.is_null() || data.is_discarded()) {
        Plinth::DebugPrintf("Tournament data error: JSON malformed.\n");
        return;
    }
    // Times arrive in milliseconds and are kept in seconds. They are read before the call because
    // the leaderboard is moved into it, and the order in which arguments are evaluated is not
    // fixed.
    const uint64_t start = leaderboard->GetStart() / 1000;
    const uint64_t end = leaderboard->GetEnd() / 1000;
    if (auto description = MakeDescription(lid, start, end, std::move(data), std::move(leaderboard)))
        map[lid] = std::move(description);
}

void TournamentManager::AddLeaderboard(std::unique_ptr<Nimbrel::Context::Leaderboard> leaderboard)
{
    if (!leaderboard)
        return;
    Plinth::DebugPrintf("Leaderboard %s data: %s\n", leaderboard->GetName().c_str(),
                        leaderboard->GetData().c_str());
    ReadLeaderboard(m_ActiveTournaments, std::move(leaderboard));
    // A new leaderboard can bring a new assignment, so the ids are asked for on the next Update.
    // The pass below shows the entry already if its id is the assigned one.
    m_LidRequestCountdown = 1;
    RecomputeAndNotify();
}

void TournamentManager::UpdateLeaderboard(std::unique_ptr<Nimbrel::Context::Leaderboard> leaderboard)
{
    // Only leaderboards already listed as active are replaced; an update does not add one.
    if (!leaderboard || m_ActiveTournaments.count(leaderboard->GetLid()) == 0)
        return;
    ReadLeaderboard(m_ActiveTournaments, std::move(leaderboard));
    RecomputeAndNotify();
}

void TournamentManager::RemoveTournamentLeaderboard(
    std::unique_ptr<Nimbrel::Context::Leaderboard> leaderboard)
{
    if (!leaderboard)
        return;
    const uint64_t now = ServerSeconds();
    const std::string lid = leaderboard->GetLid();
    // A tournament that is not in the active map counts as played, so its results are not thrown
    // away for lack of a record.
    bool played = true;
    const auto active = m_ActiveTournaments.find(lid);
    if (active != m_ActiveTournaments.end()) {
        // Level 2 or more means that at least the first level was played. An ended tournament
        // still at level 1 is dropped and does not move to the finished ones.
        played = GetPlayingLevel(lid) >= 2;
        m_ActiveTournaments.erase(active);
    }
    // A tournament that has ended stays for its results, unless the player never played it.
    if (played && now >= leaderboard->GetEnd() / 1000)
        ReadLeaderboard(m_FinishedTournaments, std::move(leaderboard));
    RecomputeAndNotify();
    m_LidRequestCountdown = 1;
}

void TournamentManager::RemoveDailyRaceLeaderboard(std::unique_ptr<Nimbrel::Context::Leaderboard> leaderboard)
{
    if (!leaderboard)
        return;
    const std::string& lid = leaderboard->GetLid();
    const auto active = m_ActiveTournaments.find(lid);
    if (active != m_ActiveTournaments.end()) {
        // The player leaves the group's notices before the description goes. Without a group there
        // is nothing to leave.
        const int group = GetGroup(lid);
        if (group != kNoGroup)
            if (ServerManager* server = ServerManager::GetInstance())
                server->UnsubscribeDailyRace(lid, group);
        m_ActiveTournaments.erase(active);
    }
    // No pass runs here. Until the next one the slot may still name this id, so a look-up by
    // location can give null.
    m_LidRequestCountdown = 1;
}

void TournamentManager::ResetPlayerData()
{
    TournamentPlayerData::Clear();
    // Without assigned ids the next pass shows no active entry, until a new reply names some.
    m_AssignedDailyRaceLid.clear();
    m_AssignedTournamentLid.clear();
}

void TournamentManager::AddFinishedTournamentData(const std::string& lid)
{
    // State 0 means still to be asked for, 1 means asked. The request is queued, so several ids
    // added in a row are collected by the first task, and the later ones find nothing left to ask.
    m_PendingFinished[lid] = 0;
    QueueOnMainThread([] {
        if (TournamentManager* manager = GetInstance())
            manager->RequestPendingFinished();
    });
}

void TournamentManager::ScheduleAssignedLidRequest()
{
    // From idle this turns 0 into 1, which makes the next Update send the request.
    ++m_LidRequestCountdown;
}

void TournamentManager::RequestPendingFinished()
{
    std::vector<std::string> wanted;
    for (auto& [lid, state] : m_PendingFinished)
        if (state == 0) {
            // Marked before sending, so another queued task does not ask for the same id again.
            state = 1;
            wanted.push_back(lid);
        }
    Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    if (!bridge)
        return;
    // Only the last request of the batch passes true: for three ids the flags are false, false,
    // true.
    for (size_t index = 0; index < wanted.size(); ++index)
        bridge->GetTournamentData(
            wanted[index],
            [](const nlohmann::json& reply) {
                if (TournamentManager* manager = GetInstance())
                    manager->OnTournamentDataResponse(reply);
            },
            index + 1 == wanted.size());
}

void TournamentManager::OnTournamentDataResponse(const nlohmann::json& reply)
{
    if (!reply.is_object())
        return;
    const auto lidMember = reply.find("lid");
    if (lidMember == reply.end() || !lidMember->is_string())
        return;
    const std::string lid = lidMember->get<std::string>();
    // Only replies to ids that were asked for are accepted. The entry is erased right away, so a
    // second reply is ignored and a reply with unusable data is not followed by another request.
    const auto pending = m_PendingFinished.find(lid);
    if (pending == m_PendingFinished.end())
        return;
    m_PendingFinished.erase(pending);

    const auto name = reply.find("name");
    // Gives seconds from milliseconds and 0 for anything unusable. Unsigned numbers are divided
    // exactly. Others go through a double, where negative values and those near or beyond the
    // 64-bit limit must be refused, because casting them would be undefined.
    const auto readSeconds = [&reply](const char* key) -> uint64_t {
        const auto member = reply.find(key);
        if (member == reply.end() || !member->is_number())
            return 0;
        if (member->is_number_unsigned())
            return member->get<uint64_t>() / 1000;
        const double value = member->get<double>();
        return value > 0 && value < 1.8e19 ? static_cast<uint64_t>(value) / 1000 : 0;
    };
    const auto data = reply.find("data");
    if (data == reply.end() || !data->is_string())
        return;
    const nlohmann::json record = {
        {"lid", lid},
        {"name", name != reply.end() && name->is_string() ? name->get<std::string>() : std::string()}};
    auto leaderboard = std::make_unique<Nimbrel::Context::Leaderboard>(nullptr, record, 0);
    // Malformed text parses to a discarded value. That is not an object, so Parse refuses it and
    // no description is stored.
    auto description = MakeDescription(lid, readSeconds("start"), readSeconds("end"),
                                       nlohmann::json::parse(data->get<std::string>(), nullptr, false),
                                       std::move(leaderboard));
    if (!description)
        return;
    // This lets AreResultsReady turn true as soon as the end has passed, without the settling
    // time.
    description->SetFinalResults();
    m_FinishedTournaments[lid] = std::move(description);
    RecomputeAndNotify();
}

int TournamentManager::GetPlayingLevel(const std::string& name)
{
    return TournamentPlayerData::GetInt(name, "playing_level", kDefaultPlayingLevel);
}

void TournamentManager::SetPlayingLevel(const std::string& name, int level)
{
    TournamentPlayerData::SetInt(name, "playing_level", level);
}

int TournamentManager::GetGroup(const std::string& name)
{
    return TournamentPlayerData::GetInt(name, "group", kNoGroup);
}

void TournamentManager::SetGroup(const std::string& name, int group)
{
    TournamentPlayerData::SetInt(name, "group", group);
}

uint64_t TournamentManager::GetStartDelay(const std::string& name)
{
    return TournamentPlayerData::GetUInt64(name, "start_delay", 0);
}

void TournamentManager::SetStartDelay(const std::string& name, uint64_t delay)
{
    TournamentPlayerData::SetUInt64(name, "start_delay", delay);
}

void TournamentManager::UpdateStates()
{
    // Both type passes share this time, so it is reset once here and ends up as the earliest
    // change of either type.
    m_NextUpdateTime = 0;
    // Remembered for HandleEvent, which uses it to tell whether a finished level may open the
    // gate.
    m_BelowLevelGate = LastUnlockedGateLevel() < kGateLevel;
    if (!m_BelowLevelGate && (!m_ActiveTournaments.empty() || !m_FinishedTournaments.empty())) {
        RunStatePass(kTypeTournament);
        RunStatePass(kTypeDailyRace);
        return;
    }
    // Below the gate, or without descriptions, every slot is emptied and no time is set, so only
    // an event, a reply or a leaderboard change leads to the next pass.
    for (TypeSlot& slot : m_TypeSlots) {
        slot.states.clear();
        slot.lids.clear();
    }
}

void TournamentManager::RunStatePass(unsigned type)
{
    TypeSlot& slot = m_TypeSlots[type];
    // The old contents are moved out so that PlaceDescriptions can tell what changed. The explicit
    // clear() is needed because a moved-from map may hold anything.
    const std::map<int, std::string> previousLids = std::move(slot.lids);
    const std::map<int, int> previousStates = std::move(slot.states);
    slot.lids.clear();
    slot.states.clear();
    // Daily races depend on pushed notices, so without the web socket their slot stays empty. The
    // test comes after clearing, so entries of an earlier pass vanish too.
    if (type == kTypeDailyRace && !IsWebSocketEnabled())
        return;

    const uint64_t now = ServerSeconds();
    const std::string& assigned = type == kTypeTournament ? m_AssignedTournamentLid : m_AssignedDailyRaceLid;
    std::vector<Candidate> running;
    std::vector<Candidate> announced;
    std::vector<Candidate> finished;
    for (const auto& [lid, description] : m_ActiveTournaments) {
        const TournamentData& data = *description;
        // Only the assigned id goes on, so at most one active entry of each type can take a
        // location.
        if (data.GetType() != static_cast<int>(type) || lid != assigned)
            continue;
        const uint64_t opening = data.GetOpeningTime();
        if (now < opening) {
            announced.push_back({lid, opening - now});
            LaterUpdateTime(m_NextUpdateTime, opening);
        } else if (now < data.GetEndTime()) {
            const bool joined =
                type == kTypeTournament ? GetPlayingLevel(lid) > 1 : GetGroup(lid) != kNoGroup;
            if (!joined) {
                const uint64_t close = data.GetRegistrationEndTime();
                // Once registration has closed, an entry the player has not joined is left out.
                // The exception is the classic tournament the player is just starting, named by
                // SetStartingTournament.
                if (now >= close) {
                    if (type != kTypeTournament || m_StartingTournamentName != lid)
                        continue;
                } else {
                    LaterUpdateTime(m_NextUpdateTime, close);
                }
            }
            running.push_back({lid, opening});
            const uint64_t calculating = data.GetCalculatingStartTime();
            // Wakes at the start of calculating or, once that has begun, at the end. With
            // calculating from 900 and the end at 1000, a pass at 800 asks for 900 and one at 950
            // asks for 1000. An earlier time already noted stays.
            if (m_NextUpdateTime == 0 || m_NextUpdateTime > calculating) {
                if (now < calculating)
                    m_NextUpdateTime = calculating;
                else if (now < data.GetEndTime())
                    m_NextUpdateTime = data.GetEndTime();
            }
        } else if (type == kTypeTournament && GetPlayingLevel(lid) > 1 &&
                   now < data.GetEndTime() + kJoinedGraceSeconds) {
            // With an end at 1000, a joined tournament is still listed as running up to 1119.
            running.push_back({lid, opening});
        }
    }
    for (const auto& [lid, description] : m_FinishedTournaments) {
        const TournamentData& data = *description;
        // Both bounds are strict: a finished entry shows after its end and before its results
        // expire.
        if (data.GetType() == static_cast<int>(type) && data.GetEndTime() < now &&
            now < data.GetResultsEndTime())
            finished.push_back({lid, data.GetCalculatingStartTime()});
    }
    const auto ascending = [](const Candidate& a, const Candidate& b) { return a.value < b.value; };
    std::sort(running.begin(), running.end(), ascending);
    std::sort(announced.begin(), announced.end(), ascending);
    // Newest first, because the first finished entry placed on a location is the one that stays.
    std::sort(finished.begin(), finished.end(),
              [](const Candidate& a, const Candidate& b) { return a.value > b.value; });

    // Gives each candidate its location if that is still free. State and id are written together,
    // so other code may rely on both maps having the same keys.
    const auto place = [this, &slot, type](const std::vector<Candidate>& candidates, int state) {
        for (const Candidate& candidate : candidates) {
            // Finished candidates removed on an earlier turn are skipped.
            const DescriptionMap& map = state == kStateFinished ? m_FinishedTournaments : m_ActiveTournaments;
            const auto found = map.find(candidate.name);
            const TournamentData* data = found == map.end() ? nullptr : found->second.get();
            if (!data)
                continue;
            const int location = data->GetLocation();
            if (slot.states.count(location) == 0) {
                slot.states[location] = state;
                slot.lids[location] = candidate.name;
            } else if (state == kStateFinished) {
                // The newest finished one was placed first and stays; the older ones of the location go.
                const bool placedFinished = slot.states[location] == kStateFinished;
                // If a running or announced entry holds the location, no id is spared and all
                // finished ones of this type there are removed.
                RemoveFinishedExcept(location, type, placedFinished ? slot.lids[location] : std::string());
            }
        }
    };
    // The order of these calls is the priority: running before announced before finished. Swapping
    // them would let old results hide a live tournament.
    place(running, kStateRunning);
    place(announced, kStateAnnounced);
    place(finished, kStateFinished);
    PlaceDescriptions(type, previousLids, previousStates);
}

void TournamentManager::PlaceDescriptions(unsigned type, const std::map<int, std::string>& previousLids,
                                          const std::map<int, int>& previousStates)
{
    const TypeSlot& slot = m_TypeSlots[type];
    for (const auto& [location, lid] : slot.lids) {
        const auto previous = previousStates.find(location);
        const int state = slot.states.at(location);
        // Logs only when the state or id of a location differs from the last pass. The at() calls
        // cannot miss, since states and ids are stored in pairs.
        if (previous == previousStates.end() || previous->second != state || previousLids.at(location) != lid)
            Plinth::Log("TournamentManager: location %d shows the %s %s in state %d\n", location,
                        TypeName(type), lid.c_str(), state);
    }
    // Downloads may answer at once and call back into the manager: walk a copy.
    const std::map<int, std::string> lids = slot.lids;
    for (const auto& [location, lid] : lids) {
        TournamentData* data = FindTournamentData(lid);
        if (data && data->GetRewardFileName() && data->GetRewardState() == 0)
            DownloadRewardData(data);
        // Looked up again because an immediate answer to the download may have changed the maps
        // and left the earlier pointer dangling.
        data = FindTournamentData(lid);
        const auto previous = previousLids.find(location);
        // An id that was already on this location sends no init event, even if it went from
        // announced to running.
        if (previous != previousLids.end() && previous->second == lid)
            continue;
        const auto state = slot.states.find(location);
        if (data && state != slot.states.end() &&
            (state->second == kStateAnnounced || state->second == kStateRunning))
            SendInitOnce(*data);
    }
}

void TournamentManager::SendInitOnce(const TournamentData& data) const
{
    // The saved mark is kept per tournament and makes the init event go out once, even when the
    // tournament leaves a location and returns.
    const std::string key = std::string("EVENT_INIT_") + data.GetName();
    if (!SavesHelper::GetCacheString(key).empty())
        return;
    char eventClass[256];
    // Location 3 gives the name followed by "|LOC03". A text that does not fit the buffer is cut
    // off and still terminated.
    std::snprintf(eventClass, sizeof(eventClass), "%s|LOC%02d", data.GetName(), data.GetLocation());
    EventHelper::SendExternalEvent("EVENT", eventClass, "", "", "INIT", 0);
    SavesHelper::SaveCacheString(key, "init");
}

void TournamentManager::RemoveFinished(int location, unsigned type)
{
    RemoveFinishedExcept(location, type, std::string());
}

void TournamentManager::RemoveFinishedExcept(int location, unsigned type, const std::string& kept)
{
    // Erasing invalidates the iterator, so the loop goes on from the one erase() returns.
    for (auto entry = m_FinishedTournaments.begin(); entry != m_FinishedTournaments.end();) {
        if (entry->first != kept && entry->second->GetLocation() == location &&
            entry->second->GetType() == static_cast<int>(type))
            entry = m_FinishedTournaments.erase(entry);
        else
            ++entry;
    }
}

const TournamentManager::TypeSlot* TournamentManager::FindSlot(int type) const
{
    // The range is checked before indexing, and a negative type, such as that of an unparsed
    // description, gives null.
    return type >= 0 && type < static_cast<int>(kTypeCount) ? &m_TypeSlots[type] : nullptr;
}

int TournamentManager::GetTournamentState(int location, unsigned type) const
{
    const TypeSlot* slot = type < kTypeCount ? &m_TypeSlots[type] : nullptr;
    if (!slot)
        return kStateNone;
    const auto found = slot->states.find(location);
    return found == slot->states.end() ? kStateNone : found->second;
}

TournamentData* TournamentManager::GetTournamentData(int location, unsigned type) const
{
    if (type >= kTypeCount)
        return nullptr;
    const auto found = m_TypeSlots[type].lids.find(location);
    // Null also when the slot names an id that has since left both maps.
    return found == m_TypeSlots[type].lids.end() ? nullptr : FindTournamentData(found->second);
}

TournamentData* TournamentManager::FindTournamentData(const std::string& lid) const
{
    // Active entries come first, so an id present in both maps gives the active description.
    const auto active = m_ActiveTournaments.find(lid);
    if (active != m_ActiveTournaments.end())
        return active->second.get();
    const auto finished = m_FinishedTournaments.find(lid);
    return finished == m_FinishedTournaments.end() ? nullptr : finished->second.get();
}

int TournamentManager::GetScore(int location, int type) const
{
    const TypeSlot* slot = FindSlot(type);
    // An unknown type is treated as a programming error and is fatal, whereas a location without a
    // score simply reads 0.
    if (!slot)
        PLINTH_FATAL("TournamentManager: score of type %d\n", type);
    const auto found = slot->scores.find(location);
    return found == slot->scores.end() ? 0 : found->second;
}

void TournamentManager::SetScore(int location, int score, int type)
{
    if (!FindSlot(type))
        PLINTH_FATAL("TournamentManager: score of type %d\n", type);
    m_TypeSlots[type].scores[location] = score;
}

void TournamentManager::AddScore(int location, int points, int type)
{
    if (!FindSlot(type))
        PLINTH_FATAL("TournamentManager: score of type %d\n", type);
    // A location without a score starts from 0, so points can be added without a SetScore first.
    m_TypeSlots[type].scores[location] += points;
}

uint32_t TournamentManager::GetTimeLeft(const TournamentData* data)
{
    const TournamentManager* manager = GetInstance();
    if (!data || !manager)
        return 0;
    const uint64_t now = ServerSeconds();
    const int state =
        manager->GetTournamentState(data->GetLocation(), static_cast<unsigned>(data->GetType()));
    // The fallback for entries that are neither announced nor running. For those two states the
    // target is the next moment that matters to the player: the opening, the close of registration
    // if not joined, or the start of calculating if joined.
    uint64_t target = data->GetCalculatingStartTime();
    if (state == kStateAnnounced) {
        target = data->GetOpeningTime();
    } else if (state == kStateRunning) {
        const std::string name = data->GetName();
        if (data->GetType() == kTypeTournament)
            target =
                GetPlayingLevel(name) < 2 ? data->GetRegistrationEndTime() : data->GetCalculatingStartTime();
        else if (data->GetType() == kTypeDailyRace)
            target =
                GetGroup(name) == kNoGroup ? data->GetRegistrationEndTime() : data->GetCalculatingStartTime();
        else
            target = now;
    }
    // A target that has passed gives 0 instead of wrapping: a target of 1000 gives 60 at 940 and 0
    // from 1000 on.
    return target > now ? static_cast<uint32_t>(target - now) : 0;
}

void TournamentManager::SetStartingTournament(const std::string& name)
{
    // While the name is set, RunStatePass keeps this tournament running past the close of
    // registration, although the player has not joined yet.
    m_StartingTournamentName = name;
}

void TournamentManager::ClearStartingTournament(const char* name)
{
    // Only the tournament that set the name can clear it, so a late call for another one does not
    // disturb a start under way.
    if (!name || m_StartingTournamentName != name)
        return;
    m_StartingTournamentName.clear();
    // The next pass comes a few seconds later and not at once, so the entry keeps its place until
    // then. This replaces any time noted before, and the pass works out the following one anew.
    m_NextUpdateTime = ServerSeconds() + kStartingClearDelaySeconds;
}

void TournamentManager::DownloadRewardData(TournamentData* data)
{
    // Only state 0 starts a download, so passes that run while one is under way do not ask twice.
    if (!data || !data->GetRewardFileName() || data->GetRewardState() != 0)
        return;
    Nimbrel::Utils::Utils* utils = Nimbrel_Helper::GetUtils();
    // The state is still 0 at this point, so a later pass tries again.
    if (!utils)
        return;
    // The fetch may answer from its cache before it returns: the state says loading first, and the
    // answer finds the description again by name, as it may be gone by then.
    data->SetRewardState(-1);
    const std::string name = data->GetName();
    Plinth::Log("TournamentManager: %s asks for the rewards document %s\n", name.c_str(),
                data->GetRewardFileName());
    utils->GetCDNData(kRewardsDocument, {{"name", data->GetRewardFileName()}},
                      [name](const char* error, const nlohmann::json& document) {
                          TournamentManager* manager = GetInstance();
                          TournamentData* found = manager ? manager->FindTournamentData(name) : nullptr;
                          if (!found)
                              return;
                          // Going back to 0 lets the next pass ask again; nothing is repeated
                          // straight away.
                          if (error) {
                              Plinth::DebugPrintf("CDN data error: %s\n", error);
                              found->SetRewardState(0);
                              return;
                          }
                          // The tables are filled before the state says loaded, so that state is
                          // never seen with the document still unread.
                          found->ParseRewards(document);
                          found->SetRewardState(1);
                          Plinth::Log("TournamentManager: %s has its rewards document\n", name.c_str());
                      });
}
}

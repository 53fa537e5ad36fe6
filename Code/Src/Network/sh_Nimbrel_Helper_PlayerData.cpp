// The server's player data arriving: the skip rule, the reset of the game's copy, the session number
// and the session's telemetry and analytics. The rows themselves are in _PlayerDataRows.cpp.
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Network/sh_Nimbrel_Helper_Services.h"

#include "AdSystem/Events.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/Utils.h"
#include "Plinth/Log.h"
#include "Sdk/Notifications/Notifications.h"
#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/Analytics/sh_Firebase.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Quests/sh_NimbrelRewardManager.h"
#include "Src/Saves/sh_DataIniter.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/sh_GameData.h"
#include "Src/sh_Manager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <string>

namespace Skyhaul
{
namespace
{
// The platform layer's push status: 1 not yet determined, 2 authorised or provisional, 3 denied.
int32_t PlayerDataPushStatus()
{
    switch (Notifications::GetAuthorizationStatus()) {
    case Notifications::AuthorizationStatus::NotDetermined:
        return 1;
    case Notifications::AuthorizationStatus::Authorized:
    case Notifications::AuthorizationStatus::Provisional:
        return 2;
    case Notifications::AuthorizationStatus::Denied:
        return 3;
    }
    // There is no default case: a status outside the enum ends here as 0, which ReportPushStatus
    // drops by its range check.
    return 0;
}

std::string PlayerDataLowerCase(std::string text)
{
    // tolower is undefined for negative values, so the characters pass through unsigned char
    // first.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Most rows set what they name and leave the rest alone, so the old progress has to go before they
// run. Otherwise a tutorial that the server no longer lists would stay completed. A manager that
// does not exist is passed over.
void ResetProgressForServerData()
{
    if (TutorialManager* tutorials = TutorialManager::GetInstance())
        tutorials->ClearCompleted();
    if (GameData* data = GameData::GetInstance())
        data->Reset();
    if (NimbrelRewardManager* rewards = Manager::Find<NimbrelRewardManager>())
        rewards->Reset();
    if (AchievementManager* achievements = AchievementManager::GetInstance())
        achievements->ResetProgress();
    if (TournamentManager* tournaments = TournamentManager::GetInstance())
        tournaments->ResetPlayerData();
}
}

bool Nimbrel_Helper::ShouldSkipDataUpdate() const
{
    // Skipping needs both flags and none of the codes below. With both flags set, an empty error
    // list skips the update, while a list holding code 6 takes the data again.
    const NimbrelHelperState::State& state = NimbrelHelperState::Get();
    if (!state.errorsRecoverable || !state.dataApplied)
        return false;
    // These may have lost what the server changed meanwhile, so its data must be taken again.
    return std::none_of(
        state.recoveredErrors.begin(), state.recoveredErrors.end(), [](const ErrorRecord& error) {
            return error.code == 6 || error.code == 11 || error.code == 12 || error.code == 1012;
        });
}

void Nimbrel_Helper::SetSessionNumber(uint32_t number)
{
    DataIniter::SetBlobValue("session_id", "Events", number);
}

void Nimbrel_Helper::LogSessionAnalytics(const char* event,
                                         const std::vector<std::pair<std::string, std::string>>& parameters)
{
    if (adsystem::Events* ads = EventHelper::GetAdEvents()) {
        // The map sorts by key and keeps the first of two equal keys; the analytics call below
        // gets the vector in its given order.
        const std::map<std::string, std::string> texts(parameters.begin(), parameters.end());
        ads->SendEvent(adsystem::kProviderAttribution, event, texts, {});
    }
    LogAnalyticsEvent(event, parameters, {});
}

void Nimbrel_Helper::OnDataUpdate(Nimbrel::Commands::BaseCommand*, const nlohmann::json& update, bool)
{
    NimbrelHelperState::State& state = NimbrelHelperState::Get();
    // Decided before the flag is cleared on the next line, because ShouldSkipDataUpdate reads that
    // flag. In the other order no update would ever be skipped.
    const bool skip = ShouldSkipDataUpdate();
    // One recovery excuses one update at most: unless the flag is set again, the next update is
    // applied in full.
    state.errorsRecoverable = false;
    if (skip) {
        // The commands of the meantime were kept and resent: the game's progress is already the server's.
        state.playerDataReady = true;
        // A skipped update ends after its diagnostics: no reset, no PLAYER_DATA_UPDATED event and
        // no new session number.
        ReportDataUpdateDiagnostics(true);
        return;
    }
    if (!state.recoveredErrors.empty())
        ReportDataUpdateDiagnostics(false);
    state.dataApplied = true;
    SavesHelper::SetServerId(GetServerType());
    // Must come before ApplyPlayerData, or it would wipe the values just received.
    ResetProgressForServerData();
    GameData* data = GameData::GetInstance();
    if (data)
        ApplyPlayerData(*data, update);
    else
        Plinth::Log("Nimbrel_Helper: no game data takes the server's player data\n");
    if (m_Services) {
        // Only the platform account's hook runs again once the session is open.
        for (auto& [id, record] : m_Services->playerIdentifiers)
            if (record)
                record->sessionHookDone = id != kPlatformAccountProviderId;
    }
    if (TournamentManager* tournaments = TournamentManager::GetInstance())
        tournaments->ScheduleAssignedLidRequest();
    // Sent once the rows are in, so handlers read the new values. The session number has not been
    // raised yet at this point.
    EventHelper::SendEvent("PLAYER_DATA_UPDATED");
    // The stored number plus one: after session 41 this gives 42, which is saved and then
    // reported.
    const uint32_t session = SavesHelper::GetSessionID() + 1;
    SetSessionNumber(session);
    Plinth::Log("Nimbrel_Helper: PLAYER_DATA_UPDATED, session %u\n", session);

    const Nimbrel::Manager* client = GetManager();
    // Without a client or its settings the session counts as not sandbox.
    const Nimbrel::Context::Settings* settings = client ? client->GetSettings() : nullptr;
    const bool sandbox = settings && settings->IsSandbox();
    const std::string platform = GetPlatformName();
    const auto number = static_cast<int32_t>(session);
    EventHelper::SendExternalEvent("SESSION", "", sandbox ? "SANDBOX" : "", platform.c_str(), "START",
                                   number);
    // Read after ApplyPlayerData, so these are the server's balances; without game data they are
    // 0.
    const int32_t coins = data ? data->GetCoins() : 0;
    const int32_t gems = data ? data->GetGems() : 0;
    const int32_t fuel = data ? data->GetFuel() : 0;
    const int32_t smiles = data ? data->GetSmiles() : 0;
    const int32_t stars = data ? data->GetStars() : 0;
    const std::pair<const char*, int32_t> balances[] = {
        {"COINS", coins}, {"GEMS", gems}, {"FUEL", fuel}, {"SMILES", smiles}, {"STARS", stars}};
    // Balances of zero or less send no BALSTART event, but the analytics event below still carries
    // all of them.
    for (const auto& [name, value] : balances)
        if (value > 0)
            EventHelper::SendExternalEvent("SESSION", "", "", name, "BALSTART", value);
    ReportPushStatus();
    // The analytics consumer reads "sandbox" 1 for a clear flag.
    LogSessionAnalytics("nimbrel_session_init", {{"sandbox", sandbox ? "0" : "1"},
                                                 {"platform", PlayerDataLowerCase(platform)},
                                                 {"session_number", std::to_string(session)},
                                                 {"coins", std::to_string(coins)},
                                                 {"gems", std::to_string(gems)},
                                                 {"fuel", std::to_string(fuel)},
                                                 {"smiles", std::to_string(smiles)},
                                                 {"stars", std::to_string(stars)}});
}

void Nimbrel_Helper::ReportPushStatus()
{
    // The stored strings hold the status last reported. Without them a change cannot be told from
    // a repeat, so nothing is sent.
    Nimbrel::Utils::Utils* utils = Nimbrel::Utils::Utils::GetCurrent();
    if (!utils)
        return;
    constexpr const char* kStoredKey = "PushNotificationsStatus";
    const int32_t status = PlayerDataPushStatus();
    const std::string stored = utils->GetStoredString(kStoredKey);
    // An empty text means nothing was stored yet, so the status counts as new. A stored "2" with a
    // current status of 2 ends here.
    if (!stored.empty() && std::strtol(stored.c_str(), nullptr, 10) == status)
        return;
    static constexpr struct
    {
        const char* text;
        int32_t number;
    } kStatuses[] = {{"NOTDETERMINED", 0}, {"ACCEPTED", 1}, {"DECLINED", -1}};
    // Keeps the index below inside the table, whose entries stand for statuses 1 to 3.
    if (status < 1 || status > 3)
        return;
    // Status 2 picks entry 1: the user property becomes "accepted" and the event carries the
    // number 1.
    const auto& entry = kStatuses[status - 1];
    Firebase::SetUserProperty("push_notification", PlayerDataLowerCase(entry.text).c_str());
    EventHelper::SendExternalEvent("DEVICE", "PUSHNOTIFICATION", "", "", "STATUS", entry.number);
    // The status itself is stored, not the entry's number, because the comparison above is made
    // with the status.
    utils->SetStoredString(kStoredKey, std::to_string(status));
}
}

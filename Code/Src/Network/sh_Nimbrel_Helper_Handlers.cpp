// The bridge's handlers of what the game-services client's modules announce: offers become the server
// manager's records, leaderboards go by their kind to the tournament or the challenge manager, content
// list changes check the game configuration again, and warnings and notification actions reach the
// game. Module events come on the main thread; the offer and leaderboard handlers still go through the
// server manager's task queue, so that the managers change between frames and in the order of events.
//
// Everything here is outside input. Offer data texts are parsed without exceptions and read with type
// checks; leaderboard data is searched as raw text and never parsed here; a warning's message is shown
// as text, never used as a format.
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Network/sh_Nimbrel_Helper_Services.h"

#include "Framework/UI/ovUI_Action.h"
#include "Nimbrel/Context/Leaderboard.h"
#include "Nimbrel/Context/LimitedLeaderboard.h"
#include "Nimbrel/Context/Offer.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Context/Warning.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Modules/DLC.h"
#include "Nimbrel/Modules/Leaderboard.h"
#include "Nimbrel/Modules/Offer.h"
#include "Nimbrel/Modules/Warning.h"
#include "Nimbrel/Utils/Factory.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "Platform/AppDelegate.h"
#include "Plinth/JsonInput.h"
#include "Plinth/Log.h"
#include "Src/Offers/sh_OfferData.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/Platform/sh_MyUserDelegates.h"
#include "Src/Platform/sh_PlatformUtils.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/Utilities/sh_Json.h"
#include "Src/sh_ServerManager.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

namespace Skyhaul
{
namespace
{
constexpr const char* kHandlerTournamentWord = "\"tournament\"";
constexpr const char* kHandlerDailyRaceWord = "\"daily_race\"";
constexpr const char* kHandlerChallengeWord = "\"challenge\"";

constexpr int32_t kHandlerAccountDeletedWarning = 29;
constexpr int32_t kHandlerAlertWarning = 12;
constexpr int32_t kHandlerVersionUpdateWarning = 10;
constexpr const char* kHandlerWarningAlertTitle = "Nimbrel Warning";
constexpr const char* kHandlerWarningAlertButton = "OK";
constexpr const char* kHandlerDeletedAccountUnit = "Popup_ConfirmedPlayerDeletion";
constexpr int32_t kHandlerVersionUpdatePopup = 30;

constexpr const char* kHandlerLocalNotificationAction = "local";

constexpr const char* kHandlerPackageMembers[] = {"cdn", "dlcPath", "hash", "dlc"};

using HandlerBoard = Nimbrel::Context::Leaderboard;

enum class HandlerBoardChange
{
    Added,
    Updated,
    Removed,
};

std::string HandlerOfferText(const nlohmann::json& data, const char* key)
{
    const std::string* text = Json::FindString(data, key);
    return text ? *text : std::string();
}

// Absent or null: the offer has none, and the reward and payment code reads an object.
nlohmann::json HandlerOfferObject(const nlohmann::json& data, const char* key)
{
    const auto found = data.find(key);
    return found != data.end() && !found->is_null() ? *found : nlohmann::json::object();
}

// The record keeps 32-bit seconds; a time beyond them is held at their end.
uint32_t HandlerOfferSeconds(uint64_t ms)
{
    return static_cast<uint32_t>(std::min<uint64_t>(ms / 1000, UINT32_MAX));
}

// A task without a server manager has nobody to run it: the offer or the leaderboard is dropped.
void QueueHandlerTask(ServerManager::Task task)
{
    if (ServerManager* server = ServerManager::GetInstance())
        server->QueueMainThreadTask(std::move(task));
}

void DropHandlerOffer(int32_t id)
{
    if (ServerManager* server = ServerManager::GetInstance()) {
        server->DeleteOffer(id);
        server->UnstageOffer(id);
    }
}

// The client's record stays the module's, and may go with its next reply: the managers get their own,
// of the same kind.
std::unique_ptr<HandlerBoard> CopyHandlerBoard(const HandlerBoard& source)
{
    try {
        if (const auto* limited = dynamic_cast<const Nimbrel::Context::LimitedLeaderboard*>(&source)) {
            auto copy = std::make_unique<Nimbrel::Context::LimitedLeaderboard>(nullptr, source.GetJson());
            copy->SetExists(limited->GetExists());
            return copy;
        }
        return std::make_unique<HandlerBoard>(nullptr, source.GetJson(), source.GetKind());
    } catch (const nlohmann::json::exception& error) {
        Plinth::Log("Nimbrel_Helper: leaderboard \"%s\" could not be copied: %s\n", source.GetLid().c_str(),
                    error.what());
        return nullptr;
    }
}

// On the main thread, from the server manager's queue. Without the receiving manager the copy goes.
void HandHandlerBoard(Nimbrel_Helper::LeaderboardKind kind, HandlerBoardChange change,
                      std::unique_ptr<HandlerBoard> board)
{
    if (kind == Nimbrel_Helper::LeaderboardKind::Challenge) {
        ChallengeManager* challenges = ChallengeManager::GetInstance();
        if (!challenges)
            return;
        if (change == HandlerBoardChange::Added)
            challenges->OnLeaderboard(std::move(board));
        else if (change == HandlerBoardChange::Updated)
            challenges->OnLeaderboardUpdated(std::move(board));
        else
            challenges->OnLeaderboardRemoved(std::move(board));
        return;
    }
    TournamentManager* tournaments = TournamentManager::GetInstance();
    if (!tournaments)
        return;
    if (change == HandlerBoardChange::Added)
        tournaments->AddLeaderboard(std::move(board));
    else if (change == HandlerBoardChange::Updated)
        tournaments->UpdateLeaderboard(std::move(board));
    else if (kind == Nimbrel_Helper::LeaderboardKind::Tournament)
        tournaments->RemoveTournamentLeaderboard(std::move(board));
    else
        tournaments->RemoveDailyRaceLeaderboard(std::move(board));
}

void RelayHandlerBoard(const HandlerBoard* board, HandlerBoardChange change)
{
    if (!board)
        return;
    const Nimbrel_Helper::LeaderboardKind kind = Nimbrel_Helper::FindLeaderboardKind(board->GetData());
    if (kind == Nimbrel_Helper::LeaderboardKind::None)
        return;
    // The queue holds copyable tasks; the holder gives the copy to the one run, or frees it unrun.
    auto copy = std::make_shared<std::unique_ptr<HandlerBoard>>(CopyHandlerBoard(*board));
    if (!*copy)
        return;
    QueueHandlerTask([kind, change, copy] { HandHandlerBoard(kind, change, std::move(*copy)); });
}
}

bool Nimbrel_Helper::IsOfferDataAcceptable(const nlohmann::json& data)
{
    if (!data.is_object())
        return false;
    if (HandlerOfferText(data, "contentAvailable") == "false")
        return true;
    if (HandlerOfferText(data, "script").empty())
        return false;
    return std::none_of(std::begin(kHandlerPackageMembers), std::end(kHandlerPackageMembers),
                        [&data](const char* key) { return HandlerOfferText(data, key).empty(); });
}

bool Nimbrel_Helper::ParseOfferData(const Nimbrel::Context::Offer* offer, nlohmann::json& data)
{
    if (!offer)
        return false;
    data = Plinth::ParseJson(offer->GetData(), "an offer's data");
    return data.is_object() && IsOfferDataAcceptable(data);
}

Offers::OfferData Nimbrel_Helper::MakeOfferRecord(int32_t id, const nlohmann::json& data, bool ended,
                                                  uint64_t startMs, uint64_t endMs)
{
    Offers::OfferData record;
    record.reward = HandlerOfferObject(data, "reward");
    record.price = HandlerOfferObject(data, "price");
    record.data = data;
    record.cdn = HandlerOfferText(data, "cdn");
    record.dlcPath = HandlerOfferText(data, "dlcPath");
    record.dlc = HandlerOfferText(data, "dlc");
    record.hash = HandlerOfferText(data, "hash");
    record.script = HandlerOfferText(data, "script");
    record.typeName = HandlerOfferText(data, "typeName");
    record.id = id;
    record.popup = HandlerOfferText(data, "popup") == "true";
    record.forced = ended;
    record.deletable = true;
    record.startTime = ended ? 0 : HandlerOfferSeconds(startMs);
    record.endTime = ended ? 0 : HandlerOfferSeconds(endMs);
    return record;
}

Nimbrel_Helper::LeaderboardKind Nimbrel_Helper::FindLeaderboardKind(const std::string& data)
{
    if (data.find(kHandlerTournamentWord) != std::string::npos)
        return LeaderboardKind::Tournament;
    if (data.find(kHandlerDailyRaceWord) != std::string::npos)
        return LeaderboardKind::DailyRace;
    if (data.find(kHandlerChallengeWord) != std::string::npos)
        return LeaderboardKind::Challenge;
    return LeaderboardKind::None;
}

// The session's own player, not the stored one: an offer seen before any player belongs to whoever
// comes first.
void Nimbrel_Helper::NoteSeenOffer(const Nimbrel::Context::Offer& offer)
{
    if (!m_Services)
        return;
    const Nimbrel::Context::Session* session =
        m_Services->manager ? m_Services->manager->GetSession() : nullptr;
    std::string player = session ? session->GetPlayerId(false) : std::string();
    if (player.empty())
        player = kAnyPlayer;
    m_Services->seenOffers.emplace(std::move(player), offer.GetCode());
}

void Nimbrel_Helper::OnOffer(Nimbrel::Context::Offer* offer)
{
    if (!offer)
        return;
    NoteSeenOffer(*offer);
    nlohmann::json data;
    if (!ParseOfferData(offer, data)) {
        Plinth::Log("Nimbrel_Helper: offer %d has data the game cannot use\n", offer->GetCode());
        return;
    }
    if (ServerManager* server = ServerManager::GetInstance())
        server->AddPendingOffer(offer->GetCode(), MakeOfferRecord(offer->GetCode(), data, false,
                                                                  offer->GetStart(), offer->GetEnd()));
}

void Nimbrel_Helper::OnOfferUpdated(Nimbrel::Context::Offer* offer)
{
    if (!offer)
        return;
    NoteSeenOffer(*offer);
    const int32_t id = offer->GetCode();
    nlohmann::json data;
    if (!ParseOfferData(offer, data)) {
        // Withdrawn as far as the game can tell: what it kept of the offer goes.
        Plinth::Log("Nimbrel_Helper: offer %d has data the game cannot use; it is dropped\n", id);
        QueueHandlerTask([id] { DropHandlerOffer(id); });
        return;
    }
    const uint64_t start = offer->GetStart();
    const uint64_t end = offer->GetEnd();
    QueueHandlerTask([id, start, end, data = std::move(data)] {
        if (ServerManager* server = ServerManager::GetInstance())
            server->UpdateOffer(id, MakeOfferRecord(id, data, false, start, end));
    });
}

// A running offer whose script disabled its deletion stays.
void Nimbrel_Helper::OnOfferRemove(Nimbrel::Context::Offer* offer)
{
    if (!offer)
        return;
    const int32_t id = offer->GetCode();
    QueueHandlerTask([id] {
        const OfferManager* offers = OfferManager::GetInstance();
        if (!offers || offers->CanDeleteOffer(id))
            DropHandlerOffer(id);
    });
}

void Nimbrel_Helper::OnLeaderboard(Nimbrel::Context::Leaderboard* leaderboard)
{
    RelayHandlerBoard(leaderboard, HandlerBoardChange::Added);
}

void Nimbrel_Helper::OnLeaderboardUpdated(Nimbrel::Context::Leaderboard* leaderboard)
{
    RelayHandlerBoard(leaderboard, HandlerBoardChange::Updated);
}

void Nimbrel_Helper::OnLeaderboardRemoved(Nimbrel::Context::Leaderboard* leaderboard)
{
    RelayHandlerBoard(leaderboard, HandlerBoardChange::Removed);
}

void Nimbrel_Helper::OnWarning(Nimbrel::Context::Warning* warning)
{
    if (!warning)
        return;
    switch (warning->GetCode()) {
    case kHandlerAccountDeletedWarning: {
        if (auto* delegates = dynamic_cast<MyUserDelegates*>(Platform::GetUserDelegates()))
            delegates->fbLogoutOnly();
        if (m_Services && m_Services->manager)
            m_Services->manager->GetSettings()->ClearPlayerIds(false);
        if (DialogManager* dialogs = DialogManager::GetInstance()) {
            Orvane::UI::ActionParameters show("", kHandlerDeletedAccountUnit, true, false, false, nullptr, "",
                                              0);
            dialogs->ShowUnit(&show);
        }
        break;
    }
    case kHandlerAlertWarning:
        // The server repeats a warning on every reply: the player reads each text once while it is open.
        if (!IsAlertOpen(kHandlerWarningAlertTitle, warning->GetMsg().c_str()))
            ShowAlert(kHandlerWarningAlertTitle, warning->GetMsg().c_str(), kHandlerWarningAlertButton);
        break;
    case kHandlerVersionUpdateWarning:
        QueuePopup(kHandlerVersionUpdatePopup, true, false);
        break;
    default:
        break;
    }
}

void Nimbrel_Helper::OnNotificationAction(const std::string& message, const std::string& action)
{
    Nimbrel_Helper* bridge = GetInstance();
    if (!bridge || action.empty())
        return;
    bridge->m_PendingNotificationAction = action == kHandlerLocalNotificationAction ? message : action;
}

// The lists belong to the client, which the bridge owns and destroys first: the handlers may hold it.
void Nimbrel_Helper::RegisterModuleHandlers()
{
    Nimbrel::Manager& manager = *m_Services->manager;
    constexpr bool kKept = false;
    if (auto* offers = manager.GetModule<Nimbrel::Modules::Offer>()) {
        Nimbrel::Utils::Factory<Nimbrel::Context::Offer>& factory = *offers->GetFactory();
        factory.GetAddedCallbacks().Add([this](Nimbrel::Context::Offer* offer, bool) { OnOffer(offer); },
                                        kKept);
        factory.GetUpdatedCallbacks().Add(
            [this](Nimbrel::Context::Offer* offer, bool) { OnOfferUpdated(offer); }, kKept);
        factory.GetRemovedCallbacks().Add(
            [this](Nimbrel::Context::Offer* offer, bool) { OnOfferRemove(offer); }, kKept);
    }
    if (auto* boards = manager.GetModule<Nimbrel::Modules::Leaderboard>()) {
        Nimbrel::Utils::Factory<HandlerBoard>& factory = *boards->GetFactory();
        factory.GetAddedCallbacks().Add([this](HandlerBoard* board, bool) { OnLeaderboard(board); }, kKept);
        factory.GetUpdatedCallbacks().Add([this](HandlerBoard* board, bool) { OnLeaderboardUpdated(board); },
                                          kKept);
        factory.GetRemovedCallbacks().Add([this](HandlerBoard* board, bool) { OnLeaderboardRemoved(board); },
                                          kKept);
    }
    if (auto* content = manager.GetModule<Nimbrel::Modules::DLC>()) {
        content->GetUpToDateListeners().Add([this](Nimbrel::Context::DLC*) { OnDLCUpToDate(); }, kKept);
        content->GetContentIdListeners().Add([this](Nimbrel::Context::DLC*) { OnDLCIdChanged(); }, kKept);
    }
    if (auto* warnings = manager.GetModule<Nimbrel::Modules::Warning>())
        warnings->GetWarningCallbacks().Add(
            [this](Nimbrel::Context::Warning* warning) { OnWarning(warning); }, kKept);
    m_UtilsHelper->GetNotificationListeners().Add([](const std::string& message, const std::string& action,
                                                     bool) { OnNotificationAction(message, action); },
                                                  kKept);
}
}

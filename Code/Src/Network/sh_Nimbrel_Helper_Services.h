// What the bridge owns of the game-services client, and the values it keeps once per process. Only
// the bridge's own sources include this.
#pragma once

#include "Src/Network/sh_BaseCommand.h"
#include "Src/Network/sh_Nimbrel_Helper.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Nimbrel
{
namespace Commands
{
class Buy;
class Deactivate;
class GetLeaderboard;
class Refresh;
}
namespace Plugins::HarbrookId
{
class Login;
class Views;
}
}

namespace Skyhaul
{
class BuyInAppCommandListener;

namespace UpdateHooks
{
class Hooks;
}

// Sign-in provider ids.
constexpr int32_t kAccountProviderId = 8;
constexpr int32_t kPlatformAccountProviderId = 4;
// The document of the offers the backend made available, by offer id: 1 available, 2 reported.
constexpr const char* kOffersAvailableBlob = "Offers_Available";
constexpr const char* kOffersAvailableMember = "offers_available";
// The player of an offer seen before the session knew one.
constexpr const char* kAnyPlayer = "any";

// One sign-in provider: 8 the account service, 2 the social network, 3 the game center, 4 the
// platform account.
struct PlayerIdentifier
{
    int32_t providerId = 0;
    bool sessionHookDone = false;
    bool wantsSessionHook = false;
    bool linked = false;
    std::string name;
    std::function<bool()> isLoggedIn;
    std::function<void()> login;
    std::function<void()> logout;
    std::function<std::string()> getId;
    std::function<void(const std::string&)> setId;
    std::function<void()> resumeHook;
    std::function<void()> sessionHook;
};

// Gives the record the seven operations of its provider; an unknown id keeps do-nothing ones.
void SetPlayerIdentifierOperations(Nimbrel_Helper& bridge, PlayerIdentifier& record);

struct DeferredCommand
{
    // Null: the command builds its own.
    std::unique_ptr<nlohmann::json> payload;
    BaseCommand* command = nullptr;
    std::string playerId;
    bool now = false;
};

// A command deferred before any player was known belongs to the first one whose session opens.
inline bool IsOtherPlayersCommand(const DeferredCommand& entry, const std::string& player)
{
    return !entry.playerId.empty() && entry.playerId != player;
}

struct PendingPopup
{
    int32_t id = 0;
    bool inMap = false;
    bool inFlight = false;
};

struct Nimbrel_Helper::Services
{
    Services();
    ~Services();

    std::unique_ptr<Nimbrel::Manager> manager;
    std::unique_ptr<Nimbrel::Plugins::HarbrookId::Login> accountPlugin;
    std::unique_ptr<Nimbrel::Plugins::HarbrookId::Views> accountView;
    std::unordered_map<int32_t, std::unique_ptr<PlayerIdentifier>> playerIdentifiers;
    std::unique_ptr<Nimbrel::Commands::Buy> buyCommand;
    std::unique_ptr<BuyInAppCommandListener> buyListener;
    std::unique_ptr<Nimbrel::Commands::Refresh> refreshCommand;
    std::unique_ptr<Nimbrel::Commands::GetLeaderboard> leaderboardCommand;
    Nimbrel::Commands::Deactivate* deactivateCommand = nullptr;
    std::shared_ptr<BaseCommand> unlimitedFuelCommand;
    std::shared_ptr<BaseCommand> debugPurchaseCommand;
    // In the order they were made; the two shared ones first.
    std::vector<std::unique_ptr<BaseCommand>> commands;
    std::map<std::string, BaseCommand*> commandsByName;
    std::deque<PendingPopup> pendingPopups;
    std::multimap<std::string, DeferredCommand> deferredCommands;
    std::vector<std::string> keepFirstNames;
    std::unique_ptr<UpdateHooks::Hooks> hooks;
    int32_t reconnectHookId = 0;
    uint32_t reconnectCount = 0;
    PlayerIdentifier* currentProvider = nullptr;
    // (player id or "any", offer id).
    std::set<std::pair<std::string, int32_t>> seenOffers;
    std::string playerIdCopy;
    bool shuttingDown = false;

    // The client's monotonic clock: real time, however the frames are paced.
    uint64_t ClockMs() const;
    float SecondsSince(uint64_t startMs) const;
};

// What an answers file gives a bridge without a client.
struct Nimbrel_Helper::Answers
{
    nlohmann::json playerData;
    nlohmann::json gameConfig;
    bool termsAccepted = false;
    // 0: the system clock at Start.
    int64_t clockMs = 0;
    bool playerDataApplied = false;
    // The entries of "lboards"' "list", each checked to make a leaderboard record.
    std::vector<nlohmann::json> leaderboards;
};

namespace NimbrelHelperState
{
// The bridge's session state, once per process: the bridge writes it and the game's queries read it;
// a test of the game's units may set it without a client.
struct State
{
    bool sessionEstablished = false;
    bool sessionOpen = false;
    bool sessionEnded = true;
    bool playerDataReady = false;
    // Set by the first applied player data; never cleared.
    bool dataApplied = false;
    bool errorsRecoverable = false;
    std::vector<Nimbrel_Helper::ErrorRecord> allErrors;
    std::vector<Nimbrel_Helper::ErrorRecord> currentErrors;
    std::vector<Nimbrel_Helper::ErrorRecord> recoveredErrors;
    // On the client's monotonic clock, in ms: the start of the client's first attempt to open a
    // session, and of the current connecting wait (none while it does not wait).
    std::optional<uint64_t> firstAttemptMs;
    std::optional<uint64_t> connectingSinceMs;
    float connectingTime = 0.0f;
    bool poorInternetShown = false;
    // Seconds since the first attempt, from the first open-session failure on; -1 while none is timed.
    float openSessionFailureTime = -1.0f;
    // Server ms of the last session open or resume.
    uint64_t sessionOpenTime = 0;
    // What the platform handed over and nobody has handled yet; in either mode.
    std::string pendingDeepLink;
};
State& Get();

// What the bridge answers in the answers mode: a test or the answers file sets it. In the client mode
// only InternetConnected is read (see IsInternetConnected).
struct Answers
{
    // Unset: the game context's network-connection manager answers.
    std::optional<bool> InternetConnected;
    bool DeviceClockWrong = false;
    bool SessionReady = false;
    int64_t ServerTimeMs = 0;
    int64_t SessionPlayTimeMs = 0;
    std::string PlayerId;
    std::string DeviceId;
    bool PurchaseSent = false;
    std::map<int32_t, bool> LoggedIn;
    std::map<int32_t, std::string> ProviderNames;
    std::map<int32_t, bool> AccountLinked;
};
Answers& GetAnswers();

constexpr float kConnectingTooLong = 3.0f;
constexpr float kOpenSessionFailureThreshold = 30.0f;
}
}

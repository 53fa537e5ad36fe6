// The game's bridge to the game-services client. The bridge made over a platform creates the client,
// configures it, makes one command object per game command, starts it against the selected server,
// drives it every frame, decides which failures the player sees and keeps the deferred commands until
// a session is open (sh_Nimbrel_Helper_Setup.cpp, _Session.cpp, _Failures.cpp, _Callbacks.cpp).
//
// The game's senders and most queries are still stand-ins: they record their calls in StandInLog and
// answer what a test sets. A bridge made without a platform has no client at all: tests of the game's
// units use it, and an answers file gives it an open session and a player without a server. Main
// thread only, but for OnRequestSent, which the client may call from its background loop.
#pragma once

#include "Nimbrel/ManagerListener.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Nimbrel
{
class Manager;
namespace Platform
{
class IPlatform;
}
namespace Context
{
class Error;
}
namespace Utils
{
class ResponseData;
class UtilsHelper;
}
}

namespace Skyhaul
{
class BaseCommand;
class GameData;

// Where the bridge finds the game services: the program's settings. A server whose host is not a
// loopback address is always reached over TLS.
struct ServicesConfig
{
    struct Server
    {
        std::string host;
        uint32_t port = 0;
        bool secure = true;
    };
    Server development;
    Server main;
    // The content-hash key; a secret, never logged.
    std::string key;
    // Empty: the client's own.
    std::vector<std::pair<std::string, int32_t>> probeHosts;
    std::vector<std::string> pingUrls;
};

class Nimbrel_Helper : public Nimbrel::ManagerListener
{
public:
    // Without a client.
    Nimbrel_Helper();
    // The client over the platform (which must outlive the bridge), configured for the game.
    Nimbrel_Helper(Nimbrel::Platform::IPlatform& platform, const ServicesConfig& config);
    ~Nimbrel_Helper() override;

    // Makes the bridge on the first call; every call sets the start mode from the internet state and
    // answers that state.
    static bool Create(Nimbrel::Platform::IPlatform& platform, const ServicesConfig& config);
    // Deletes the bridge made by Create; nothing without one.
    static void Destroy();
    // The environment type of the server that Start uses; 2 (none configured) until set.
    static void SetServerType(int32_t type);
    static int32_t GetServerType();
    // 2 when the internet was reachable at Create, 1 when not; 0 before.
    static int32_t GetStartMode();
    // False while the game context does not exist; otherwise the network-connection manager's flag,
    // unless a test fixed the answer.
    static bool IsInternetConnected();
    // A request has succeeded since the bridge started.
    static bool IsSessionEstablished();
    // Server time in ms plus the device's UTC offset.
    static int64_t GetLocalServerTimeMs();
    // The device's offset from UTC in minutes.
    static int32_t GetUtcOffsetMinutes();
    // Sends "update-player-tags" with an empty payload, when the client exists.
    void UpdatePlayerTags(bool now);
    void InitPlayerIdentifiers();

    // The client's notifications.
    // Resets the game's progress and applies the update, then counts and reports a new session;
    // skipped after a reconnection whose errors were all recoverable.
    void OnDataUpdate(Nimbrel::Commands::BaseCommand* command, const nlohmann::json& update,
                      bool newSession) override;
    // The errors-recoverable and data-applied flags are set, and no recovered error is one of those
    // that may have lost the server's changes.
    bool ShouldSkipDataUpdate() const;
    // The session number, key "session_id" of the blob "Events".
    static void SetSessionNumber(uint32_t number);
    // The event with text parameters, to the ad system's analytics provider and to analytics.
    static void LogSessionAnalytics(const char* event,
                                    const std::vector<std::pair<std::string, std::string>>& parameters);
    void OnSessionEnded() override;
    void OnRequestSenderReady(Nimbrel::Utils::RequestSender* sender) override;
    void OnRequestSent(Nimbrel::Utils::RequestData* request) override;
    void OnDLCParsed(Nimbrel::Context::DLC* dlc, bool fromStore) override;
    // The content list the client keeps is the server's, or its id changed: the game configuration
    // is checked again (on a change, only while none is loaded).
    void OnDLCUpToDate();
    void OnDLCIdChanged();
    void OnRlChanged() override;

    // The outcome of every request.
    void OnSuccess(Nimbrel::Utils::ResponseData* response);
    void OnFailure(Nimbrel::Utils::ResponseData* response, Nimbrel::Context::Error* error);
    void OnInternalError(Nimbrel::Utils::ResponseData* response, Nimbrel::Context::Error* error);
    void MarkSessionEstablished();
    void UpdateErrorsRecoverable();
    // 1 login, 2 progress restored.
    void OnPlayerRestore(int32_t kind);
    void OnReconnectTimer();

    // Popups: a request waits until its state (map, flight) shows, behind the ones before it; one per
    // id. ShowErrorPopup pauses a running flight first; ShowConnectionPopup fades the top unit out.
    void QueuePopup(int32_t id, bool inMap, bool inFlight);
    void ShowErrorPopup(int32_t id);
    void ShowServerErrorPopup(const Nimbrel::Context::Error* error);
    void ShowConnectionPopup(int32_t id);

    // Kept until a session is open for the same player; dropped without a session that has its data.
    // Null payload: the command builds its own.
    void DeferCommand(const nlohmann::json* payload, BaseCommand* command, bool now);
    size_t GetDeferredCommandCount() const;

    // The callbacks on the client's commands and plugins.
    void OnOpenSessionSuccess(Nimbrel::Utils::ResponseData* response);
    void OnOpenSessionFailure(Nimbrel::Utils::ResponseData* response, Nimbrel::Context::Error* error);
    void OnDeactivateSuccess(Nimbrel::Utils::ResponseData* response);
    void OnDeactivateFailure(Nimbrel::Utils::ResponseData* response, Nimbrel::Context::Error* error);
    void OnAdConfigSuccess(Nimbrel::Utils::ResponseData* response);
    void OnAdConfigFailure(Nimbrel::Utils::ResponseData* response, Nimbrel::Context::Error* error);
    void OnAccountStateChanged(int32_t state);
    void OnAccountViewVisibility(bool shown);

    // The game command of that wire name; null for none (and without a client).
    BaseCommand* GetCommand(const std::string& name) const;
    // Wire names in the order they were made.
    std::vector<std::string> GetCommandNames() const;

    struct ErrorRecord
    {
        int32_t code = 0;
        std::string domain;
        std::string message;
        std::string stack;
    };
    const std::vector<ErrorRecord>& GetCurrentErrors() const;
    const std::vector<ErrorRecord>& GetAllErrors() const;
    const std::vector<ErrorRecord>& GetRecoveredErrors() const;
    // Seconds the session has been connecting while its request sender sends.
    float GetConnectingTime() const;
    // The open-session wait timer: -1 once a session opened.
    static float GetOpenSessionFailureTime();
    // The pending popup ids, first first.
    std::vector<int32_t> GetPendingPopups() const;
    // What the bridge last asked of the poor-internet indicator.
    static bool IsPoorInternetShown();
    bool IsReconnectHookRunning() const;

    // An analytics event with text and whole-number parameters in this order.
    static void LogAnalyticsEvent(const char* name,
                                  const std::vector<std::pair<std::string, std::string>>& texts,
                                  const std::vector<std::pair<std::string, int64_t>>& numbers);

    // A bridge that answers from an answers file, a JSON object:
    //   {"session": {"open": true}, "playerData": {...}, "gameConfig": {...} or "<file name>",
    //    "termsAccepted": true, "clock": 1700000000000,
    //    "lboards": {"lcid": "1", "list": [{"lid", "name", "data", "start", "end"}, ...]}}
    // A text "gameConfig" names a JSON file in the answers file's own folder, read with it: a plain file
    // name, without a separator and not "..". Start opens the session, installs the game config as a
    // download would and sets its start values, accepts the terms and sets the server time to "clock"
    // (ms since 1970; the system clock at Start when it is absent or null); the first Update applies
    // the player data and reports it ready, then hands each leaderboard of "lboards" (optional; the
    // local peer's form) to the challenge manager as a challenge's. Null with a message in error when
    // the file, or the one it names, cannot be read or does not hold that shape.
    static std::unique_ptr<Nimbrel_Helper> FromAnswersFile(const std::string& path, std::string& error);
    // The same over the file's text; name starts the message. A text "gameConfig" is looked up in
    // folder (ending in a separator), and refused without one.
    static std::unique_ptr<Nimbrel_Helper> FromAnswers(const std::string& text, const std::string& name,
                                                       std::string& error, const std::string& folder = "");

    // Null unless installed; not owned.
    static Nimbrel_Helper* GetInstance();
    static void SetInstance(Nimbrel_Helper* instance);

    void Init();
    void Start();
    void Update(float dt);
    void OnPause();
    void OnResume();

    // Opens the support page with the player's support summary, when the internet is connected.
    void OpenSupportPage(const std::string& data);
    // Sends the remote configuration's game-services tags with the "firebasetags-update" command.
    void SendFirebaseTags(const nlohmann::json& tags);
    // Sends the player counter with the "upd-con" command.
    void UpdateCounter(const std::string& name, int32_t value);
    // Sends "deeplink-activate" with {"data": link} and keeps the callback under the listener name
    // "DeepLink", replacing the one kept before; the reply goes to it.
    using DeepLinkCallback = std::function<void(const nlohmann::json& reply)>;
    void SendDeepLink(const std::string& link, DeepLinkCallback callback);
    // Hands a "deeplink-activate" reply to the kept callback, as the service's answer would; false when
    // none is kept. For tests.
    bool DeliverDeepLinkReply(const nlohmann::json& reply);
    // Sends "get-lboard" for the leaderboard and keeps the callback for its answer, one per request.
    using LeaderboardCallback = std::function<void(const nlohmann::json& answer)>;
    void GetLeaderboard(const std::string& leaderboard, LeaderboardCallback callback);
    // Drops every kept leaderboard callback, for callers that go before their answer comes.
    void ClearLeaderboardCallbacks();
    // Hands an answer to the oldest kept leaderboard callback, which is then dropped, as the service's
    // answer would; false when none is kept. For tests.
    bool DeliverLeaderboardAnswer(const nlohmann::json& answer);

    // Server time in whole seconds, the millisecond answer cut down; 0 until set.
    uint32_t GetServerTime() const;
    static void SetServerTime(uint32_t seconds);

    // Sends "claim-gems-for-smiles" without a payload.
    void SendClaimGemsForSmiles();

    // Sends "add-generated-fuel" without a payload and keeps the callback for its answer, replacing the
    // one kept before. The stand-in has no client: every request is recorded as sent.
    using GeneratedFuelCallback = std::function<void(const nlohmann::json& data)>;
    void AddGeneratedFuel(GeneratedFuelCallback callback);
    // An answer of "add-generated-fuel", as the service's answer would arrive; for tests until the
    // bridge lands. With player data, a number "fuelToAdd" above 0 is added as fuel with the source
    // "add-generated-fuel" and a number "syncTimestamp" of 0 or more becomes the fuel sync time (a
    // member of another kind is logged and skipped); then the kept callback runs once with the data and
    // is dropped. False when no callback was kept.
    bool OnGeneratedFuelAnswer(const nlohmann::json& data);

    // Sends "activate-unlimited-fuel" with an empty payload and keeps the two callbacks for its answer,
    // replacing the ones kept before. The reply carries nothing the caller reads: the new end time
    // comes with the player data.
    using UnlimitedFuelCallback = std::function<void()>;
    void ActivateUnlimitedFuel(UnlimitedFuelCallback onSuccess, UnlimitedFuelCallback onFailure);
    // Runs the kept success or failure callback once, as the service's answer would, and drops both;
    // false when none is kept. For tests until the bridge lands.
    bool DeliverUnlimitedFuelAnswer(bool success);

    // The current server time in milliseconds; 0 until set.
    static int64_t GetServerTimeMs();
    static void SetServerTimeMs(int64_t ms);
    // The current session's play time in milliseconds; 0 until set.
    static int64_t GetSessionPlayTimeMs();
    static void SetSessionPlayTimeMs(int64_t ms);

    // Whether a request to the game service has succeeded since start-up; the answers file's session
    // counts. False until set.
    bool HasServerAnswered() const;
    static void SetServerAnswered(bool answered);
    // The session-open answer has arrived; false until set.
    bool IsSessionOpened() const;
    static void SetSessionOpened(bool opened);
    // Server and device clocks more than a day apart in an open session; false until set.
    bool IsDeviceClockWrong() const;
    static void SetDeviceClockWrong(bool wrong);
    // Ends the game's use of the session: its telemetry, the deferred commands and the player data go,
    // the session reopens cleared, and a flight leaves for the map.
    void RestartSession();
    // The first session-blocking error recorded: its code (0 for none) and domain ("" for none); none
    // until set. Not recorded: the start screen asks every frame.
    int32_t GetSessionErrorCode() const;
    std::string GetSessionErrorDomain() const;
    static void SetSessionError(int32_t code, const std::string& domain);
    // The session has been connecting for more than 3 s while its requests fail; false until set. Not
    // recorded, as above.
    bool IsConnectionStalled() const;
    static void SetConnectionStalled(bool stalled);
    // The session's player id and the device id the game services know; "" each until set.
    std::string GetPlayerId() const;
    std::string GetDeviceId() const;
    static void SetPlayerId(const std::string& id);
    static void SetDeviceId(const std::string& id);

    // False each until set.
    bool IsSessionAlive() const;
    bool IsSessionReady() const;
    static void SetInternetConnected(bool connected);
    static void SetSessionAlive(bool alive);
    static void SetSessionReady(bool ready);
    // True once the player data is present and the game configuration is installed: loaded by the
    // content helper and neither being checked nor retried, or, without a helper, installed from the
    // answers file.
    bool IsPlayerDataReady() const;
    // Whether the session's player data has arrived.
    static void SetPlayerDataReady(bool ready);

    // The text that one of the bridge's listeners remembered: whether it is not empty, and emptying it.
    bool HasPendingValue() const;
    void ClearPendingValue();
    // As the listener does; for tests until the listeners land.
    void SetPendingValue(const std::string& value);
    // The deep link the platform handed over and nobody has handled yet ("" for none). Not recorded:
    // the map asks every frame.
    bool HasPendingDeepLink() const;
    std::string GetPendingDeepLink() const;
    void ClearPendingDeepLink();
    // As the platform's hand-over does; for tests until the bridge lands.
    static void SetPendingDeepLink(const std::string& link);
    // Back to the answers at process start; for tests.
    static void ResetAnswers();

    // Start-up and session.
    // The game-services client: the one the bridge made, or one a test set (not owned; reset by
    // ResetAnswers); null in the answers-file mode. Not recorded: callers ask often.
    static Nimbrel::Manager* GetManager();
    // The client settings' platform kind by name ("IOS", "ANDROID", ...; "UNKNOWN" for a kind without
    // one), "null" without a client.
    std::string GetPlatformName() const;
    static void SetManager(Nimbrel::Manager* manager);

    // Purchases and the shop's products.
    // Sends "buy" with the receipt at once; whether it was sent (false until set).
    bool ValidatePurchase(const std::string& receipt);
    static void SetPurchaseSent(bool sent);
    // The answer of "buy": for each text of its "tid" array the answer is applied as player data,
    // then the server manager's OnPurchaseSucceeded runs with that id. An answer without such an id
    // is logged and ends the purchase as a failure without a message, so that it is validated again.
    void OnBuySucceeded(const nlohmann::json& answer);
    // The error of "buy", {"code", "msg"}: the server manager's OnPurchaseFailed. A code that is
    // missing or not a 32-bit integer is logged and read as 0, a missing message as "".
    void OnBuyFailed(const nlohmann::json& error);
    // The server's player data replaces the game's progress: every known key goes to the game data
    // and the managers (sh_Nimbrel_Helper_PlayerData.cpp). A key whose value has another JSON type
    // than its row reads, or a number outside the row's integer range, is logged and skipped, and the
    // rest still applies. Sets the player-data-ready flag first.
    void ApplyPlayerData(GameData& data, const nlohmann::json& playerData);
    void ReportPurchasePlatform(const std::string& platform, int32_t action);
    // Sends "inapps-update" without a payload.
    void SendInappsUpdate(bool now);
    // The result of "inapps-update": the products whose purchase ids the arrays
    // "inapps-update-mostpopular" and "inapps-update-showNoVideoAdsSticker" name are marked, then
    // "INNAPP_DATA_UPDATED" is posted. What is not an array of 32-bit integers is logged and skipped.
    void OnInappsUpdate(const nlohmann::json& result);

    // The player's profile.
    // Sends "upd-player-profile" with the payload.
    void UpdatePlayerProfile(const nlohmann::json& payload);
    // Sends "deactivate".
    void DeactivatePlayer();
    // The registered sign-in provider's logged-in state and name: false and "" until set, and for an
    // unknown provider.
    bool IsLoggedIn(int32_t provider) const;
    std::string GetProviderName(int32_t provider) const;
    static void SetLoggedIn(int32_t provider, bool loggedIn);
    static void SetProviderName(int32_t provider, const std::string& name);
    // The session data holds an account id of the provider; false until set.
    bool IsAccountLinked(int32_t provider) const;
    static void SetAccountLinked(int32_t provider, bool linked);
    // Makes the provider the current one and logs it in or out; nothing for an unknown one. Recorded.
    void ToggleLogin(int32_t provider);
    void RefreshProvider(int32_t provider);

    // Level and task commands. Each is recorded as "Nimbrel_Helper::<operation>(<command>, <body>)",
    // the body as compact JSON; the reports are sent as given.
    // "lvl-start" with "loc", "lvl", "code", "key" = "<loc>.<lvl>" and, while the challenge manager has
    // a current challenge, "challengelid" = its leaderboard id.
    void SendLevelStart(int32_t location, int32_t level, int32_t code);
    // "lvl-end" when ended, else "lvl-upd".
    void SendLevelReport(const nlohmann::json& report, bool ended);
    // "tn-lvl-end" when ended, else "lvl-upd"; the send parameter is recorded after the body.
    void SendTournamentLevelReport(const nlohmann::json& report, bool ended, bool now);
    // "tn-lvl-start".
    void SendTournamentLevelStart(const nlohmann::json& report);
    // "tn-u".
    void SendTournamentLevelGenerated(const nlohmann::json& report);
    // "cla-loc-rew" with "loc" and "rid" = the grade.
    void ClaimLocationReward(int32_t location, int32_t grade);
    // "claim-lr" with "loc" and "nr" = the location's claimed level-reward count.
    void SendClaimLevelReward(int32_t location, int32_t count);
    // "ex-oil" with "pid" = the fuel package bought with coins and gems.
    void ExchangeFuel(int32_t packageNumber);
    // Upgrade commands, recorded the same way with the send-now flag after the body (none for the seat):
    // "buy-upgrd" with "id", "loc", "cgems", "ccoins";
    void SendBuyUpgrade(int32_t location, int32_t apparatusId, int32_t coinsBefore, int32_t gemsBefore,
                        bool now);
    // "unlock-upgrd" with "id", "loc", "ad", "ccoins", "cgems", "offerid";
    void SendUnlockUpgrade(int32_t location, int32_t apparatusId, bool now, bool ad, int32_t offerId,
                           int32_t coinsBefore, int32_t gemsBefore);
    // "buy-seat" with "loc", "sid", "utl" = the level, "ccoins", "cgems".
    void SendBuySeat(int32_t location, const std::string& seatId, int32_t level, int32_t coinsBefore,
                     int32_t gemsBefore);
    // "buy-loc" with "loc" and "gems" = whether the location was bought with gems alone.
    void SendBuyLocation(int32_t location, bool gems);
    // "updt-upgrd-st" with the payload as given (the auto-cooker manager's {"loc", "id", "state"}).
    void SendUpgradeState(const nlohmann::json& payload);
    // "new-upgrd" with {"loc", "cnt" = the location's count of upgrades not seen yet}.
    void SendNewUpgradeCount(int32_t location, int32_t count);
    // "souvenir-refill" with {"id", "loc"}, recorded with the send-now flag after the body.
    void SendSouvenirRefill(int32_t location, int32_t apparatusId, bool now);
    // "rate-app", "level-double-coins" and "refresh" (a refresh of the server data), each without payload.
    void ReportRateApp();
    void SendLevelDoubleCoins();
    // Sends "compl-tutorial" with {"id": id}.
    void SendTutorialCompleted(int32_t id);
    void RequestRefresh();
    // "purchase-offer" with {"sku-id", "offer-id"}; keeps the callback for the answer, replacing the one
    // kept before. The callback gets (listener key, success, reply data) once.
    using PurchaseOfferCallback =
        std::function<void(const std::string& listenerKey, bool success, const nlohmann::json& data)>;
    void PurchaseOffer(const std::string& skuId, int32_t offerId, bool now, const std::string& listenerKey,
                       PurchaseOfferCallback callback);
    // Hands the answer of "purchase-offer" to the kept callback, which is then dropped, as the service's
    // answer would; false when none is kept. For tests.
    bool DeliverPurchaseOfferAnswer(bool success, const nlohmann::json& data);
    // Recorded with its arguments. Puts {"loc", "id", "pr" = value} (with "expr" = the words when
    // given) into the "tasks" of the "upd-tasks" command, in place of the entry of the same location
    // and task; the command is sent at the next Update, unless that send is already pending, so that
    // the updates before it make one request: recorded as "Nimbrel_Helper::SendDeferred(upd-tasks,
    // <body>)", after which the entries start again from none.
    void UpdateTaskProgress(int32_t location, int32_t task, int32_t value,
                            const std::vector<int64_t>* words = nullptr);
    // "complete-task" with {"loc", "id"}.
    void CompleteTask(int32_t location, int32_t task);
    // "claim-task" with {"loc", "id" = the task number as text}.
    void ClaimTask(const std::string& task, int32_t location);

    // The game-services client's network state and clock: the client's, or one a test gives (not
    // owned); null without either.
    Nimbrel::Utils::UtilsHelper* GetUtilsHelper() const { return m_UtilsHelper; }
    void SetUtilsHelper(Nimbrel::Utils::UtilsHelper* helper) { m_UtilsHelper = helper; }

    struct Services;

private:
    struct Answers;

    void InitServices();
    void StartServices();
    void UpdateServices(float dt);
    void PauseServices();
    void ResumeServices();
    void RunSessionHooks();
    void ShowPendingPopups();
    void DrainDeferredCommands();
    void MarkSeenOffers();
    void UpdateReconnectHook(float dt);
    // The failure tables; true when the failure was handled or restarted the session.
    bool HandleGameFailure(const ErrorRecord& error, Nimbrel::Context::Error* source);
    bool HandleClientFailure(const ErrorRecord& error, Nimbrel::Context::Error* source);
    void HandleFailure(const ErrorRecord& error);
    void ReportFailure(const ErrorRecord& error, int32_t mode);
    void ReportError(const ErrorRecord& error);
    void PauseFlightForPopup();
    static bool IsPopupHeld();
    void SetPoorInternetVisible(bool visible);
    void MakeCommands();
    void RegisterListeners();
    void DestroyServices();

    // The client and what the bridge owns of it; null without a client.
    std::unique_ptr<Services> m_Services;

    void HandOverLeaderboards();

    Nimbrel::Utils::UtilsHelper* m_UtilsHelper = nullptr;
    // The player-data rows that need the bridge's own records.
    void ApplyAppleSignIn(const nlohmann::json& playerData);
    void ReportPushStatus();
    // Only in answers-file mode.
    std::unique_ptr<Answers> m_Answers;
    DeepLinkCallback m_DeepLinkListener;
    GeneratedFuelCallback m_GeneratedFuelListener;
    UnlimitedFuelCallback m_UnlimitedFuelSuccess;
    UnlimitedFuelCallback m_UnlimitedFuelFailure;
    std::vector<LeaderboardCallback> m_LeaderboardCallbacks;
    PurchaseOfferCallback m_PurchaseOfferCallback;
    std::string m_PurchaseOfferListenerKey;
    std::string m_PendingValue;
    // The "tasks" of the "upd-tasks" command waiting for its send.
    std::vector<nlohmann::json> m_TaskUpdates;
    bool m_TaskUpdatePending = false;
};
}

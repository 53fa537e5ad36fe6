// The game's bridge to the game-services client. The bridge made over a platform creates the client,
// configures it, makes one command object per game command, starts it against the selected server,
// drives it every frame, decides which failures the player sees and keeps the deferred commands until
// a session is open (sh_Nimbrel_Helper_Setup.cpp, _Session.cpp, _Failures.cpp, _Callbacks.cpp).
//
// Each game action that the service must hear of is one sender (sh_Nimbrel_Helper_Senders.cpp): it
// fills its command's payload and sends it now, adds it to the next batch, or defers it until a session
// is open. Every sender call is also recorded in StandInLog.
//
// Two modes, fixed at construction (GetMode). The client mode, over a platform: every query reads the
// client's session, its settings or the player data, and nothing a test or an answers file sets is
// consulted but the internet flag (IsInternetConnected). The answers mode, without a platform, has no
// client at all: tests of the game's units use it, its senders send nothing and its queries answer
// what a test sets (the static setters below), and an answers file gives it an open session and a
// player without a server. The static queries answer from the answers unless the installed bridge is
// in the client mode. Main thread only, but for OnRequestSent, which the client may call from its
// background loop.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Nimbrel/ManagerListener.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <map>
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
class Leaderboard;
class Offer;
class Warning;
}
namespace Utils
{
class ResponseData;
class Utils;
class UtilsHelper;
}
namespace Plugins::HarbrookId
{
class Login;
}
}

namespace Skyhaul
{
namespace Offers
{
struct OfferData;
}
class AddGeneratedFuelListener;
class BaseCommand;
class GameData;
class GetUnlimitedFuelActivateListener;
struct KeyedRequestListeners;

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
    // The support site's scheme and host, ending in "/"; empty: the support page has no host.
    std::string supportBaseUrl;
};

class Nimbrel_Helper : public Nimbrel::ManagerListener, public Orvane::LuaExposed<Nimbrel_Helper>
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
    // unless a test fixed the answer: the one answer that holds in both modes, since the bridge's tests
    // with a client have no game context. Nothing online sets it.
    static bool IsInternetConnected();
    // A request has succeeded since the bridge started; false without a bridge.
    static bool IsSessionEstablished();
    // A session has opened once; false without a bridge.
    static bool IsSessionOpenedOnce();
    // True without a bridge, or once the session has been connecting for more than 3 s.
    static bool IsConnectingTooLong();
    // No request has succeeded and the client has really failed: an attempt to open the session has
    // failed. In the answers mode, whenever no request has succeeded.
    static bool HasConnectionFailed();
    // Server and device clocks more than a day apart in an open session; false without a bridge or
    // while the game data's autotest flag is set. In the answers mode, what a test set.
    static bool IsDeviceClockOff();
    // The first current error's code (0) and message (""); none of either without one.
    static int32_t GetLastErrorCode();
    static std::string GetLastErrorMessage();
    // The error lists as "|<code>-<domain>" per record, in order.
    static std::string GetAllErrorStack();
    static std::string GetRecoveredErrorStack();
    static std::string GetCurrentErrorStack();
    struct ErrorRecord;
    static std::string FormatErrorStack(const std::vector<ErrorRecord>& errors);
    // Server time in ms; 0 until known.
    static int64_t GetServerTimestamp();
    // The client's platform services; null without a client.
    static Nimbrel::Utils::Utils* GetUtils();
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
    // What the client's modules announce (sh_Nimbrel_Helper_Handlers.cpp). An added offer is stored
    // as pending in the server manager at once; the other offer and leaderboard handlers copy what they
    // need into a task of the server manager's queue, so the managers change only on its run.
    void OnOffer(Nimbrel::Context::Offer* offer);
    void OnOfferUpdated(Nimbrel::Context::Offer* offer);
    void OnOfferRemove(Nimbrel::Context::Offer* offer);
    void OnLeaderboard(Nimbrel::Context::Leaderboard* leaderboard);
    void OnLeaderboardUpdated(Nimbrel::Context::Leaderboard* leaderboard);
    void OnLeaderboardRemoved(Nimbrel::Context::Leaderboard* leaderboard);
    // 29 ends the deleted account's identity on the device, 12 shows the message in an alert, 10 asks
    // for the version update; any other code does nothing.
    void OnWarning(Nimbrel::Context::Warning* warning);
    // Kept for the map and flight states, on the published bridge: the message for the action "local",
    // any other action itself; an empty action changes nothing.
    static void OnNotificationAction(const std::string& message, const std::string& action);
    // An object that brings no content ("contentAvailable" "false"), or names its script and the cdn,
    // dlcPath, hash and dlc of its package.
    static bool IsOfferDataAcceptable(const nlohmann::json& data);
    // The offer's data text parsed into data, without exceptions; whether that is acceptable offer data.
    static bool ParseOfferData(const Nimbrel::Context::Offer* offer, nlohmann::json& data);
    // The record of offer data: a live offer from startMs to endMs (server milliseconds), or an ended
    // one, forced and without times. Every member that is not of its type reads as absent.
    static Offers::OfferData MakeOfferRecord(int32_t id, const nlohmann::json& data, bool ended,
                                             uint64_t startMs = 0, uint64_t endMs = 0);
    enum class LeaderboardKind
    {
        None,
        Tournament,
        DailyRace,
        Challenge,
    };
    // The first of the quoted words "tournament", "daily_race" and "challenge" (quotes included) found
    // anywhere in the raw data text, in that order.
    static LeaderboardKind FindLeaderboardKind(const std::string& data);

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
    // The session was opened on another device: the popup opens now, or waits for the map or the
    // flight when the management state or another popup holds it.
    void ShowConflictPopup();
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
    // Wall-clock seconds (the client's monotonic clock) the session has been connecting while its
    // request sender sends, so that a frame clock that runs ahead or behind cannot bring the stall on.
    float GetConnectingTime() const;
    // From the first failure to open a session until one opens, the wall-clock seconds since the
    // client's first attempt; -1 before any failure and once a session opened.
    static float GetOpenSessionFailureTime();
    // The pending popup ids, first first.
    std::vector<int32_t> GetPendingPopups() const;
    // What the bridge last asked of the poor-internet indicator.
    static bool IsPoorInternetShown();
    bool IsReconnectHookRunning() const;

    // The crash reports' records of the bridge (sh_Nimbrel_Helper_Diagnostics.cpp). A failure of the
    // internal handlers: "stack", "domain" and "pid" (each when not empty), the non-fatal error
    // "Nimbrel_Error_<code>" with the message, then the telemetry ("ERROR", domain, "", platform name,
    // "LOG", code).
    void ReportError(const ErrorRecord& error);
    // A player-data update skipped, or applied after recovered errors: the record "OnDataUpdate_Skip"
    // or "OnDataUpdate_AfterError" with the request-timing keys, most of them -1 or empty.
    void ReportDataUpdateDiagnostics(bool skipped);
    // The session's player id as recorded when it opened; "" before, and without a client.
    std::string GetRecordedPlayerId() const;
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

    // Client over a platform, Answers without (see the top of this file).
    enum class Mode
    {
        Client,
        Answers,
    };
    Mode GetMode() const { return m_Mode; }

    // Null unless installed; not owned.
    static Nimbrel_Helper* GetInstance();
    static void SetInstance(Nimbrel_Helper* instance);
    // Set first thing while the bridge's services go; listeners of the client then ignore it.
    bool IsShuttingDown() const;

    void Init();
    // The script side (sh_Nimbrel_Helper_Script.cpp): every new script environment's "Nimbrel_Helper"
    // table gets the bridge through its SetCpp; a resumed one is only looked up again. The bridge is
    // pushed as one handle per Lua state that never owns it. The environment ids are not used.
    void BindScript(int32_t environmentId);
    void RefreshScriptTable(int32_t environmentId);
    void OnScriptDestroy(int32_t environmentId);
    static const Orvane::LuaClassDef& GetLuaClassDef();

    void Start();
    void Update(float dt);
    void OnPause();
    void OnResume();

    // Opens the support page with the player's support summary, when the internet is connected.
    void OpenSupportPage(const std::string& data);
    // The remote configuration's game-services tags, "firebasetags-update", with now.
    void UpdateFirebaseTags(const nlohmann::json& tags, bool now);
    // The player counter, "upd-con" {"cn", "val"}, queued.
    void UpdateCounter(const std::string& name, int32_t value);
    // "deeplink-activate" with {"data": link} now; the callback waits under "DeepLink" for the reply
    // (a null reply for a failure without its key). While one waits, a second callback is dropped.
    using DeepLinkCallback = std::function<void(const nlohmann::json& reply)>;
    void ActivateDeepLink(const std::string& link, DeepLinkCallback callback);
    // "get-lboard" for the leaderboard id now; the callback waits under the id for its answer, and a
    // second one under a waiting id is dropped.
    using LeaderboardCallback = std::function<void(const nlohmann::json& answer)>;
    void GetLeaderboard(const std::string& leaderboard, LeaderboardCallback callback);
    // Drops every waiting leaderboard callback, for callers that go before their answer comes.
    void ClearLeaderboardListeners();

    // Server time in whole seconds, the millisecond answer cut down; 0 until set.
    uint32_t GetServerTime() const;
    static void SetServerTime(uint32_t seconds);

    // "claim-gems-for-smiles" without a payload, queued.
    void ClaimGemsForSmiles();

    // Sends "add-generated-fuel" at once without a payload, when the client exists, and keeps the callback
    // for its reply, replacing the one kept before.
    using GeneratedFuelCallback = std::function<void(const nlohmann::json& data)>;
    void AddGeneratedFuel(GeneratedFuelCallback callback);
    // Hands a result of "add-generated-fuel" to its listener, as the reply would; false when no caller
    // was waiting. For tests of a bridge without a client.
    bool OnGeneratedFuelAnswer(const nlohmann::json& data);

    // "activate-unlimited-fuel" with an empty payload now; the two callbacks wait in the unlimited-fuel
    // listener, and the next answer calls the one of its kind with the result, once. They are called
    // only while the returned token is held: a caller that goes before the answer drops its token.
    // The new end time comes with the result, which the listener applies as player data.
    using UnlimitedFuelCallback = std::function<void(const nlohmann::json& result)>;
    [[nodiscard]] std::shared_ptr<void> ActivateUnlimitedFuel(UnlimitedFuelCallback onSuccess,
                                                              UnlimitedFuelCallback onFailure);
    // The listener of its answers, with or without a client; tests of a bridge without one hand it the
    // answers.
    GetUnlimitedFuelActivateListener& GetUnlimitedFuelListener();

    // The current server time in milliseconds; 0 until the client has one (until set).
    static int64_t GetServerTimeMs();
    static void SetServerTimeMs(int64_t ms);
    // The current session's play time in milliseconds, the session data's active time; 0 without one
    // (until set).
    static int64_t GetSessionPlayTimeMs();
    static void SetSessionPlayTimeMs(int64_t ms);

    // For tests and the answers file: what IsSessionEstablished, IsSessionOpenedOnce and (without a
    // client) IsDeviceClockOff answer.
    static void SetServerAnswered(bool answered);
    static void SetSessionOpened(bool opened);
    static void SetDeviceClockWrong(bool wrong);
    // Ends the game's use of the session: its telemetry, the deferred commands and the player data go,
    // the session reopens cleared, and a flight leaves for the map.
    void RestartSession();
    // The first current error's domain ("" for none). Not recorded: the start screen asks every frame.
    static std::string GetLastErrorDomain();
    static void SetSessionError(int32_t code, const std::string& domain);
    // What IsConnectingTooLong answers with a bridge; for tests.
    static void SetConnectionStalled(bool stalled);
    // The session's player id (not the stored one) and the client settings' device id; "" each
    // without them (until set).
    std::string GetPlayerId() const;
    std::string GetDeviceId() const;
    static void SetPlayerId(const std::string& id);
    static void SetDeviceId(const std::string& id);

    // A bridge exists and no failure has ended the game's use of the session.
    static bool IsSessionAlive();
    // The client's session is open and alive; in the answers mode, what was set (false until then).
    bool IsSessionReady() const;
    static void SetInternetConnected(bool connected);
    static void SetSessionAlive(bool alive);
    static void SetSessionReady(bool ready);
    // True once the player data is present and the game configuration is installed: loaded by the
    // content helper and neither being checked nor retried, or, without a helper, installed from the
    // answers file. False without a bridge.
    static bool IsPlayerDataReady();
    // Whether the session's player data has arrived.
    static void SetPlayerDataReady(bool ready);

    // The notification action that the platform handed over: whether it is not empty, the text, and
    // emptying it.
    bool HasPendingNotificationAction() const;
    std::string GetPendingNotificationAction() const;
    void ClearPendingNotificationAction();
    // As the notification listener does; for tests until the listeners land.
    void SetPendingNotificationAction(const std::string& action);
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
    // "buy" with the receipt, now; whether it went out (without a client, what a test set).
    bool SendStorePurchase(const std::string& receipt);
    static void SetPurchaseSent(bool sent);
    // The server's player data replaces the game's progress: every known key goes to the game data
    // and the managers (sh_Nimbrel_Helper_PlayerData.cpp). A key whose value has another JSON type
    // than its row reads, or a number outside the row's integer range, is logged and skipped, and the
    // rest still applies. Sets the player-data-ready flag first.
    void ApplyPlayerData(GameData& data, const nlohmann::json& playerData);
    // "debug-purchase" {"platform", "action"}, now.
    void DebugPurchase(const std::string& platform, int32_t action);
    // "inapps-update" without a payload, with now.
    void UpdateInApps(bool now);
    // The result of "inapps-update": the products whose purchase ids the arrays
    // "inapps-update-mostpopular" and "inapps-update-showNoVideoAdsSticker" name are marked, then
    // "INNAPP_DATA_UPDATED" is posted. What is not an array of 32-bit integers is logged and skipped.
    void OnInappsUpdate(const nlohmann::json& result);

    // The player's profile.
    // "upd-player-profile" with the payload, with now.
    void UpdatePlayerProfile(const nlohmann::json& payload, bool now = true);
    // The client's "deactivate" now, then the purchase wait indicator.
    void DeactivateAccount();
    // The sign-in provider records: logged in, the name, linked, the id. False or "" for an unknown
    // provider; without a client, what a test set.
    bool IsLoggedIn(int32_t provider) const;
    std::string GetProviderName(int32_t provider) const;
    static void SetLoggedIn(int32_t provider, bool loggedIn);
    static void SetProviderName(int32_t provider, const std::string& name);
    bool IsProviderLinked(int32_t provider) const;
    static void SetAccountLinked(int32_t provider, bool linked);
    std::string GetProviderId(int32_t provider) const;
    // Makes the provider the current one and logs it in or out; nothing for an unknown one. Recorded.
    void ToggleLogin(int32_t provider);
    void RunProviderResumeHook(int32_t provider);
    // Stores the platform sign-in id; "AppleIdentifierChanged" when it differs from the stored one.
    void SetAppleId(const std::string& id);
    // Stores the social-network id; the first one that is not empty adds the "connected" notification.
    void SetFacebookId(const std::string& id);
    // Asks the client for a sign-in with the platform account, with the identifier stored and no
    // e-mail; its answer goes to OnSignInWithAppleReply.
    void LoginWithApple();
    // The sign-in reply: a status other than 0 clears the platform id (sent); otherwise a name made of
    // the two parts becomes the platform account's display name and clears its linked flag.
    void OnSignInWithAppleReply(int32_t status, const std::string& givenName, const std::string& familyName);
    // A session's player-identifier state (the client's PlayerIdentifierState) shows the link
    // notification; a state the client does not define is fatal.
    void OnPlayerIdentifierStateChange(int32_t state, const std::string& identifier);
    // Set when the game center signs a player in; Start hands the player's id on.
    static void SetGameCenterSignInPending(bool pending);
    static bool IsGameCenterSignInPending();
    // The account view: shown, and its subscription page; nothing without one.
    void PresentAccountView();
    void ShowSubscriptionPopup();
    Nimbrel::Plugins::HarbrookId::Login* GetAccountPlugin() const;

    // The senders, by the game action. Each is recorded as "Nimbrel_Helper::<operation>(<command>,
    // <payload>)", the payload as compact JSON, with the send-now flag after it where the caller gives
    // one. "Now" goes out at once, "queued" with the next batch, "deferred" once a session is open.
    // Levels: "lvl-start" now with "loc", "lvl", "code", "key" = "<loc>.<lvl>" and, while the
    // challenge manager has a current challenge, "challengelid" = its leaderboard id.
    void SendLevelStart(int32_t location, int32_t level, int32_t code);
    // "update-player-tags", then "lvl-end" when ended, else "lvl-upd"; both now.
    void SendLevelResult(const nlohmann::json& report, bool ended);
    // "tn-lvl-end" with now for a tournament (nothing without the command), else "lvl-upd" now.
    void SendLevelEnd(const nlohmann::json& report, bool tournament, bool now);
    // "tn-lvl-start" now; "tn-u" queued.
    void SendTournamentLevelStart(const nlohmann::json& report);
    void SendTournamentUpdate(const nlohmann::json& report);
    // "level-double-coins" {} now.
    void SendLevelDoubleCoins();
    // "cla-loc-rew" {"loc", "rid"}, deferred.
    void ClaimLocationReward(int32_t location, int32_t rewardId);
    // "claim-lr" {"loc", "nr"}, queued.
    void ClaimLevelReward(int32_t location, int32_t rewardNumber);
    // "ex-oil" {"pid"} now.
    void ExtractOil(int32_t rigId);

    // Tournaments: the tournament senders use their command whether or not a client runs. A sender
    // with a callback registers it in its keyed listener after sending, also without a client, where
    // tests hand the listeners their replies.
    using ReplyCallback = std::function<void(const nlohmann::json& reply)>;
    KeyedRequestListeners& GetKeyedListeners() { return *m_KeyedListeners; }
    // "tn-gd" {"lid"} with now; the callback waits under the lid.
    void GetTournamentData(const std::string& lid, ReplyCallback callback, bool now);
    // "dtn-r" {"lid"} now, the callback waiting under the lid; nothing, the callback dropped, while a
    // registration waits for its reply.
    void RegisterDailyTournament(const std::string& lid, ReplyCallback callback);
    // "dtn-af" {"lid"} now.
    void SendDailyTournamentAfter(const std::string& lid);
    // "get-a-lid" with now; one callback, replacing the one waiting.
    void GetAssignedLeaderboardId(ReplyCallback callback, bool now);

    // Friends: "claim-invited-friend-reward" {"findex"} now; "get-friends" now, one callback, replacing
    // the one waiting.
    void ClaimInvitedFriendReward(int32_t friendIndex);
    void GetFriends(ReplyCallback callback);

    // Locations, upgrades, seats and souvenirs.
    // "buy-loc" {"loc", "gems"}, queued.
    void BuyLocation(int32_t location, bool withGems);
    // "buy-upgrd" {"id", "loc", "cgems", "ccoins"} with now.
    void BuyUpgrade(int32_t location, int32_t upgradeId, int32_t coins, int32_t gems, bool now);
    // "updt-upgrd-st" with the payload as given, deferred.
    void UpdateUpgradeState(const nlohmann::json& payload);
    // "buy-seat" {"loc", "sid", "utl", "ccoins", "cgems"}, queued.
    void BuySeat(int32_t location, const std::string& seatId, int32_t utility, int32_t coins, int32_t gems);
    // "new-upgrd" {"loc", "cnt"}, queued.
    void SendNewUpgradeCount(int32_t location, int32_t count);
    // "unlock-upgrd" {"id", "loc", "ad", "ccoins", "cgems", "offerid" (-1 for none)}, deferred with now.
    void SendUnlockUpgrade(int32_t location, int32_t upgradeId, bool now, bool fromVideoAd, int32_t offerId,
                           int32_t coins, int32_t gems);
    // "souvenir-consume" and "souvenir-refill" {"id", "loc"} with now.
    void SouvenirConsume(int32_t location, int32_t souvenir, bool now);
    void SouvenirRefill(int32_t location, int32_t souvenir, bool now);

    // Achievements, tasks and tutorials.
    // "claim-achv" {"id"}, queued.
    void ClaimAchievement(const std::string& id);
    // "upd-achv" {"id", "pr"}, deferred.
    void UpdateAchievement(int32_t id, int32_t progress);
    // The next "upd-achv" may go at once; then "complete-achv" {"id"}, deferred.
    void CompleteAchievement(int32_t id);
    // The task's progress joins the one "upd-tasks" command, which is deferred once until it is sent:
    // the reports before the next drain make one request. Words: the task's set, 50 flags a word.
    void UpdateTasks(int32_t location, int32_t task, unsigned progress,
                     const std::vector<uint64_t>* words = nullptr);
    // The gathered task progress may go at once; then "complete-task" {"loc", "id"}, deferred.
    void CompleteTask(int32_t location, int32_t task);
    // The same, then "claim-task" {"loc", "id" = the task number as text}, deferred.
    void ClaimTask(const std::string& task, int32_t location);
    // "compl-tutorial" {"id"}, queued.
    void CompleteTutorial(int32_t id);

    // Ads and offers.
    // "claim-video-ad-reward" {"VideoAdTimeStamp", "VideoAdIndex", "OfferID", "LocationID",
    // "SouvenirID"} now; the callbacks wait together under "claim-video-ad", and the success or the
    // failure one hears the answer.
    void ClaimVideoAdReward(int64_t timeStamp, int32_t videoIndex, int32_t location, int32_t souvenir,
                            int32_t offerId, ReplyCallback onSuccess, ReplyCallback onFailure);
    // "video-ad-close" {"videoCategory"} now; nothing for a null category.
    void SendVideoAdClose(const char* category);
    // "on-video-ad-reward-client" {} now.
    void SendVideoAdRewardClient();
    // "offer-complete" {"id"} or {"id", "day"}; "offer-progress" {"id", "prg"}; all now.
    void SendOfferComplete(int32_t offerId);
    void SendOfferCompleteDay(int32_t offerId, int32_t day);
    void SendOfferProgress(int32_t offerId, int32_t progress);
    // "offer-complete" {"id"} now; the callbacks wait together under "offer-complete", and the success
    // or the failure one hears the answer (null for a failure that carries no key).
    void CompleteOfferWithCallback(int32_t offerId, ReplyCallback onSuccess, ReplyCallback onFailure);
    // The purchase wait indicator, then "purchase-offer" {"sku-id", "offer-id"} with now; the callback
    // waits under "purchase-offer" and gets (listener key, success, reply data) once. While one waits,
    // a second callback is dropped and never called.
    using PurchaseOfferCallback =
        std::function<void(const std::string& listenerKey, bool success, const nlohmann::json& data)>;
    void PurchaseOffer(const std::string& skuId, int32_t offerId, bool now, const std::string& listenerKey,
                       PurchaseOfferCallback callback);
    // "get-ended-offers" with now.
    void GetEndedOffers(bool now);
    // The first showing of an offer that the service made available is reported once.
    void OnOfferShown(int32_t offerId, const std::string& sku, bool shown);
    // "rate-app" queued, then its telemetry and attribution.
    void RateApp();

    // Daily quests, "daily-quest", each with now and the day number of the service time as "dayStamp".
    void SendDailyQuestDay(bool now, bool todays, bool generate, bool tomorrow);
    void SendDailyQuestProgress(bool now, bool todays, int32_t action, const std::string& key, int32_t value,
                                const std::string& name, int32_t location);
    void SendDailyQuestEvents(bool now, bool todays, const nlohmann::json& events);
    void SendDailyQuestCollect(const std::string& tier, const std::string& eventId, uint64_t oldDayStamp,
                               bool now);

    // The rest: "r-d-t" and the client's "refresh", with now; "update-privacy-consent" with its three
    // texts, with now; "apple-sign-in" {"fullName"} now, nothing for an empty name.
    void SendRdt(bool now);
    void SendRefresh(bool now);
    void UpdatePrivacyConsent(const std::string& gdprConsent, const std::string& adsConfiguration,
                              const std::string& trackingStatus, bool now);
    void SendAppleName(const std::string& fullName);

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
    void UpdateReconnectHook();
    // The failure tables; true when the failure was handled or restarted the session.
    bool HandleGameFailure(const ErrorRecord& error, Nimbrel::Context::Error* source,
                           Nimbrel::Utils::ResponseData* response);
    bool HandleClientFailure(const ErrorRecord& error, Nimbrel::Context::Error* source,
                             Nimbrel::Utils::ResponseData* response);
    void HandleFailure(const ErrorRecord& error);
    // The request-timing failure report: network state 2 online, 1 offline; mode 1 for a failure the
    // player was shown or that ended the session, 0 for one only reported.
    void ReportFailure(Nimbrel::Utils::ResponseData* response, const Nimbrel::Context::Error* error,
                       int32_t mode);
    void PauseFlightForPopup();
    static bool IsPopupHeld();
    static bool IsErrorPopupHeldBack();
    void SetPoorInternetVisible(bool visible);
    void MakeCommands();
    // The listeners of the bridge's own commands' replies, on their commands.
    void RegisterCommandListeners();
    static std::shared_ptr<GetUnlimitedFuelActivateListener>
    MakeUnlimitedFuelListener(Nimbrel_Helper& bridge);
    // Runs the bridge's common script and binds the bridge into every script environment; nothing
    // without a script manager.
    void RegisterScript();
    // The script table of each Lua state the bridge is bound in.
    Orvane::LuaObject m_ScriptTable;
    void RegisterModuleHandlers();
    void NoteSeenOffer(const Nimbrel::Context::Offer& offer);
    void RegisterListeners();
    void RegisterKeyedListeners();
    void DestroyServices();

    const Mode m_Mode;
    // The client and what the bridge owns of it; null without a client.
    std::unique_ptr<Services> m_Services;
    // No bridge in the client mode is installed, so the static queries answer what was set.
    static bool AnswersApply();

    void HandOverLeaderboards();

    Nimbrel::Utils::UtilsHelper* m_UtilsHelper = nullptr;
    // The player-data rows that need the bridge's own records.
    void ApplyAppleSignIn(const nlohmann::json& playerData);
    void ReportPushStatus();
    // Only in answers-file mode.
    std::unique_ptr<Answers> m_Answers;
    std::unique_ptr<KeyedRequestListeners> m_KeyedListeners;
    std::unique_ptr<AddGeneratedFuelListener> m_GeneratedFuel;
    // Shared with the command's reply callbacks; made with the bridge, client or not.
    std::shared_ptr<GetUnlimitedFuelActivateListener> m_UnlimitedFuel = MakeUnlimitedFuelListener(*this);
    std::string m_PendingNotificationAction;

    // Looks the command up and sends the payload (null: none) as the way says; false without it.
    enum class SendWay
    {
        Now,
        Queued,
        WithNow,
        Deferred,
    };
    bool SendBy(const char* name, const nlohmann::json* payload, SendWay way, bool now = false);
    // Records the sender's call, "<operation>(<name>, <payload>[, <now>])", then sends as SendBy.
    void SendRecorded(const char* operation, const char* name, const nlohmann::json& payload, SendWay way);
    void SendRecorded(const char* operation, const char* name, const nlohmann::json& payload, SendWay way,
                      bool now);
};
}

// The bridge's failure policy: which failed requests the player sees as popups, which restart the
// session and which are only reported, and the popups themselves.
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Network/sh_Nimbrel_Helper_Services.h"

#include "Framework/UI/ovUI_Action.h"
#include "Nimbrel/Context/Error.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "Nimbrel/Utils/WebSocket.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Network/sh_RequestTiming.h"
#include "Src/Platform/sh_StoreGlue.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/sh_ServerManager.h"
#include "Src/sh_StateChanger.h"

#include <algorithm>

namespace Skyhaul
{
namespace
{
// Compared as a whole string with the error's domain in OnFailure, so a domain that differs by one
// letter skips the account rules.
constexpr const char* kAccountDomain = "Harbrook ID";
constexpr int32_t kAccountTokenInvalid = 1000;
// Account codes that end in a report, with no popup and no entry among the current errors. An
// account code outside the list, such as 1003, goes on to the switch in HandleClientFailure.
constexpr int32_t kAccountReportedCodes[] = {100, 101, 102, kAccountTokenInvalid};

// Popup ids of the dialog manager's table.
constexpr int32_t kPopupConflict = 0;
// Popup ids and failure codes are separate number ranges that overlap: failure 9 opens popup 8,
// while failure 8 opens popup 11.
constexpr int32_t kPopupInvalidName = 6;
constexpr int32_t kPopupNoInternet = 8;
constexpr int32_t kPopupBanned = 9;
constexpr int32_t kPopupPlayerMaintenance = 10;
constexpr int32_t kPopupNotResponding = 11;
constexpr int32_t kPopupServerMaintenance = 14;
constexpr int32_t kPopupVersionNotSupported = 29;
constexpr int32_t kPopupOfferExpired = 31;
constexpr int32_t kPopupOfferClaimed = 32;

// Mode 1 goes with a HandleFailure call for the same error, mode 0 with none. A new case has to
// keep the two in step.
constexpr int32_t kReportOnly = 0;
constexpr int32_t kReportHandled = 1;
constexpr int32_t kNetworkOnline = 2;
constexpr int32_t kNetworkOffline = 1;
}

// A running tutorial or a popup on top keeps the bridge's popups back.
bool Nimbrel_Helper::IsPopupHeld()
{
    // A missing manager holds nothing back, so with both absent the answer is false.
    const TutorialManager* tutorials = TutorialManager::GetInstance();
    const DialogManager* dialogs = DialogManager::GetInstance();
    return (tutorials && tutorials->IsTutorialActive()) || (dialogs && dialogs->IsTopUnitPopup());
}

// The error popups show nothing over the management state either.
bool Nimbrel_Helper::IsErrorPopupHeldBack()
{
    return StateChanger::IsManagementState() || IsPopupHeld();
}

// Filters before it dispatches: silent errors, requests that will be retried, codes already
// current and the listed account codes leave early. What remains goes by domain to one of the two
// handlers, whose result says whether the failure was acted on.
void Nimbrel_Helper::OnFailure(Nimbrel::Utils::ResponseData* response, Nimbrel::Context::Error* error)
{
    if (!error || error->IsSilent())
        return;
    const ErrorRecord record{error->GetCodeValue(), error->GetDomain(), error->GetMessage(),
                             error->GetStack()};
    NimbrelHelperState::State& state = NimbrelHelperState::Get();
    // The full list also takes retried and repeated failures, so it has to be filled before the
    // returns below. The current list grows only in HandleFailure.
    state.allErrors.push_back(record);
    // A request that will be tried again is no final failure: the player gets the poor connection
    // sign and the attempt is counted, but no popup opens and the session is not marked as ended.
    if (response && response->IsRetryScheduled()) {
        SetPoorInternetVisible(true);
        RequestTiming::CountFailedAttempt(response);
        return;
    }
    // Repeats are matched by code alone, not by domain. Once 1009 is current, a second 1009 opens
    // no popup and sends no report. Codes that are only reported never enter the list here, so
    // they are reported each time.
    if (std::any_of(state.currentErrors.begin(), state.currentErrors.end(),
                    [&record](const ErrorRecord& current) { return current.code == record.code; }))
        return;
    bool acted = false;
    if (record.domain == kAccountDomain) {
        // The rejected token is overwritten before the report, because the branch below returns
        // for this code.
        if (record.code == kAccountTokenInvalid && GetManager())
            GetManager()->GetSettings()->SetHarbrookIdToken(std::string(), false);
        if (std::find(std::begin(kAccountReportedCodes), std::end(kAccountReportedCodes), record.code) !=
            std::end(kAccountReportedCodes)) {
            ReportFailure(response, error, kReportOnly);
            return;
        }
    }
    if (record.domain == "game" || record.domain == "local")
        acted = HandleGameFailure(record, error, response);
    else
        acted = HandleClientFailure(record, error, response);
    // Both conditions count: a failure that was only reported leaves a purchase alone even if an
    // earlier one has already ended the session.
    if (!acted || !state.sessionEnded)
        return;
    const ServerManager* server = ServerManager::GetInstance();
    // Either sign of a running purchase is enough, the indicator on screen or the server manager's
    // own flag.
    if (IsPurchaseIndicatorShown() || (server && server->IsPurchaseInProgress()))
        SetPurchaseInProgress(false);
}

// Returns true only for the fallback branch, which ends the session. The three known codes show
// their popup and stay out of the current errors, so the same code can show it again.
bool Nimbrel_Helper::HandleGameFailure(const ErrorRecord& error, Nimbrel::Context::Error* source,
                                       Nimbrel::Utils::ResponseData* response)
{
    constexpr int32_t kOfferExpired = 1035;
    constexpr int32_t kInvalidName = 1052;
    constexpr int32_t kOfferClaimed = 1070;
    // Only this code is tied to the "game" domain. A "local" 1035 matches none of the branches and
    // ends in the fallback, with the session marked as ended.
    if (error.code == kOfferExpired && error.domain == "game") {
        if (DialogManager* dialogs = DialogManager::GetInstance())
            dialogs->ShowPopup(kPopupOfferExpired);
    } else if (error.code == kInvalidName) {
        if (DialogManager* dialogs = DialogManager::GetInstance())
            dialogs->ShowPopup(kPopupInvalidName);
    } else if (error.code == kOfferClaimed) {
        if (DialogManager* dialogs = DialogManager::GetInstance())
            dialogs->ShowPopup(kPopupOfferClaimed);
    } else {
        HandleFailure(error);
        ShowServerErrorPopup(source);
        ReportFailure(response, source, kReportHandled);
        return true;
    }
    ReportFailure(response, source, kReportOnly);
    return false;
}

// The result goes back to OnFailure, which ends a running purchase only on true. Cases that merely
// report therefore return false.
bool Nimbrel_Helper::HandleClientFailure(const ErrorRecord& error, Nimbrel::Context::Error* source,
                                         Nimbrel::Utils::ResponseData* response)
{
    NimbrelHelperState::State& state = NimbrelHelperState::Get();
    // Captures by reference, which holds because it runs only within this call.
    const auto popup = [&](int32_t id) {
        HandleFailure(error);
        ShowErrorPopup(id);
        ReportFailure(response, source, kReportHandled);
    };
    switch (error.code) {
    case 6:
    case 11:
        popup(kPopupNotResponding);
        return true;
    case 8:
    case 9:
        // Code 8 gives popup 11 and code 9 gives popup 8.
        popup(error.code == 8 ? kPopupNotResponding : kPopupNoInternet);
        if (state.sessionOpen)
            UpdateErrorsRecoverable();
        return true;
    case 10:
    case 1010:
    case 1016:
    case 6000:
        ReportFailure(response, source, kReportOnly);
        return false;
    case 12:
        HandleFailure(error);
        ReportFailure(response, source, kReportHandled);
        ShowServerErrorPopup(source);
        return true;
    case 13: {
        // Acted on only while no session is open and the opening has been failing for longer than
        // the threshold; a time equal to it is still only reported. With a session open, handled
        // is false, so the mode is 0, the recoverable errors are updated and the result is false.
        const bool handled = !state.sessionOpen &&
                             GetOpenSessionFailureTime() > NimbrelHelperState::kOpenSessionFailureThreshold;
        if (handled) {
            // The socket details go into a copy, so only the current error carries them; the full
            // list and the report keep the original message. Without a manager, session or socket
            // the message stays as it was.
            ErrorRecord extended = error;
            const Nimbrel::Manager* manager = GetManager();
            const Nimbrel::Context::Session* session = manager ? manager->GetSession() : nullptr;
            if (const Nimbrel::Utils::WebSocket* socket = session ? session->GetWebSocket() : nullptr)
                extended.message += " ,lastUnderlyingError " +
                                    std::to_string(socket->GetLastUnderlyingError()) +
                                    " ,EUnexpectedCloseLocation " +
                                    std::to_string(static_cast<int>(socket->GetUnexpectedCloseLocation()));
            HandleFailure(extended);
        }
        ReportFailure(response, source, handled ? kReportHandled : kReportOnly);
        if (state.sessionOpen)
            UpdateErrorsRecoverable();
        return handled;
    }
    case 1003:
    case 1015:
        ReportFailure(response, source, kReportOnly);
        UpdateErrorsRecoverable();
        return false;
    case 1006:
    case 1017:
        EventHelper::SendEvent("GAME_VERSION_NOT_SUPPORTED");
        HandleFailure(error);
        ReportFailure(response, source, kReportHandled);
        ShowErrorPopup(kPopupVersionNotSupported);
        return true;
    case 1009:
        HandleFailure(error);
        ReportFailure(response, source, kReportHandled);
        ShowErrorPopup(kPopupBanned);
        return true;
    case 1011:
        HandleFailure(error);
        ReportFailure(response, source, kReportHandled);
        ShowConflictPopup();
        return true;
    // The one case that returns true without HandleFailure. It adds no current error itself, so
    // the repeat check does not stop a later 1012 from restarting again.
    case 1012:
        RestartSession();
        ReportFailure(response, source, kReportOnly);
        return true;
    case 1029:
        HandleFailure(error);
        ReportFailure(response, source, kReportHandled);
        ShowErrorPopup(kPopupServerMaintenance);
        return true;
    case 5006:
        HandleFailure(error);
        ReportFailure(response, source, kReportHandled);
        ShowErrorPopup(kPopupPlayerMaintenance);
        return true;
    // An unlisted code is treated as serious: it ends the session and shows the server's own text.
    default:
        HandleFailure(error);
        ReportFailure(response, source, kReportHandled);
        ShowServerErrorPopup(source);
        return true;
    }
}

// Marks the session as ended and makes the code current, which is what lets OnFailure drop later
// failures with the same code.
void Nimbrel_Helper::HandleFailure(const ErrorRecord& error)
{
    NimbrelHelperState::State& state = NimbrelHelperState::Get();
    state.sessionEnded = true;
    state.currentErrors.push_back(error);
}

// The sender's own clock (server-corrected, the wall clock before the first reply) gave the request's
// send time, so the duration is read on it too.
void Nimbrel_Helper::ReportFailure(Nimbrel::Utils::ResponseData* response,
                                   const Nimbrel::Context::Error* error, int32_t mode)
{
    // Without the utils helper there is no clock to read, and the report gets 0 as its time.
    const uint64_t now = m_UtilsHelper ? m_UtilsHelper->GetTimestamp(false) : 0;
    RequestTiming::ReportRequestFailure(IsInternetConnected() ? kNetworkOnline : kNetworkOffline, response,
                                        now, error, mode);
}

void Nimbrel_Helper::PauseFlightForPopup()
{
    // A tutorial or a popup on top has the level where it wants it.
    DialogManager* dialogs = DialogManager::GetInstance();
    // The held check is repeated here because ShowServerErrorPopup calls this without making it.
    if (!dialogs || !StateChanger::IsFlightState() || IsPopupHeld())
        return;
    Orvane::UI::ActionParameters withoutFade;
    dialogs->Pause(&withoutFade);
}

void Nimbrel_Helper::ShowErrorPopup(int32_t id)
{
    // A popup held back here is dropped, not queued.
    if (IsErrorPopupHeldBack())
        return;
    // Pausing has to come before the popup opens: with a popup already on top, PauseFlightForPopup
    // would return without pausing.
    PauseFlightForPopup();
    DialogManager* dialogs = DialogManager::GetInstance();
    // The start screen refuses popups; one the player must see waits for the map or the flight.
    if (dialogs && !dialogs->ShowPopup(id) && dialogs->IsStartScreenShown())
        QueuePopup(id, true, true);
}

void Nimbrel_Helper::ShowConflictPopup()
{
    // The player must hear that the account is played elsewhere, whatever the session does next: a
    // popup that cannot open now waits for the map or the flight instead of being dropped.
    if (IsErrorPopupHeldBack())
        QueuePopup(kPopupConflict, true, true);
    else
        ShowErrorPopup(kPopupConflict);
}

void Nimbrel_Helper::ShowServerErrorPopup(const Nimbrel::Context::Error* error)
{
    DialogManager* dialogs = DialogManager::GetInstance();
    // Unlike ShowErrorPopup, a running tutorial or an open popup does not stop the message, since
    // it is queued. The tutorial manager only has to exist.
    if (!error || !dialogs || !TutorialManager::GetInstance() || StateChanger::IsManagementState())
        return;
    PauseFlightForPopup();
    // The server's message is shown as text, never used as a format.
    dialogs->QueueErrorMessage({error->GetCodeValue(), error->GetMessage(), error->GetDomain()});
}

void Nimbrel_Helper::ShowConnectionPopup(int32_t id)
{
    if (IsErrorPopupHeldBack())
        return;
    DialogManager* dialogs = DialogManager::GetInstance();
    if (!dialogs)
        return;
    // The check above has ruled out a popup on top, so the unit hidden here is another kind. This
    // path neither pauses the flight nor queues a popup that is refused.
    dialogs->HideTopUnit(true);
    dialogs->ShowPopup(id);
}
}

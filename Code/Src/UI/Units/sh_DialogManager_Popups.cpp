// The dialog manager's popups: the table of popup ids, the one queue every popup request waits in,
// the service errors, the checks it raises popups for by itself, the way into the shop, the automatic
// shop, the account deletion and the units loaded on demand.
#include "Src/UI/Units/sh_DialogManager.h"

#include "Core/Utilities/Rendering/sh_BackgroundShadowManager.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovLayout2DRenderer.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/UI/ovUI_Control.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Nimbrel/Plugins/HarbrookId/Views.h"
#include "Platform/AppDelegate.h"
#include "Plinth/Log.h"
#include "Plinth/PlinthPlatform.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/Map/sh_MapState.h"
#include "Src/Network/Privacy/sh_PrivacyAdmob.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/Profile/sh_ProfileManager.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Shop/sh_ShopMenu.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Controllers/sh_ErrorTextReplacements.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_StartScreen.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_StateChanger.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace Skyhaul
{
namespace
{
// By id; 36 has no popup.
constexpr const char* kPopupTable[DialogManager::kPopupCount] = {"Popup_MultipleDevicesConflict",
                                                                 "Popup_Connecting",
                                                                 "Popup_DlcFailedSize",
                                                                 "Popup_DownloadFailed",
                                                                 "Popup_ErrorMessage",
                                                                 "Popup_InvalidDate",
                                                                 "Popup_InvalidName",
                                                                 "Popup_NetworkError",
                                                                 "Popup_NoInternet",
                                                                 "Popup_AccountBanned",
                                                                 "Popup_PlayerUnderMaintenance",
                                                                 "Popup_RequestNotResponding",
                                                                 "Popup_ResetFinished",
                                                                 "Popup_ServerNotRespondingClose",
                                                                 "Popup_ServerUnderMaintenance",
                                                                 "Popup_DeepLinkEligibilityError",
                                                                 "Popup_GCLogout",
                                                                 "Popup_GCLogin",
                                                                 "Popup_AdsConsent",
                                                                 "Popup_AllLocationsUnlocked",
                                                                 "Popup_IDCopied",
                                                                 "Popup_LocationUnlocked",
                                                                 "Popup_CoinsNotEnough",
                                                                 "Popup_CoinsGemsNotEnough",
                                                                 "Popup_FuelNotEnough",
                                                                 "Popup_GemsNotEnough",
                                                                 "Popup_NotEnoughGemsForFuel",
                                                                 "Popup_NotEnoughCoinsInShop",
                                                                 "Popup_NotEnoughResources",
                                                                 "Popup_VersionNotSupported",
                                                                 "Popup_VersionUpdate",
                                                                 "Popup_DeepLinkOfferExpired",
                                                                 "Popup_DeepLinkOfferAlreadyClaimed",
                                                                 "Popup_NoAvailableVideoAD",
                                                                 "Popup_AdRewardVerificationFailed",
                                                                 "Popup_LanguageSelection",
                                                                 nullptr,
                                                                 "Popup_PiggyBankMain",
                                                                 "Popup_HarbrookID",
                                                                 "Popup_UnlimitedFuel",
                                                                 "ChallengePopup",
                                                                 "DailyTournamentPopup",
                                                                 "TournamentPopup",
                                                                 "LocationCompleted",
                                                                 "Popup_ResourcesAdded",
                                                                 "Popup_FinalRank",
                                                                 "PopupChallengeLost",
                                                                 "Popup_ChallengeWin",
                                                                 "Popup_DailyFinalRank",
                                                                 "Popup_DailyTourEnded",
                                                                 "PiggyWinScreen",
                                                                 "Popup_PiggyBreakOpen",
                                                                 "Popup_TermsOfService",
                                                                 "Popup_QuitConfirmation"};
// Both numbers are positions in kPopupTable: counted from 0, "DailyTournamentPopup" is 41 and
// "TournamentPopup" is 42. An entry inserted ahead of them shifts both, along with the queue order
// ShowPopup derives from an id.
constexpr int kPopupDailyTournament = 41;
constexpr int kPopupTournament = 42;
constexpr const char* kPopupMapState = "Map";
constexpr const char* kPopupNavigationUnit = "NavigationButtonsFlight";
constexpr const char* kPopupDefaultEnterTab = "Coins";
constexpr const char* kPopupDefaultShowInTab = "Gems";
constexpr const char* kPopupSubscriptionPage = "subscription-pop-up";
// The array order is the order of the paragraphs in the message DeleteAccount builds.
constexpr const char* kPopupDeletionPhrases[] = {"DELETE_ACCOUNT_TITLE_2", "DELETE_ACCOUNT_BODY_TYPE",
                                                 "DELETE_ACCOUNT_BODY_CONFIRM"};

// The one test for the typed confirmation, shared by the platform dialog, the popup's button press
// and the enabling of that button, so all three agree on what counts as typed.
bool PopupDeleteTyped()
{
    return Orvane::UI::TextIs(Plinth::Platform::GetKeyboardText(), DialogManager::kDeleteConfirmation);
}

// Returns an owned copy because the stripped text is a temporary that ends with this statement;
// callers can hold the result and hand out its c_str().
std::string PopupPhrase(const char* id)
{
    using KettleCore::Utilities::TextHelper;
    return TextHelper::StripTags(TextHelper::GetPhraseText(id, 0)).CStr();
}
}

// An empty view means "no such popup". The null test has to come before the conversion, since a
// string_view can't be built from a null pointer. GetPopupName(36) and GetPopupName(-1) both give
// an empty view, while GetPopupName(41) gives "DailyTournamentPopup".
std::string_view DialogManager::GetPopupName(int id)
{
    if (id < 0 || id >= kPopupCount || !kPopupTable[id])
        return {};
    return kPopupTable[id];
}

// m_ForceShow overrides both reasons for refusing, the start screen and the block on units.
bool DialogManager::RefusesPopups() const
{
    return !m_ForceShow && (IsStartScreenShown() || m_UnitsBlocked);
}

// Names the unit on top at this moment as the active one, or "" if there is none. The value is
// fixed when the request is built, so it may no longer be the top unit once the request leaves the
// queue.
Orvane::UI::ActionParameters DialogManager::PopupRequest(const char* target, bool fade, uint64_t order,
                                                         const char* arguments) const
{
    const char* top = GetTopUnitId();
    return Orvane::UI::ActionParameters(top ? top : "", target, fade, false, false, nullptr, arguments,
                                        order);
}

// True means the request was accepted, not that a popup opened or even that a new entry was
// queued: QueuePopup silently drops a request for a popup already on top or already waiting.
bool DialogManager::ShowPopup(int id, const char* arguments)
{
    if (RefusesPopups())
        return false;
    const std::string name(GetPopupName(id));
    if (name.empty())
        return false;
    // The id is added to the base, so an id's place in the table also sets its rank in the queue:
    // id 41 waits with order kPopupPriorityBase + 41.
    const Orvane::UI::ActionParameters request =
        PopupRequest(name.c_str(), true, kPopupPriorityBase + static_cast<uint64_t>(id), arguments);
    QueuePopup(&request);
    return true;
}

// Requests are told apart by target unit alone. A second request for the same target is dropped
// even if its arguments or order differ, and the one already waiting keeps its own.
void DialogManager::QueuePopup(const Orvane::UI::ActionParameters* request)
{
    if (!request)
        return;
    // Only the top unit is compared here; a target lying deeper in the stack can still be queued.
    if (Orvane::UI::TextIs(GetTopUnitId(), request->GetTargetUnit()))
        return;
    for (const auto& [order, queued] : m_PopupQueue)
        if (Orvane::UI::TextIs(queued.GetTargetUnit(), request->GetTargetUnit()))
            return;
    // Among equal orders a new request goes behind those already waiting.
    m_PopupQueue.emplace(request->GetOrder(), *request);
}

// Lists the targets in the order in which the queue would hand them out, without removing them.
std::vector<std::string> DialogManager::GetQueuedPopups() const
{
    std::vector<std::string> targets;
    for (const auto& [order, request] : m_PopupQueue)
        targets.emplace_back(request.GetTargetUnit());
    return targets;
}

// Opens at most one popup per call, and none while a popup is on top, so popups follow one another
// instead of stacking. A top unit that is no popup doesn't hold the queue back, except for the
// shop as tested below.
void DialogManager::ShowNextQueuedPopup()
{
    if (m_PopupQueue.empty() || (m_TopUnit && m_TopUnit->IsPopup()))
        return;
    // Only the front request is considered. If it has to wait for the shop, those behind it wait
    // too.
    const auto first = m_PopupQueue.begin();
    // Service popups open over the shop; the game's wait until it closes.
    if (Orvane::UI::TextIs(GetTopUnitId(), kShopId) &&
        !Orvane::UI::TextIs(first->second.GetTargetUnit(), kResourcesAddedId) &&
        first->first > kShopHoldBackAbove)
        return;
    // The request is copied because erasing the entry destroys it. It leaves the queue before
    // ShowUnit runs, so a request for the same target made during the show isn't taken for a
    // duplicate of this one.
    Orvane::UI::ActionParameters request = first->second;
    m_PopupQueue.erase(first);
    ShowUnit(&request);
    // Success is read from the result: the target must now be the top unit. Testing m_TopUnit
    // first keeps two null pointers, no top unit and no such target, from passing as shown.
    const bool shown = m_TopUnit && m_TopUnit == FindUnit(request.GetTargetUnit());
    // A refused error popup would otherwise hold back every later error until a close that never comes.
    if (!shown && Orvane::UI::TextIs(request.GetTargetUnit(), kErrorPopupId) && m_ErrorPopupShown) {
        // Clearing the flag lets ShowNextErrorMessage run again, and putting the error back at the
        // front makes it the next one taken, ahead of errors that arrived later.
        m_ErrorPopupShown = false;
        m_ErrorQueue.push_front(m_ShownError);
    }
}

// One entry per code waits at a time; the first one's text and domain are kept. The error in
// m_ShownError has already left this queue, so its code can be queued again while its popup is
// open.
void DialogManager::QueueErrorMessage(const ErrorMessage& entry)
{
    const auto same = [&entry](const ErrorMessage& queued) { return queued.code == entry.code; };
    if (std::none_of(m_ErrorQueue.begin(), m_ErrorQueue.end(), same))
        m_ErrorQueue.push_back(entry);
}

// Errors pass through two queues: this method moves one from m_ErrorQueue into m_ShownError and
// sends the shared error popup through the popup queue. The next has to wait until
// m_ErrorPopupShown is cleared, because a single unit carries the texts of them all.
void DialogManager::ShowNextErrorMessage()
{
    if (m_ErrorPopupShown || m_ErrorQueue.empty())
        return;
    if (!m_ForceShow && IsStartScreenShown())
        return;
    // The unit is obtained before the error is taken out, so if it can't be created the error
    // stays at the front for a later call.
    BaseUnit* popup = FindOrCreateUnit(kErrorPopupId);
    if (!popup)
        return;
    // The copy outlives the queue entry, which lets ShowNextQueuedPopup put the error back if the
    // popup is refused.
    m_ShownError = m_ErrorQueue.front();
    m_ErrorQueue.pop_front();
    // Plain values, never a format: the texts come from the services.
    SetErrorTextReplacements(popup, m_ShownError.code, m_ShownError.text.c_str(),
                             m_ShownError.domain.c_str());
    const Orvane::UI::ActionParameters request =
        PopupRequest(kErrorPopupId, false, kErrorPopupPriority, nullptr);
    // Set when the popup is queued, not when it opens, so no second error can overwrite the texts
    // in between. It is cleared by OnPopupDeactivated or, after a refused show, by
    // ShowNextQueuedPopup.
    m_ErrorPopupShown = true;
    QueuePopup(&request);
}

// Closing the error popup frees the slot for the next error. The name of the closed unit decides
// what happens; other popups need nothing here.
void DialogManager::OnPopupDeactivated(const std::string& name)
{
    if (name == kErrorPopupId) {
        m_ErrorPopupShown = false;
        // The session restarts only after the last waiting error: with three errors, closing the
        // first two just makes room for the next, and closing the third restarts it.
        if (m_ErrorQueue.empty())
            if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
                bridge->RestartSession();
    } else if (name == GetPopupName(kPopupDeepLinkOfferExpired)) {
        if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
            bridge->RestartSession();
    }
}

// The checks form a ladder, and only the first that applies is handled: session, device clock,
// terms, then ad consent. Repeated calls don't pile up popups, since QueuePopup drops a target
// that is on top or waiting.
void DialogManager::RunServiceChecks()
{
    const Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    const bool startScreenDown = !IsStartScreenShown();
    if (!bridge || !bridge->IsSessionEstablished()) {
        // The client's first connection takes seconds: only its failure is a server that does not answer.
        if (startScreenDown && (!bridge || bridge->HasConnectionFailed()))
            ShowPopup(kPopupRequestNotResponding);
    } else if (bridge->IsDeviceClockOff()) {
        // The start screen is tested inside the branch, not in its condition; otherwise a wrong
        // clock behind the start screen would fall through to the terms and consent checks.
        if (startScreenDown)
            ShowPopup(kPopupInvalidDate);
    } else if (SavesHelper::IsTermsAccepted()) {
        // Consent for ads is requested only once the terms are accepted, and not while its form is
        // already showing.
        if (startScreenDown && PrivacyAdmob::IsConsentRequestPending() &&
            !PrivacyAdmob::IsConsentFormShowing())
            PrivacyAdmob::ShowConsent();
    } else if (startScreenDown) {
        ShowPopup(kPopupTermsOfService);
    }
}

// Presents the page at most once for as long as the flag stays set. The early returns leave the
// flag alone, so a call made too soon, before a session has been opened, can be repeated later.
void DialogManager::RequestAccountPage()
{
    if (m_SubscriptionPageRequested || IsStartScreenShown())
        return;
    const Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    if (!bridge || !bridge->IsSessionOpenedOnce())
        return;
    Nimbrel::Plugins::HarbrookId::Views::instance().presentPage(kPopupSubscriptionPage);
    m_SubscriptionPageRequested = true;
}

// The result is ShowPopup's: false if popups are refused at the moment.
bool DialogManager::ShowTournamentPopup(const std::string& arguments, bool daily)
{
    return ShowPopup(daily ? kPopupDailyTournament : kPopupTournament, arguments.c_str());
}

// The challenge popups have no classes of their own yet, so there is no unit to hand their values to:
// each counts as missing.
void DialogManager::ShowChallengePopup(const std::string&) {}

bool DialogManager::ShowChallengeLostPopup(int32_t)
{
    return false;
}

void DialogManager::ShowChallengeWinPopup(const std::string&, int32_t, const nlohmann::json&,
                                          const std::string&)
{}

// This popup is queued by unit id with a priority of its own, not through the table, so it has to
// repeat the refusal test that ShowPopup makes.
void DialogManager::ShowAccountPopup()
{
    if (RefusesPopups())
        return;
    const Orvane::UI::ActionParameters request =
        PopupRequest(kAccountPopupId, true, kAccountPopupPriority, nullptr);
    QueuePopup(&request);
}

// Opens the target unit over, or in place of, whatever is on top. Like the popups it is refused
// behind the start screen unless forced, but m_UnitsBlocked isn't checked here.
void DialogManager::EnterShop(Orvane::UI::ActionParameters* parameters)
{
    if (!parameters || (!m_ForceShow && IsStartScreenShown()))
        return;
    // The changes below are made to a copy, so the caller's parameters stay as they were.
    Orvane::UI::ActionParameters request(*parameters);
    request.SetFade(true);
    // The tab is chosen before the unit is shown, because the shop uses it on activation. The
    // request's arguments name the tab; empty arguments select "Coins".
    if (Orvane::UI::TextIs(request.GetTargetUnit(), kShopId))
        if (auto* shop = dynamic_cast<ShopMenu*>(FindUnit(kShopId)))
            shop->SetScrollToTabNameOnActivate(*request.GetArguments() ? request.GetArguments()
                                                                       : kPopupDefaultEnterTab);
    if (m_TopUnit) {
        request.SetActiveUnit(m_TopUnit->GetId());
        // With the shop already on top, the request goes to SwitchUnit instead of being shown over
        // it.
        if (Orvane::UI::TextIs(m_TopUnit->GetId(), kShopId)) {
            SwitchUnit(&request);
            return;
        }
        // The parent stays active in just one case: "NavigationButtonsFlight" is on top and the
        // state isn't "Map". On the map, or with another unit on top, it is deactivated.
        if (m_StateName == kPopupMapState || !Orvane::UI::TextIs(m_TopUnit->GetId(), kPopupNavigationUnit))
            request.SetDeactivateParent(true);
    }
    ShowUnit(&request);
}

// Hides the unit the parameters name and sets the tab for the shop's next activation; it doesn't
// open the shop itself. Empty arguments select "Gems" here, not "Coins" as in EnterShop.
void DialogManager::ShowInShop(Orvane::UI::ActionParameters* parameters)
{
    if (!parameters)
        return;
    HideUnit(parameters);
    if (auto* shop = dynamic_cast<ShopMenu*>(FindUnit(kShopId)))
        shop->SetScrollToTabNameOnActivate(*parameters->GetArguments() ? parameters->GetArguments()
                                                                       : kPopupDefaultShowInTab);
}

// Meant to be called repeatedly with the elapsed time until m_AutoShopDone is set. That happens in
// three ways: a tutorial is active, the shop was opened, or no offer turned up in time.
void DialogManager::UpdateAutoShop(float dt)
{
    if (m_AutoShopDone)
        return;
    if (const TutorialManager* tutorials = TutorialManager::GetInstance();
        tutorials && tutorials->IsTutorialActive()) {
        m_AutoShopDone = true;
        return;
    }
    // Both clocks advance only on the map with no unit open. They pause rather than reset, so time
    // spent elsewhere isn't counted and earlier waiting isn't lost.
    if (m_StateName != kPopupMapState || !m_UnitStack.empty())
        return;
    const OfferManager* offers = OfferManager::GetInstance();
    if (offers && offers->HasNewPopupOffers()) {
        // The clock is compared before dt is added, so the shop opens on the call after the one
        // that brought the timer up to kAutoShopDelay.
        if (m_ShopOfferTimer >= kAutoShopDelay) {
            Orvane::UI::ActionParameters request = UnitRequest("", kShopId, false);
            // The previous value is put back after the show rather than false, so a force set by
            // someone else survives.
            const bool force = m_ForceShow;
            m_ForceShow = true;
            ShowUnit(&request);
            m_ForceShow = force;
            m_AutoShopDone = true;
            return;
        }
        // Offers still being prepared hold the clock.
        if (!offers->HasPendingOffers())
            m_ShopOfferTimer += dt;
        // Returning here keeps the give-up clock below still while there are offers to show.
        return;
    }
    m_NoOfferTimer += dt;
    if (m_NoOfferTimer > kAutoShopGiveUp)
        m_AutoShopDone = true;
}

// Works only while the deletion unit is on top, so a call from elsewhere does nothing. The unit is
// closed first, then the platform's dialog supplies the answer.
void DialogManager::DeleteAccount(Orvane::UI::ActionParameters*)
{
    if (!Orvane::UI::TextIs(GetTopUnitId(), kDeletePlayerId))
        return;
    Orvane::UI::ActionParameters close = UnitRequest(kDeletePlayerId, "", false);
    FinishHideUnit(&close);
    // The newline is added only once there is text, so three phrases give "title\nbody\nconfirm"
    // with no blank line at the start.
    std::string message;
    for (const char* phrase : kPopupDeletionPhrases)
        message += (message.empty() ? "" : "\n") + PopupPhrase(phrase);
    const std::string cancel = PopupPhrase("CANCEL");
    const std::string remove = PopupPhrase("DELETE_ACCOUNT_DELETE");
    // The platform's box has no text field of its own: what the keyboard holds is the typed text, and
    // without the confirmation the delete button counts as cancel.
    const char* buttons[] = {cancel.c_str(), remove.c_str()};
    // The answer is an index into buttons, so 0 is cancel and 1 is delete; reordering the array
    // would swap their meaning. The two strings must live until the call returns, as the array
    // only points into them.
    const int answer = Plinth::Platform::ShowMessageDialog("", message.c_str(), buttons, 2);
    if (answer == 1 && PopupDeleteTyped())
        ConfirmAccountDeletion(nullptr);
}

// Null parameters mean the caller has already checked the typed text, as DeleteAccount does; a
// press of the popup's button arrives with parameters and is checked here.
void DialogManager::ConfirmAccountDeletion(Orvane::UI::ActionParameters* parameters)
{
    // The popup's button is enabled only for the confirmation, but a press must not delete without it.
    if (parameters) {
        if (!PopupDeleteTyped()) {
            Plinth::Log("DialogManager: the account is not deleted without \"%s\" typed\n",
                        kDeleteConfirmation);
            return;
        }
    }
    if (ProfileManager* profiles = ProfileManager::GetInstance())
        profiles->DeactivatePlayer();
    // Shown directly rather than queued, so it doesn't wait behind other popups.
    Orvane::UI::ActionParameters request = PopupRequest(kConfirmedDeletionId, true, 0, nullptr);
    ShowUnit(&request);
}

// The button starts disabled each time the popup opens; OnKeyboardVisibilityChanged enables it
// once the right text has been typed.
void DialogManager::OnDeletionPopupActivated()
{
    BaseUnit* popup = FindUnit(kConfirmDeletionId);
    if (Orvane::UI::Control* remove = popup ? popup->GetControl(kDeleteControlId) : nullptr)
        remove->SetEnabled(false);
}

// Moves the popup's whole layout out of the keyboard's way and back. The shift is relative, so
// calls must alternate between shown and hidden: an offset y of 10 becomes 10 + kKeyboardLift,
// then 10 again. Two calls with the same value would shift it twice.
void DialogManager::OnKeyboardVisibilityChanged(bool visible)
{
    BaseUnit* popup = FindUnit(kConfirmDeletionId);
    if (!popup || !popup->IsActive() || !popup->GetLayout())
        return;
    Orvane::Layout::CLayout2D* layout = popup->GetLayout();
    const float lift = visible ? kKeyboardLift : -kKeyboardLift;
    for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
        Orvane::Layout::IObject* object = layout->GetObject(static_cast<int>(i));
        const Vector2 offset = object->GetOffset();
        object->SetOffset(Vector2{offset.x, offset.y + lift});
        object->Refresh();
    }
    // The typed text is judged only when the keyboard closes, so the button keeps its state during
    // typing.
    if (visible)
        return;
    if (Orvane::UI::Control* remove = popup->GetControl(kDeleteControlId))
        remove->SetEnabled(PopupDeleteTyped());
}

// Passed on only if a gameplay manager exists and the current state is the flight state; otherwise
// the request is ignored.
void DialogManager::Pause(Orvane::UI::ActionParameters* parameters)
{
    const GameContext* context = GameContext::GetInstance();
    GameplayManager* gameplay = context ? context->GetGameplayManager() : nullptr;
    if (gameplay && StateChanger::GetCurrentStateId() == StateChanger::GetFlightStateId())
        gameplay->PauseLevel(parameters);
}

void DialogManager::QuitGame(Orvane::UI::ActionParameters*)
{
    MapState::OnQuitGame();
}

// An empty store page address makes this a no-op.
void DialogManager::UpdateGame(Orvane::UI::ActionParameters*)
{
    const std::string& page = ::Platform::GetLaunchSettings().bundle.storePageUrl;
    if (!page.empty())
        Plinth::Platform::OpenLink(page.c_str());
}

// Returns null for a missing name, an unknown class or a scene without a layout, all tested before
// anything is created. The unit belongs to m_UIManager, so callers must not delete the pointer;
// UnloadUnit is the way to remove it.
BaseUnit* DialogManager::LoadUnit(const char* name, const char* scene, const char* className)
{
    if (!m_UIManager || !name || !className || !m_UIManager->GetRegistry()->GetUnitFactory(className))
        return nullptr;
    const auto* layout =
        m_Resources && scene ? m_Resources->GetResource<Orvane::CResourceLayout2D>(scene) : nullptr;
    if (!layout || !layout->GetLayout())
        return nullptr;
    Orvane::UI::Unit* unit = m_UIManager->CreateUnit(name, scene, className, m_Resources, m_InputIds);
    if (auto* gameUnit = dynamic_cast<BaseUnit*>(unit)) {
        RegisterIfHudUnit(gameUnit);
        return gameUnit;
    }
    // The class may have a factory and still not derive from BaseUnit. Such a unit is of no use to
    // this manager and is removed again, so it doesn't linger under the name.
    m_UIManager->DestroyUnit(name);
    return nullptr;
}

// Does nothing if the unit exists, so it can be called before each use. The id serves as unit
// name, class name and end of the scene name.
void DialogManager::LoadOptions()
{
    if (FindUnit(kOptionsId))
        return;
    // The fixed part takes 18 characters and the terminator one, which leaves 45 for the id;
    // snprintf would cut off a longer one.
    char scene[64];
    std::snprintf(scene, sizeof(scene), "Scene:GUI.Options.%s", kOptionsId);
    LoadUnit(kOptionsId, scene, kOptionsId);
}

// Finds the location's unit or loads it. Each pattern is a printf format and must take exactly one
// integer, the location.
BaseUnit* DialogManager::GetLocationUnit(int32_t location, const char* namePattern, const char* scenePattern,
                                         const char* className)
{
    // The location's map resources are requested first, even if the unit already exists, so they
    // come before LoadUnit looks up the scene.
    if (GameContext* context = GameContext::GetInstance())
        if (LocationContext* locationContext = context->GetOrCreateLocationContext(location))
            locationContext->LoadMapResources();
    char name[64];
    std::snprintf(name, sizeof(name), namePattern, location);
    if (BaseUnit* unit = FindUnit(name))
        return unit;
    char scene[128];
    std::snprintf(scene, sizeof(scene), scenePattern, location);
    return LoadUnit(name, scene, className);
}

BaseUnit* DialogManager::GetLocationStatistics(int32_t location)
{
    return GetLocationUnit(location, kLocationStatisticsName, kLocationStatisticsScene, "LocationStatistics");
}

BaseUnit* DialogManager::GetLocationUnlock(int32_t location)
{
    return GetLocationUnit(location, kLocationUnlockName, kLocationUnlockScene, "LocationUnlock");
}

// Returns false only if there was nothing to unload. The order matters: close the unit, detach its
// renderers, then destroy it.
bool DialogManager::UnloadUnit(const char* name)
{
    if (!m_UIManager || !name || !m_UIManager->FindUnit(name))
        return false;
    // A shown unit leaves the stack and the engine's list first, or both would keep it once it is gone.
    if (BaseUnit* unit = FindUnit(name); unit && !unit->IsInactive()) {
        Orvane::UI::ActionParameters close = UnitRequest(name, "", false);
        FinishHideUnit(&close);
    }
    // The entry stays in m_Renderers but lets go of the unit and its layout, so the renderer isn't
    // left pointing at a layout that is destroyed with the unit.
    for (UnitRenderer& entry : m_Renderers)
        if (entry.name == name) {
            entry.unit = nullptr;
            entry.renderer->SetLayout(nullptr);
        }
    m_UIManager->DestroyUnit(name);
    return true;
}

// The name must come from the same pattern and location that GetLocationUnit used, or the unit
// won't be found.
void DialogManager::UnloadLocationUnit(int32_t location, const char* namePattern)
{
    char name[64];
    std::snprintf(name, sizeof(name), namePattern, location);
    UnloadUnit(name);
}

void DialogManager::UnloadLocationStatistics(int32_t location)
{
    UnloadLocationUnit(location, kLocationStatisticsName);
}

void DialogManager::UnloadLocationUnlock(int32_t location)
{
    UnloadLocationUnit(location, kLocationUnlockName);
}

// Copies the flag from the unit descriptions to the units that exist at the time of the call;
// descriptions without a unit are skipped.
void DialogManager::ApplyIgnoreBackButton()
{
    if (!m_UIManager)
        return;
    for (const auto& [id, description] : m_UIManager->GetUnitDescriptions())
        if (BaseUnit* unit = FindUnit(description.ID.c_str()))
            unit->SetIgnoreBackButton(description.IgnoreBackButton);
}

// Makes a shadow that is already requested appear at once instead of fading in; without a request
// nothing changes. Both flags are set after Reset so that it can't undo them.
void DialogManager::ForceBackgroundShadow()
{
    if (!m_Shadow || !m_Shadow->IsShadowRequested())
        return;
    m_Shadow->Reset();
    m_Shadow->SetShadowRequested(true);
    m_Shadow->SetSkipFadeIn(true);
}

// Drops only the requests still waiting. A popup on screen has already left the queue and stays
// open.
void DialogManager::FlushPendingUnits()
{
    m_PopupQueue.clear();
}
}

// The one object through which the game's screens and popups are shown, switched and hidden. It keeps
// the stack of shown units, a mirror of the engine UI manager's list, and which of them is on top;
// lets a hidden unit fade out before the engine closes it; pauses what a modal unit covers; puts the
// blurred still under the topmost unit that is no overlay; and routes input from the top down. It
// owns the start screen, which lives outside the stack (while it is up no other unit is shown and it
// alone gets the input), the HUD helper with the HUD units, and the notification manager, and sets up
// the render layers the screens draw on. The game context constructs it (which publishes it), hands
// it the UI manager, then calls Init. Main thread only; operations may be re-entered from the units'
// callbacks.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Framework/UI/ovUI_Action.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Orvane
{
class CLayout2DRenderer;
class CMappedInput;
class CRenderNode;
class CResourceManager;
namespace UI
{
class Manager;
struct InputIds;
}
}

namespace KettleCore::Utilities
{
class BackgroundShadowManager;
}

namespace Skyhaul
{
class BaseUnit;
class HUDUnit;
class HudHelper;
class NotificationManager;
class StartScreen;

class DialogManager : public EventHandler, public Orvane::LuaExposed<DialogManager>
{
public:
    using Check = std::function<bool()>;

    static constexpr const char* kHandlerName = "DialogManager";
    static constexpr const char* kStartScreenId = "StartScreen";
    static constexpr const char* kShopId = "Shop";
    static constexpr const char* kOptionsId = "Options";
    static constexpr const char* kInitialStateName = "Management";
    static constexpr const char* kInitialReturnUnit = "LevelSelection";
    // The render layers Init adds to the scene group "Primary", each in front of the default layer in
    // this order (so the last lies directly on it), and the one in front of the HUD.
    static constexpr const char* kSceneGroup = "Primary";
    static constexpr const char* kManagementSceneGroup = "MANAGEMENTSTATE_GROUP";
    static constexpr const char* kLayers[] = {"Loading",  "Notification",       "Draggable",
                                              "Tutorial", "TransitioningItems", "HUD"};
    static constexpr const char* kHudLayer = "HUD";
    static constexpr const char* kHudEffectsLayer = "HUD_Effects";
    static constexpr const char* kLoadingLayer = "Loading";
    static constexpr const char* kNotificationLayer = "Notification";
    static constexpr const char* kLoadingNodeName = "LoadingScreen";
    static constexpr const char* kHudNodeName = "HudRenderNode";
    static constexpr const char* kNotificationNodeName = "NotificationRenderNode";
    // The UI actions Init registers, in this order.
    static constexpr const char* kActionNames[] = {"Pause",
                                                   "QuitGame",
                                                   "UpdateGame",
                                                   "ShowStartScreen",
                                                   "ProceedToStartScreen",
                                                   "ShowUpgradesClose",
                                                   "ShowUpgrades",
                                                   "DeleteAccount",
                                                   "ConfirmAccountDeletion",
                                                   "ShowKitchenUpgrades"};
    static constexpr const char* kScript = "Script:CommonScripts.DialogManager";
    static constexpr const char* kScriptGlobal = "DialogManager";
    // Gameplay state bits the stack reads.
    static constexpr uint32_t kStateLevelRunning = 0x1;
    static constexpr uint32_t kStateLevelEnded = 0x2;
    static constexpr uint32_t kStateFlag8 = 0x8;
    static constexpr uint32_t kStateNavigation = 0x10;
    static constexpr uint32_t kStateReplayableTutorial = 0x80;

    // Publishes this object, and the notification manager it makes, as the instances; a second live
    // instance is fatal.
    DialogManager();
    // Leaves the event bus, unregisters its UI actions, deletes the renderers, the scene group
    // "Primary" with its nodes, the notification manager, the start screen and the HUD helper, and
    // clears the instance; the UI manager must still exist.
    ~DialogManager() override;
    DialogManager(const DialogManager&) = delete;
    DialogManager& operator=(const DialogManager&) = delete;

    // Null before the game context creates it.
    static DialogManager* GetInstance();

    // The script method table "LuaExposed.Skyhaul::DialogManager" (sh_DialogManager_lua.cpp).
    static const Orvane::LuaClassDef& GetLuaClassDef();
    // The current script environment's "DialogManager" table gets this object through its SetCpp, when
    // it has that function; Init has it run for every environment made later and once at once.
    void BindScript(int32_t environment);
    // The engine unit manager given by SetUIManager; null before.
    Orvane::UI::Manager* GetUIManager() const { return m_UIManager; }

    // Not owned; before Init.
    void SetUIManager(Orvane::UI::Manager* manager);
    // Not owned; null leaves the scene behind the units as it is.
    void SetBackgroundShadow(KettleCore::Utilities::BackgroundShadowManager* shadow);
    // Whether the current state is the management state, where the start screen comes up without
    // fade; the game context wires it to the state changer before the first Update.
    void SetManagementStateCheck(Check isManagementState);

    // Subscribes to its events, registers its UI actions, creates the HUD helper with the HUD units
    // and the start screen (from the unit description "StartScreen" with the unit factory of that
    // name; without the description there is none) and requests it, sets up the render layers and
    // nodes when there is a scene manager, and runs the dialog manager's script. Resources and input
    // ids (not owned) also serve the units created on first show.
    void Init(Orvane::CResourceManager* resources, Orvane::UI::InputIds* inputIds);

    // Null before Init or without a description.
    StartScreen* GetStartScreen() const;
    // Made and initialised by Init; null before.
    HudHelper* GetHudHelper() const { return m_HudHelper.get(); }
    // The instance's HUD helper; null without a dialog manager.
    static HudHelper* FindHudHelper();
    NotificationManager* GetNotificationManager() const { return m_NotificationManager.get(); }
    // When the start screen is missing, inactive or fading out: hides the requesting unit (with
    // parameters) and requests the start screen, which comes up again once a fade-out ends.
    void ProceedToStartScreen(Orvane::UI::ActionParameters* parameters = nullptr);
    // Requests the start screen when it is missing or inactive.
    void ShowStartScreen(Orvane::UI::ActionParameters* parameters = nullptr);
    bool IsStartScreenRequested() const { return m_StartScreenRequested; }
    // The start screen exists and is not inactive.
    bool IsStartScreenShown() const;

    // Creates those of the five HUD units that have a description and are not made yet, each without
    // loading resources on activation, handed to the HUD helper and drawn on the HUD layer.
    void CreateHudUnits();
    // The HUD lets go of its units and stops drawing them; for when the UI manager destroys them.
    void ForgetHudUnits();

    // Finishes the hides whose fade-out has ended, activates a requested start screen (with fade
    // unless in the management state), then updates the start screen, the HUD, the notifications and
    // the engine's units.
    void Update(float dt);
    // Nothing while the game manager holds the input; the start screen alone while it is shown;
    // otherwise the notifications, the HUD (not under a popup, nor in a replayed tutorial level), then
    // the units from the top down, past overlays only.
    void ProcessInput(Orvane::CMappedInput& input);
    // "RESET_GAME", "SessionStarted" and "SessionStopped"; the other subscribed events pass.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // Shows TargetUnit over the top unit (ActiveUnit, when it names no active unit, becomes the top
    // unit), creating it from its unit description on first use. Refused while the start screen is
    // shown or units are blocked, unless force-show is set, and for a target that is missing (neither
    // made nor described: a line says it comes later), not inactive, still holding its last
    // activation's resources or on top.
    void ShowUnit(Orvane::UI::ActionParameters* parameters);
    // ShowUnit, with an empty ActiveUnit kept empty: the target goes on the engine's top level.
    void ShowUnitWithoutParent(Orvane::UI::ActionParameters* parameters);
    // Replaces ActiveUnit by TargetUnit at the same level; refused like ShowUnit, blocked units
    // aside.
    void SwitchUnit(Orvane::UI::ActionParameters* parameters);
    // Starts the unit's fade-out (a unit without one vanishes at once); it leaves the stack in a later
    // Update once the fade has ended, never while the still fades out.
    void HideUnit(Orvane::UI::ActionParameters* parameters);
    // Removes ActiveUnit at once; the inactive units it uncovers go with it.
    void FinishHideUnit(Orvane::UI::ActionParameters* parameters);
    // The top unit hidden: with fade as HideUnit does, without it removed at once. Nothing without one.
    void HideTopUnit(bool fade);
    // HideUnit without fade for every unit on the stack, from the top down.
    void HideAllUnits();
    // HideAllUnits, with every hide finished at once; for leaving a state.
    void HideAllUnitsNow();
    // The top unit runs; below an overlay every unit runs, below any other every unit is paused.
    void UpdatePauseStates();
    // The still under the topmost unit that is no overlay, or none; whether it appears at full
    // strength at once.
    void UpdateBackgroundShadow();
    // While the still is requested, it is taken again from the next frame, at full strength.
    void RecaptureBackgroundShadow();
    // The between-levels view: ActiveUnit switched to the galley's "KitchenUpgrade" and
    // "NavigationButtonsFlight" shown over it, both with the parameters' fade.
    void ShowNavigation(Orvane::UI::ActionParameters* parameters);

    // The engine's unit of that name when it is a game unit, else null.
    BaseUnit* FindUnit(const char* name) const;
    // FindUnit, or else the unit created from its description as a first show would; null without one.
    BaseUnit* FindOrCreateUnit(const char* name);
    // The attribute of that name of the unit's element in the unit descriptions; the default when the
    // unit has no description or its element no such attribute (or, for the bool, none that reads as
    // one).
    bool GetUnitBoolAttribute(const char* unitId, const char* attribute, bool defaultValue) const;
    const char* GetUnitStringAttribute(const char* unitId, const char* attribute,
                                       const char* defaultValue) const;
    // A game unit of the registered class over the layout resource `scene`, registered under the name
    // (replacing a unit of that name); null without the UI manager, for a class no factory is
    // registered for, a scene the resource manager does not know or has not loaded, or a class that
    // makes no game unit.
    BaseUnit* LoadUnit(const char* name, const char* scene, const char* className);
    // Creates "Options" from the scene "Scene:GUI.Options.Options" when there is no such unit.
    void LoadOptions();
    // Gives every created unit its stored ordering value. TODO: no unit stores one until the unit
    // stack keeps its own order; until then the call is recorded in StandInLog.
    void RestoreUnitOrder();
    // The unit "LocationStatistics_%02i" (and "UnlockLoc%02i"), loaded from the scene of the same
    // pattern when missing, with the location context's map resources loaded for it; null when neither
    // the unit nor the scene exists.
    BaseUnit* GetLocationStatistics(int32_t location);
    BaseUnit* GetLocationUnlock(int32_t location);
    // Destroys the unit of that name through the engine, taken off the stack first when it is shown;
    // false when there is none.
    bool UnloadUnit(const char* name);
    void UnloadLocationStatistics(int32_t location);
    void UnloadLocationUnlock(int32_t location);
    // Every unit takes its description's IgnoreBackButton; when the map and management states enter.
    void ApplyIgnoreBackButton();
    // A requested still made again and shown at full strength at once, for screens that change while
    // shown.
    void ForceBackgroundShadow();
    // Drops the popup requests still waiting in the queue; when a flight leaves.
    void FlushPendingUnits();

    // The stack, bottom first, as the engine last listed its shown units.
    const std::vector<BaseUnit*>& GetUnitStack() const { return m_UnitStack; }
    // A unit is on the stack, or else the start screen is active.
    bool IsAnyUnitShown() const;
    // The unit treated as the current one; not always the last stack entry.
    BaseUnit* GetTopUnit() const { return m_TopUnit; }
    // Null without a top unit.
    const char* GetTopUnitId() const;
    bool IsTopUnitPopup() const;
    // A popup waits in the queue or a unit is still hiding.
    bool IsHostBusy() const
    {
        return !m_PopupQueue.empty() || !m_NewHides.empty() || !m_HidesInProgress.empty();
    }
    // Force-show set, or else the host idle and popups not refused.
    bool CanShowPopup() const { return m_ForceShow || (!IsHostBusy() && !RefusesPopups()); }
    // The stack's entries.
    int GetActiveUnitCount() const { return static_cast<int>(m_UnitStack.size()); }
    // Force-show set, or the start screen inactive and units not blocked.
    bool CanShowUnits() const;
    // Whether a large notification may start: no popup queued, no tutorial active, no unit shown (at
    // most two between levels of a location), and no level running, ended or flagged 8.
    bool IsIdleForNotifications() const;
    // While set, ShowUnit refuses every unit.
    void SetUnitsBlocked(bool blocked) { m_UnitsBlocked = blocked; }
    // While set, ShowUnit and SwitchUnit skip the start-screen and blocked checks.
    void SetForceShow(bool forceShow) { m_ForceShow = forceShow; }
    // The unit rebuilt after a flight.
    void SetReturnUnit(const char* unit) { m_ReturnUnit = unit ? unit : ""; }
    const std::string& GetReturnUnit() const { return m_ReturnUnit; }
    // The "Name" of the last "SessionStarted", empty after "SessionStopped".
    const std::string& GetStateName() const { return m_StateName; }
    // The hides accepted since the last Update, and those waiting for their fade-out to end.
    const std::deque<Orvane::UI::ActionParameters>& GetNewHides() const { return m_NewHides; }
    const std::vector<Orvane::UI::ActionParameters>& GetHidesInProgress() const { return m_HidesInProgress; }

    // Popups are requested by id and open from one queue, one per frame and never over another popup.
    static constexpr int kPopupCount = 54;
    static constexpr int kPopupInvalidDate = 5;
    static constexpr int kPopupNoInternet = 8;
    static constexpr int kPopupRequestNotResponding = 11;
    static constexpr int kPopupCoinsNotEnough = 22;
    static constexpr int kPopupFuelNotEnough = 24;
    static constexpr int kPopupNotEnoughGemsForFuel = 26;
    static constexpr int kPopupDeepLinkOfferExpired = 31;
    static constexpr int kPopupLocationCompleted = 43;
    static constexpr int kPopupTermsOfService = 52;
    static constexpr int kPopupQuitConfirmation = 53;
    // A popup of id n waits with the priority base + n; the shop holds back those above the bar.
    static constexpr uint64_t kPopupPriorityBase = 1000;
    static constexpr uint64_t kShopHoldBackAbove = 1035;
    static constexpr uint64_t kErrorPopupPriority = 4;
    static constexpr uint64_t kAccountPopupPriority = 0;
    static constexpr const char* kErrorPopupId = "Popup_ErrorMessage";
    static constexpr const char* kResourcesAddedId = "Popup_ResourcesAdded";
    static constexpr const char* kAccountPopupId = "Popup_HarbrookID";
    static constexpr const char* kDeletePlayerId = "Popup_DeletePlayer";
    static constexpr const char* kConfirmDeletionId = "Popup_ConfirmPlayerDeletion";
    static constexpr const char* kConfirmedDeletionId = "Popup_ConfirmedPlayerDeletion";
    static constexpr const char* kDeleteControlId = "DeleteAccount";
    // What the player types to confirm the deletion of the account.
    static constexpr const char* kDeleteConfirmation = "DELETE";
    // How far the deletion popup moves up while the keyboard shows.
    static constexpr float kKeyboardLift = 0.4f;
    // The automatic shop on the map: after this long with an offer, or given up after the other.
    static constexpr float kAutoShopDelay = 3.0f;
    static constexpr float kAutoShopGiveUp = 5.0f;

    // The popup's unit name; empty for an id outside the table or without a popup.
    static std::string_view GetPopupName(int id);
    // Queues the popup over the top unit with its priority and fade; false while the start screen is
    // up or units are blocked (unless force-show is set), or for an id without a popup. True also when
    // the queue already holds it.
    bool ShowPopup(int id, const char* arguments = nullptr);
    // Dropped when its unit is on top or already queued (the earlier request wins); otherwise queued
    // by its order, equal orders in arrival order.
    void QueuePopup(const Orvane::UI::ActionParameters* request);
    int GetQueuedPopupCount() const { return static_cast<int>(m_PopupQueue.size()); }
    // The queued requests' units, the first to open first.
    std::vector<std::string> GetQueuedPopups() const;

    // A service error for the error popup; texts and domains come from the services.
    struct ErrorMessage
    {
        int32_t code = 0;
        std::string text;
        std::string domain;
    };
    // Ignored while an entry of the same code waits.
    void QueueErrorMessage(const ErrorMessage& entry);
    const std::deque<ErrorMessage>& GetErrorQueue() const { return m_ErrorQueue; }
    bool IsErrorPopupShown() const { return m_ErrorPopupShown; }

    // The game's own popups, refused as ShowPopup refuses.
    bool ShowTournamentPopup(const std::string& arguments, bool daily);
    void ShowChallengePopup(const std::string& challenge);
    // Whether the unit exists.
    bool ShowChallengeLostPopup(int32_t value);
    void ShowChallengeWinPopup(const std::string& first, int32_t value, const nlohmann::json& rewards,
                               const std::string& second);
    void ShowAccountPopup();

    // The UI action "EnterShop": the shop over the top unit (switched in when the shop is on top), on
    // the tab of the arguments ("Coins" without).
    void EnterShop(Orvane::UI::ActionParameters* parameters);
    // The UI action "ShowInShop": the requesting popup hidden, the shop's tab of the arguments ("Gems"
    // without) chosen.
    void ShowInShop(Orvane::UI::ActionParameters* parameters);

    // The upgrade overlays' switch to another upgrade screen: the flight's navigation buttons and the
    // parameters' active unit hidden, their target shown, then the buttons again on top of it.
    void ShowUnderNavigationButtons(Orvane::UI::ActionParameters* parameters);

    // The platform's back button; true when consumed.
    bool OnBackButton();

    // The UI actions Init registers beside the start screen's.
    void Pause(Orvane::UI::ActionParameters* parameters);
    // The map state's quit request (MapState::OnQuitGame).
    void QuitGame(Orvane::UI::ActionParameters* parameters);
    void UpdateGame(Orvane::UI::ActionParameters* parameters);
    void ShowUpgrades(Orvane::UI::ActionParameters* parameters);
    void ShowUpgradesClose(Orvane::UI::ActionParameters* parameters);
    void ShowKitchenUpgrades(Orvane::UI::ActionParameters* parameters);
    void DeleteAccount(Orvane::UI::ActionParameters* parameters);
    void ConfirmAccountDeletion(Orvane::UI::ActionParameters* parameters);

    // The name and scene patterns of the location units loaded on demand.
    static constexpr const char* kLocationStatisticsName = "LocationStatistics_%02i";
    static constexpr const char* kLocationStatisticsScene =
        "Scene:GUI.LocationStatistics.LocationStatistics_%02i";
    static constexpr const char* kLocationUnlockName = "UnlockLoc%02i";
    static constexpr const char* kLocationUnlockScene = "Scene:GUI.LocationUnlock.UnlockLoc%02i";

private:
    // A layout renderer drawing a unit's current layout; the unit may rebuild it or go.
    struct UnitRenderer
    {
        std::string name;
        BaseUnit* unit = nullptr;
        std::unique_ptr<Orvane::CLayout2DRenderer> renderer;
    };

    // A plain request: no flags beyond the fade, no script, arguments or order.
    static Orvane::UI::ActionParameters UnitRequest(const char* active, const char* target, bool fade);
    void RegisterActions();
    // While the start screen is up or units are blocked, unless force-show is set.
    bool RefusesPopups() const;
    // A request from the top unit.
    Orvane::UI::ActionParameters PopupRequest(const char* target, bool fade, uint64_t order,
                                              const char* arguments) const;
    // At most one popup a frame, never over another popup.
    void ShowNextQueuedPopup();
    void ShowNextErrorMessage();
    void OnPopupDeactivated(const std::string& name);
    // The popups for a silent server, a wrong clock and unaccepted terms, or the consent form.
    void RunServiceChecks();
    void RequestAccountPage();
    void UpdateAutoShop(float dt);
    void RunAfterFlightNavigation();
    void ExecuteRegisteredAction(const char* name);
    // "NavigationButtonsFlight" on the engine's top level, again in a later update when refused.
    void ShowNavigationButtonsOnTop();
    void ShowPendingNavigationButtons();
    void OnDeletionPopupActivated();
    void OnKeyboardVisibilityChanged(bool visible);
    BaseUnit* GetLocationUnit(int32_t location, const char* namePattern, const char* scenePattern,
                              const char* className);
    void UnloadLocationUnit(int32_t location, const char* namePattern);
    void CreateStartScreen(Orvane::CResourceManager* resources, Orvane::UI::InputIds* inputIds);
    void SetUpScene();
    void RunScript();
    // The target of a show or switch that passes their checks, with the pending hides finished; null
    // when refused.
    BaseUnit* AcceptTarget(const Orvane::UI::ActionParameters* parameters);
    // A new HUD unit goes to the HUD helper, with a renderer of its own.
    void RegisterIfHudUnit(BaseUnit* unit);
    // Points every renderer at its unit's current layout.
    void RefreshRenderers();
    // The still behind a dialog holds the HUD as it was when taken: one that has switched since would
    // stay hidden under it while it takes the touches, so the still is taken again.
    void RecaptureShadowAfterHudSwitch();
    void FinishNewHides();
    void CompleteHides();
    // The stack as the engine lists its shown units, then the still and the pauses that follow it.
    void RebuildStack();
    void SendActivated(const BaseUnit* unit) const;
    void SendDeactivated(const char* name, bool popup) const;
    int32_t StackIndex(const BaseUnit* unit) const;

    KettleCore::Utilities::BackgroundShadowManager* m_Shadow = nullptr;
    std::unique_ptr<HudHelper> m_HudHelper;
    Orvane::UI::Manager* m_UIManager = nullptr;
    BaseUnit* m_TopUnit = nullptr;
    std::unique_ptr<StartScreen> m_StartScreen;
    // Handed to the scene manager by Init.
    // On their layers once Init has set up the scene; this object's throughout.
    std::unique_ptr<Orvane::CRenderNode> m_LoadingNode;
    std::unique_ptr<Orvane::CRenderNode> m_HudNode;
    std::unique_ptr<Orvane::CRenderNode> m_NotificationNode;
    std::unique_ptr<NotificationManager> m_NotificationManager;
    std::vector<UnitRenderer> m_Renderers;
    // One per banner layout of the notification manager, drawn by the notification node.
    std::vector<std::unique_ptr<Orvane::CLayout2DRenderer>> m_NotificationRenderers;
    std::vector<BaseUnit*> m_UnitStack;
    std::deque<Orvane::UI::ActionParameters> m_NewHides;
    std::vector<Orvane::UI::ActionParameters> m_HidesInProgress;
    std::string m_StateName = kInitialStateName;
    std::string m_ReturnUnit = kInitialReturnUnit;
    Orvane::CResourceManager* m_Resources = nullptr;
    Orvane::UI::InputIds* m_InputIds = nullptr;
    Check m_IsManagementState;
    struct PopupOrder
    {
        bool operator()(uint64_t a, uint64_t b) const { return a > b; }
    };
    std::multimap<uint64_t, Orvane::UI::ActionParameters, PopupOrder> m_PopupQueue;
    std::deque<ErrorMessage> m_ErrorQueue;
    // The entry handed to the error popup last, put back when its popup is refused.
    ErrorMessage m_ShownError;
    float m_ShopOfferTimer = 0.0f;
    float m_NoOfferTimer = 0.0f;
    bool m_ErrorPopupShown = false;
    bool m_SubscriptionPageRequested = false;
    bool m_AutoShopDone = false;
    bool m_NavigationButtonsPending = false;
    bool m_SceneSetUp = false;
    bool m_AfterFlightDone = false;
    int32_t m_ShadowHudMode = -1; // no HUD mode yet
    bool m_StartScreenRequested = false;
    bool m_UnitsBlocked = false;
    bool m_ForceShow = false;
    bool m_ShowWithoutParent = false;
};
}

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

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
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

class DialogManager : public EventHandler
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
    // shown or units are blocked, unless force-show is set, and for a target that is missing, not
    // inactive, still holding its last activation's resources or on top.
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
    // The between-levels view: ActiveUnit switched to the galley's "KitchenUpgrade" and
    // "NavigationButtonsFlight" shown over it, both with the parameters' fade.
    void ShowNavigation(Orvane::UI::ActionParameters* parameters);

    // The engine's unit of that name when it is a game unit, else null.
    BaseUnit* FindUnit(const char* name) const;
    // The attribute of that name of the unit's element in the unit descriptions; the default when the
    // unit has no description or its element no such attribute (or, for the bool, none that reads as
    // one).
    bool GetUnitBoolAttribute(const char* unitId, const char* attribute, bool defaultValue) const;
    const char* GetUnitStringAttribute(const char* unitId, const char* attribute,
                                       const char* defaultValue) const;
    // A game unit of the registered unit type over the layout resource `scene`, replacing a unit of
    // that name; null without the UI manager, for a type no factory is registered for, a scene the
    // resource manager does not know or has not loaded, or a type that makes no game unit. The flag
    // has no effect.
    BaseUnit* CreateUnit(const char* name, const char* scene, const char* type, bool flag);
    // Creates "Options" from the scene "Scene:GUI.Options.Options" when there is no such unit.
    void EnsureOptionsUnit();
    // Gives every created unit its stored ordering value. TODO: no unit stores one until the unit
    // stack keeps its own order; until then the call is recorded in StandInLog.
    void RestoreUnitOrder();
    // The unit "LocationStatistics_%02i", created from the scene
    // "Scene:GUI.LocationStatistics.LocationStatistics_%02i" with the type "LocationStatistics" when
    // missing; null when neither the unit nor the scene exists.
    BaseUnit* GetLocationStatistics(int32_t location);
    // Drops the units waiting in the popup queue. TODO: the queue comes with the game's popups; until
    // then the call is recorded in StandInLog.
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

    struct ErrorRecord
    {
        int32_t code = 0;
        std::string message;
        std::string domain;
    };
    // The game's error popup for the record. TODO: the popup comes with the game's popups; until
    // then the request is recorded in StandInLog.
    void ShowErrorPopup(const ErrorRecord& error);

    // The popup table's rows that exist, each over the basic unit of its name.
    static constexpr uint32_t kPopupNotEnoughFuel = 24;
    static constexpr uint32_t kPopupLocationCompleted = 43;
    static constexpr const char* kNotEnoughFuelUnit = "Popup_NotEnoughFuel";
    static constexpr const char* kLocationCompletedUnit = "Popup_LocationCompleted";
    // Shows the popup of the popup table's entry (15 "Popup_DeepLinkEligibilityError", 31
    // "Popup_DeepLinkOfferExpired", 32 "Popup_DeepLinkOfferAlreadyClaimed", 24 not enough fuel, 43
    // location completed) over the top unit; whether it was shown. Recorded in StandInLog.
    // TODO: the other rows and the queue come with the game's popups; until then an id without a row
    // counts as queued.
    bool ShowPopup(uint32_t popupId);

    // Shows the "Shop" unit.
    void OpenShop();
    // Keeps the entry for the shop, then opens it.
    void ShowInShop(const char* entry);
    const std::string& GetShopEntry() const { return m_ShopEntry; }

private:
    // A layout renderer drawing a unit's current layout; the unit may rebuild it or go.
    struct UnitRenderer
    {
        std::string name;
        BaseUnit* unit = nullptr;
        std::unique_ptr<Orvane::CLayout2DRenderer> renderer;
    };

    void RegisterActions();
    // The UI actions whose behaviour comes with the game's popups and navigation. TODO: until then a
    // press is recorded in StandInLog as "DialogManager::<action>".
    template <size_t Index> void RecordPendingAction(Orvane::UI::ActionParameters* parameters);
    void CreateStartScreen(Orvane::CResourceManager* resources, Orvane::UI::InputIds* inputIds);
    void SetUpScene();
    void RunScript();
    // The target of a show or switch that passes their checks, with the pending hides finished; null
    // when refused.
    BaseUnit* AcceptTarget(const Orvane::UI::ActionParameters* parameters);
    BaseUnit* FindOrCreateUnit(const char* name);
    // A new HUD unit goes to the HUD helper, with a renderer of its own.
    void RegisterIfHudUnit(BaseUnit* unit);
    // Points every renderer at its unit's current layout.
    void RefreshRenderers();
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
    std::vector<BaseUnit*> m_UnitStack;
    std::deque<Orvane::UI::ActionParameters> m_NewHides;
    std::vector<Orvane::UI::ActionParameters> m_HidesInProgress;
    std::string m_StateName = kInitialStateName;
    std::string m_ReturnUnit = kInitialReturnUnit;
    Orvane::CResourceManager* m_Resources = nullptr;
    Orvane::UI::InputIds* m_InputIds = nullptr;
    Check m_IsManagementState;
    std::string m_ShopEntry;
    bool m_SceneSetUp = false;
    bool m_AfterFlightDone = false;
    bool m_StartScreenRequested = false;
    bool m_UnitsBlocked = false;
    bool m_ForceShow = false;
    bool m_ShowWithoutParent = false;
};
}

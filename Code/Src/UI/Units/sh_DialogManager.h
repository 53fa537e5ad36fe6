// The one object through which the game's screens and popups are shown, switched and hidden. The
// shown units are the engine UI manager's; this keeps which of them is on top, lets a hidden unit
// fade out before the engine closes it, and owns the start screen, which lives outside the engine's
// units: while it is up no other unit is shown and it alone gets the input. The game context
// constructs it (which publishes it), hands it the UI manager, then calls Init. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvane
{
class CLayout2DRenderer;
class CMappedInput;
class CResourceManager;
namespace UI
{
class ActionParameters;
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
class StartScreen;

class DialogManager
{
public:
    using Check = std::function<bool()>;

    static constexpr const char* kStartScreenId = "StartScreen";
    static constexpr const char* kShopId = "Shop";
    static constexpr const char* kOptionsId = "Options";

    // Publishes this object as the instance; a second live instance is fatal.
    DialogManager();
    // Unregisters its UI actions, deletes the start screen and clears the instance; the UI manager
    // must still exist.
    ~DialogManager();
    DialogManager(const DialogManager&) = delete;
    DialogManager& operator=(const DialogManager&) = delete;

    // Null before the game context creates it.
    static DialogManager* GetInstance();

    // Not owned; before Init.
    void SetUIManager(Orvane::UI::Manager* manager);
    // Not owned; null leaves the scene behind the units as it is. The still goes directly under the
    // topmost unit that is not an overlay, and fades out when the unit that last had it over the
    // scene is hidden.
    void SetBackgroundShadow(KettleCore::Utilities::BackgroundShadowManager* shadow);
    // Whether the current state is the management state, where the start screen comes up without
    // fade; the game context wires it to the state changer before the first Update.
    void SetManagementStateCheck(Check isManagementState);

    // Registers "ShowStartScreen" and "ProceedToStartScreen", creates the start screen with the unit
    // factory "StartScreen" from the unit description "StartScreen" and requests it. Without that
    // description there is no start screen. Resources and input ids (not owned) also serve the units
    // created on first show.
    void Init(Orvane::CResourceManager* resources, Orvane::UI::InputIds* inputIds);

    // Null before Init or without a description.
    StartScreen* GetStartScreen() const;
    // Made and initialised by Init; null before.
    HudHelper* GetHudHelper() const { return m_HudHelper.get(); }
    // The instance's HUD helper; null without a dialog manager.
    static HudHelper* FindHudHelper();
    // When the start screen is missing, inactive or fading out: hides the requesting unit (with
    // parameters) and requests the start screen, which comes up again once a fade-out ends.
    void ProceedToStartScreen(Orvane::UI::ActionParameters* parameters = nullptr);
    // Requests the start screen when it is missing or inactive.
    void ShowStartScreen(Orvane::UI::ActionParameters* parameters = nullptr);
    bool IsStartScreenRequested() const { return m_StartScreenRequested; }
    // The start screen exists and is not inactive.
    bool IsStartScreenShown() const;

    // Creates those of the five HUD units that have a description and are not made yet; each is
    // registered with the HUD helper as it is made.
    void CreateHudUnits();
    // The HUD lets go of its units; for when the UI manager destroys them.
    void ForgetHudUnits();

    // Finishes the hides whose fade-out has ended, activates a requested start screen (with fade
    // unless in the management state), then updates the start screen and the engine's units.
    void Update(float dt);
    // The start screen alone while it is shown; otherwise the top unit, and the units below it only
    // past overlays; the HUD only while no unit is shown.
    void ProcessInput(Orvane::CMappedInput& input);

    // Shows TargetUnit over the top unit (ActiveUnit, when it names no active unit, becomes the top
    // unit), creating it from its unit description on first use. Refused while the start screen is
    // shown unless force-show is set, and for a target that is missing, not inactive or on top.
    void ShowUnit(Orvane::UI::ActionParameters* parameters);
    // Starts hiding ActiveUnit; the engine closes it once its fade-out has ended.
    void HideUnit(Orvane::UI::ActionParameters* parameters);
    // The top unit hidden: with fade as HideUnit does, without it removed at once. Nothing without one.
    void HideTopUnit(bool fade);
    // Hides every shown unit from the top down without fade and removes them at once, and the HUD with
    // them; for leaving a state.
    void HideAllUnitsNow();
    // Replaces ActiveUnit by TargetUnit at the same level; refused like ShowUnit.
    void SwitchUnit(Orvane::UI::ActionParameters* parameters);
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
    // A unit is shown, or else the start screen is active.
    bool IsAnyUnitShown() const;
    BaseUnit* GetTopUnit() const { return m_TopUnit; }
    // Null without a top unit.
    const char* GetTopUnitId() const;
    bool IsTopUnitPopup() const;
    // The engine's shown units.
    int GetActiveUnitCount() const;
    // While set, ShowUnit and SwitchUnit skip the start-screen check.
    void SetForceShow(bool forceShow) { m_ForceShow = forceShow; }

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

    // The HUD's shown unit's renderer under the engine's shown units' renderers, then the start
    // screen's, drawn on top.
    std::vector<Orvane::CLayout2DRenderer*> GetRenderers() const;

private:
    // The target of a show or switch that passes their checks, with the pending hides finished; null
    // when refused.
    BaseUnit* AcceptTarget(const Orvane::UI::ActionParameters* parameters, bool inactiveOnly);
    BaseUnit* FindOrCreateUnit(const char* name);
    // A new HUD unit goes to the HUD helper, with a renderer of its own.
    void RegisterIfHudUnit(BaseUnit* unit);
    void RefreshHudRenderers();
    // A HUD unit is shown, and drawn under the engine's units.
    // The HUD helper's unit of its current mode; null without one.
    HUDUnit* CurrentHudUnit() const;
    bool IsHudShown() const;
    bool IsShownByEngine(const BaseUnit* unit) const;
    void FinishHides(bool onlyFinishedFades);
    void FinishHideUnit(const std::string& name);
    void PickTopUnit();
    // After every change of the shown units.
    void UpdateBackgroundShadow();

    Orvane::UI::Manager* m_UIManager = nullptr;
    KettleCore::Utilities::BackgroundShadowManager* m_Shadow = nullptr;
    Orvane::CResourceManager* m_Resources = nullptr;
    Orvane::UI::InputIds* m_InputIds = nullptr;
    Check m_IsManagementState;
    BaseUnit* m_TopUnit = nullptr;
    std::unique_ptr<StartScreen> m_StartScreen;
    std::unique_ptr<HudHelper> m_HudHelper;
    // A HUD unit's renderer draws the layout it was made over; a unit that rebuilt its layout gets a
    // new one.
    struct HudRenderer
    {
        std::string name;
        HUDUnit* unit = nullptr;
        const void* layout = nullptr;
        std::unique_ptr<Orvane::CLayout2DRenderer> renderer;
    };
    std::vector<HudRenderer> m_HudRenderers;
    std::unique_ptr<Orvane::CLayout2DRenderer> m_StartScreenRenderer;
    // Names of the units fading out, oldest first.
    std::vector<std::string> m_Hides;
    std::string m_ShopEntry;
    bool m_StartScreenRequested = false;
    bool m_ForceShow = false;
};
}

// The overlay of the flight's upgrade mode that lies over the cabin (unit "SeatsSelection"): two upgrade
// selectors mark the rows whose class can be upgraded, coloured by whether the next cabin-class level is
// affordable, not affordable or complete, and a tap on one opens the seat upgrade dialog once the food
// cart, which the camera follows along the aisle, has stopped. While the cart moves the selectors fade
// out and input is ignored. The overlay is drawn in the design space of the cabin through the shared
// world matrix. It needs the running flight's plane and cart when its layout is made: without them the
// layout is refused with one logged line, and input, the frame step and the refresh do nothing.
// Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Src/UI/Units/sh_BaseUnit.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace Orvane
{
class CMappedInput;
namespace Layout
{
class IObject;
}
}

namespace Skyhaul
{
class Cart;
class UpgradeManager;

class SeatsSelectionDialog : public BaseUnit, public EventHandler
{
public:
    static constexpr const char* kHandlerName = "SeatsSelectionDialog";
    static constexpr const char* kUnitName = "SeatsSelection";
    static constexpr const char* kSeatUpgradeUnit = "SeatUpgrade";
    static constexpr const char* kLeftSelector = "UpgradeSelector_1";
    static constexpr const char* kRightSelector = "UpgradeSelector_2";
    static constexpr const char* kLeftOneSeatPosition = "UpgradeSelectorPos_Left_OneSeat";
    static constexpr const char* kRightOneSeatPosition = "UpgradeSelectorPos_Right_OneSeat";
    static constexpr const char* kBackButtonBackground = "BackButtonBackground";
    static constexpr const char* kShowUpgradesAction = "ShowUpgrades";
    static constexpr const char* kShowSeatsUpgradesAction = "ShowSeatsUpgrades";
    // The cabin class whose seats per side decide whether a selector takes its one-seat position.
    static constexpr int32_t kOneSeatClass = 3;
    // The cart's distance from its target, along the aisle, at which the selectors are fully faded out.
    static constexpr float kFadeDistance = 0.7f;

    // An overlay: the dialog manager neither pauses the units below it nor shades them.
    SeatsSelectionDialog();
    ~SeatsSelectionDialog() override;

    // False while input is disabled, the layout was refused or the cart moves.
    bool ProcessInput(Orvane::CMappedInput& input) override;
    // Opens the seat upgrade dialog on the first frame the cart stands after the request, and fades the
    // selectors while the cart moves.
    bool Update(float dt) override;
    // Registers the actions, activates (which refreshes) and fits the layout to the world.
    void Activate(bool fade) override;
    void Deactivate(bool fade) override;
    // Takes the running flight's cart, drops the "Exclude" objects, keeps "BackButtonBackground" out of
    // the root's fit, reads the one-seat positions and the selectors' recommended badges, then fits.
    void OnLayoutCreated() override;
    void OnActivate() override;
    void ReleaseResources(bool flush, bool destroyLayout) override;

    // Only while active; never ends the dispatch.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // Not owned; the flight manager sets it when the flight session starts.
    void SetUpgradeManager(UpgradeManager* manager) { m_UpgradeManager = manager; }
    UpgradeManager* GetUpgradeManager() const { return m_UpgradeManager; }

    // The root scaled by the world matrix's vertical scale and moved by its translation.
    void FitToWorld();
    // The selectors' one-seat positions, alpha and looks, the badges hidden; nothing without an upgrade
    // manager or with a refused layout.
    void Refresh();

    bool IsLayoutAccepted() const { return m_Cart != nullptr; }
    bool IsSeatUpgradeRequested() const { return m_SeatUpgradeRequested; }

private:
    void AddUnitActions();
    void OnShowUpgrades(Orvane::UI::ActionParameters* parameters);
    void OnShowSeatsUpgrades(Orvane::UI::ActionParameters* parameters);
    // The recommended badges of one selector's sub-layout, under the selector's id.
    void CollectBadges(Orvane::Layout::IObject* selector, const char* selectorId);
    void CollectSelectorBadges();
    // Deletes the object with the controls it hosts, which would otherwise point at it.
    void DeleteExcluded(Orvane::Layout::IObject* object);
    void SetSelectorsAlpha(float alpha);

    bool m_SeatUpgradeRequested = false;
    // The cart of the running flight's plane when the layout was made; null for a refused layout.
    Cart* m_Cart = nullptr;
    UpgradeManager* m_UpgradeManager = nullptr;
    std::unordered_multimap<std::string, Orvane::Layout::IObject*> m_Badges;
    Vector2 m_LeftOneSeatOffset{0.0f, 0.0f};
    Vector2 m_RightOneSeatOffset{0.0f, 0.0f};
};
}

// The overlay that lies on the galley during a flight (units "KitchenUpgrade" and "PantryUpgrade"): an
// upgrade selector on every apparatus and item, each under the name of the upgrade it opens, whose look
// follows the player's money and the item's level, with the scripts' recommendation badges, the
// auto-cooker mark and the levels from which a selector appears. The root follows the galley through
// the shared world matrix and the selectors fade while the food cart moves. After a won level of
// location 1 it also keeps the new-upgrade reminder up to date.
//
// The layout needs a running gameplay with its plane and cart when it is created; without one it is
// refused with one logged line, and input, update and refresh then do nothing. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Src/UI/Units/sh_BaseUnit.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace Orvane
{
class CEvent;
namespace Layout
{
class IObject;
}
}

namespace Skyhaul
{
class Cart;
class Event;
class UpgradeManager;
class UpgradeSelectorApparatus;

class KitchenUpgradeDialog : public BaseUnit, public EventHandler
{
public:
    static constexpr const char* kHandlerName = "KitchenUpgradeDialog";
    static constexpr const char* kSelectorPrefix = "UpgradeSelector";
    static constexpr const char* kApparatusUnit = "ApparatusUpgrade";
    static constexpr const char* kItemUnit = "ItemUpgrade";
    static constexpr const char* kBackButtonBackground = "BackButtonBackground";
    static constexpr const char* kParameters = "ApparatusParameters";
    // The selectors are invisible from this far from the cart's target on.
    static constexpr float kFadeDistance = 0.7f;
    // Every level of the location won with three stars.
    static constexpr int32_t kAllStarsState = -3;
    static constexpr int32_t kReminderLocation = 1;
    static constexpr uint32_t kReminderDelay = 7200;
    static constexpr const char* kReminderKind = "upgrade_unlocked";
    static constexpr const char* kReminderAction = "unit:levelSelection";
    static constexpr const char* kReminderTitlePrefix = "LOCAL_PUSH_NOTIFICATION_6_TITLE_LEVEL_";
    static constexpr const char* kReminderBody = "LOCAL_PUSH_NOTIFICATION_6_BODY";
    // The levels after which a new upgrade awaits, in this order.
    static constexpr int32_t kReminderLevels[] = {2, 5, 6, 7, 8, 11, 16, 18, 22, 26, 31};

    using SelectorMap = std::unordered_multimap<std::string, UpgradeSelectorApparatus*>;
    using LevelMap = std::unordered_multimap<int32_t, UpgradeSelectorApparatus*>;
    using BadgeMap = std::unordered_multimap<std::string, Orvane::Layout::IObject*>;

    // An overlay: the dialog manager neither pauses the units below it nor shades the background.
    KitchenUpgradeDialog();
    ~KitchenUpgradeDialog() override;

    using BaseUnit::GetId;
    using BaseUnit::GetName;

    // The base's, then the script tables and functions of the current script state.
    void Init(const char* name, const char* resourceName, Orvane::CResourceManager* resources,
              Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds) override;
    // Only while input is enabled and the cart stands.
    bool ProcessInput(Orvane::CMappedInput& input) override;
    // The base's, then the selectors' fade while the cart moves.
    bool Update(float dt) override;
    // Registers "Submit" and "ShowUpgrades", fits to the world and records a location won with all
    // stars.
    void Activate(bool fade) override;
    void Deactivate(bool fade) override;
    void OnLayoutCreated() override;
    // Resets the controls and the location's new-upgrade count (sent as "new-upgrd"), then refreshes;
    // the base's is not called.
    void OnActivate() override;
    void ReleaseResources(bool flush, bool destroyLayout) override;

    // The game events and the engine's orientation and fullscreen changes; always non-zero, so the
    // dispatch goes on. An "OnLevelFinish" or "DeactivatedUnit" without its arguments is fatal.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // The selectors' looks, badges, marks and unlock levels from the player's money and the scripts.
    void Refresh();
    // The root scaled and placed by the shared world matrix.
    void FitToWorld();

    // Set by the flight state; not owned.
    void SetUpgradeManager(UpgradeManager* manager) { m_UpgradeManager = manager; }
    UpgradeManager* GetUpgradeManager() const { return m_UpgradeManager; }

    // False once the layout was refused (no running gameplay with its plane and cart).
    bool IsLayoutAccepted() const { return m_Cart != nullptr; }
    const SelectorMap& GetSelectorsByName() const { return m_SelectorsByName; }
    const LevelMap& GetSelectorsByUnlockLevel() const { return m_SelectorsByUnlockLevel; }
    const BadgeMap& GetBadgesByName() const { return m_BadgesByName; }
    UpgradeSelectorApparatus* GetPressedSelector() const { return m_PressedSelector; }

private:
    void AddActions();
    void OnSubmit(Orvane::UI::ActionParameters* parameters);
    void OnShowUpgrades(Orvane::UI::ActionParameters* parameters);
    void BindScripts();
    // One line naming the script functions the selectors need that the scripts lack.
    void ReportMissingScripts() const;
    void RemoveExcludedObjects();
    void BindSelector(UpgradeSelectorApparatus& selector);
    // The upgrade the item's selector opens; the unit that shows it is written into targetUnit.
    std::string TargetName(const std::string& name, Orvane::Layout::IObject* host,
                           std::string& targetUnit) const;
    void ReadUnlockLevels();
    void UpdateAutoCookerMark(const std::string& target, UpgradeSelectorApparatus& selector) const;
    void ShowBadges(const std::string& target, bool affordable, bool recommended) const;
    void ScheduleUpgradeReminder(int32_t level) const;
    void ForgetSelectors();

    Cart* m_Cart = nullptr;
    SelectorMap m_SelectorsByName;
    LevelMap m_SelectorsByUnlockLevel;
    BadgeMap m_BadgesByName;
    UpgradeSelectorApparatus* m_PressedSelector = nullptr;
    UpgradeManager* m_UpgradeManager = nullptr;

    Orvane::LuaObject m_ApparatusManager;
    Orvane::LuaObject m_UpgradeHelper;
    Orvane::LuaObject m_SouvenirManager;
    Orvane::LuaObject m_GetShowUpgradeNameFn;
    Orvane::LuaObject m_GetSpawnerNameFn;
    Orvane::LuaObject m_IsInUpgradesFn;
    Orvane::LuaObject m_CheckIfFullyUpgradedFn;
    Orvane::LuaObject m_EnoughResourcesToUpgradeFn;
    Orvane::LuaObject m_EnoughResourcesToRefillFn;
};
}

// The galley overlay's script queries: the upgrade each selector opens, the levels from which selectors
// appear, and the refresh of their looks, badges and auto-cooker marks. The scripts are data: a
// function they lack answers nil, which reads as false or as an empty name.
#include "Src/UI/Units/sh_KitchenUpgradeDialog.h"

#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/ovIObject.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/UI/Controllers/sh_UpgradeSelectorApparatus.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/Upgrades/sh_ApparatusManager.h"
#include "Src/Upgrades/sh_AutoCookerManager.h"
#include "Src/Upgrades/sh_UpgradeManager.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"

#include <lua5.3/lua.hpp>

#include <cstring>
#include <optional>
#include <string>

namespace Skyhaul
{
namespace
{
using Orvane::LuaObject;

// One word with three uses: it marks a name as belonging to the item unit, it is the host object's
// property that names a spawner, and it is where Refresh cuts a target to get the item's name.
constexpr const char* kKitchenRefreshSpawner = "Spawner";

GameplayManager* KitchenRefreshGameplay()
{
    const GameContext* context = GameContext::GetInstance();
    return context ? context->GetGameplayManager() : nullptr;
}

// Passes the table as the first argument, as a Lua method call with a colon would. Without a
// script state or a valid function the answer is false and no call is made.
template <typename... Args>
bool KitchenRefreshBool(const LuaObject& function, const LuaObject& self, const Args&... args)
{
    return Orvane::LuaState::GetCurrent() && function.IsValid() && function.CallForBool(self, args...);
}

// A text answer; empty for none, nil or an answer of another kind.
std::string KitchenRefreshText(const LuaObject& function, const LuaObject& self, const char* name)
{
    if (!Orvane::LuaState::GetCurrent() || !function.IsValid())
        return {};
    const LuaObject answer = function.CallForObject(self, name);
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    answer.Push(l);
    // The type is tested first because lua_tostring would also turn a number into text. The text
    // is copied before the pop, since Lua guarantees the pointer only while the value is on the
    // stack.
    std::string text = lua_type(l, -1) == LUA_TSTRING ? lua_tostring(l, -1) : "";
    lua_pop(l, 1);
    return text;
}
}

// Tries the sources in a fixed order: a name that is itself a spawner, the host's spawner
// property, then the scripts. The target unit is written only for items, so the caller must preset
// it to the apparatus unit.
std::string KitchenUpgradeDialog::TargetName(const std::string& name, Orvane::Layout::IObject* host,
                                             std::string& targetUnit) const
{
    if (name.find(kKitchenRefreshSpawner) != std::string::npos) {
        targetUnit = kItemUnit;
        return name;
    }
    if (const char* spawner =
            host ? GetObjectStringProperty(host, kKitchenRefreshSpawner, nullptr) : nullptr) {
        targetUnit = kItemUnit;
        return spawner;
    }
    std::string target = KitchenRefreshText(m_GetShowUpgradeNameFn, m_ApparatusManager, name.c_str());
    // With no name from the scripts, an item listed in the upgrades is its own target and keeps
    // the preset unit. Otherwise its spawner is asked for, and the result may be empty; OnSubmit
    // ignores an empty argument.
    if (target.empty()) {
        target = name;
        if (!KitchenRefreshBool(m_IsInUpgradesFn, m_UpgradeHelper, name.c_str())) {
            target = KitchenRefreshText(m_GetSpawnerNameFn, m_ApparatusManager, name.c_str());
            targetUnit = kItemUnit;
        }
    }
    // Covers the case where the scripts' upgrade name is itself a spawner, which the branches
    // above have not yet marked as an item.
    if (target.find(kKitchenRefreshSpawner) != std::string::npos)
        targetUnit = kItemUnit;
    return target;
}

// Each list maps a level to an array of target names. With level 3 listing "Oven" and "Grill",
// every selector bound to either target is stored under 3. Names without a selector add nothing.
void KitchenUpgradeDialog::ReadUnlockLevels()
{
    const LuaObject parameters = Orvane::LuaState::GetCurrentGlobal(kParameters);
    if (!parameters.IsTable())
        return;
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    for (const char* list : {"UnlockOnLevel", "SetAvailableOnLevel"}) {
        const LuaObject levels = parameters.GetField(list);
        if (!levels.IsTable())
            continue;
        levels.Push(l);
        // The nil key starts the traversal. Each lua_next call replaces the key with the next key
        // and its value, and at the end it removes the key and pushes nothing.
        lua_pushnil(l);
        while (lua_next(l, -2) != 0) {
            int isInteger = 0;
            // Only number keys are converted, so a string key such as "5" is skipped, and a
            // fractional key leaves isInteger at 0.
            const lua_Integer level = lua_type(l, -2) == LUA_TNUMBER ? lua_tointegerx(l, -2, &isInteger) : 0;
            if (isInteger && lua_istable(l, -1)) {
                const lua_Integer count = static_cast<lua_Integer>(lua_rawlen(l, -1));
                for (lua_Integer i = 1; i <= count; ++i) {
                    lua_rawgeti(l, -1, i);
                    if (lua_type(l, -1) == LUA_TSTRING) {
                        const auto range = m_SelectorsByName.equal_range(lua_tostring(l, -1));
                        for (auto it = range.first; it != range.second; ++it)
                            m_SelectorsByUnlockLevel.emplace(static_cast<int32_t>(level), it->second);
                    }
                    lua_pop(l, 1);
                }
            }
            // Drops the value but leaves the key, which lua_next needs to find the following
            // entry.
            lua_pop(l, 1);
        }
        // Removes the list itself, so the stack is level again before the next list is pushed.
        lua_pop(l, 1);
    }
}

void KitchenUpgradeDialog::Refresh()
{
    if (!m_Cart)
        return;
    const LuaObject itemManager = Orvane::LuaState::GetCurrentGlobal("ItemManager");
    const LuaObject isSouvenir = itemManager.GetTableField("IsSouvenir");
    const LuaObject isDisabled = m_ApparatusManager.GetTableField("IsApparatusDisabled");
    const GameData* data = GameData::GetInstance();
    const int32_t coins = data ? data->GetCoins() : 0;
    const int32_t gems = data ? data->GetGems() : 0;
    // The list has to be rebuilt before the selector loop, which asks it whether each target is
    // recommended.
    if (m_UpgradeManager)
        m_UpgradeManager->RefreshRecommendedUpgradeList();
    const GameplayManager* gameplay = KitchenRefreshGameplay();
    const int32_t location = gameplay ? gameplay->GetCurrentLocation() : -1;
    const int32_t lastPlayed = data ? data->GetLastPlayedMaxLevel(location) : 0;

    // A selector with unlock level 5 is hidden while the last played level is 4 and shown from 5
    // on, unless its item is disabled. Selectors without an unlock level are not shown by this
    // loop.
    for (const auto& [level, selector] : m_SelectorsByUnlockLevel) {
        if (lastPlayed < level || KitchenRefreshBool(isDisabled, m_ApparatusManager, selector->GetItemName()))
            selector->Hide();
        else
            selector->Show();
    }

    for (const auto& [target, selector] : m_SelectorsByName) {
        // While the cart moves, Update sets the alpha, and a refresh caused by an event in that
        // time must not override the fade.
        if (!m_Cart->IsMoving())
            selector->SetAlpha(1.0f);
        // Repeated here for selectors that have no unlock level. The check uses the item name, not
        // the target, and a disabled selector skips the mark, look and badge updates.
        if (KitchenRefreshBool(isDisabled, m_ApparatusManager, selector->GetItemName())) {
            selector->Hide();
            continue;
        }
        UpdateAutoCookerMark(target, *selector);
        const char* name = target.c_str();
        // Stays false for a fully upgraded target, so a badge shown for it would be the "not
        // enough" one.
        bool affordable = false;
        if (KitchenRefreshBool(m_CheckIfFullyUpgradedFn, m_UpgradeHelper, name)) {
            // A fully upgraded souvenir can still be refilled, so it gets a refill look instead of
            // the finished one. For "CupSpawner" the word is found at 3, and the scripts are asked
            // whether "Cup" is a souvenir.
            const size_t spawner = target.find(kKitchenRefreshSpawner);
            if (spawner != std::string::npos && isSouvenir.IsValid() &&
                KitchenRefreshBool(isSouvenir, itemManager, target.substr(0, spawner).c_str())) {
                if (KitchenRefreshBool(m_EnoughResourcesToRefillFn, m_SouvenirManager, name, coins, gems))
                    selector->SetRefillAvailable();
                else
                    selector->SetNotEnoughToRefill();
            } else {
                selector->SetFullyUpgraded();
            }
        } else {
            affordable = KitchenRefreshBool(m_EnoughResourcesToUpgradeFn, m_UpgradeHelper, name, coins, gems);
            if (affordable)
                selector->SetNormal();
            else
                selector->SetNotEnough();
        }
        ShowBadges(target, affordable, m_UpgradeManager && m_UpgradeManager->IsApparatusRecommended(name));
    }
}

// Hides every badge of the target first, then shows at most the kind that fits the player's money.
// Without the first pass, the other kind would stay visible after the money changed.
void KitchenUpgradeDialog::ShowBadges(const std::string& target, bool affordable, bool recommended) const
{
    const auto range = m_BadgesByName.equal_range(target);
    for (auto it = range.first; it != range.second; ++it)
        it->second->SetVisible(false);
    const char* shown =
        affordable ? UpgradeSelector::kRecommendedBadgeId : UpgradeSelector::kRecommendedBadgeNotEnoughId;
    for (auto it = range.first; it != range.second; ++it) {
        const char* id = GetObjectStringProperty(it->second, "UI_ObjectID", nullptr);
        if (id && std::strcmp(id, shown) == 0)
            it->second->SetVisible(recommended);
    }
}

void KitchenUpgradeDialog::UpdateAutoCookerMark(const std::string& target,
                                                UpgradeSelectorApparatus& selector) const
{
    const GameplayManager* gameplay = KitchenRefreshGameplay();
    const ApparatusManager* apparatus = gameplay ? gameplay->GetApparatusManager() : nullptr;
    bool shown = false;
    if (apparatus) {
        // The target may be an auto-cooker itself; if not, the one linked to it is used. With
        // neither there is no id, and the mark stays off.
        std::optional<std::string> cooker = target;
        if (!apparatus->IsAutoCooker(target.c_str()))
            cooker = apparatus->GetLinkedAutoCooker(target.c_str());
        const std::optional<int32_t> id =
            cooker ? apparatus->GetApparatusUpgradeID(cooker->c_str()) : std::nullopt;
        if (id) {
            const int32_t location = gameplay->GetCurrentLocation();
            const std::optional<int32_t> offer = AutoCookerManager::GetAutoCookerOfferId(location, *id);
            // Ownership is the upgrade manager's to tell; without it no offer is shown.
            const bool owned =
                !m_UpgradeManager || m_UpgradeManager->GetOwnedApparatusLevel(location, *id).has_value();
            // Needs an offer for this location and id, no owned level, and an offer that is still
            // valid. The offer is tested first because it is dereferenced last.
            shown = offer && !owned && AutoCookerManager::IsAutoCookerOfferValid(*offer);
        }
    }
    // Set on every path, so a mark from an earlier refresh is cleared once its offer no longer
    // applies.
    selector.SetAutoCookerBadge(shown);
}
}

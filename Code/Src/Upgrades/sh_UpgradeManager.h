// The manager of the player's upgrades, a member of the game managers list. No upgrade is kept yet:
// every list operation does nothing. In a flight it binds the upgrade scripts' functions. Main thread
// only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Src/sh_Manager.h"

#include <map>
#include <string>

namespace Skyhaul
{
class UpgradeManager : public Manager
{
public:
    // The functions BindScripts looks up, each in "UpgradeHelper" and then in "ItemManager".
    static constexpr const char* kScriptFunctions[] = {
        "Upgrade",
        "Unlock",
        "GetApparatusUpgradeLevel",
        "GetClassUpgradeLevelMax",
        "GetApparatusId",
        "GetApparatusUpgradeCostCoins",
        "GetApparatusUpgradeCostGems",
        "GetApparatusUpgradeLevelMax",
        "GetLocationUpgradeProgress",
        "IsAdditionalItem",
        "GetParentName",
        "ChechApparatusRecommendation",
        "RefreshRecommendedUpgradeList",
    };

    UpgradeManager() = default;

    void Init() override {}
    void Deinit() override {}
    void Update(float) override {}
    void LoadPlayerData(const nlohmann::json&) override {}
    void OnStateEnter(int) override {}
    void OnStateLeave(int) override {}

    // In the current Lua state; a table or function the scripts lack stays unbound.
    void BindScripts();
    // Drops what BindScripts bound; the flight manager calls it before the flight's Lua state goes.
    void UnbindScripts();
    // Invalid when unbound.
    const Orvane::LuaObject& GetScriptFunction(const char* name) const;
    // The seat-upgrade rewards are written into the plane, which does not exist yet: nothing happens.
    void ApplySeatUpgradeRewards() {}

private:
    Orvane::LuaObject m_UpgradeHelper;
    Orvane::LuaObject m_ItemManager;
    std::map<std::string, Orvane::LuaObject> m_Functions;
};
}

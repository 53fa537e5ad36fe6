// The script side of the upgrade manager: the method table "LuaExposed.Skyhaul::UpgradeManager", with
// the configuration prices (-1 for none) and the purchase of an apparatus from the map.
#include "Src/Upgrades/sh_UpgradeManager.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace Skyhaul
{
namespace
{
int UpgradeCostCoinsOf(UpgradeManager* manager, int location, int apparatusId, unsigned int level)
{
    return manager->GetConfigCostCoins(location, apparatusId, static_cast<int>(level)).value_or(-1);
}

int UpgradeCostGemsOf(UpgradeManager* manager, int location, int apparatusId, unsigned int level)
{
    return manager->GetConfigCostGems(location, apparatusId, static_cast<int>(level)).value_or(-1);
}
}

const Orvane::LuaClassDef& UpgradeManager::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<UpgradeManager>("Skyhaul::UpgradeManager")
            .SelfFunction("GetApparatusUpgradeCostCoins", &UpgradeCostCoinsOf)
            .SelfFunction("GetApparatusUpgradeCostGems", &UpgradeCostGemsOf)
            .Method("UpgradeInMap", &UpgradeManager::UpgradeInMap)
            .Build();
    return def;
}
}

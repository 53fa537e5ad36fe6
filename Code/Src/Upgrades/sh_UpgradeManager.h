// The manager of the player's upgrades, a member of the game managers list. No upgrade is kept yet:
// every list operation does nothing. Main thread only.
#pragma once

#include "Src/sh_Manager.h"

namespace Skyhaul
{
class UpgradeManager : public Manager
{
public:
    UpgradeManager() = default;

    void Init() override {}
    void Deinit() override {}
    void Update(float) override {}
    void LoadPlayerData(const nlohmann::json&) override {}
    void OnStateEnter(int) override {}
    void OnStateLeave(int) override {}
};
}

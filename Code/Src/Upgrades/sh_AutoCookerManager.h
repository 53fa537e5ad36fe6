// The manager of the automatic cookers, a member of the game managers list. Nothing is cooked yet:
// every list operation does nothing. Main thread only.
#pragma once

#include "Src/sh_Manager.h"

namespace Skyhaul
{
class AutoCookerManager : public Manager
{
public:
    AutoCookerManager() = default;

    void Init() override {}
    void Deinit() override {}
    void Update(float) override {}
    void LoadPlayerData(const nlohmann::json&) override {}
    void OnStateEnter(int) override {}
    void OnStateLeave(int) override {}
};
}

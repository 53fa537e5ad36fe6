// The manager of the automatic cookers, a member of the game managers list. It keeps, for the whole
// program, the recorded on/off state of every auto-cooker per location; the apparatus manager records
// each switch of the running flight here. Nothing else is cooked yet: the manager slots do nothing.
// Main thread only.
#pragma once

#include "Src/sh_Manager.h"

#include <cstdint>
#include <vector>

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

    // State 1 is on, any other value off. Overwrites the pair's record, else appends one.
    static void SetAutoCookerState(int32_t location, int32_t apparatusId, int32_t state);
    // False for a pair never recorded.
    static bool IsAutoCookerSwitchedOn(int32_t location, int32_t apparatusId);
    // The location's apparatus ids whose state is 1, in the order they were first recorded.
    static std::vector<int32_t> GetSwitchedOnAutoCookers(int32_t location);
    // For tests, which share the one list of the process.
    static void ClearAutoCookerStates();
};
}

// Stand-in for the game-services reward manager, a member of the managers list: records its calls, its
// construction and its destruction in StandInLog. Main thread only.
#pragma once

#include "Src/sh_Manager.h"

namespace Skyhaul
{
class NimbrelRewardManager : public Manager
{
public:
    NimbrelRewardManager();
    ~NimbrelRewardManager() override;

    void Init() override;
    void Deinit() override;
    void Update(float dt) override;
    // Recorded with the player data as compact JSON.
    void LoadPlayerData(const nlohmann::json& playerData) override;
    void OnStateEnter(int state) override;
    void OnStateLeave(int state) override;
};
}

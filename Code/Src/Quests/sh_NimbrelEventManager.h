// Stand-in for the game-services event manager, a member of the managers list: records its calls, its
// construction and its destruction in StandInLog. Main thread only.
#pragma once

#include "Src/sh_Manager.h"

#include <string>

namespace Skyhaul
{
class NimbrelEventManager : public Manager
{
public:
    NimbrelEventManager();
    ~NimbrelEventManager() override;

    void Init() override;
    void Deinit() override;
    void Update(float dt) override;
    // Recorded with the player data as compact JSON.
    void LoadPlayerData(const nlohmann::json& playerData) override;
    void OnStateEnter(int state) override;
    void OnStateLeave(int state) override;

    // Reports the server event handled; recorded with the event id and the flag.
    void CompleteEvent(const std::string& eventId, bool flag);
};
}

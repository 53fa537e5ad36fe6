// The gameplay manager of a running flight, made by the flight state and lent to the game context; the
// flight manager initialises it and drives it every frame.
//
// The state word is process-wide and written by the gameplay manager alone: 0 idle, 1 level running,
// 2 level ended, with flag bits above them (0x4 paused, 0x10 between-levels navigation on top, 0x20
// passengers cleared, 0x40 player data replaced, 0x80 replayable-tutorial level).
//
// The level flow is not built yet. Init keeps its arguments, Reset(false) sets the state word to 0 and
// LoadPlayerStats / LoadPlaneEnvironment call the controller table's functions of those names with the
// table as self, Start also switches the plane's waypoint events on; every other operation only records
// itself in the stand-in log
// ("GameplayManager::Start(true)"). Update and CheckInput, which run every frame, record nothing.
// Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaObject.h"

#include <cstdint>
#include <string>

namespace Orvane
{
class CMappedInput;
class CScript;
namespace UI
{
class ActionParameters;
}
}

namespace KettleCore
{
namespace Camera
{
class CameraManager;
}
}

namespace Skyhaul
{
class ApparatusManager;
class FlightManager;
class GameContext;

class GameplayManager
{
public:
    static constexpr uint32_t kLevelRunning = 0x1;
    static constexpr uint32_t kLevelEnded = 0x2;
    static constexpr uint32_t kPaused = 0x4;
    static constexpr uint32_t kNavigation = 0x10;
    static constexpr uint32_t kPassengersCleared = 0x20;
    static constexpr uint32_t kPlayerDataReplaced = 0x40;
    static constexpr uint32_t kReplayableTutorial = 0x80;

    GameplayManager() = default;
    GameplayManager(const GameplayManager&) = delete;
    GameplayManager& operator=(const GameplayManager&) = delete;

    // True when any bit of mask is set in the state word.
    static bool HasState(uint32_t mask);
    static uint32_t GetState();
    static void SetState(uint32_t state);
    // The word without the replayable-tutorial flag is 1.
    static bool IsLevelRunning();

    void SetCameraManager(KettleCore::Camera::CameraManager* manager) { m_CameraManager = manager; }
    void SetApparatusManager(ApparatusManager* manager) { m_ApparatusManager = manager; }
    // The controller is the global table of that name; a null script leaves it unbound.
    void Init(GameContext* gameContext, FlightManager* flightManager, Orvane::CScript* script,
              const char* controllerName);
    void Start(bool restarting);
    void Reset(bool keepState);
    void Update(float dt);
    void CheckInput(Orvane::CMappedInput& input, float offsetX, float offsetY);
    void OnCartMoved();
    void OnLevelCoinsChanged(int32_t coins, bool animate);
    void LoadPlayerStats();
    void LoadPlaneEnvironment();

    // The UI actions the flight state registers.
    void PlayNextLevel(Orvane::UI::ActionParameters* parameters);
    void RestartLevel(Orvane::UI::ActionParameters* parameters);
    void ReplayableTutorialsRun(Orvane::UI::ActionParameters* parameters);
    void ReplayableTutorialsExit(Orvane::UI::ActionParameters* parameters);
    void OnResumeAction(Orvane::UI::ActionParameters* parameters);

    KettleCore::Camera::CameraManager* GetCameraManager() const { return m_CameraManager; }
    ApparatusManager* GetApparatusManager() const { return m_ApparatusManager; }
    GameContext* GetGameContext() const { return m_GameContext; }
    FlightManager* GetFlightManager() const { return m_FlightManager; }
    Orvane::CScript* GetScript() const { return m_Script; }
    const std::string& GetControllerName() const { return m_ControllerName; }

private:
    void CallController(const char* function) const;

    KettleCore::Camera::CameraManager* m_CameraManager = nullptr;
    ApparatusManager* m_ApparatusManager = nullptr;
    GameContext* m_GameContext = nullptr;
    FlightManager* m_FlightManager = nullptr;
    Orvane::CScript* m_Script = nullptr;
    std::string m_ControllerName;
    Orvane::LuaObject m_Controller;
};
}

// The gameplay manager of a running flight: binds the location's Lua level controller, starts a level,
// updates it every frame, pauses it while a unit is open, restarts it, gives it up or moves on to the
// next level. The flight state makes one per flight and lends it to the game context; the flight manager
// initialises it and drives it every frame. Scripts see it through the method table
// "LuaExposed.Skyhaul::GameplayManager". Main thread only.
//
// The state word is process-wide and written by the gameplay manager alone: 0 idle, 1 level running,
// 2 level ended, with flag bits above them (0x4 paused, 0x10 between-levels navigation on top, 0x20
// passengers cleared, 0x40 player data replaced, 0x80 replayable-tutorial level).
//
// Controller calls go to the controller table's cached function of that name with the table as self; a
// function the table lacks is skipped. The level ends by the controller's End (the finish operations of
// sh_GameplayManager_End.cpp), by a give-up or by leaving the flight.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvane
{
class CMappedInput;
class CScript;
namespace UI
{
class ActionParameters;
class Manager;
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
class BaseUnit;
class Cart;
class DialogManager;
class FlightManager;
class GameContext;
class GameData;
class LocationContext;
class Plane;
class PlayContext;
class HudHelper;
class RequestManager;
class SmartObject;
namespace UpdateHooks
{
class Hooks;
}

class GameplayManager : public EventHandler, public Orvane::LuaExposed<GameplayManager>
{
public:
    static constexpr const char* kHandlerName = "GameplayManager";

    // One entry of the location's task list, read from the game configuration.
    struct TaskData
    {
        // "Name", "Count", "Level", "Time", "Type", "Duration", "SubName", "CheckOnFinish",
        // "ObjectType" and "VisualProgressMultipler", by their index 0..9 and by name.
        std::map<int32_t, std::string> paramsByIndex;
        std::map<std::string, std::pair<int32_t, std::string>> paramsByName;
        // Every other key, its first letter upper-cased.
        std::vector<std::pair<std::string, std::string>> extraParams;
        std::string PhraseId;
        std::string TaskId;
        std::string HelpPhraseId;
        std::string Event;
        std::string Script;
        std::string LuaObject;
        int32_t Coins = 0;
        int32_t Gems = 0;
    };

    static constexpr uint32_t kLevelRunning = 0x1;
    static constexpr uint32_t kLevelEnded = 0x2;
    static constexpr uint32_t kPaused = 0x4;
    static constexpr uint32_t kNavigation = 0x10;
    static constexpr uint32_t kPassengersCleared = 0x20;
    static constexpr uint32_t kPlayerDataReplaced = 0x40;
    static constexpr uint32_t kReplayableTutorial = 0x80;

    // The achievement counter a give-up raises.
    static constexpr int32_t kGiveUpAchievement = 29;
    // The "code" of a level report.
    static constexpr int32_t kReportLeft = 0;
    static constexpr int32_t kReportRestarted = 1;
    static constexpr int32_t kReportFinished = 2;

    GameplayManager();
    // Terminate, then the Lua references go.
    ~GameplayManager() override;
    GameplayManager(const GameplayManager&) = delete;
    GameplayManager& operator=(const GameplayManager&) = delete;

    // True when any bit of mask is set in the state word.
    static bool HasState(uint32_t mask);
    static uint32_t GetState();
    // For tests, which set up the word that the gameplay manager alone writes in the game.
    static void SetState(uint32_t state);
    // The word without the replayable-tutorial flag is 1.
    static bool IsLevelRunning();

    void SetCameraManager(KettleCore::Camera::CameraManager* manager) { m_CameraManager = manager; }
    void SetApparatusManager(ApparatusManager* manager) { m_ApparatusManager = manager; }
    // Takes the flight's objects, binds the controller (the global table of that name; a null script
    // leaves every call empty), hands the controller its handles and subscribes to the level's events.
    void Init(GameContext* gameContext, FlightManager* flightManager, Orvane::CScript* script,
              const char* controllerName);
    void SetController(Orvane::CScript* script, const char* tableName);

    // The level begins; the argument is not used: the restart flag of the last start holds.
    void Start(bool restarting);
    void Update(float dt);
    // Null parameters pause without the pause screen; otherwise the location's pause unit is shown with
    // their fade, unless a unit is open already.
    void PauseLevel(const Orvane::UI::ActionParameters* parameters);
    // The script's pause: the pause screen without fade.
    void Pause();
    void Reset(bool keepState);
    // Resets the level, pays its fuel, reports the start and lets Update announce "OnLevelStart" once no
    // unit is open.
    void StartLevel();
    // A tutorial replay's level: no fuel and no report.
    void StartReplayLevel();
    void SetCurrentLevel(int32_t level);
    // ORs the flags into the word; navigation on top clears the level's passengers once.
    void AddStateFlags(uint32_t flags);
    int32_t HandleEvent(const Orvane::CEvent& event) override;
    void ExitTournamentLevel();
    void ExitFinishedDailyRace();
    // The first step of the destructor: the hooks, the controller's "Terminate" and the bus.
    void Terminate();

    void CheckInput(Orvane::CMappedInput& input, float offsetX, float offsetY);

    // Level set-up, the level controller's script methods.
    void LoadTaskList(const char* taskXmlResource) { LoadTaskListFromGameconfig(taskXmlResource); }
    // Appends the current location's tasks of the game configuration, then takes the phrases of the
    // task XML. Without a game configuration its download is asked for and the list stays as it is.
    void LoadTaskListFromGameconfig(const char* taskXmlResource);
    // The level's passengers and requests from its time line and seat map. A level resource that is
    // not loaded or did not parse is logged and gives an empty level.
    void LoadLevelFromXml(const char* levelXmlResource);
    // A tournament level from the tournament's seed.
    void GenerateLevel(int32_t level);
    // Runs the script as a flight script and takes its global table as the item registry, handed to
    // the apparatus manager when one is given.
    void SetupItemRegistry(ApparatusManager* apparatusManager, const char* scriptResource,
                           const char* tableName);
    void RegisterApparatusPrototype(const char* scriptResource, const char* name);
    // The new object is the table's "SmartObjectCpp"; the manager owns it until Terminate.
    void CreateSmartObject(const Orvane::LuaObject& controller, const char* name);
    std::vector<TaskData> GetTaskList() const { return m_TaskList; }
    // The first smart object of that name; null when none.
    SmartObject* FindSmartObject(const char* name) const;
    const Orvane::LuaObject& GetItemRegistry() const { return m_ItemRegistry; }
    void OnCartMoved();
    // The play context's coins listener; in a daily race it ends the level once the race's target is
    // reached.
    void OnLevelCoinsChanged(int32_t coins, bool animate);
    void LoadPlayerStats();
    void LoadPlaneEnvironment();

    // The UI actions the flight state registers.
    void PlayNextLevel(Orvane::UI::ActionParameters* parameters);
    // Arguments "level" or "level_challenge"; none restarts the current level.
    void RestartLevel(Orvane::UI::ActionParameters* parameters);
    // Arguments "Current", "Next" or "Previous" choose the tutorial manager's replay level; any other
    // text is fatal. A level below 1 changes nothing. The level starts on a later frame, once the replay
    // overlays let it (ReplayableTutorialStep); the first run of a replay switches the location's
    // auto-cookers off.
    void ReplayableTutorialsRun(Orvane::UI::ActionParameters* parameters);
    // While a replay runs: the auto-cookers the replay switched off back on, the replay ended, and
    // LeaveReplayableTutorial.
    void ReplayableTutorialsExit(Orvane::UI::ActionParameters* parameters);
    // The level given up without a report, the level HUD hidden and the between-levels view shown.
    void LeaveReplayableTutorial();
    // Hides the unit the parameters name.
    void OnResumeAction(Orvane::UI::ActionParameters* parameters);
    // The pause screen's give-up.
    void GiveUp(Orvane::UI::ActionParameters* parameters);

    // The continuations the tutorial replay and the daily race schedule.
    void ReplayableTutorialStep();
    void ClearLevelRequestsStep();

    // The level's end (sh_GameplayManager_End.cpp). Each finish operation runs once per level: while
    // the ended bit is set a second one does nothing.
    // By the level kind, then one full collection of the script garbage collector.
    void End();
    // Normal and challenge levels. The challenge manager passes false when a challenge closes during
    // its level, after setting the level's coins and smiles to 0.
    void FinishLevel(bool sendResult);
    void FinishTournamentLevel();
    void FinishDailyRaceLevel();
    // The next level, the tournament's playing level or the challenge's progress.
    void UnlockNextLevel();
    // Stores the location's next completion grade, claims its reward and shows the location-completed
    // popup when every level has a star (grade 1) or three (grade 2); whether it did.
    bool CheckLocationCompleted();
    // The game-services reports; code is kReportLeft, kReportRestarted or kReportFinished.
    void FillLevelReport(nlohmann::json& report, int32_t code);
    // In tournament mode only while the tournament has not ended; sendFlag picks "lvl-end" or
    // "tn-lvl-end" over "lvl-upd".
    void SendLevelReport(const nlohmann::json& report, bool sendFlag);
    void SendLevelResult();
    void SendTournamentLevelResult(const nlohmann::json& report);
    void ReportLevelStart(bool restarting);
    // "OnLevelFinish".
    void DispatchLevelFinish(int32_t level, bool win, int32_t coins, int32_t bonus, int32_t bonusType,
                             int32_t stars);
    // Ends the level's requests on the main-thread queue and lets the level scripts land fast.
    void AutopassDailyRaceLevelUponReachingTarget();
    // The text of the location-available notification: the phrase with the location's name (args[0],
    // location 1 without it) in place of its first "%s"; every other "%" stays as it is.
    static std::string FormatLocationAvailableNotification(const std::vector<std::string>& args);
    // A current challenge; between levels also an active challenge of the location.
    bool IsChallenge() const;

    // -1 without a location context.
    int32_t GetCurrentLocation() const;
    // The controller's answers; 1 without the function.
    int32_t GetCurrentLevel() const;
    int32_t GetMaxLevel() const;
    bool IsTournament() const;
    bool IsTournamentType(int32_t type) const;
    int32_t GetTournamentType() const;
    bool IsClassicTournament() const { return IsTournamentType(0); }
    bool IsDailyTournament() const { return IsTournamentType(1); }
    void SetTournament(int32_t type);
    void ClearTournament();
    bool IsFastLandingEnabled() const { return m_FastLandingEnabled; }
    const char* GetDebugText() const { return m_DebugText.c_str(); }
    void SetDebugText(const char* text) { m_DebugText = text ? text : ""; }
    // The win screen sets it when it closes: the location's completion is checked at the galley.
    void SetLocationCheckPending(bool pending) { m_LocationCheckPending = pending; }
    // From the opening of the level's results until the next level starts; challenge and reward
    // popups wait meanwhile.
    bool IsShowingResults() const { return m_ShowingResults; }
    // Seconds the running level has lasted.
    float GetElapsed() const { return m_Elapsed; }
    bool IsLevelStartPending() const { return m_LevelStartPending; }
    bool IsRestarting() const { return m_Restarting; }
    // The level's counts by item name ("Burned" preparations, serves, uses, take-backs) and souvenir id.
    const std::map<std::string, int32_t>& GetBurnedCounts() const { return m_BurnedByName; }
    const std::map<std::string, int32_t>& GetServedCounts() const { return m_ServedByName; }
    const std::map<std::string, int32_t>& GetUsedCounts() const { return m_UsedByName; }
    const std::map<std::string, int32_t>& GetTakenBackCounts() const { return m_TakenBackByName; }
    const std::map<int32_t, int32_t>& GetSouvenirCounts() const { return m_SouvenirsById; }

    Plane* GetPlane() const { return m_Plane; }
    RequestManager* GetRequestManager() const { return m_RequestManager; }
    PlayContext* GetPlayContext() const { return m_PlayContext; }
    KettleCore::Camera::CameraManager* GetCameraManager() const { return m_CameraManager; }
    ApparatusManager* GetApparatusManager() const { return m_ApparatusManager; }
    GameContext* GetGameContext() const { return m_GameContext; }
    FlightManager* GetFlightManager() const { return m_FlightManager; }
    Orvane::CScript* GetScript() const { return m_Script; }
    const Orvane::LuaObject& GetController() const { return m_Controller; }
    // Created on first use.
    UpdateHooks::Hooks& GetHooks();

    static const Orvane::LuaClassDef& GetLuaClassDef();

private:
    // The controller function's call with the controller as self; nothing without the function.
    template <typename... Args>
    void CallController(const Orvane::LuaObject& function, const Args&... args) const;
    int32_t CallControllerForInt(const Orvane::LuaObject& function) const;
    DialogManager* Dialogs() const;
    // The units shown over the flight; the HUD is none of them.
    int32_t ActiveUnitCount() const;
    // The popups waiting for their turn in the dialog manager's queue.
    int32_t QueuedPopupCount() const;
    static bool IsTutorialActive();
    // The dialog manager's top unit.
    BaseUnit* TopUnit() const;
    // The dialog manager's HUD helper, or null.
    HudHelper* Hud() const;
    // Every shown unit, without fade; the HUD stays.
    void HideAllUnits() const;
    // Every unit hidden and the level paused and no longer running, for a competition's screen to
    // follow; the name of the unit that was on top.
    std::string LeaveLevelForScreen();
    // The tournament's or daily race's screen of that name back at its first mode.
    void ResetCompetitionScreenMode(const char* unit) const;
    // After a resume: the waypoint events on again.
    void OnResumed();
    // The cart back to its first waypoint over the top unit's fade-out, and every unit hidden.
    void ReturnCartAndHideUnits();
    // The start's telemetry and analytics, with the fuel spent.
    void SendLevelStartTelemetry(int32_t spent);
    void SendLevelReportWithCode(int32_t code, bool sendFlag);
    // At the galley after the win screen closed.
    void CheckLocationAtGalley();
    // The fuel the current level needs is there; otherwise the not-enough-fuel path ran.
    bool CheckFuel();
    void OnActivatedUnit(const char* name);
    void OnTournamentUpdated();
    void OnDailyRaceFinished(const char* winner);
    void UpdateWinScreenTimer(float dt);
    // The camera animations playing on the current camera stop where they are.
    void StopCameraAnimations();
    // Row → {"SeatCount", "EquipedSeatCount" = 0, 1..SeatCount = 0} for every row of the plane.
    Orvane::LuaObject BuildSeatsTable() const;
    void CallGenerateAdditionalPassengers(const Orvane::LuaObject& seats) const;

    // What the common start of the finish operations reads.
    struct FinishedLevel
    {
        int32_t level = 0;
        int32_t coins = 0;
        int32_t smiles = 0;
    };
    // False while the level has ended already; otherwise the word becomes 2 and the cart halts.
    bool BeginFinish(FinishedLevel& finished);
    // The notices of the locations the new stars unlock.
    void NotifyUnlockedLocations(int32_t previous, int32_t stars) const;
    // Normal levels: the location's three-star count and the level's best coins.
    void RecordNormalLevel(int32_t level, int32_t coins) const;
    // "USE" telemetry of each souvenir consumed, with the analytics event when asked.
    // The end of a tournament (type 0) or race (type 1) level, with that type's tournament data: "END"
    // with the value, the souvenirs used, then the smiles, coins and stars above 0.
    void SendTournamentEndTelemetry(int32_t type, int32_t level, int32_t endValue, int32_t smiles,
                                    int32_t coins, int32_t stars) const;
    void SendSouvenirTelemetry(const char* type, const std::string& eventClass, int32_t level,
                               bool analytics) const;
    // "MakeXCustomersAngryPerLevel", then "TakeBackAllInLevel" for every item all of whose serves were
    // taken back.
    void DispatchCustomerEvents() const;
    // Gems the consumed souvenirs' refills cost, from the scripts' souvenir and upgrade tables.
    double SouvenirRefillGems() const;
    // Reaches the manager from work that may outlive it.
    std::weak_ptr<GameplayManager*> Target();

    Orvane::CScript* m_Script = nullptr;
    Orvane::LuaObject m_Controller;
    Orvane::LuaObject m_InputTable;
    Orvane::LuaObject m_SetContextFunction;
    Orvane::LuaObject m_InitFunction;
    Orvane::LuaObject m_CheckInputFunction;
    Orvane::LuaObject m_UpdateFunction;
    Orvane::LuaObject m_StartFunction;
    Orvane::LuaObject m_PauseFunction;
    Orvane::LuaObject m_ResumeFunction;
    Orvane::LuaObject m_ResetFunction;
    Orvane::LuaObject m_GenerateAdditionalPassengersFunction;
    Orvane::LuaObject m_GetCurrentLevelFunction;
    Orvane::LuaObject m_GetMaxLevelFunction;
    Orvane::LuaObject m_SetCurrentLevelFunction;
    Orvane::LuaObject m_LoadPlayerStatsFunction;
    Orvane::LuaObject m_LoadPlaneEnvironmentFunction;
    Orvane::LuaObject m_TerminateFunction;
    Orvane::LuaObject m_Generator;
    Orvane::LuaObject m_GeneratorOnLevelStart;
    Orvane::LuaObject m_GeneratorSetSeed;
    std::unique_ptr<UpdateHooks::Hooks> m_Hooks;
    // The replay's hook that waits to start its level; 0 when none.
    int32_t m_HookHandle = 0;
    // The auto-cooker ids a replay switched off, to be switched on when it is left.
    std::vector<int32_t> m_DisabledAutoCookers;
    KettleCore::Camera::CameraManager* m_CameraManager = nullptr;
    GameContext* m_GameContext = nullptr;
    FlightManager* m_FlightManager = nullptr;
    GameData* m_GameData = nullptr;
    LocationContext* m_LocationContext = nullptr;
    PlayContext* m_PlayContext = nullptr;
    ApparatusManager* m_ApparatusManager = nullptr;
    Orvane::UI::Manager* m_UIManager = nullptr;
    Cart* m_Cart = nullptr;
    Plane* m_Plane = nullptr;
    RequestManager* m_RequestManager = nullptr;
    std::vector<std::unique_ptr<SmartObject>> m_SmartObjects;
    std::vector<TaskData> m_TaskList;
    Orvane::LuaObject m_ItemRegistry;
    Orvane::LuaObject m_RegisterItem;
    // The cart's move listener and queued tasks reach the manager through it; cleared when the manager
    // goes, since the cart and the queue may outlive it.
    std::shared_ptr<GameplayManager*> m_ListenerTarget;
    std::string m_DebugText;
    std::map<std::string, int32_t> m_BurnedByName;
    std::map<std::string, int32_t> m_ServedByName;
    std::map<std::string, int32_t> m_TakenBackByName;
    std::map<std::string, int32_t> m_UsedByName;
    std::map<int32_t, int32_t> m_SouvenirsById;
    float m_Elapsed = 0.0f;
    float m_WinScreenTimer = 0.0f;
    float m_WinScreenDelay = 0.0f;
    bool m_Restarting = false;
    bool m_LevelStartPending = false;
    bool m_FastLandingEnabled = false;
    bool m_LocationCheckPending = false;
    bool m_ShowingResults = false;
};
}

// The head-up display's controller. The HUD is five units, one per mode (menu, level, map, tournament,
// tutorial replay); this shows one of them at a time, switches between them through a queued transition
// posed by the "HudAnimation" skeleton, keeps their counters in step with the player data, plays the
// level's medal animations, shows the customer-lost and time-low warnings, feeds the movement slider's
// request indicators and hands the shown unit its input unless input is locked. The dialog manager
// creates it, registers the HUD units with it and drives its frame; the flight and gameplay managers
// drive its level operations. Scripts reach it as the "Cpp" field of the global "HudHelper" table.
// Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Plinth/PlinthMath.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace Orvane
{
class CMappedInput;
class CSpineAnimation;
namespace Layout
{
class CSoundObject;
class CSpineAnimObject;
class CLayout2D;
class CTextObject;
class IObject;
}
namespace UI
{
class Control;
}
}

namespace Skyhaul
{
class Badge;
class Cart;
class CartSliderControl;
class HUDUnit;
class ScoreBoardWithCounter;
class Timer;

class HudHelper : public EventHandler, public Orvane::LuaExposed<HudHelper>
{
public:
    static constexpr const char* kHandlerName = "HudHelper";
    static constexpr const char* kScriptResource = "Script:CommonScripts.HudHelper";
    static constexpr const char* kScriptTable = "HudHelper";
    static constexpr int32_t kModeCount = 5;
    static constexpr int32_t kModeMenu = 0;
    static constexpr int32_t kModeGame = 1;
    static constexpr int32_t kModeMap = 2;
    static constexpr int32_t kModeTournament = 3;
    static constexpr int32_t kModeReplayableTutorials = 4;
    static constexpr int32_t kNoMode = -1;
    // The unit id of each mode, by mode.
    static constexpr const char* kModeUnits[kModeCount] = {"HUD_Menu", "HUD_Game", "HUD_Map",
                                                           "HUD_Tournament", "HUD_ReplayableTutorials"};
    static constexpr int32_t kMaxOrdersShown = 10000;
    // The target bar runs back this many times faster than it filled.
    static constexpr float kDepleteTimeScale = -25.0f;
    static constexpr float kDepleteSecondsPerBar = 2.5f;
    static constexpr float kLevelCoinsMinSpeed = 100.0f;
    static constexpr float kLevelCoinsDuration = 0.5f;
    // Frame times that finish a unit's animations when it leaves and when it comes.
    static constexpr float kFinishLeavingTime = 999.0f;
    static constexpr float kFinishComingTime = 60.0f;

    // A queued switch between two modes, at progress 0..1; it switches at 0.5.
    struct Transition
    {
        int32_t newMode;
        int32_t oldMode;
        float progress;
    };

    HudHelper();
    // Unregisters and lets go of the script values.
    ~HudHelper() override;
    HudHelper(const HudHelper&) = delete;
    HudHelper& operator=(const HudHelper&) = delete;

    // Subscribes to the HUD's events, runs the "HudHelper" script in every script environment and
    // publishes itself as its "Cpp" field.
    void Init();
    // The mode of the unit's id; an id outside the mode table is ignored. The unit prepares its movement
    // slider; its counters and objects are collected by their ids.
    void RegisterHudUnit(HUDUnit* unit);
    HUDUnit* GetUnit(int32_t mode) const;
    // Before the units are destroyed: none is shown or known afterwards.
    void ForgetHudUnits();

    void Update(float dt);
    // To the shown unit, unless input is locked or no mode is shown.
    void ProcessInput(Orvane::CMappedInput& input);

    void QueueHudMode(int32_t mode);
    void StepModeTransition(float dt);
    void SwitchHudMode(int32_t oldMode, int32_t newMode);
    int32_t GetCurrentMode() const { return m_CurrentMode; }
    const std::deque<Transition>& GetModeQueue() const { return m_ModeQueue; }
    // Takes the shown unit down at once and forgets the queue; for leaving a state.
    void HideNow();

    void RefreshCounters(int32_t mode, bool force);
    void SetLevelHudVisible(bool visible);
    void OnLevelStart();
    void InitForFlight();
    void SetLevelCoins(int32_t coins, bool force);
    void DepleteTargetProgressBar();
    void PlaceTargetStars();
    void ResetMedalObjects();
    void UpdateOrdersCounter();
    void UpdateRequestIndicators(int32_t front, int32_t back);

    void SetCountersFrozen(bool frozen) { m_CountersFrozen = frozen; }
    void SetInputLocked(bool locked) { m_InputLocked = locked; }
    bool IsInputLocked() const { return m_InputLocked; }
    void SetCoinsDelay(float seconds) { m_CoinsDelay = seconds; }
    void SetGemsDelay(float seconds) { m_GemsDelay = seconds; }
    void SetFuelDelay(float seconds) { m_FuelDelay = seconds; }
    // Cleared, the next counter change skips its "In"/"Out" effect and sound, and sets it again: for
    // rewards whose own screen already celebrates them.
    void SetCounterAnimation(bool animate) { m_CounterAnimation = animate; }
    bool IsCounterAnimation() const { return m_CounterAnimation; }
    void AdjustPopupDepth(bool up) { m_PopupDepth += up ? 1 : -1; }
    void SetPauseButtonEnabled(bool enabled);
    void SetTasksButtonEnabled(bool enabled);
    // The shown unit's "MovementSlider", or null.
    CartSliderControl* GetCurrentMovementSlider() const;
    void SetBurningIconVisible(bool visible);

    int32_t HandleEvent(const Orvane::CEvent& event) override;

    int32_t GetMedalCount() const { return m_MedalCount; }
    int32_t GetThreshold(int32_t star) const { return m_Thresholds[star]; }
    float GetMedalReached(int32_t star) const { return m_MedalReached[star]; }
    float GetMedalLost(int32_t star) const { return m_MedalLost[star]; }
    int32_t GetLastLevelCoins() const { return m_LastLevelCoins; }
    int32_t GetOrdersServed() const { return m_OrdersServed; }
    int32_t GetSmilesShown() const { return m_SmilesShown; }
    bool IsTimeLowActive() const { return m_TimeLowActive; }
    Cart* GetCart() const { return m_Cart; }
    // The level HUD's "LevelTimer", or null.
    Timer* GetLevelTimer() const { return m_LevelTimer; }

    static const Orvane::LuaClassDef& GetLuaClassDef();

private:
    // Kinds of the gain and loss sounds.
    enum ValueKind
    {
        kKindCoins = 0,
        kKindFuel = 1,
        kKindGems = 2,
        kKindStars = 3,
        kKindCount = 4
    };

    // What each mode's unit holds; null where the unit lacks the object.
    struct ModeObjects
    {
        ScoreBoardWithCounter* coinsBoard = nullptr;
        ScoreBoardWithCounter* gemsBoard = nullptr;
        ScoreBoardWithCounter* starsBoard = nullptr;
        ScoreBoardWithCounter* tokensBoard = nullptr;
        ScoreBoardWithCounter* fuelBoard = nullptr;
        Orvane::Layout::IObject* fuelBoardObject = nullptr;
        Orvane::Layout::IObject* fuelButtonObject = nullptr;
        Orvane::Layout::IObject* fuelBgObject = nullptr;
        Orvane::Layout::CTextObject* unlimitedFuelTimeText = nullptr;
        Orvane::Layout::IObject* unlimitedFuelButtonObject = nullptr;
        Orvane::Layout::IObject* unlimitedFuelBgObject = nullptr;
        Orvane::Layout::CSpineAnimObject* coinsChangedEffect = nullptr;
        Orvane::Layout::CSpineAnimObject* gemChangedEffect = nullptr;
        Orvane::Layout::CSpineAnimObject* gemsChangedEffect = nullptr;
        Orvane::Layout::CSpineAnimObject* fuelChangedEffect = nullptr;
        Orvane::Layout::CSpineAnimObject* starsChangedEffect = nullptr;
        std::array<Orvane::Layout::CSoundObject*, kKindCount> gainSounds{};
        std::array<Orvane::Layout::CSoundObject*, kKindCount> lossSounds{};
    };

    void Publish(int32_t environment);
    void RenewScriptTable(int32_t environment);
    // Every registered unit's objects again, in the order the units came; the units' layouts are
    // remembered, so that a unit whose layout was rebuilt or unloaded is collected anew before use.
    void RecollectObjects();
    void CheckUnitLayouts();
    void ClearCollectedObjects();
    void CollectUnitObjects(int32_t mode, HUDUnit* unit);
    void CollectLayoutObject(int32_t mode, Orvane::Layout::IObject* object);
    void PoseUnitOnAnimation(HUDUnit* unit, int32_t animationIndex, float progress);
    void ShowValue(ScoreBoardWithCounter* board, int32_t mode, int32_t kind,
                   Orvane::Layout::CSpineAnimObject* effect, int32_t& last, int32_t value, bool force);
    void ShowMedal(const char* name, int32_t index, float progress);
    void StepMedals(float dt);
    void ShowUnlimitedFuel(bool active);
    void GiveCountersTheirSources();
    void OnSessionStarted(const char* name);
    void CacheScriptFunctions();
    // The row pair of the cart's waypoint: its row twice, or index - 2 and index - 1 in the galley or
    // pantry.
    void UpdateIndicatorsForCart();
    void RefreshSliderButtons();
    void UpdateTaskBadge();
    // The level timer reads the running level's play context, and none once the level has ended or
    // the flight is gone, so that it never outlives the context.
    void FollowLevelTime();
    void ClearTimeLowWhenOver();
    float TargetProgress() const;
    bool InLevelFlightMode() const;
    // The time-low warning shown and blinking, unless it blinks already.
    void StartTimeLowBlink();

    // A registered unit with the layout its objects were collected from.
    struct RegisteredUnit
    {
        int32_t mode;
        HUDUnit* unit;
        const Orvane::Layout::CLayout2D* layout;
    };
    // In the order the units came; one per mode.
    std::vector<RegisteredUnit> m_Units;
    int32_t m_CurrentMode = kNoMode;
    std::deque<Transition> m_ModeQueue;
    std::array<ModeObjects, kModeCount> m_Modes{};

    ScoreBoardWithCounter* m_LevelCoinsBoard = nullptr;
    Orvane::UI::Control* m_PauseButton = nullptr;
    Orvane::UI::Control* m_TasksButton = nullptr;
    Badge* m_TaskBadge = nullptr;
    Timer* m_LevelTimer = nullptr;

    Orvane::Layout::CTextObject* m_LevelSmilesText = nullptr;
    Orvane::Layout::CTextObject* m_LevelOrdersText = nullptr;
    Orvane::Layout::CSpineAnimObject* m_CustomerLostObject = nullptr;
    Orvane::Layout::CSpineAnimObject* m_TimeLowObject = nullptr;
    Orvane::Layout::CSpineAnimObject* m_TargetProgressObject = nullptr;
    // Stars 1..3 and token 1; index 0 is not used.
    std::array<Orvane::Layout::CSpineAnimObject*, 4> m_TargetStars{};
    std::array<Orvane::Layout::CSpineAnimObject*, 2> m_TargetTokens{};
    std::array<Orvane::Layout::CSoundObject*, 4> m_StarSounds{};
    Vector2 m_Star1Offset{0.0f, 0.0f};
    Vector2 m_StarBarVector{0.0f, 0.0f};
    Orvane::Layout::CSpineAnimObject* m_HudAnimation = nullptr;
    std::map<int32_t, std::string> m_HudAnimationNames;

    int32_t m_MedalCount = 3;
    std::array<int32_t, 4> m_Thresholds{};
    std::array<float, 4> m_MedalReached{};
    std::array<float, 4> m_MedalLost{};

    int32_t m_LastCoins = -1;
    int32_t m_LastGems = -1;
    int32_t m_LastFuel = -1;
    int32_t m_LastStars = -1;
    int32_t m_LastTokens = -1;
    int32_t m_LastLevelCoins = -1;
    int32_t m_SmilesShown = 0;
    int32_t m_OrdersServed = 0;
    float m_CoinsDelay = 0.0f;
    float m_GemsDelay = 0.0f;
    float m_FuelDelay = 0.0f;
    bool m_CountersFrozen = false;
    bool m_CounterAnimation = true;
    bool m_InputLocked = false;
    bool m_TimeLowActive = false;
    int32_t m_PopupDepth = 0;

    Cart* m_Cart = nullptr;
    Orvane::LuaObject m_RequestManager;
    Orvane::LuaObject m_UsedItemManager;
    Orvane::LuaObject m_GetRequestsInFront;
    Orvane::LuaObject m_GetRequestInEnd;
    Orvane::LuaObject m_IsAnyRequestTimeLow;
    Orvane::LuaObject m_GetNextRowOfUsedItems;
    Orvane::LuaObject m_GetPreviousRowOfUsedItems;
    Orvane::LuaObject m_ScriptTable;
};
}

// One scripted tutorial: a layout whose root children are grouped into numbered steps by "Step_NN" in
// their paths, a condition per step (a gesture, a wait, a game event), the step's "ActiveArea" objects
// that decide which touches reach the game, and three optional trigger events that activate, complete
// or mark the tutorial as done. The tutorial manager creates one per description a script registers and
// drives the active one; each tutorial is an event handler of its own, so an inactive one still hears
// its triggers. A description whose layout does not exist builds an inert tutorial (IsValid false) that
// subscribes to nothing. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Plinth/PlinthMath.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace Orvane
{
class CMappedInput;
class CResourceLayout2D;
class CResourceManager;
namespace Layout
{
class CLayout2D;
class IObject;
}
}

namespace KettleCore::Utilities
{
class ActiveZone;
}

namespace Skyhaul
{
class EventHelper;

class Tutorial : public EventHandler
{
public:
    // Step conditions; the gesture recogniser reports the same codes.
    static constexpr int32_t kConditionNone = 0;
    static constexpr int32_t kConditionZoneEvent = 1;
    static constexpr int32_t kConditionWait = 2;
    static constexpr int32_t kConditionPause = 3;
    static constexpr int32_t kConditionDrag = 4;
    static constexpr int32_t kConditionPress = 5;
    static constexpr int32_t kConditionRelease = 6;
    static constexpr int32_t kConditionSwipe = 7;
    static constexpr int32_t kConditionSwipeDown = 8;
    static constexpr int32_t kConditionSwipeLeft = 9;
    static constexpr int32_t kConditionSwipeUp = 10;
    static constexpr int32_t kConditionSwipeRight = 11;
    static constexpr int32_t kConditionTap = 12;
    static constexpr int32_t kConditionTapContinue = 13;

    static constexpr int32_t kSwipeDown = 0;
    static constexpr int32_t kSwipeLeft = 1;
    static constexpr int32_t kSwipeUp = 2;
    static constexpr int32_t kSwipeRight = 3;

    static constexpr int32_t kStateIdle = 1;
    static constexpr int32_t kStateRunning = 2;
    static constexpr int32_t kStateEnded = 4;
    static constexpr int32_t kStatePaused = 8;

    // Pointer actions of the frame's input.
    static constexpr int32_t kActionPressed = 43;
    static constexpr int32_t kActionReleased = 44;
    static constexpr int32_t kActionHeld = 49;

    // Screen units: a finger that stays this close to where it went down taps; one that moves faster
    // (units per second) swipes.
    static constexpr float kTapDistance = 0.04f;
    static constexpr float kSwipeSpeed = 0.5f;
    static constexpr float kNoWaitTime = -1.0f;

    static constexpr const char* kManagerTable = "TutorialManager";
    static constexpr const char* kAddLayoutFunction = "AddLayout";
    static constexpr const char* kTakeStepEvent = "TutorialTakeStep";
    static constexpr const char* kUpdateInputEvent = "UpdateInputUI";
    static constexpr const char* kTelemetryType = "TUTORIAL";
    static constexpr const char* kActiveAreaId = "ActiveArea";
    static constexpr const char* kStepMarker = "Step_";

    struct ZoneEvent
    {
        std::string eventName;
        // The "Args" table; invalid when there is none, which matches every event of the name.
        Orvane::LuaObject args;
        // 0: the following step.
        int32_t nextStep = 0;
    };

    struct Step
    {
        float waitTime = kNoWaitTime;
        int32_t condition = kConditionNone;
        std::vector<ZoneEvent> zoneEvents;
    };

    // Builds the tutorial from its description table ("LayoutName", "ZoneEvents", "AutoActivation",
    // "AutoCompletion", "MarkAsCompleted", "AutosaveTutorialCompletion", "PauseDialogs"), calls the
    // manager script's AddLayout(self, layout, id) and registers as an event handler. The layout
    // resource must be registered and loaded; otherwise the failure is logged and the tutorial is
    // inert (IsValid false).
    Tutorial(int32_t id, Orvane::LuaObject description, bool gameplayMode);
    // Deletes the step areas, leaves the dispatcher.
    ~Tutorial() override;
    Tutorial(const Tutorial&) = delete;
    Tutorial& operator=(const Tutorial&) = delete;

    // Whether the description named a loaded layout; the creator drops an invalid tutorial.
    bool IsValid() const { return m_Layout != nullptr; }
    // The application's resource manager when an asset module runs, else the one the resource helper
    // holds.
    static Orvane::CResourceManager* FindResourceManager();
    int32_t GetId() const { return m_Id; }
    Orvane::Layout::CLayout2D* GetLayout() const { return m_Layout; }
    bool IsRunning() const { return m_State == kStateRunning; }
    bool IsEnded() const { return m_State == kStateEnded; }
    bool IsAutosaved() const { return m_Autosave; }
    bool IsGameplayMode() const { return m_GameplayMode; }
    bool IsDelayPending() const { return m_DelayPending; }
    bool IsPauseDialog(const char* unitName) const;
    // The current step waits for its time (the script lets game time run meanwhile).
    bool IsTimeUnfrozen() const;
    bool IsSwipeExpected() const;
    int32_t GetState() const { return m_State; }
    // -1 while not shown.
    int32_t GetCurrentStep() const { return m_CurrentStep; }
    int32_t GetStepCount() const { return m_StepCount; }
    // The step's record; a default one (no wait, condition 0) for a step the description lacks.
    Step GetStep(int32_t step) const;
    // The location the telemetry and analytics name, "LOC%02d".
    std::string GetLocationText() const;

    // Shows step 1 and reports the start.
    void Begin();
    // Hides the tutorial; an ended one stays ended.
    void Finish();
    // Reports the tutorial as completed to the manager.
    void End();
    void PauseForPopup();
    void ResumeFromPopup();
    // The root placed in the flight scene's coordinates (on) or the screen's (off).
    void SetGameplayMode(bool on);

    // Whether the frame's touch may reach the game; presses the step does not let through are removed
    // from the input. Works only while running (true otherwise). The offsets are the flight's pointer
    // offsets, (0, 0) on the map.
    bool ProcessInput(Orvane::CMappedInput& input, float dx, float dy);
    // The gesture recogniser, the step conditions, the wait and delay timers; always true.
    bool Update(float dt);

    // Leaves the current step for the zone event's next step (index into its zone events), or for the
    // following one; past the last step the tutorial ends.
    void NextStep(int32_t index);
    void SwitchToStep(int32_t step);
    void StepBack();
    // Hides the current step for that long, then shows it again; once per step.
    void SetDelay(float seconds);

    int32_t HandleEvent(const Orvane::CEvent& event) override;

private:
    void ReadSteps(const Orvane::LuaObject& zoneEvents);
    void ReadTrigger(const Orvane::LuaObject& description, const char* key, std::string& name,
                     Orvane::LuaObject& args);
    void ApplyLayoutConventions();
    Step& StepRecord(int32_t step);
    void SetStepVisible(int32_t step, bool visible);
    KettleCore::Utilities::ActiveZone* FindArea(int32_t step) const;
    bool IsOverArea(int32_t step, const Plinth::V2& point) const;
    void ReportStep(int32_t step, const char* analyticsEvent);

    EventHelper* m_EventHelper = nullptr;
    Orvane::Layout::CLayout2D* m_Layout = nullptr;
    Orvane::CResourceLayout2D* m_LayoutResource = nullptr;
    std::map<int32_t, std::unique_ptr<KettleCore::Utilities::ActiveZone>> m_StepAreas;
    std::multimap<int32_t, Orvane::Layout::IObject*> m_StepObjects;
    std::map<int32_t, Step> m_Steps;
    Orvane::LuaObject m_ActivationArgs;
    Orvane::LuaObject m_CompletionArgs;
    Orvane::LuaObject m_MarkArgs;
    std::string m_ActivationEvent;
    std::string m_CompletionEvent;
    std::string m_MarkEvent;
    std::unordered_set<std::string> m_PauseDialogs;
    Orvane::LuaObject m_ManagerTable;
    Orvane::LuaObject m_AddLayoutFunction;
    Plinth::V2 m_MoveDelta{0.0f, 0.0f};
    Plinth::V2 m_PressPoint{0.0f, 0.0f};
    Plinth::V2 m_LastPoint{0.0f, 0.0f};
    float m_StepTimer = 0.0f;
    float m_Delay = 0.0f;
    int32_t m_SwipeDirection = kSwipeDown;
    int32_t m_Id = 0;
    int32_t m_Gesture = kConditionNone;
    int32_t m_CurrentStep = -1;
    int32_t m_StepCount = 0;
    int32_t m_State = kStateIdle;
    int32_t m_Location = -1;
    bool m_Autosave = true;
    bool m_Inside = false;
    bool m_PressedInside = false;
    bool m_GameplayMode = false;
    bool m_DelayPending = false;
    bool m_DelayShown = false;
};
}

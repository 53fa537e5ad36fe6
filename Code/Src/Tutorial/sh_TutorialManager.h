// The game's tutorial manager: owns the tutorials of the current state (map or flight), runs the
// active one, draws it on the "Tutorial" layer, gates the touches while it runs, keeps the ids of the
// completed tutorials (in memory only; the game service keeps them) and is the bridge between the
// tutorials and the scripts: the global script table "TutorialManager" is called by name, and scripts
// get the method table "LuaExposed.Skyhaul::TutorialManager" (sh_TutorialManager_lua.cpp). The
// replay of tutorial levels is in sh_TutorialManager_Replay.cpp. One instance, created and published by
// the game context. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace KettleCore::Render
{
class ContainerRenderObject;
class RenderDataNode;
}

namespace Orvane
{
class CLayout2DRenderer;
class CMappedInput;
class CRenderNode;
}

namespace Skyhaul
{
class CartSlider;
class EventHelper;
class GameContext;
class Tutorial;

class TutorialManager : public EventHandler, public Orvane::LuaExposed<TutorialManager>
{
public:
    static constexpr const char* kScript = "Script:CommonScripts.TutorialManager";
    static constexpr const char* kScriptGlobal = "TutorialManager";
    static constexpr const char* kMapTutorialsScript = "Script:CommonScripts.MapTutorials.Tutorials";
    static constexpr const char* kLocationTutorialsScript =
        "Script:Environments.Location_%02d.Config.Tutorials";
    static constexpr const char* kTutorialsTable = "Tutorials";
    static constexpr const char* kMapAnimationsLayout = "Scene:GUI.Tutorial.TutorialAnimations";
    static constexpr const char* kLocationAnimationsLayout = "Scene:GUI.Tutorial.TutorialAnimations_Loc%02d";
    static constexpr const char* kTutorialNodeName = "TutorialNode";
    static constexpr const char* kMapAnimationNodeName = "TutorialAnimationsRenderNode";
    static constexpr const char* kLocationAnimationNodeName = "TutorialAnimationsRenderNode_Location";
    static constexpr const char* kCompletedAnalyticsEvent = "tutorial_complete";
    static constexpr const char* kSkippedAnalyticsEvent = "tutorial_skip";
    static constexpr int32_t kCompletedStatus = 3;
    static constexpr int32_t kSkippedStatus = 9;
    // Activation flags: where in a running level a tutorial may start.
    static constexpr int32_t kFlagPlainLevel = 1;
    static constexpr int32_t kFlagTournament = 2;
    static constexpr int32_t kFlagChallenge = 4;
    // Ids above this one draw the animation texts with the language's empty font.
    static constexpr int32_t kLastFontedId = 99;
    // Render data flag: the object is shifted by the world offset (the flight's gameplay mode).
    static constexpr uint32_t kGameplayModeFlag = 0x10;

    static const Orvane::LuaClassDef& GetLuaClassDef();

    // Creates the hidden tutorial node and its layout renderer.
    TutorialManager();
    // Leaves the event dispatcher, deletes the tutorials, the animation trees and the nodes (out of the
    // scene) and clears the published instance when it is this one.
    ~TutorialManager() override;
    TutorialManager(const TutorialManager&) = delete;
    TutorialManager& operator=(const TutorialManager&) = delete;

    // The published manager, or null.
    static TutorialManager* GetInstance();
    static void SetInstance(TutorialManager* manager);

    // Takes the event helper and the game context, subscribes the handled events, runs the manager's
    // script in the global environment and calls its Init.
    void Init();
    // The script environment callbacks: the first caches the script's functions and calls its Init,
    // the second caches them again.
    void OnScriptCreate(int32_t environmentId);
    void OnScriptResume(int32_t environmentId);

    // State hooks.
    // The current state's animation node: the location's in the flight, the map's elsewhere.
    void CreateAnimationNode();
    void LoadAnimationLayouts();
    void EnterFlight();
    void SwitchToGameplayMode(bool on);
    void LoadMapTutorials();
    void LoadLocationTutorials(int32_t location);
    // RegisterAsEventHandler(self) of the script.
    void CallRegisterAsEventHandler();
    // Kills the active tutorial, deletes every tutorial and calls the script's Terminate.
    void TerminateTutorials();
    void ReleaseMapAnimations();
    void ReleaseLocationAnimations();
    // The flight's cart slider; not owned, may be null.
    void SetCartSlider(CartSlider* slider) { m_CartSlider = slider; }
    CartSlider* GetCartSlider() const { return m_CartSlider; }

    Orvane::CRenderNode* GetTutorialNode() const { return m_TutorialNode.get(); }
    KettleCore::Render::RenderDataNode* GetMapAnimationNode() const { return m_MapAnimationNode.get(); }
    KettleCore::Render::RenderDataNode* GetLocationAnimationNode() const
    {
        return m_LocationAnimationNode.get();
    }
    KettleCore::Render::ContainerRenderObject* GetMapAnimations() const { return m_MapAnimations.get(); }
    KettleCore::Render::ContainerRenderObject* GetLocationAnimations() const
    {
        return m_LocationAnimations.get();
    }

    // Per frame; always true. The flight passes its pointer offsets, the map (0, 0).
    bool ProcessInput(Orvane::CMappedInput& input, float dx, float dy);
    bool Update(float dt);
    // No active tutorial, or it is not running, or it let the frame's touches through.
    bool IsInputAllowed() const;
    // IsInputAllowed, unless a caller's test holds the input (SetInputHeld).
    bool IsInputFree() const { return IsInputAllowed() && !m_InputHeld; }
    // Holds the input as a running tutorial would, for the tests of the managers that ask.
    void SetInputHeld(bool held) { m_InputHeld = held; }

    // A tutorial is active and running (or the input is held as by one).
    bool IsTutorialActive() const;
    bool IsTutorialCompleted(int32_t id) const { return m_Completed.count(id) != 0; }
    // The game-service bridge's hand-over of the player data's completed tutorials.
    void AddCompleted(int32_t id) { m_Completed.insert(id); }
    void ClearCompleted() { m_Completed.clear(); }
    Tutorial* GetActiveTutorial() const { return m_Active; }
    // The registered tutorial of the id, or null.
    Tutorial* FindTutorial(int32_t id) const;
    size_t GetTutorialCount() const { return m_Tutorials.size(); }
    int32_t GetPopupCount() const { return m_PopupCount; }

    // Registers a tutorial built from the description; an id already registered, a completed one when
    // skipIfCompleted, or a description that builds no valid tutorial (logged) adds nothing.
    void AddTutorial(int32_t id, const Orvane::LuaObject& description, bool gameplayMode,
                     bool skipIfCompleted);
    void RemoveTutorial(int32_t id);

    // What the tutorials call.
    void ActivateTutorial(int32_t id, int32_t flags);
    void CompleteTutorial(int32_t id);
    void MarkTutorialAsCompleted(int32_t id, bool sendAnalytics);
    // OnShowStep(self, id, step) and OnHideStep(self, id, step, index) when the script defines them.
    void CallOnShowStep(int32_t id, int32_t step);
    void CallOnHideStep(int32_t id, int32_t step, int32_t index);

    // End of the active tutorial; the caller checks IsTutorialActive first.
    void FinishActiveTutorial();
    // Ends the active tutorial, which stays registered.
    void StopActiveTutorial();
    // Ends and deletes the active tutorial.
    void KillActiveTutorial();
    // Drops the active tutorial once it has ended.
    void CheckActiveEnded();

    // The replay of tutorial levels (sh_TutorialManager_Replay.cpp). The manager's script decides which
    // levels are replayable and in which order; the queries answer 0 without the script or its
    // function.
    void SetReplayLevel(int32_t level) { m_ReplayLevel = level; }
    // The replayed tutorial's level; 0 while no replay runs.
    int32_t GetReplayLevel() const { return m_ReplayLevel; }
    // LoadReplayableTutorials(self, completed, true), completed being {[id] = id}.
    void LoadReplayableTutorials();
    int32_t GetAvailableReplayableTutorialsCount() const;
    // GetNextReplayableTutorialLevel(self, replay level); below 1 when there is none.
    int32_t GetNextReplayableTutorialLevel() const;
    // GetPreviousReplayableTutorialLevel(self, replay level); below 1 when there is none.
    int32_t GetPreviousReplayableTutorialLevel() const;
    // The script's 1-based position of the level among the replayable ones, the level itself when the
    // script answers below 1. Fatal without the script or its function.
    int32_t GetReplayableTutorialIndex(int32_t level) const;
    // Kills the active tutorial; the replay level back to 0.
    void EndReplay();

    int32_t HandleEvent(const Orvane::CEvent& event) override;

private:
    // method(self, args...) of the manager's script as an integer; 0 without the table or the method.
    template <typename... Args> int32_t CallScriptForInt(const char* method, const Args&... args) const;
    // A new table {[id] = id} of the completed ids, on no stack.
    Orvane::LuaObject MakeCompletedTable() const;
    void CacheScriptFunctions(bool withTerminate);
    void ShowNodes();
    void HideNodes();
    void SetAnimationsFont(int32_t id);
    bool IsLevelKindAllowed(int32_t flags) const;
    // Takes the tutorial out of the list; false when it was not listed.
    bool Unlist(Tutorial* tutorial);
    void CallTerminateTutorial(int32_t id, bool deleted);
    void CallOnTutorialEnd(int32_t id);
    void SendTutorialCompleted(int32_t id, bool automatic) const;
    void SendKillActiveTutorial() const;
    void LogCompletion(const char* event, int32_t id, int32_t status) const;
    void RestoreMusicVolume() const;
    void LoadTutorialsOf(const Orvane::LuaObject& table);
    void LoadAnimationTree(const char* resource,
                           std::unique_ptr<KettleCore::Render::ContainerRenderObject>& tree,
                           KettleCore::Render::RenderDataNode* node);
    void ReleaseAnimations(std::unique_ptr<KettleCore::Render::ContainerRenderObject>& tree,
                           std::unique_ptr<KettleCore::Render::RenderDataNode>& node);

    std::unique_ptr<Orvane::CRenderNode> m_TutorialNode;
    std::unique_ptr<Orvane::CLayout2DRenderer> m_LayoutRenderer;
    std::set<int32_t> m_Completed;
    std::vector<Tutorial*> m_Tutorials;
    Tutorial* m_Active = nullptr;
    Orvane::LuaObject m_SelfTable;
    Orvane::LuaObject m_OnActivateTutorial;
    Orvane::LuaObject m_OnShowStep;
    Orvane::LuaObject m_OnHideStep;
    Orvane::LuaObject m_OnTutorialEnd;
    Orvane::LuaObject m_UpdateFunction;
    Orvane::LuaObject m_ParseLayout;
    Orvane::LuaObject m_TerminateTutorial;
    // The location's tutorial table of the flight, called as the map's would be through the manager.
    Orvane::LuaObject m_LocationTutorials;
    bool m_InputAllowed = false;
    bool m_InputHeld = false;
    CartSlider* m_CartSlider = nullptr;
    std::unique_ptr<KettleCore::Render::ContainerRenderObject> m_MapAnimations;
    std::unique_ptr<KettleCore::Render::ContainerRenderObject> m_LocationAnimations;
    std::unique_ptr<KettleCore::Render::RenderDataNode> m_MapAnimationNode;
    std::unique_ptr<KettleCore::Render::RenderDataNode> m_LocationAnimationNode;
    EventHelper* m_EventHelper = nullptr;
    GameContext* m_GameContext = nullptr;
    int32_t m_ActivatedUnitId = -1;
    int32_t m_DeactivatedUnitId = -1;
    int32_t m_ActivateVoId = -1;
    int32_t m_DeactivateVoId = -1;
    int32_t m_ViewportChangedId = -1;
    int32_t m_PopupCount = 0;
    int32_t m_ReplayLevel = 0;
};
}

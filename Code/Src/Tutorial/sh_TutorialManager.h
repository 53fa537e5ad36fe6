// The game's tutorial manager, created and published by the game context. No tutorial step exists
// yet: in a flight the manager runs the location's tutorial script and calls its "LoadTutorials" and,
// when the flight ends, its "Terminate"; input is held only when set so. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"

#include <cstdint>
#include <memory>

namespace KettleCore::Render
{
class RenderDataNode;
}

namespace Orvane
{
class CMappedInput;
}

namespace Skyhaul
{
class CartSlider;

class TutorialManager : public EventHandler
{
public:
    static constexpr const char* kTutorialsTable = "Tutorials";

    TutorialManager();
    // Leaves the event dispatcher and clears the published instance when it is this one.
    ~TutorialManager() override;
    TutorialManager(const TutorialManager&) = delete;
    TutorialManager& operator=(const TutorialManager&) = delete;

    // The published manager, or null.
    static TutorialManager* GetInstance();
    static void SetInstance(TutorialManager* manager);

    void Init() {}

    // The flight's cart slider; not owned, may be null.
    void SetCartSlider(CartSlider* slider) { m_CartSlider = slider; }
    CartSlider* GetCartSlider() const { return m_CartSlider; }
    void SetupFlight();
    // Runs "Script:Environments.Location_%02d.Config.Tutorials" in the flight environment under the
    // global name "Tutorials" and calls its LoadTutorials(self) when the table has one. A location
    // without that script has no tutorials.
    void LoadTutorials(int32_t location);
    void Update(float dt);
    // The pointer offsets are the flight's item holder's.
    void HandleInput(Orvane::CMappedInput& input, float offsetX, float offsetY);
    // True while no tutorial step holds the input.
    bool IsInputFree() const;
    // Stands in for a step that holds the input, until steps exist.
    void SetInputHeld(bool held) { m_InputHeld = held; }
    // A tutorial runs. TODO: until tutorial steps exist, while a step holds the input.
    bool IsTutorialActive() const { return m_InputHeld; }
    // Calls Terminate(self) of the loaded tutorial table, when it has one, and forgets the table.
    void TerminateTutorials();
    // Removes the render nodes from the scene and deletes them.
    void ReleaseFlightNodes();
    // The flight's two render nodes, "TutorialAnimationsRenderNode_Location" and the tutorial's own,
    // owned here; the plane render manager puts them into the scene. Kept when they exist.
    void CreateRenderNodes();
    KettleCore::Render::RenderDataNode* GetLocationAnimationsNode() const
    {
        return m_LocationAnimationsNode.get();
    }
    KettleCore::Render::RenderDataNode* GetRenderNode() const { return m_RenderNode.get(); }
    // The replay of tutorial levels. The script of the loaded tutorial table decides which levels are
    // replayable and in which order; the queries answer 0 without the table or its function.
    void SetReplayLevel(int32_t level) { m_ReplayLevel = level; }
    // The replayable tutorial's level; 0 while no replay runs.
    int32_t GetReplayLevel() const { return m_ReplayLevel; }
    // LoadReplayableTutorials(self, completed, true), completed being {[id] = id} of the completed
    // tutorials.
    void LoadReplayableTutorials();
    // GetNextReplayableTutorialLevel(self, replay level); below 1 when there is none.
    int32_t GetNextReplayableTutorialLevel() const;
    // GetPreviousReplayableTutorialLevel(self, replay level); below 1 when there is none.
    int32_t GetPreviousReplayableTutorialLevel() const;
    // The replay level back to 0.
    void EndReplay();
    void CloseActiveTutorial();

    // What the tutorials call. Stand-ins until the manager keeps its tutorials: each records its call;
    // the two step hooks also call OnShowStep(self, id, step) and OnHideStep(self, id, step, index) of
    // the global script table "TutorialManager" when it defines them.
    void ActivateTutorial(int32_t id, int32_t flags);
    void CompleteTutorial(int32_t id);
    void MarkTutorialAsCompleted(int32_t id, bool sendAnalytics);
    void CallOnShowStep(int32_t id, int32_t step);
    void CallOnHideStep(int32_t id, int32_t step, int32_t index);

private:
    // method(self, args...) of the loaded table as an integer; 0 without the table or the method.
    template <typename... Args> int32_t CallTutorialsForInt(const char* method, const Args&... args) const;

    CartSlider* m_CartSlider = nullptr;
    bool m_InputHeld = false;
    int32_t m_ReplayLevel = 0;
    Orvane::LuaObject m_Tutorials;
    std::unique_ptr<KettleCore::Render::RenderDataNode> m_LocationAnimationsNode;
    std::unique_ptr<KettleCore::Render::RenderDataNode> m_RenderNode;
};
}

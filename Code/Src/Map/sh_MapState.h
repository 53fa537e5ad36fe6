// The world map's application state.
#pragma once

#include "Framework/Core/Application/ovApplicationState.h"

#include <memory>

namespace Orvane
{
class CRenderNode;
}

namespace Skyhaul
{
class GameContext;

class MapState : public Orvane::IApplicationState
{
public:
    static constexpr const char* kMapResourceGroup = "MapResouceList";
    static constexpr const char* kMapRenderNode = "MapRenderNode";

    MapState(Orvane::CApplication* application, Orvane::CAppConfig* config, GameContext* context);
    ~MapState() override;

    // Keeps the management state's always-loaded group, whose scripts the screens' actions hold, and
    // loads the map's own group (its configuration and the pictures of the coarsest level).
    void Prepare(const char* name) override;
    void Enter() override;
    // With a restart pending, deletes the game context and shuts the application's glue down.
    void Leave() override;
    // Refreshes the shared touch slots, which the state's dragging and pinching read.
    void HandleInput(float dt) override;
    // The map's touches reach it only while no dialog unit is shown.
    void OnMappedInput(Orvane::CMappedInput& input) override;
    void Update(float dt) override;
    // On every entry: the background shadow starts afresh and the ads-consent popup may come up.
    void ResetEntryState();

    static void SetRestartPending(bool pending);
    static bool IsRestartPending();

private:
    GameContext* m_GameContext;
    // The zoom renderer's node, in the map's layer below the screen's; taken out on leave.
    std::unique_ptr<Orvane::CRenderNode> m_RenderNode;
};
}

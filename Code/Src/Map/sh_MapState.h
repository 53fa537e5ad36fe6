// The world map's application state.
#pragma once

#include "Framework/Core/Application/ovApplicationState.h"

namespace Skyhaul
{
class GameContext;

class MapState : public Orvane::IApplicationState
{
public:
    MapState(Orvane::CApplication* application, Orvane::CAppConfig* config, GameContext* context);
    ~MapState() override;

    // Keeps the management state's always-loaded group, whose scripts the screens' actions hold.
    void Prepare(const char* name) override;
    void Enter() override;
    // With a restart pending, deletes the game context and shuts the application's glue down.
    void Leave() override;
    // Refreshes the shared touch slots, which the state's dragging and pinching read.
    void HandleInput(float dt) override;
    void OnMappedInput(Orvane::CMappedInput& input) override;
    void Update(float dt) override;
    // On every entry: the background shadow starts afresh and the ads-consent popup may come up.
    void ResetEntryState();

    static void SetRestartPending(bool pending);
    static bool IsRestartPending();

private:
    GameContext* m_GameContext;
};
}

// The flight's application state.
#pragma once

#include "Framework/Core/Application/ovApplicationState.h"

namespace Skyhaul
{
class GameContext;

class FlightState : public Orvane::IApplicationState
{
public:
    FlightState(Orvane::CApplication* application, Orvane::CAppConfig* config, GameContext* context);
    ~FlightState() override;

    void Prepare(const char*) override {}
    void Enter() override;
    void Leave() override;
    // Refreshes the shared touch slots, which the state's dragging and pinching read.
    void HandleInput(float dt) override;
    void OnMappedInput(Orvane::CMappedInput& input) override;
    void Update(float dt) override;

private:
    GameContext* m_GameContext;
};
}

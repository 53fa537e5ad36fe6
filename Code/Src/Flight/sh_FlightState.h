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
    void HandleInput(float) override {}
    void OnMappedInput(Orvane::CMappedInput& input) override;
    void Update(float dt) override;

private:
    GameContext* m_GameContext;
};
}

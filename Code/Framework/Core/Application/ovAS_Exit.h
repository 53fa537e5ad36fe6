// The terminal state the application switches to when its state sequence runs empty.
#pragma once

#include "Framework/Core/Application/ovApplicationState.h"

namespace Orvane
{
class CAS_Exit : public IApplicationState
{
public:
    CAS_Exit(CApplication* application, CAppConfig* config);
    void Prepare(const char*) override {}
    void Enter() override {}
    void Leave() override {}
    void HandleInput(float) override {}
    // Asks to advance every frame; the application ignores that while this state is current.
    void Update(float dt) override;
};
}

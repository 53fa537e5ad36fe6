// The screen that covers the game while it starts and while a state switch runs. It is active once
// fully shown, and fades itself out as soon as the ready check holds: no state switch pending and
// the current state ready. The game context wires that check to the state changer.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

#include <functional>

namespace Skyhaul
{
class StartScreen : public BaseUnit
{
public:
    using ReadyCheck = std::function<bool()>;

    StartScreen();
    ~StartScreen() override;

    void SetReadyCheck(ReadyCheck ready) { m_Ready = std::move(ready); }

    // The unit's update; while active, fades out once the ready check holds. An active start screen
    // without a ready check is fatal.
    bool Update(float dt) override;

private:
    ReadyCheck m_Ready;
};
}

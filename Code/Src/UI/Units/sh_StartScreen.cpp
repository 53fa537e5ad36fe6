// The start screen.
#include "Src/UI/Units/sh_StartScreen.h"

#include "Plinth/Plinth.h"

namespace Skyhaul
{
StartScreen::StartScreen() = default;
StartScreen::~StartScreen() = default;

bool StartScreen::Update(float dt)
{
    const bool active = BaseUnit::Update(dt);
    if (!IsActive())
        return active;
    if (!m_Ready)
        PLINTH_FATAL("StartScreen: no ready check");
    // The screen goes with its own fade-out, which the base's Deactivate would stop.
    if (m_Ready() && !StartFadeOut())
        Deactivate(false);
    return IsActive();
}
}

// The piggy-bank popup over the win screen. For now it only keeps what the win screen hands it when
// the reward boxes have popped; showing the bank's progress comes with the popup itself. Main thread
// only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

#include <cstdint>

namespace Skyhaul
{
class PopupPiggyWinScreen : public BaseUnit
{
public:
    PopupPiggyWinScreen();
    ~PopupPiggyWinScreen() override;

    // The level's new stars, the win screen's star layout (3 stars or 1 medal) and how long the new
    // stars fly to the HUD.
    void ShowProgress(int32_t newStars, int32_t kind, float starToHudSpan);

    int32_t GetShownNewStars() const { return m_NewStars; }
    int32_t GetShownKind() const { return m_Kind; }
    float GetShownStarToHudSpan() const { return m_StarToHudSpan; }
    int32_t GetShowCount() const { return m_ShowCount; }

private:
    int32_t m_NewStars = 0;
    int32_t m_Kind = 0;
    float m_StarToHudSpan = 0.0f;
    int32_t m_ShowCount = 0;
};
}

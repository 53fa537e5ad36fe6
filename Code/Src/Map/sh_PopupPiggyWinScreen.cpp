// The piggy-bank popup over the win screen.
#include "Src/Map/sh_PopupPiggyWinScreen.h"

namespace Skyhaul
{
PopupPiggyWinScreen::PopupPiggyWinScreen() = default;
PopupPiggyWinScreen::~PopupPiggyWinScreen() = default;

void PopupPiggyWinScreen::ShowProgress(int32_t newStars, int32_t kind, float starToHudSpan)
{
    m_NewStars = newStars;
    m_Kind = kind;
    m_StarToHudSpan = starToHudSpan;
    ++m_ShowCount;
}
}

// The win screen.
#include "Src/UI/Units/sh_WinScreen.h"

namespace Skyhaul
{
WinScreen::WinScreen() = default;
WinScreen::~WinScreen() = default;

void WinScreen::PrepareForLevel(int32_t smiles)
{
    m_SmilesAtLevelStart = smiles;
}
}

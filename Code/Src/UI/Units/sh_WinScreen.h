// The screen that closes a won or lost level. For now it only keeps the player's smiles total of the
// level's start, against which the level's smiles are told. Main thread only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

#include <cstdint>

namespace Skyhaul
{
class WinScreen : public BaseUnit
{
public:
    WinScreen();
    ~WinScreen() override;

    // At each level start, with the player's smiles total then.
    void PrepareForLevel(int32_t smiles);
    int32_t GetSmilesAtLevelStart() const { return m_SmilesAtLevelStart; }

private:
    int32_t m_SmilesAtLevelStart = 0;
};
}

// Gameplay manager.
#include "Src/Flight/sh_GameplayManager.h"

namespace Skyhaul
{
namespace
{
uint32_t g_GameplayState = 0;
}

bool GameplayManager::HasState(uint32_t mask)
{
    return (g_GameplayState & mask) != 0;
}

void GameplayManager::SetState(uint32_t state)
{
    g_GameplayState = state;
}
}

// The gameplay manager of a running flight, made by the flight state and lent to the game context.
// Only its global state word exists so far: process-wide and written by the gameplay manager alone;
// 0 idle, 1 level running, 2 level ended, with flag bits above them (4 paused). Main thread only.
#pragma once

#include <cstdint>

namespace Skyhaul
{
class GameplayManager
{
public:
    // True when any bit of mask is set in the state word.
    static bool HasState(uint32_t mask);
    static void SetState(uint32_t state);
};
}

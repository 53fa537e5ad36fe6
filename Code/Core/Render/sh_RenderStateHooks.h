// How the core library learns the game's current state id without knowing the game: the game
// installs a function that returns it. Render data records the id it was created under. Main thread.
#pragma once

#include <cstdint>

namespace KettleCore
{
namespace Render
{
using CurrentStateIdHook = int32_t (*)();

// Null removes the hook.
void SetCurrentStateIdHook(CurrentStateIdHook hook);
// The hook's answer; 0 without a hook.
int32_t GetCurrentStateId();
}
}

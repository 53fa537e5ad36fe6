// The installed state-id hook.
#include "Core/Render/sh_RenderStateHooks.h"

namespace KettleCore
{
namespace Render
{
namespace
{
// One process-wide function pointer, called afresh on each query, so the id is never cached here.
CurrentStateIdHook g_CurrentStateIdHook = nullptr;
}

void SetCurrentStateIdHook(CurrentStateIdHook hook)
{
    g_CurrentStateIdHook = hook;
}

int32_t GetCurrentStateId()
{
    return g_CurrentStateIdHook ? g_CurrentStateIdHook() : 0;
}
}
}

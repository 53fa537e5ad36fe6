// The installed script hooks.
#include "Core/Utilities/Lua/sh_ScriptHooks.h"

namespace KettleCore
{
namespace Utilities
{
namespace
{
ScriptHooks& InstalledHooks()
{
    static ScriptHooks hooks;
    return hooks;
}
}

void SetScriptHooks(const ScriptHooks* hooks)
{
    InstalledHooks() = hooks ? *hooks : ScriptHooks{};
}

const ScriptHooks& GetScriptHooks()
{
    return InstalledHooks();
}
}
}

// Link-time stand-ins for the few script-manager members the settings object calls, until the game
// script manager itself lands: there is no instance, so nothing calls the other two.
#include "Src/Script/sh_ScriptManager.h"

namespace Skyhaul
{
ScriptManager* ScriptManager::GetInstance()
{
    return nullptr;
}

void ScriptManager::AddOnCreateCallback(const EnvironmentCallback&) {}

Orvane::CScript* ScriptManager::ExecuteGlobalScript(const char*, const char*)
{
    return nullptr;
}
}

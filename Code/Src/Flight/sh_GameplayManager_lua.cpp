// The script side of the gameplay manager: the method table "LuaExposed.Skyhaul::GameplayManager".
#include "Src/Flight/sh_GameplayManager.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace Skyhaul
{
const Orvane::LuaClassDef& GameplayManager::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<GameplayManager>("Skyhaul::GameplayManager")
            .Method("Start", &GameplayManager::Start)
            .Method("Reset", &GameplayManager::Reset)
            .Method("SetDebugText", &GameplayManager::SetDebugText)
            .Method("GetDebugText", &GameplayManager::GetDebugText)
            .Method("Pause", &GameplayManager::Pause)
            .Method("IsClassicTournament", &GameplayManager::IsClassicTournament)
            .Method("IsDailyTournament", &GameplayManager::IsDailyTournament)
            .Method("IsFastLandingEnabled", &GameplayManager::IsFastLandingEnabled)
            .Build();
    return def;
}
}

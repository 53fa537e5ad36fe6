// The script side of the gameplay manager: the method table "LuaExposed.Skyhaul::GameplayManager".
#include "Src/Flight/sh_GameplayManager.h"

#include "Src/Upgrades/sh_ApparatusManager.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace Skyhaul
{
// Ties the names that scripts call to the methods of the gameplay manager. The strings are the
// script interface: a C++ method can be renamed freely as long as its string stays, while a
// changed string breaks the scripts that call it. A method that is not listed, such as
// LoadTaskListFromGameconfig or FindSmartObject, cannot be reached through this table.
const Orvane::LuaClassDef& GameplayManager::GetLuaClassDef()
{
    // The static is built on the first call and shared by later ones, so the returned reference
    // stays valid until the program ends.
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<GameplayManager>("Skyhaul::GameplayManager")
            .Method("End", &GameplayManager::End)
            .Method("Start", &GameplayManager::Start)
            .Method("Reset", &GameplayManager::Reset)
            .Method("SetDebugText", &GameplayManager::SetDebugText)
            .Method("GetDebugText", &GameplayManager::GetDebugText)
            .Method("Pause", &GameplayManager::Pause)
            .Method("IsClassicTournament", &GameplayManager::IsClassicTournament)
            .Method("IsDailyTournament", &GameplayManager::IsDailyTournament)
            .Method("IsFastLandingEnabled", &GameplayManager::IsFastLandingEnabled)
            .Method("LoadLevelFromXml", &GameplayManager::LoadLevelFromXml)
            .Method("LoadTaskList", &GameplayManager::LoadTaskList)
            .Method("GenerateLevel", &GameplayManager::GenerateLevel)
            .Method("RegisterApparatusPrototype", &GameplayManager::RegisterApparatusPrototype)
            .Method("CreateSmartObject", &GameplayManager::CreateSmartObject)
            .Method("SetupItemRegistry", &GameplayManager::SetupItemRegistry)
            .Method("IsChallenge", &GameplayManager::IsChallenge)
            .Build();
    return def;
}
}

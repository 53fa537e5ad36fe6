// The script side of the game context: the method table of its "GameContext" table's context.
#include "Src/sh_GameContext.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace Skyhaul
{
const Orvane::LuaClassDef& GameContext::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def = Orvane::LuaClassBuilder<GameContext>("Skyhaul::GameContext")
                                               .Method("GetCurrentState", &GameContext::GetCurrentState)
                                               .Method("IsActiveTournamentInLocation",
                                                       &GameContext::IsActiveTournamentInLocation)
                                               .Method("PlayerMeetsTournamentRequirements",
                                                       &GameContext::PlayerMeetsTournamentRequirements)
                                               .Method("SkipTournamentMenuOnNextFlight",
                                                       &GameContext::SkipTournamentMenuOnNextFlight)
                                               .Method("GetTournamentPlayingLevel",
                                                       &GameContext::GetTournamentPlayingLevel)
                                               .Function("SetRandomSeed", &GameContext::SetRandomSeed)
                                               .Function("GetRandomValue", &GameContext::GetRandomValue)
                                               .Function("GetRandomInRange", &GameContext::GetRandomInRange)
                                               .Method("GetChallengePlayingLevel",
                                                       &GameContext::GetChallengePlayingLevel)
                                               .Method("LoadLocation", &GameContext::LoadLocation)
                                               .Build();
    return def;
}
}

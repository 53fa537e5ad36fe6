// The script side of the game context: the method table of its "GameContext" table's context.
#include "Src/sh_GameContext.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace Skyhaul
{
namespace
{
// The generator is the process's, but a call on a handle of another class still does nothing.
void SetRandomSeedOf(GameContext*, unsigned int seed)
{
    GameContext::SetRandomSeed(seed);
}

float GetRandomValueOf(GameContext*)
{
    return GameContext::GetRandomValue();
}

int GetRandomInRangeOf(GameContext*, int low, int high)
{
    return GameContext::GetRandomInRange(low, high);
}
}

const Orvane::LuaClassDef& GameContext::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<GameContext>("Skyhaul::GameContext")
            .Method("GetCurrentState", &GameContext::GetCurrentState)
            .Method("IsActiveTournamentInLocation", &GameContext::IsActiveTournamentInLocation)
            .Method("PlayerMeetsTournamentRequirements", &GameContext::PlayerMeetsTournamentRequirements)
            .Method("SkipTournamentMenuOnNextFlight", &GameContext::SkipTournamentMenuOnNextFlight)
            .Method("GetTournamentPlayingLevel", &GameContext::GetTournamentPlayingLevel)
            .SelfFunction("SetRandomSeed", &SetRandomSeedOf)
            .SelfFunction("GetRandomValue", &GetRandomValueOf)
            .SelfFunction("GetRandomInRange", &GetRandomInRangeOf)
            .Method("GetChallengePlayingLevel", &GameContext::GetChallengePlayingLevel)
            .Method("LoadLocation", &GameContext::LoadLocation)
            .Build();
    return def;
}
}

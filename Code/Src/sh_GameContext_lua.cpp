// The script side of the game context: the method table of its "GameContext" table's context.
#include "Src/sh_GameContext.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace Skyhaul
{
const Orvane::LuaClassDef& GameContext::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def = Orvane::LuaClassBuilder<GameContext>("Skyhaul::GameContext")
                                               .Method("GetCurrentState", &GameContext::GetCurrentState)
                                               .Function("SetRandomSeed", &GameContext::SetRandomSeed)
                                               .Function("GetRandomValue", &GameContext::GetRandomValue)
                                               .Function("GetRandomInRange", &GameContext::GetRandomInRange)
                                               .Build();
    return def;
}
}

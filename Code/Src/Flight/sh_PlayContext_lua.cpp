// The script side of the play context: the method table "LuaExposed.Skyhaul::PlayContext".
#include "Src/Flight/sh_PlayContext.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace Skyhaul
{
// Scripts can add to the customer counts and the smiles through this table but not read them back:
// those getters, GetLevelDuration, SetLevelSmiles, Reset and the callback setter are not in it.
const Orvane::LuaClassDef& PlayContext::GetLuaClassDef()
{
    // Built once, at the first call. The class name is the same text the destructor gives to
    // ScriptManager::OnExposedObjectDestroyed, so change both together. SetLevelCoins and
    // AddLevelCoins are bound to the members themselves, so coins written by a script are clamped
    // and reported like those written from C++.
    static const Orvane::LuaClassDef def = Orvane::LuaClassBuilder<PlayContext>("Skyhaul::PlayContext")
                                               .Method("AddLevelCoins", &PlayContext::AddLevelCoins)
                                               .Method("SetLevelCoins", &PlayContext::SetLevelCoins)
                                               .Method("GetLevelCoins", &PlayContext::GetLevelCoins)
                                               .Method("SetExp", &PlayContext::SetExp)
                                               .Method("GetExp", &PlayContext::GetExp)
                                               .Method("SetLevelDuration", &PlayContext::SetLevelDuration)
                                               .Method("SetTimeElapsed", &PlayContext::SetTimeElapsed)
                                               .Method("GetTimeElapsed", &PlayContext::GetTimeElapsed)
                                               .Method("AddCustomerAngry", &PlayContext::AddCustomerAngry)
                                               .Method("AddCustomerLost", &PlayContext::AddCustomerLost)
                                               .Method("AddCustomerServed", &PlayContext::AddCustomerServed)
                                               .Method("AddLevelSmiles", &PlayContext::AddLevelSmiles)
                                               .Build();
    return def;
}
}

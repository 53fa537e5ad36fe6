// The script side of the script manager: the method table "LuaExposed.Skyhaul::ScriptManager".
#include "Src/Script/sh_ScriptManager.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Core/Script/ovScript.h"

namespace Orvane
{
// A script object is not exposed: scripts only keep it or test it, so it travels as a light userdata.
template <> struct LuaResult<CScript*>
{
    static void Push(lua_State* l, CScript* script)
    {
        if (script)
            lua_pushlightuserdata(l, script);
        else
            lua_pushnil(l);
    }
};
}

namespace Skyhaul
{
const Orvane::LuaClassDef& ScriptManager::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<ScriptManager>("Skyhaul::ScriptManager")
            .Method("AddLuaGlobalObject", &ScriptManager::AddLuaGlobalObject)
            .Method("AddLuaFlightObject", &ScriptManager::AddLuaFlightObject)
            .Method("ExecuteGlobalScript", &ScriptManager::ExecuteGlobalScript)
            .Method("ExecuteFlightScript", &ScriptManager::ExecuteFlightScript)
            .Method("ExecuteScript", &ScriptManager::ExecuteScript)
            .Build();
    return def;
}
}

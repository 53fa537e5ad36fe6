// The script side of the sound curator: the method table "LuaExposed.Skyhaul::SoundCurator".
#include "Src/Sound/sh_SoundCurator.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"

#include <lua5.3/lua.hpp>

namespace Skyhaul
{
namespace
{
// The binding pushes no Lua value as a result, so the names table has a thunk of its own; a receiver
// of another class gives no values, as the bound methods do.
int PushSoundCuratorNames(lua_State* l)
{
    const SoundCurator* curator = Orvane::LuaCastTable<SoundCurator>(l, 1);
    if (!curator)
        return 0;
    curator->GetNames().Push(l);
    return 1;
}
}

const Orvane::LuaClassDef& SoundCurator::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def = [] {
        Orvane::LuaClassDef built = Orvane::LuaClassBuilder<SoundCurator>("Skyhaul::SoundCurator")
                                        .Method("Play", &SoundCurator::Play)
                                        .Method("Stop", &SoundCurator::Stop)
                                        .Method("GetCount", &SoundCurator::GetCount)
                                        .Build();
        Orvane::LuaClassEntry names;
        names.name = "GetNames";
        names.thunk = &PushSoundCuratorNames;
        built.entries.push_back(names);
        return built;
    }();
    return def;
}
}

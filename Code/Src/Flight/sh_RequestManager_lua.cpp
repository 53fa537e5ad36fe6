// The request manager has a handle of its own but no script methods.
#include "Src/Flight/sh_RequestManager.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace Skyhaul
{
const Orvane::LuaClassDef& RequestManager::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<RequestManager>("Skyhaul::RequestManager").Build();
    return def;
}
}

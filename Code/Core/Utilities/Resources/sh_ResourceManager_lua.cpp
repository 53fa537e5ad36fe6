// The method table of the game's resource manager.
#include "Core/Utilities/Resources/sh_ResourceManager.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace KettleCore
{
namespace Utilities
{
// Builds the script class definition on the first call and returns the same object afterwards;
// scripts reach LoadSync through it by that name.
const Orvane::LuaClassDef& ResourceManager::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<ResourceManager>("KettleCore::Utilities::ResourceManager")
            .Method("LoadSync", &ResourceManager::LoadSync)
            .Build();
    return def;
}
}
}

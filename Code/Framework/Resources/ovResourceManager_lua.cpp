// The script side of the resource manager: the method table of "ResourceManager". Unknown groups
// and files leave everything as it was, as the manager's own operations do.
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Resources/ovResourceManager.h"

namespace Orvane
{
const LuaClassDef& CResourceManager::GetLuaClassDef()
{
    using C = CResourceManager;
    static const LuaClassDef def = LuaClassBuilder<C>("Orvane::CResourceManager")
                                       .Method("LoadDescriptors", &C::LoadDescriptors)
                                       .Method("UnloadDescriptors", &C::UnloadDescriptors)
                                       .Method("RequestGroup", &C::RequestGroup)
                                       .Method("ReleaseGroup", &C::ReleaseGroup)
                                       .Method("LoadSyncRequested", &C::LoadSyncRequested)
                                       .Method("LoadSyncGroup", &C::LoadSyncGroup)
                                       .Method("UnloadUnused", &C::UnloadUnused)
                                       .Method("UnloadUnusedGroup", &C::UnloadUnusedGroup)
                                       .Build();
    return def;
}
}

// The method table of sound render objects, "LuaExposed.KettleCore::Render::SoundRenderObject".
#include "Core/Render/RenderObject/sh_SoundRenderObject.h"

#include "Core/Render/RenderObject/sh_RenderObject_lua_private.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace KettleCore
{
namespace Render
{
// GetBaseObject is the way back from CastToSound: it gives scripts the IRenderObject handle of the
// same object. The sound group, the volume and the play handle are not in the table, so a script's
// Play uses the group that C++ code has set, or -1.
const Orvane::LuaClassDef& SoundRenderObject::GetLuaClassDef()
{
    // The table is built once, on the first call; later calls return the same one.
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<SoundRenderObject>("KettleCore::Render::SoundRenderObject")
            .SelfFunction("GetBaseObject", &LuaBase::GetBaseObject<SoundRenderObject>)
            .Method("Play", &SoundRenderObject::Play)
            .Method("Stop", &SoundRenderObject::Stop)
            .Method("IsLooped", &SoundRenderObject::IsLooped)
            .Method("IsPlaying", &SoundRenderObject::IsPlaying)
            .Method("GetLength", &SoundRenderObject::GetLength)
            .Method("ResourcesAvailable", &IRenderObject::ResourcesAvailable)
            .Method("RequestResources", &IRenderObject::RequestResources)
            .Method("ReleaseResources", &IRenderObject::ReleaseResources)
            .Build();
    return def;
}
}
}

// The method table of sound render objects, "LuaExposed.KettleCore::Render::SoundRenderObject".
#include "Core/Render/RenderObject/sh_SoundRenderObject.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace KettleCore
{
namespace Render
{
// TODO: "GetBaseObject" joins the table with the method table of IRenderObject, which lands apart
// from this class.
const Orvane::LuaClassDef& SoundRenderObject::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<SoundRenderObject>("KettleCore::Render::SoundRenderObject")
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

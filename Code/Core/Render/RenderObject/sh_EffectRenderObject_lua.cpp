// The method table of effect render objects, "LuaExposed.KettleCore::Render::EffectRenderObject".
#include "Core/Render/RenderObject/sh_EffectRenderObject.h"

#include "Core/Render/RenderObject/sh_RenderObject_lua_private.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace KettleCore
{
namespace Render
{
namespace
{
// Scripts pass one argument, while IRenderObject::SetVisible takes two. This wrapper fixes force
// at false, so a script cannot force visibility through this handle.
void SetEffectVisible(EffectRenderObject* object, bool visible)
{
    object->SetVisible(visible, false);
}
}

// The table is built on the first call and the same object is returned from then on, so the
// reference stays valid for later callers. The quoted names are what scripts call: renaming a C++
// method leaves scripts working, while changing a string breaks them. SelfFunction entries are
// free functions that receive the object as their first parameter; Method entries are members,
// some of them inherited from IRenderObject. The emitter entries can be called before the effect
// has loaded, since each of those methods checks for a null emitter itself.
const Orvane::LuaClassDef& EffectRenderObject::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<EffectRenderObject>("KettleCore::Render::EffectRenderObject")
            .SelfFunction("GetBaseObject", &LuaBase::GetBaseObject<EffectRenderObject>)
            .SelfFunction("SetVisible", &SetEffectVisible)
            .Method("IsVisible", &IRenderObject::IsVisible)
            .Method("ResourcesAvailable", &IRenderObject::ResourcesAvailable)
            .Method("RequestResources", &IRenderObject::RequestResources)
            .Method("ReleaseResources", &IRenderObject::ReleaseResources)
            .Method("EmitterStart", &EffectRenderObject::EmitterStart)
            .Method("EmitterStop", &EffectRenderObject::EmitterStop)
            .Method("EmitterKill", &EffectRenderObject::EmitterKill)
            .Method("EmitterRestart", &EffectRenderObject::EmitterRestart)
            .Method("EmitterPause", &EffectRenderObject::EmitterPause)
            .Method("EmitterResume", &EffectRenderObject::EmitterResume)
            .Method("EmitterSetLoop", &EffectRenderObject::EmitterSetLoop)
            .Method("GetEmitterDuration", &EffectRenderObject::GetEmitterDuration)
            .Method("GetEmitterProgress", &EffectRenderObject::GetEmitterProgress)
            .Method("EmitterIsActive", &EffectRenderObject::EmitterIsActive)
            .Method("EmitterIsStopping", &EffectRenderObject::EmitterIsStopping)
            .Method("EmitterIsPaused", &EffectRenderObject::EmitterIsPaused)
            .Method("SetRandomMode", &EffectRenderObject::SetRandomMode)
            .Build();
    return def;
}
}
}

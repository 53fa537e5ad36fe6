// The render-object helper and its method table. The casts are plain functions: they read their object
// from the last argument, so scripts call them with a dot as well as with a colon on the helper.
#include "Core/Render/RenderObject/sh_RenderObjectHelper.h"

#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace KettleCore
{
namespace Render
{
ContainerRenderObject* RenderObjectHelper::CastToContainer(IRenderObject* object)
{
    return dynamic_cast<ContainerRenderObject*>(object);
}

// TODO: the text, effect, Spine and sound render objects are built on other branches; once they are
// here, their casts join the table in this order, each checking the class in the same way:
//     .Function("CastToEffect", &RenderObjectHelper::CastToEffect)          EffectRenderObject, type 6
//     .Function("CastToText", &RenderObjectHelper::CastToText)              TextRenderObject, type 4
//     .Function("CastToSpineAnimation", &RenderObjectHelper::CastToSpineAnimation)  SpineRenderObject, 9
//     .Function("CastToSound", &RenderObjectHelper::CastToSound)            SoundRenderObject, type 7
// with static members in the header like CastToContainer, e.g.
//     static EffectRenderObject* CastToEffect(IRenderObject* object);  // dynamic_cast, null otherwise
const Orvane::LuaClassDef& RenderObjectHelper::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<RenderObjectHelper>("KettleCore::Render::RenderObjectHelper")
            .Function("CastToContainer", &RenderObjectHelper::CastToContainer)
            .Build();
    return def;
}
}
}

// The render-object helper and its method table. The casts are plain functions: they read their object
// from the last argument, so scripts call them with a dot as well as with a colon on the helper.
#include "Core/Render/RenderObject/sh_RenderObjectHelper.h"

#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/RenderObject/sh_EffectRenderObject.h"
#include "Core/Render/RenderObject/sh_SoundRenderObject.h"
#include "Core/Render/RenderObject/sh_TextRenderObject.h"
#include "Core/Render/RenderObject/sh_SpineRenderObject.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace KettleCore
{
namespace Render
{
ContainerRenderObject* RenderObjectHelper::CastToContainer(IRenderObject* object)
{
    return dynamic_cast<ContainerRenderObject*>(object);
}

EffectRenderObject* RenderObjectHelper::CastToEffect(IRenderObject* object)
{
    return dynamic_cast<EffectRenderObject*>(object);
}

TextRenderObject* RenderObjectHelper::CastToText(IRenderObject* object)
{
    return dynamic_cast<TextRenderObject*>(object);
}

SpineRenderObject* RenderObjectHelper::CastToSpineAnimation(IRenderObject* object)
{
    return dynamic_cast<SpineRenderObject*>(object);
}

SoundRenderObject* RenderObjectHelper::CastToSound(IRenderObject* object)
{
    return dynamic_cast<SoundRenderObject*>(object);
}

const Orvane::LuaClassDef& RenderObjectHelper::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<RenderObjectHelper>("KettleCore::Render::RenderObjectHelper")
            .Function("CastToContainer", &RenderObjectHelper::CastToContainer)
            .Function("CastToEffect", &RenderObjectHelper::CastToEffect)
            .Function("CastToText", &RenderObjectHelper::CastToText)
            .Function("CastToSpineAnimation", &RenderObjectHelper::CastToSpineAnimation)
            .Function("CastToSound", &RenderObjectHelper::CastToSound)
            .Build();
    return def;
}
}
}

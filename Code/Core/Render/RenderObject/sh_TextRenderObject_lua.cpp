// The script side of text render objects: their method table.
#include "Core/Render/RenderObject/sh_TextRenderObject.h"

#include "Core/Render/RenderObject/sh_RenderObject_lua_private.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace KettleCore
{
namespace Render
{
namespace
{
// Scripts never force the visibility through.
void SetTextVisibleLua(TextRenderObject* object, bool visible)
{
    object->SetVisible(visible, false);
}

bool IsTextVisibleLua(TextRenderObject* object)
{
    return object->IsVisible();
}

bool TextResourcesAvailableLua(TextRenderObject* object)
{
    return object->ResourcesAvailable();
}

// The binding neither counts requests nor pairs them with ReleaseTextResourcesLua; whatever the
// object does on a repeated or unmatched call is what the script gets.
void RequestTextResourcesLua(TextRenderObject* object)
{
    object->RequestResources();
}

void ReleaseTextResourcesLua(TextRenderObject* object)
{
    object->ReleaseResources();
}
}

// The free functions are bound in place of the object's own methods, so a script's SetVisible
// takes one value while the second argument stays fixed in SetTextVisibleLua.
const Orvane::LuaClassDef& TextRenderObject::GetLuaClassDef()
{
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid and later calls skip the builder.
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<TextRenderObject>("KettleCore::Render::TextRenderObject")
            .SelfFunction("GetBaseObject", &LuaBase::GetBaseObject<TextRenderObject>)
            .SelfFunction("SetVisible", &SetTextVisibleLua)
            .SelfFunction("IsVisible", &IsTextVisibleLua)
            .SelfFunction("ResourcesAvailable", &TextResourcesAvailableLua)
            .SelfFunction("RequestResources", &RequestTextResourcesLua)
            .SelfFunction("ReleaseResources", &ReleaseTextResourcesLua)
            .Build();
    return def;
}
}
}

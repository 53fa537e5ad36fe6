// The script side of text render objects: their method table.
#include "Core/Render/RenderObject/sh_TextRenderObject.h"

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

void RequestTextResourcesLua(TextRenderObject* object)
{
    object->RequestResources();
}

void ReleaseTextResourcesLua(TextRenderObject* object)
{
    object->ReleaseResources();
}
}

// TODO: "GetBaseObject" (the object as its IRenderObject script object) joins the table with the
// render object base's own script view, which is being written beside this one.
const Orvane::LuaClassDef& TextRenderObject::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<TextRenderObject>("KettleCore::Render::TextRenderObject")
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

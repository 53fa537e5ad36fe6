// The script side of the scene object: GetBaseObject and GetLayout, the embedded scene (nil while
// the followed layout resource is not loaded).
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"

namespace Orvane::Layout
{
namespace
{
IObject* GetBaseObject(CSceneObject* object)
{
    return object;
}

CLayout2D* LayoutOf(CSceneObject* object)
{
    return object->GetLayout();
}
}

const LuaClassDef& CSceneObject::GetLuaClassDef()
{
    static const LuaClassDef def = LuaClassBuilder<CSceneObject>("Orvane::Layout::CSceneObject")
                                       .SelfFunction("GetBaseObject", &GetBaseObject)
                                       .SelfFunction("GetLayout", &LayoutOf)
                                       .Build();
    return def;
}
}

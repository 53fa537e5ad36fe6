// The script side of the sprite object: its method table, GetBaseObject only.
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Layout/ovSpriteObject.h"

namespace Orvane::Layout
{
namespace
{
IObject* GetBaseObject(CSpriteObject* object)
{
    return object;
}
}

const LuaClassDef& CSpriteObject::GetLuaClassDef()
{
    static const LuaClassDef def = LuaClassBuilder<CSpriteObject>("Orvane::Layout::CSpriteObject")
                                       .SelfFunction("GetBaseObject", &GetBaseObject)
                                       .Build();
    return def;
}
}

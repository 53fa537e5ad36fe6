// The script side of the dummy object: its method table, GetBaseObject only.
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Layout/ovDummyObject.h"

namespace Orvane::Layout
{
namespace
{
IObject* GetBaseObject(CDummyObject* object)
{
    return object;
}
}

const LuaClassDef& CDummyObject::GetLuaClassDef()
{
    static const LuaClassDef def = LuaClassBuilder<CDummyObject>("Orvane::Layout::CDummyObject")
                                       .SelfFunction("GetBaseObject", &GetBaseObject)
                                       .Build();
    return def;
}
}

// The script side of the container object: its method table, GetBaseObject only. The layout's
// root is one, so GetRoot hands out this table.
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Layout/ovContainerObject.h"

namespace Orvane::Layout
{
namespace
{
IObject* GetBaseObject(CContainerObject* object)
{
    return object;
}
}

const LuaClassDef& CContainerObject::GetLuaClassDef()
{
    static const LuaClassDef def = LuaClassBuilder<CContainerObject>("Orvane::Layout::CContainerObject")
                                       .SelfFunction("GetBaseObject", &GetBaseObject)
                                       .Build();
    return def;
}
}

// The script side of the graph object: its method table holds GetBaseObject only.
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Layout/ovGraphObject.h"

namespace Orvane::Layout
{
namespace
{
IObject* GetBaseObject(CGraphObject* object)
{
    return object;
}
}

const LuaClassDef& CGraphObject::GetLuaClassDef()
{
    static const LuaClassDef def = LuaClassBuilder<CGraphObject>("Orvane::Layout::CGraphObject")
                                       .SelfFunction("GetBaseObject", &GetBaseObject)
                                       .Build();
    return def;
}
}

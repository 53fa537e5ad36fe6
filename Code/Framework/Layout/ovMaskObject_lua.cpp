// The script side of the mask object: its method table holds GetBaseObject only.
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Layout/ovMaskObject.h"

namespace Orvane::Layout
{
namespace
{
IObject* GetBaseObject(CMaskObject* object)
{
    return object;
}
}

const LuaClassDef& CMaskObject::GetLuaClassDef()
{
    static const LuaClassDef def = LuaClassBuilder<CMaskObject>("Orvane::Layout::CMaskObject")
                                       .SelfFunction("GetBaseObject", &GetBaseObject)
                                       .Build();
    return def;
}
}

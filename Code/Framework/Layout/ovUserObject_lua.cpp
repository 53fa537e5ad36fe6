// The script side of the user object: its method table, GetBaseObject only.
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Layout/ovUserObject.h"

namespace Orvane::Layout
{
namespace
{
IObject* GetBaseObject(CUserObject* object)
{
    return object;
}
}

const LuaClassDef& CUserObject::GetLuaClassDef()
{
    static const LuaClassDef def = LuaClassBuilder<CUserObject>("Orvane::Layout::CUserObject")
                                       .SelfFunction("GetBaseObject", &GetBaseObject)
                                       .Build();
    return def;
}
}

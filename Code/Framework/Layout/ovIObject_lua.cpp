// The script side of the layout-object base: the handle every kind's GetBaseObject gives. Its
// placement, colour, property and resource methods are not bound yet, so its table is empty.
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Layout/ovIObject.h"

namespace Orvane::Layout
{
const LuaClassDef& IObject::GetLuaClassDef()
{
    static const LuaClassDef def = LuaClassBuilder<IObject>("Orvane::Layout::IObject").Build();
    return def;
}
}

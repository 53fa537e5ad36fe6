// The script side of the text object: its method table, GetBaseObject and GetTextSource.
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Layout/ovTextSource.h"

namespace Orvane::Layout
{
namespace
{
// Gives scripts two ways on from a text object: to the same object seen as an IObject, and to its
// text source. The class's method table binds both as functions that take the object itself.
IObject* GetBaseObject(CTextObject* object)
{
    return object;
}

ITextSource* TextSourceOf(CTextObject* object)
{
    return object->GetTextSource();
}
}

const LuaClassDef& CTextObject::GetLuaClassDef()
{
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid.
    static const LuaClassDef def = LuaClassBuilder<CTextObject>("Orvane::Layout::CTextObject")
                                       .SelfFunction("GetBaseObject", &GetBaseObject)
                                       .SelfFunction("GetTextSource", &TextSourceOf)
                                       .Build();
    return def;
}
}

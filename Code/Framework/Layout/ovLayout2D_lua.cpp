// The script side of a layout scene: its root's children by index, the root, and lookups by path.
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovLayout2D.h"

namespace Orvane::Layout
{
namespace SceneView
{
int GetObjectCount(CLayout2D* layout)
{
    return static_cast<int>(layout->GetObjectCount());
}
// nil outside 0 .. count - 1: a script's index is outside input.
IObject* GetObject(CLayout2D* layout, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= layout->GetObjectCount())
        return nullptr;
    return layout->GetObject(index);
}
CContainerObject* GetRoot(CLayout2D* layout)
{
    return layout->GetRoot();
}
IObject* FindObject(CLayout2D* layout, const char* path)
{
    return layout->FindObject(path);
}
}

const LuaClassDef& CLayout2D::GetLuaClassDef()
{
    static const LuaClassDef def = LuaClassBuilder<CLayout2D>("Orvane::Layout::CLayout2D")
                                       .SelfFunction("GetObjectCount", &SceneView::GetObjectCount)
                                       .SelfFunction("GetObject", &SceneView::GetObject)
                                       .SelfFunction("GetRoot", &SceneView::GetRoot)
                                       .SelfFunction("FindObject", &SceneView::FindObject)
                                       .Build();
    return def;
}
}

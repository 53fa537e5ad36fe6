// The method table of OBJ-model render objects, "LuaExposed.KettleCore::Render::ObjModel".
#include "Core/Render/RenderObject/sh_ObjModel.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace KettleCore
{
namespace Render
{
namespace
{
// Scripts see the bounds as tables x, y, z.
struct ModelVector
{
    float x;
    float y;
    float z;
};
}
}
}

// The language wants this specialisation in a scope that encloses Orvane and ahead of its first
// use, so the unnamed namespace is closed before it and reopened for the functions that return the
// type.
template <> struct Orvane::LuaValueType<KettleCore::Render::ModelVector> : Orvane::LuaVector3Type
{
};

namespace KettleCore
{
namespace Render
{
namespace
{
ModelVector GetModelCentre(ObjModel* model)
{
    const Vector4 centre = model->GetPosition();
    return {centre.x, centre.y, centre.z};
}

// Drops w, which is 0 here. While the bounds still hold their initial values, each axis gives -100
// - 100 = -200, and the centre is (100 - 100) / 2 = 0.
ModelVector GetModelExtent(ObjModel* model)
{
    const Vector4 extent = model->GetSize();
    return {extent.x, extent.y, extent.z};
}

// Fixes the second argument to false, so that scripts pass the visibility alone.
void SetModelVisible(ObjModel* model, bool visible)
{
    model->SetVisible(visible, false);
}
}

const Orvane::LuaClassDef& ObjModel::GetLuaClassDef()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<ObjModel>("KettleCore::Render::ObjModel")
            .Method("SetBlendModeAdditive", &ObjModel::SetBlendModeAdditive)
            .SelfFunction("GetPosition", &GetModelCentre)
            .SelfFunction("GetSize", &GetModelExtent)
            .SelfFunction("SetVisible", &SetModelVisible)
            .Method("IsVisible", &IRenderObject::IsVisible)
            .Build();
    return def;
}
}
}

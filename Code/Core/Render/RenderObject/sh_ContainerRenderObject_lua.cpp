// The script side of the container render object: the method table of its own handle. Children come
// out as IRenderObject handles; an index outside the children and a path that no child has give nil.
#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"

#include "Core/Render/RenderObject/sh_RenderObject_lua_private.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace KettleCore
{
namespace Render
{
// Named so that the class's own members do not hide them inside GetLuaClassDef.
namespace LuaContainer
{
int GetObjectCount(ContainerRenderObject* container)
{
    return static_cast<int>(container->GetObjectCount());
}

IRenderObject* GetObject(ContainerRenderObject* container, LuaArgument::AnyInteger index)
{
    return index.present ? container->GetObject(index.value) : nullptr;
}

IRenderObject* FindObject(ContainerRenderObject* container, LuaArgument::AnyText path)
{
    return path.text ? container->FindObject(path.text) : nullptr;
}
}

const Orvane::LuaClassDef& ContainerRenderObject::GetLuaClassDef()
{
    using C = ContainerRenderObject;
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<C>("KettleCore::Render::ContainerRenderObject")
            .SelfFunction("GetObjectCount", &LuaContainer::GetObjectCount)
            .SelfFunction("GetBaseObject", &LuaBase::GetBaseObject<C>)
            .Method("Clear", &C::Clear)
            .SelfFunction("ResourcesAvailable", &LuaResources::ResourcesAvailable)
            .SelfFunction("RequestResources", &LuaResources::RequestResources)
            .SelfFunction("ReleaseResources", &LuaResources::ReleaseResources)
            .SelfFunction("GetObject", &LuaContainer::GetObject)
            .SelfFunction("FindObject", &LuaContainer::FindObject)
            .Method("SetUseCustomScaleMatrix", &C::SetUseCustomScaleMatrix)
            .Method("SetShaderValueFloat", &C::SetShaderValueFloat)
            .Build();
    return def;
}
}
}

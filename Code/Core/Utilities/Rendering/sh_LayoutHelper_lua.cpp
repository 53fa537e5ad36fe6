// The layout helper's method table. The grading rows are plain functions reading their own arguments
// from the top of the stack, so scripts call them with a dot or a colon; the others are methods of the
// helper. "Containter" is spelled so in the names scripts use.
#include "Core/Utilities/Rendering/sh_LayoutHelper.h"

#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/RenderObject/sh_IRenderObject.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"

#include <stdexcept>
#include <string>

namespace KettleCore
{
namespace Utilities
{
namespace LayoutHelperScript
{
using Orvane::Layout::CLayout2D;
using Orvane::Layout::IObject;
using Render::ContainerRenderObject;
using Render::IRenderObject;

// Grading of render objects and containers is accepted and changes nothing.
void GradeContainer(ContainerRenderObject*, float) {}
// A second empty function is needed because the parameter type differs: the binding takes the
// expected class of each argument from the signature.
void GradeRenderObject(IRenderObject*, float) {}

// Nil gives null; any value but a handle of C is a parameter mismatch. The check reads the value
// without raising, so that the error leaves through the binding's exception boundary.
template <class C> C* HandleOrNil(const Orvane::LuaObject& value, int parameter)
{
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    // The value stays on top of the interpreter's stack until the last pop, which is why the
    // checks can address it as -1.
    value.Push(l);
    const bool nil = lua_isnil(l, -1);
    C* object = nullptr;
    // lua_getmetatable pushes something only when it succeeds, so the pop inside the branch
    // matches it exactly and brings the value back to the top for the cast. Numbers, strings,
    // tables and userdata without a metatable do not reach the cast.
    if (lua_type(l, -1) == LUA_TUSERDATA && lua_getmetatable(l, -1)) {
        lua_pop(l, 1);
        object = Orvane::LuaCastTable<C>(l, -1);
    }
    // The pop comes before the throw, so the stack has its old height on the error path as well.
    lua_pop(l, 1);
    // Nil and a wrong value both leave the object null, and only the flag taken earlier tells them
    // apart. Nil returns null, while the number 5 passed to DeleteLayout2D raises the mismatch for
    // parameter number 1.
    if (!nil && !object)
        throw std::invalid_argument("Lua parameter mismatch: parameter number " + std::to_string(parameter) +
                                    ", expected of type \"" + C::GetLuaClassDef().name + "\" or nil");
    return object;
}

// The unnamed first parameter of this and the following functions receives the helper the script
// calls on. The operations are static and do not need it, but leaving it out would shift the
// script's arguments by one.
IObject* CloneAddToLayout(LayoutHelper*, CLayout2D* layout, IObject* object)
{
    return LayoutHelper::CloneAddToLayout(layout, object);
}

CLayout2D* CloneLayout2D(LayoutHelper*, CLayout2D* layout)
{
    return layout->Clone();
}

CLayout2D* CreateLayout2D(LayoutHelper*, float width, float height)
{
    // The script becomes the owner of the new layout and releases it through DeleteLayout2D.
    return LayoutHelper::CreateLayout2D(width, height);
}

void DeleteLayout2D(LayoutHelper*, const Orvane::LuaObject& layout)
{
    // Deleting null does nothing, so a script may pass nil. The layout is taken as a raw Lua value
    // so that HandleOrNil decides what is accepted, and the 1 counts the script's arguments
    // without the helper.
    delete HandleOrNil<CLayout2D>(layout, 1);
}

ContainerRenderObject* CreateContainer(LayoutHelper*)
{
    // Nothing on the C++ side keeps this pointer; DeleteContainer is the counterpart that frees
    // it.
    return new ContainerRenderObject();
}

void DeleteContainer(LayoutHelper*, const Orvane::LuaObject& container)
{
    delete HandleOrNil<ContainerRenderObject>(container, 1);
}

void AddToContainer(LayoutHelper*, ContainerRenderObject* container, IRenderObject* object)
{
    // The flag is the only difference from AddToContainerAllowDuplicates, which passes true.
    container->AddObject(object, false);
}

void AddToContainerAllowDuplicates(LayoutHelper*, ContainerRenderObject* container, IRenderObject* object)
{
    container->AddObject(object, true);
}

void RenderSubstitute(LayoutHelper*, IRenderObject* target, IRenderObject* source)
{
    LayoutHelper::RenderSubstitute(target, source);
}

void ClearSubstitutions(LayoutHelper*, IRenderObject* target)
{
    LayoutHelper::ClearSubstitutions(target);
}
}

const Orvane::LuaClassDef& LayoutHelper::GetLuaClassDef()
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. The strings are what scripts look up: changing one breaks its callers, while
    // the C++ functions can be renamed freely, as CreateContainer shows. A function with a leading
    // helper parameter belongs in a SelfFunction row, one without it in a Function row.
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<LayoutHelper>("KettleCore::Utilities::LayoutHelper")
            .Function("SetLayoutHue", &LayoutHelper::SetLayoutHue)
            .Function("SetLayoutSaturation", &LayoutHelper::SetLayoutSaturation)
            .Function("SetLayoutBrightness", &LayoutHelper::SetLayoutBrightness)
            .Function("SetLayoutContrast", &LayoutHelper::SetLayoutContrast)
            .Function("SetObjectHue", &LayoutHelper::SetObjectHue)
            .Function("SetObjectSaturation", &LayoutHelper::SetObjectSaturation)
            .Function("SetObjectBrightness", &LayoutHelper::SetObjectBrightness)
            .Function("SetObjectContrast", &LayoutHelper::SetObjectContrast)
            .Function("SetContainerHue", &LayoutHelperScript::GradeContainer)
            .Function("SetContainerSaturation", &LayoutHelperScript::GradeContainer)
            .Function("SetContainerBrightness", &LayoutHelperScript::GradeContainer)
            .Function("SetContainerContrast", &LayoutHelperScript::GradeContainer)
            .Function("SetIRenderObjectHue", &LayoutHelperScript::GradeRenderObject)
            .Function("SetIRenderObjectSaturation", &LayoutHelperScript::GradeRenderObject)
            .Function("SetIRenderObjectBrightness", &LayoutHelperScript::GradeRenderObject)
            .Function("SetIRenderObjectContrast", &LayoutHelperScript::GradeRenderObject)
            .SelfFunction("CloneAddToLayout", &LayoutHelperScript::CloneAddToLayout)
            .SelfFunction("CloneLayout2D", &LayoutHelperScript::CloneLayout2D)
            .SelfFunction("CreateLayout2D", &LayoutHelperScript::CreateLayout2D)
            .SelfFunction("DeleteLayout2D", &LayoutHelperScript::DeleteLayout2D)
            .SelfFunction("CreateContainterRenderObject", &LayoutHelperScript::CreateContainer)
            .SelfFunction("DeleteContainterRenderObject", &LayoutHelperScript::DeleteContainer)
            .SelfFunction("AddToContainterRenderObject", &LayoutHelperScript::AddToContainer)
            .SelfFunction("AddToContainterRenderObjectAllowDuplicates",
                          &LayoutHelperScript::AddToContainerAllowDuplicates)
            .SelfFunction("RenderSubstitute", &LayoutHelperScript::RenderSubstitute)
            .SelfFunction("ClearSubstitutions", &LayoutHelperScript::ClearSubstitutions)
            .Build();
    return def;
}
}
}

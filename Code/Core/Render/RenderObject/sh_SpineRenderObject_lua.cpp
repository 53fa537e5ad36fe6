// The script side of Spine render objects: the method table
// "LuaExposed.KettleCore::Render::SpineRenderObject" and the slot-geometry table.
#include "Core/Render/RenderObject/sh_SpineRenderObject.h"

#include "Core/Render/RenderObject/sh_RenderObject_lua_private.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"

#include <lua5.3/lua.hpp>

namespace KettleCore
{
namespace Render
{
namespace
{
// Expects the table on top of the stack. Pushing the value moves the table to -2, and lua_setfield
// pops the value again, so the stack ends as it was found.
void SetNumberField(lua_State* l, const char* name, float value)
{
    lua_pushnumber(l, lua_Number(value));
    lua_setfield(l, -2, name);
}

// Pushed as a Lua integer, so a script that prints the component sees 255 and not 255.0.
void SetIntegerField(lua_State* l, const char* name, uint8_t value)
{
    lua_pushinteger(l, lua_Integer(value));
    lua_setfield(l, -2, name);
}

// Fixes the second argument of SetVisible to false, so a script passes just the flag.
void SetVisibleOf(SpineRenderObject* object, bool visible)
{
    object->SetVisible(visible, false);
}
}

void SpineRenderObject::GetSlotGeometryData(const char* slotName, const Orvane::LuaObject& table) const
{
    SpineSlotGeometry geometry{};
    // Both checks come before anything is pushed, so this return leaves the Lua stack as it was.
    if (!table.IsValid() || !GetSlotGeometry(slotName, geometry))
        return;
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    table.Push(l);
    // A pushed value that is not a table gets no fields, but still has to be popped below.
    if (lua_istable(l, -1)) {
        SetNumberField(l, "posX", geometry.position.x);
        SetNumberField(l, "posY", geometry.position.y);
        SetNumberField(l, "scaleX", geometry.scale.x);
        SetNumberField(l, "scaleY", geometry.scale.y);
        SetNumberField(l, "sizeX", geometry.size.x);
        SetNumberField(l, "sizeY", geometry.size.y);
        SetNumberField(l, "angle", geometry.angle);
        SetIntegerField(l, "colorR", geometry.colour.r);
        SetIntegerField(l, "colorG", geometry.colour.g);
        SetIntegerField(l, "colorB", geometry.colour.b);
        SetIntegerField(l, "colorA", geometry.colour.a);
    }
    // Balances table.Push on both paths; without it each call would leave one value on the stack.
    lua_pop(l, 1);
}

const Orvane::LuaClassDef& SpineRenderObject::GetLuaClassDef()
{
    using C = SpineRenderObject;
    // Built on the first call and kept for the life of the program, so later calls return the same
    // definition. Method entries bind member functions, some of them from the base class, while
    // SelfFunction entries bind free functions that receive the object as their first argument.
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<C>("KettleCore::Render::SpineRenderObject")
            .Method("SetShaderValueFloat", &IRenderObject::SetShaderValueFloat)
            .SelfFunction("GetBaseObject", &LuaBase::GetBaseObject<C>)
            .SelfFunction("SetVisible", &SetVisibleOf)
            .Method("IsVisible", &IRenderObject::IsVisible)
            .Method("ResourcesAvailable", &IRenderObject::ResourcesAvailable)
            .Method("RequestResources", &IRenderObject::RequestResources)
            .Method("ReleaseResources", &IRenderObject::ReleaseResources)
            .Method("AnimationPlay", &C::AnimationPlay)
            .Method("AnimationStop", &C::AnimationStop)
            .Method("AnimationIsPlaying", &C::AnimationIsPlaying)
            .Method("GetAnimation", &C::GetAnimation)
            .Method("GetSlotGeometryData", &C::GetSlotGeometryData)
            .Build();
    return def;
}
}
}

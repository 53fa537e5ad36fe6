// The script side of the render object base: the method table of every render object's
// "KettleCore::Render::IRenderObject" handle. A handle of another class, a container's own one
// included, is no receiver here: the call does nothing.
#include "Core/Render/RenderObject/sh_IRenderObject.h"

#include "Core/Render/RenderObject/sh_RenderObject_lua_private.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Plinth/Log.h"

namespace KettleCore
{
namespace Render
{
// Named so that the class's own members do not hide them inside GetLuaClassDef.
namespace LuaRenderObject
{
using LuaArgument::AnyText;

// Has an empty body and returns nothing, so a script gets no value from the call.
void IsRenderObj(IRenderObject*) {}

int GetAlphaI(IRenderObject* object)
{
    // The byte is widened to an int; the value is the world alpha, 0 to 255, with the parent's
    // alpha already multiplied in.
    return object->GetAlphaI();
}

float GetOriginalPositionX(IRenderObject* object)
{
    // GetOriginalPosition stops the program for an object without layout object, so that case is
    // caught here and a script reads 0 instead.
    return object->GetLayoutObject() ? object->GetOriginalPosition().x : 0.0f;
}

float GetOriginalPositionY(IRenderObject* object)
{
    return object->GetLayoutObject() ? object->GetOriginalPosition().y : 0.0f;
}

float GetPositionX(IRenderObject* object)
{
    // This is the world position, the same value GetOffsetX gives. After SetOffsetXY it differs
    // from the number passed in whenever the parent is moved or scaled, and it stays old while
    // apply was false.
    return object->GetWorldPosition().x;
}

float GetPositionY(IRenderObject* object)
{
    return object->GetWorldPosition().y;
}

float GetPosition3DX(IRenderObject* object)
{
    // The three components are read one by one; the fourth one of the stored vector has no reader
    // here.
    return object->GetPosition3D().x;
}

float GetPosition3DY(IRenderObject* object)
{
    return object->GetPosition3D().y;
}

float GetPosition3DZ(IRenderObject* object)
{
    return object->GetPosition3D().z;
}

float GetScreenPositionX(IRenderObject* object)
{
    // Each call runs the whole of GetScreenPosition, including applying the camera. Reading x and
    // y does that work twice, and the two values belong together only if neither the object nor
    // the camera changed in between.
    return object->GetScreenPosition().x;
}

float GetScreenPositionY(IRenderObject* object)
{
    return object->GetScreenPosition().y;
}

float GetPivotX(IRenderObject* object)
{
    // An object without layout object gives 0 here, since GetPivot falls back to (0, 0) and does
    // not stop.
    return object->GetPivot().x;
}

float GetPivotY(IRenderObject* object)
{
    return object->GetPivot().y;
}

float GetPivotOffsetX(IRenderObject* object)
{
    return object->GetPivotOffset().x;
}

float GetPivotOffsetY(IRenderObject* object)
{
    return object->GetPivotOffset().y;
}

float GetScaleX(IRenderObject* object)
{
    // The scale of the world transform, composed with the parent's, so it need not equal what
    // SetScaleXY stored.
    return object->GetScale().x;
}

float GetScaleY(IRenderObject* object)
{
    return object->GetScale().y;
}

void SetVisible(IRenderObject* object, bool visible)
{
    // Scripts pass only the visibility and force is fixed to false. The call is virtual, so a
    // derived object's own handling runs.
    object->SetVisible(visible, false);
}

bool HasProperty(IRenderObject* object, AnyText name)
{
    // The text may be null, which must not reach the layout object's lookup. Such a name gives the
    // same answer as a missing property, here and in the value readers below.
    return name.text && object->HasProperty(name.text);
}

bool GetBoolPropertyValue(IRenderObject* object, AnyText name)
{
    return name.text && object->GetBoolPropertyValue(name.text);
}

const char* GetStringPropertyValue(IRenderObject* object, AnyText name)
{
    // Null stands for a null name, a missing property and a missing layout object alike.
    return name.text ? object->GetStringPropertyValue(name.text) : nullptr;
}

float GetFloatPropertyValue(IRenderObject* object, AnyText name)
{
    return name.text ? object->GetFloatPropertyValue(name.text) : 0.0f;
}

int GetIntPropertyValue(IRenderObject* object, AnyText name)
{
    return name.text ? object->GetIntPropertyValue(name.text) : 0;
}

void SetOffsetXY(IRenderObject* object, float x, float y, bool apply)
{
    // Relative to the parent and stored unchanged. With apply false only the own position changes,
    // so a script can set offset, scale and angle first and recompute once with the last call.
    object->SetOffset(Vector2{x, y}, apply);
}

void SetPositionXY(IRenderObject* object, float x, float y, bool apply)
{
    // Takes a world position, which SetPosition converts with the parent's offset and scale. With
    // the parent at (10, 20) and scale (2, 4), a call with 30 and 60 stores the own position (10,
    // 10).
    object->SetPosition(Vector2{x, y}, apply);
}

void SetScaleXY(IRenderObject* object, float x, float y, bool apply)
{
    object->SetScale(Vector2{x, y}, apply);
}

// Scripts may still call it; the pivot offset belongs to the layout object.
void SetPivotOffsetXY(IRenderObject*, float, float)
{
    Plinth::Print("Not implemented!\n");
}

void SetPosition3D(IRenderObject* object, float x, float y, float z)
{
    // The fourth component is set to 0, as the constructor does. There is no apply argument
    // because SetPosition3D always refreshes the instance matrix.
    object->SetPosition3D(Vector4{x, y, z, 0.0f});
}
}

const Orvane::LuaClassDef& IRenderObject::GetLuaClassDef()
{
    using C = IRenderObject;
    namespace L = LuaRenderObject;
    // Built once, on the first call, and shared by every later caller for the rest of the program.
    // The quoted names are what scripts call, so renaming one breaks the scripts that use it.
    // Method binds a member as it is, and virtual ones still reach a derived override;
    // SelfFunction binds a free function whose first parameter is the object, used where a vector
    // is split into numbers or the arguments need a check. Setters bound directly, such as
    // SetColor and SetAngle, keep their apply argument for the script to pass.
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<C>("KettleCore::Render::IRenderObject")
            .Method("ApplyProperties", &C::ApplyProperties)
            .SelfFunction("RequestResources", &LuaResources::RequestResources)
            .SelfFunction("ReleaseResources", &LuaResources::ReleaseResources)
            .SelfFunction("IsRenderObj", &L::IsRenderObj)
            .Method("GetName", &C::GetName)
            .Method("GetFullPath", &C::GetFullPath)
            .Method("GetTypeID", &C::GetTypeID)
            .SelfFunction("GetAlphaI", &L::GetAlphaI)
            .Method("IsVisible", &C::IsVisible)
            .Method("GetFlipX", &C::GetFlipX)
            .Method("GetFlipY", &C::GetFlipY)
            .SelfFunction("ResourcesAvailable", &LuaResources::ResourcesAvailable)
            .SelfFunction("GetOriginalPositionX", &L::GetOriginalPositionX)
            .SelfFunction("GetOriginalPositionY", &L::GetOriginalPositionY)
            .Method("GetOffsetX", &C::GetOffsetX)
            .Method("GetOffsetY", &C::GetOffsetY)
            .SelfFunction("GetPositionX", &L::GetPositionX)
            .SelfFunction("GetPositionY", &L::GetPositionY)
            .SelfFunction("GetPosition3DX", &L::GetPosition3DX)
            .SelfFunction("GetPosition3DY", &L::GetPosition3DY)
            .SelfFunction("GetPosition3DZ", &L::GetPosition3DZ)
            .SelfFunction("GetScreenPositionX", &L::GetScreenPositionX)
            .SelfFunction("GetScreenPositionY", &L::GetScreenPositionY)
            .SelfFunction("GetPivotX", &L::GetPivotX)
            .SelfFunction("GetPivotY", &L::GetPivotY)
            .SelfFunction("GetPivotOffsetX", &L::GetPivotOffsetX)
            .SelfFunction("GetPivotOffsetY", &L::GetPivotOffsetY)
            .SelfFunction("GetScaleX", &L::GetScaleX)
            .SelfFunction("GetScaleY", &L::GetScaleY)
            .Method("GetAlphaF", &C::GetAlphaF)
            .Method("GetAngle", &C::GetAngle)
            .Method("GetScale", &C::GetScale)
            .Method("GetSize", &C::GetSize)
            .Method("GetColor", &C::GetColor)
            .SelfFunction("SetVisible", &L::SetVisible)
            .Method("SetFlipX", &C::SetFlipX)
            .Method("SetFlipY", &C::SetFlipY)
            .Method("SetUseCustomScaleMatrix", &C::SetUseCustomScaleMatrix)
            .Method("SetDownlinkObject", &C::SetDownlinkObject)
            .Method("SetUplinkObject", &C::SetUplinkObject)
            .SelfFunction("HasProperty", &L::HasProperty)
            .SelfFunction("GetBoolPropertyValue", &L::GetBoolPropertyValue)
            .SelfFunction("GetStringPropertyValue", &L::GetStringPropertyValue)
            .SelfFunction("GetFloatPropertyValue", &L::GetFloatPropertyValue)
            .SelfFunction("GetIntPropertyValue", &L::GetIntPropertyValue)
            .SelfFunction("SetOffsetXY", &L::SetOffsetXY)
            .SelfFunction("SetPositionXY", &L::SetPositionXY)
            .SelfFunction("SetScaleXY", &L::SetScaleXY)
            .SelfFunction("SetPivotOffsetXY", &L::SetPivotOffsetXY)
            .SelfFunction("SetPosition3D", &L::SetPosition3D)
            .Method("SetSize", &C::SetSize)
            .Method("SetColor", &C::SetColor)
            .Method("SetAlphaF", &C::SetAlphaF)
            .Method("SetAngle", &C::SetAngle)
            .Method("SetAlphaI", &C::SetAlphaI)
            .Method("SetShaderValueFloat", &C::SetShaderValueFloat)
            .Build();
    return def;
}
}
}

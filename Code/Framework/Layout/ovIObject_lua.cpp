// The script side of the layout-object base: the handle every scene lookup and every kind's
// GetBaseObject gives, with the placement, colour, property and resource methods. Setters of
// placement, size, colour and angle refresh the object; SetVisible only stores.
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Layout/ovIObject.h"

namespace Orvane::Layout
{
// Named so that the class's own members do not hide them inside GetLuaClassDef.
namespace LuaView
{
void SetOffset(IObject* object, const Vector2& offset)
{
    object->SetOffset(offset);
    // Refresh comes after the store; the other way round, it would still work with the old offset.
    object->Refresh();
}
// Hands the two numbers to the free SetOffset above, not to the object's own method, so the
// refresh is included: 10 and 20 become Vector2{10, 20}, which is stored and then refreshed once.
void SetOffsetXY(IObject* object, float x, float y)
{
    SetOffset(object, Vector2{x, y});
}
// Reads the object's own offset, while GetPositionX and GetPositionY read the world transform; the
// two pairs come from different values and need not agree.
float GetOffsetX(IObject* object)
{
    return object->GetOffset().x;
}
float GetOffsetY(IObject* object)
{
    return object->GetOffset().y;
}
// Calls the same class method that scripts reach directly as SetPosition and adds no Refresh of
// its own, so both script names take the same path.
void SetPositionXY(IObject* object, float x, float y)
{
    object->SetPosition(Vector2{x, y});
}
// Returns a copy of the position in the world transform, so a later move of the object does not
// change a value already returned.
Vector2 GetPosition(IObject* object)
{
    return object->GetWorldTransform()->position;
}
float GetPositionX(IObject* object)
{
    return object->GetWorldTransform()->position.x;
}
float GetPositionY(IObject* object)
{
    return object->GetWorldTransform()->position.y;
}
// Follows the pointer from GetPivotPosition, so that pointer must be valid at the time of the
// call. The pivot position is read separately from the pivot offset below.
float GetPivotX(IObject* object)
{
    return object->GetPivotPosition()->x;
}
float GetPivotY(IObject* object)
{
    return object->GetPivotPosition()->y;
}
// Changes the value that GetPivotOffsetX and GetPivotOffsetY read back. Keep the store before the
// Refresh, as in SetOffset.
void SetPivotOffsetXY(IObject* object, float x, float y)
{
    object->SetPivotOffset(Vector2{x, y});
    object->Refresh();
}
float GetPivotOffsetX(IObject* object)
{
    return object->GetPivotOffset().x;
}
float GetPivotOffsetY(IObject* object)
{
    return object->GetPivotOffset().y;
}
// The result is the effective scale, so it need not equal the numbers last given to SetScale or
// SetScaleXY.
Vector2 GetScale(IObject* object)
{
    return object->GetEffectiveScale();
}
float GetScaleX(IObject* object)
{
    return object->GetEffectiveScale().x;
}
float GetScaleY(IObject* object)
{
    return object->GetEffectiveScale().y;
}
// GetSize of the class gives a pointer; dereferencing it here returns the size by value, so no
// pointer into the object is handed on.
Vector2 GetSize(IObject* object)
{
    return *object->GetSize();
}
// Reads the effective colour, which need not be the one last passed to SetColor.
RGBA GetColor(IObject* object)
{
    return object->GetEffectiveColor();
}
void SetAlphaF(IObject* object, float alpha)
{
    object->SetAlphaF(alpha);
    object->Refresh();
}
// The parameter type limits the value to 0 to 255. As with SetAlphaF, the object is refreshed only
// after the new alpha is stored.
void SetAlphaI(IObject* object, unsigned char alpha)
{
    object->SetAlphaI(alpha);
    object->Refresh();
}
int GetAlphaI(IObject* object)
{
    return object->GetAlphaI();
}
float GetAngle(IObject* object)
{
    return object->GetEffectiveAngle();
}
}

// Ties each script name to a class method or to a LuaView function. The quoted names are what
// scripts call, so changing one breaks the scripts that use it, while a C++ function can be
// renamed freely if its entry follows.
const LuaClassDef& IObject::GetLuaClassDef()
{
    using C = IObject;
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. Method takes a member function pointer; SelfFunction takes a free function
    // whose first parameter is the object, which lets a wrapper add a Refresh or pick out one
    // coordinate.
    static const LuaClassDef def = LuaClassBuilder<C>("Orvane::Layout::IObject")
                                       .Method("GetTypeID", &C::GetTypeID)
                                       .Method("GetName", &C::GetName)
                                       .Method("GetFullPath", &C::GetFullPath)
                                       .Method("SetVisible", &C::SetVisible)
                                       .Method("IsVisible", &C::IsVisible)
                                       .Method("HasProperty", &C::HasProperty)
                                       .Method("GetStringPropertyValue", &C::GetStringPropertyValue)
                                       .Method("GetFloatPropertyValue", &C::GetFloatPropertyValue)
                                       .Method("GetBoolPropertyValue", &C::GetBoolPropertyValue)
                                       .Method("GetIntPropertyValue", &C::GetIntPropertyValue)
                                       .SelfFunction("SetOffset", &LuaView::SetOffset)
                                       .SelfFunction("SetOffsetXY", &LuaView::SetOffsetXY)
                                       .SelfFunction("GetOffsetX", &LuaView::GetOffsetX)
                                       .SelfFunction("GetOffsetY", &LuaView::GetOffsetY)
                                       .Method("SetPosition", &C::SetPosition)
                                       .SelfFunction("SetPositionXY", &LuaView::SetPositionXY)
                                       .SelfFunction("GetPosition", &LuaView::GetPosition)
                                       .SelfFunction("GetPositionX", &LuaView::GetPositionX)
                                       .SelfFunction("GetPositionY", &LuaView::GetPositionY)
                                       .SelfFunction("GetPivotX", &LuaView::GetPivotX)
                                       .SelfFunction("GetPivotY", &LuaView::GetPivotY)
                                       .SelfFunction("SetPivotOffsetXY", &LuaView::SetPivotOffsetXY)
                                       .SelfFunction("GetPivotOffsetX", &LuaView::GetPivotOffsetX)
                                       .SelfFunction("GetPivotOffsetY", &LuaView::GetPivotOffsetY)
                                       .Method("SetScale", &C::SetScale)
                                       .Method("SetScaleXY", &C::SetScaleXY)
                                       .SelfFunction("GetScale", &LuaView::GetScale)
                                       .SelfFunction("GetScaleX", &LuaView::GetScaleX)
                                       .SelfFunction("GetScaleY", &LuaView::GetScaleY)
                                       .Method("SetSize", &C::SetSize)
                                       .SelfFunction("GetSize", &LuaView::GetSize)
                                       .Method("SetColor", &C::SetColor)
                                       .SelfFunction("GetColor", &LuaView::GetColor)
                                       .SelfFunction("SetAlphaF", &LuaView::SetAlphaF)
                                       .SelfFunction("SetAlphaI", &LuaView::SetAlphaI)
                                       .Method("GetAlphaF", &C::GetAlphaF)
                                       .SelfFunction("GetAlphaI", &LuaView::GetAlphaI)
                                       .Method("SetAngle", &C::SetAngle)
                                       .SelfFunction("GetAngle", &LuaView::GetAngle)
                                       .Method("ResourcesAvailable", &C::ResourcesAvailable)
                                       .Method("RequestResources", &C::RequestResources)
                                       .Method("ReleaseResources", &C::ReleaseResources)
                                       .Build();
    return def;
}
}

// Object hit tests and the UI property readers.
#include "Framework/UI/ovUI_Utils.h"

#include "Framework/Layout/ovIObject.h"
#include "Framework/UI/ovHitQuad.h"

#include <algorithm>
#include <vector>

namespace Orvane::UI
{
namespace
{
using Layout::IObject;

const IObject* LinkedObject(const Layout::CGenericProperty<Layout::ObjectLink>* link)
{
    return link ? link->GetEffectiveValue().object : nullptr;
}

bool IsHitArea(const IObject* object)
{
    return object && (object->GetTypeID() == IObject::TypeDummy || object->GetTypeID() == IObject::TypeMask);
}

bool OwnRectangleHit(const Vector2& point, const IObject& object)
{
    const Vector2 local = *object.GetLocalPosition();
    const Vector2 parent =
        object.GetParent() ? object.GetParent()->GetWorldTransform()->position : Vector2{0, 0};
    const Vector2 centre{local.x + parent.x, local.y + parent.y};
    return PointInRotatedRect(point, centre, *object.GetSize(), object.GetFloatPropertyValue("Angle"));
}

bool HitTest(const Vector2& point, const IObject* object, std::vector<const IObject*>& tested)
{
    if (!object || std::find(tested.begin(), tested.end(), object) != tested.end())
        return false;
    tested.push_back(object);
    const IObject* down = LinkedObject(object->GetDownLink());
    const bool downIsHitArea = IsHitArea(down);
    if (downIsHitArea && !LinkedObject(object->GetUpLink()))
        return HitTest(point, down, tested);
    const bool hit = OwnRectangleHit(point, *object);
    if (!hit && downIsHitArea)
        return HitTest(point, down, tested);
    return hit;
}
}

bool HitTestObject(const Vector2& point, const IObject* object)
{
    std::vector<const IObject*> tested;
    return HitTest(point, object, tested);
}

const char* GetStringPropertyValue(const IObject* object, const char* name)
{
    return object ? object->GetStringPropertyValue(name) : nullptr;
}

bool GetBoolPropertyValue(const IObject* object, const char* name)
{
    return object && object->GetBoolPropertyValue(name);
}

int32_t GetIntPropertyValue(const IObject* object, const char* name)
{
    if (!object)
        return -1;
    if (const auto* value = object->FindPropertyOf<int>(name))
        return value->GetEffectiveStored();
    if (const auto* value = object->FindPropertyOf<unsigned int>(name))
        return static_cast<int32_t>(value->GetEffectiveStored());
    return -1;
}
}

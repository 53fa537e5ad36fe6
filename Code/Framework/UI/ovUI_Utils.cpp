// Object hit tests and the UI property readers.
#include "Framework/UI/ovUI_Utils.h"

#include "Framework/Core/Script/ovScript.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovMaskObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Resources/Mask/ovTextureMask.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/UI/ovHitQuad.h"
#include "Framework/UI/ovUI_Action.h"

#include <cmath>
#include <cstring>

#include <algorithm>
#include <string>
#include <vector>

namespace Orvane::UI
{
namespace
{
using Layout::IObject;

// These are stems, not always full names: CopyObjectAction appends its suffix to each, so
// "UI_Action_Fade" with "_Secondary" is looked up as "UI_Action_Fade_Secondary".
constexpr const char* kActionActiveUnitProperty = "UI_Action_ActiveUnit";
constexpr const char* kActionTargetUnitProperty = "UI_Action_TargetUnit";
constexpr const char* kActionFadeProperty = "UI_Action_Fade";
constexpr const char* kActionDeactivateParentProperty = "UI_Action_DeactivateParent";
constexpr const char* kActionDeactivateSiblingsProperty = "UI_Action_DeactivateSiblings";
constexpr const char* kActionScriptProperty = "UI_Action_Script";
constexpr const char* kActionArgumentsProperty = "UI_Action_Arguments";

// The cast gives null both for a null resource and for one that is not a script resource, so
// CopyObjectAction then leaves the parameters' script as it was.
CScript* FindActionScript(CResourceManager* resources, const char* name)
{
    auto* resource = resources ? dynamic_cast<IScriptResource*>(resources->GetResource(name)) : nullptr;
    return resource ? resource->GetScript() : nullptr;
}

// An object without the link property and a link that names no object both come out as null, so
// callers need one check.
const IObject* LinkedObject(const Layout::CGenericProperty<Layout::ObjectLink>* link)
{
    return link ? link->GetEffectiveValue().object : nullptr;
}

// Accepts null, which is no hit area. Links to objects of other types are ignored by HitTest.
bool IsHitArea(const IObject* object)
{
    return object && (object->GetTypeID() == IObject::TypeDummy || object->GetTypeID() == IObject::TypeMask);
}

// Only the parent's position is added; its angle and scale are not applied here. A local (10, 5)
// under a parent at (100, 50) gives (110, 55), and without a parent the local position stands.
Vector2 RectangleCentre(const IObject& object)
{
    const Vector2 local = *object.GetLocalPosition();
    const Vector2 parent =
        object.GetParent() ? object.GetParent()->GetWorldTransform()->position : Vector2{0, 0};
    return Vector2{local.x + parent.x, local.y + parent.y};
}

// Asked once the point is in the rectangle; the mask lies on that rectangle, so both are placed alike.
// A mask that is not loaded cannot narrow the rectangle.
bool MaskHit(const Vector2& point, const IObject& object)
{
    const auto* maskObject = dynamic_cast<const Layout::CMaskObject*>(&object);
    CTextureMask* mask = maskObject ? maskObject->GetMask() : nullptr;
    if (!mask)
        return true;
    // The size takes the magnitude of the scale and the flags take its sign: a base of 50 by 40
    // with Scale (-2, 1) becomes 100 by 40, mirrored horizontally. Without a Scale property the
    // factor is 1.
    const Vector2 base = object.GetBaseSize();
    const auto* scaleProperty = object.FindPropertyOf<Vector2>("Scale");
    const Vector2 scale = scaleProperty ? scaleProperty->GetEffectiveStored() : Vector2{1.0f, 1.0f};
    // Centre, angle, size and flags are all set before each test, so nothing from an earlier
    // placement affects the result.
    mask->SetCentre(RectangleCentre(object));
    mask->SetAngle(object.GetFloatPropertyValue("Angle"));
    mask->SetSize(Vector2{base.x * std::fabs(scale.x), base.y * std::fabs(scale.y)});
    mask->SetFlags((scale.x < 0.0f ? CTextureMask::kFlagMirrorHorizontal : 0u) |
                   (scale.y < 0.0f ? CTextureMask::kFlagMirrorVertical : 0u));
    return mask->HitTest(point);
}

bool OwnRectangleHit(const Vector2& point, const IObject& object)
{
    // The rectangle decides first, and the mask is consulted only on a hit, so a mask can take
    // area away but never add any.
    const bool hit = PointInRotatedRect(point, RectangleCentre(object), *object.GetSize(),
                                        object.GetFloatPropertyValue("Angle"));
    if (hit && object.GetTypeID() == IObject::TypeMask)
        return MaskHit(point, object);
    return hit;
}

// Follows DownLinks recursively, with the objects visited so far in tested. A null object is a
// miss.
bool HitTest(const Vector2& point, const IObject* object, std::vector<const IObject*>& tested)
{
    if (!object || std::find(tested.begin(), tested.end(), object) != tested.end())
        return false;
    // Recorded before any link is followed, so a chain from A to B and back to A stops at the
    // second visit to A instead of recursing forever.
    tested.push_back(object);
    const IObject* down = LinkedObject(object->GetDownLink());
    const bool downIsHitArea = IsHitArea(down);
    // Without an UpLink the hit area replaces the object's own rectangle, which is not tested at
    // all. With one, the own rectangle goes first and the hit area is tried only after a miss.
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
    // The list starts empty for each call, since an object left over from an earlier test would
    // count as a miss.
    std::vector<const IObject*> tested;
    return HitTest(point, object, tested);
}

bool TextIs(const char* text, const char* expected)
{
    // strcmp must not be given null, so text is checked first; expected has no such check and must
    // not be null.
    return text && std::strcmp(text, expected) == 0;
}

// A null object reads like a missing property, here and in the bool and int readers, so
// CopyObjectAction also works without an object.
const char* GetStringPropertyValue(const IObject* object, const char* name)
{
    return object ? object->GetStringPropertyValue(name) : nullptr;
}

bool GetBoolPropertyValue(const IObject* object, const char* name)
{
    return object && object->GetBoolPropertyValue(name);
}

void LoadSpineResourceNow(Layout::CSpineAnimObject* object)
{
    CResourceSpineAnim* resource = object ? object->GetResource() : nullptr;
    if (!resource || resource->IsLoaded())
        return;
    resource->Load();
    resource->FinishLoad();
}

int32_t GetIntPropertyValue(const IObject* object, const char* name)
{
    if (!object)
        return -1;
    if (const auto* value = object->FindPropertyOf<int>(name))
        return value->GetEffectiveStored();
    // The uint is tried only after the int lookup fails. Values above 2147483647 turn negative:
    // 4294967295 reads as -1, the same as a missing property.
    if (const auto* value = object->FindPropertyOf<unsigned int>(name))
        return static_cast<int32_t>(value->GetEffectiveStored());
    return -1;
}

// Starts from the prototype and overwrites. A missing target, script or arguments property keeps
// what the copy holds, while the active unit and the three flags are set every time, so a missing
// flag property turns that flag off.
Action* CopyObjectAction(const Action& prototype, const IObject* object, const char* unitName,
                         CResourceManager* resources, const char* suffix)
{
    // Returns a temporary string, so its c_str() may be used only inside the call it is passed to.
    // The suffix may be null.
    const auto name = [suffix](const char* property) {
        return std::string(property) + (suffix ? suffix : "");
    };
    auto* copy = new Action(prototype);
    ActionParameters* parameters = copy->GetParameters();
    const char* activeUnit = GetStringPropertyValue(object, name(kActionActiveUnitProperty).c_str());
    parameters->SetActiveUnit(activeUnit ? activeUnit : unitName);
    if (const char* target = GetStringPropertyValue(object, name(kActionTargetUnitProperty).c_str()))
        parameters->SetTargetUnit(target);
    parameters->SetFade(GetBoolPropertyValue(object, name(kActionFadeProperty).c_str()));
    parameters->SetDeactivateParent(
        GetBoolPropertyValue(object, name(kActionDeactivateParentProperty).c_str()));
    parameters->SetDeactivateSiblings(
        GetBoolPropertyValue(object, name(kActionDeactivateSiblingsProperty).c_str()));
    if (const char* scriptName = GetStringPropertyValue(object, name(kActionScriptProperty).c_str()))
        if (CScript* script = FindActionScript(resources, scriptName))
            parameters->SetScript(script);
    if (const char* arguments = GetStringPropertyValue(object, name(kActionArgumentsProperty).c_str()))
        parameters->SetArguments(arguments);
    return copy;
}
}

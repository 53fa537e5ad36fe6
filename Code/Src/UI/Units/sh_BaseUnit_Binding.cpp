// How a unit reads its layout: object movers, controls with their actions and ids, hidden and
// occasion objects, the wide-screen shift, nested scenes searched for more controls and the objects
// attached to a control as its parts.
#include "Src/UI/Units/sh_BaseUnit.h"

#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/UI/ovUI_Control.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/PxR_RenderState.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Units/sh_ObjectProperties.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <typeinfo>

namespace Skyhaul
{
namespace
{
using Orvane::Layout::IObject;

constexpr const char* kBindAnimationType = "AnimationType";
constexpr const char* kBindObjectMover = "ObjectMover";
constexpr const char* kBindControl = "UI_Control";
constexpr const char* kBindObjectId = "UI_ObjectID";
constexpr const char* kBindAction = "UI_Action";
constexpr const char* kBindActionScript = "UI_Action_Script";
constexpr const char* kBindSecondary = "_Secondary";
constexpr const char* kBindExclude = "Exclude";
constexpr const char* kBindOccasion = "Occasion";
constexpr const char* kBindAspectRatio = "AspectDependRatio_GreaterOrEqual";
constexpr const char* kBindAspectOffsetX = "AspectDependProperty_OffsetX";
constexpr const char* kBindParseLayout = "ParseLayout";
// A control of one of these classes is filed with the scrollers instead of the ordinary controls;
// the class name must match exactly, case included.
constexpr const char* kBindScrollers[] = {"ScrollBar", "DailyRewardScroller", "HorizontalScroller",
                                          "VerticalScroller"};

// Borrowed pointer, not a copy: the name passed to the binding must stay alive until the binding
// returns. Null when no binding runs.
const char* g_BindingUnitId = nullptr;

// Names the unit for the controls built while it lasts; scopes nest as scenes are searched.
class BindingUnitScope
{
public:
    explicit BindingUnitScope(const char* unitName) : m_Previous(g_BindingUnitId)
    {
        g_BindingUnitId = unitName;
    }
    // Puts back the outer name rather than null, because a nested scene's objects are bound while
    // the object holding the scene is still in its own scope.
    ~BindingUnitScope() { g_BindingUnitId = m_Previous; }
    BindingUnitScope(const BindingUnitScope&) = delete;
    BindingUnitScope& operator=(const BindingUnitScope&) = delete;

private:
    const char* m_Previous;
};

bool BindIsScroller(const char* className)
{
    for (const char* scroller : kBindScrollers)
        if (std::strcmp(className, scroller) == 0)
            return true;
    return false;
}

// Whether the scene object embeds the game's frame, which is searched without "ParseLayout".
bool BindIsGeneralFrame(IObject* object)
{
    // The cast is unchecked, so the caller must first have seen TypeScene on the object.
    const auto* scene = static_cast<Orvane::Layout::CSceneObject*>(object);
    const Orvane::CResourceLayout2D* resource = scene->GetResource();
    // A resource that is missing, not loaded or unnamed counts as an ordinary scene, which then
    // needs "ParseLayout" to be searched.
    return resource && resource->IsLoaded() && resource->GetName() &&
           strcasecmp(resource->GetName(), BaseUnit::kGeneralFrameScene) == 0;
}
}

void BaseUnit::BuildControls(Orvane::Layout::CLayout2D* layout, const char* unitName,
                             Orvane::CResourceManager* resources, Orvane::UI::Registry* registry,
                             Orvane::UI::InputIds* inputIds)
{
    // A scene object may have no layout to search, and the recursive call then ends here.
    if (!layout)
        return;
    for (size_t i = 0; i < layout->GetObjectCount(); ++i)
        BindLayoutObject(layout->GetObject(static_cast<int>(i)), unitName, resources, registry, inputIds);
}

const char* BaseUnit::GetBindingUnitId()
{
    return g_BindingUnitId;
}

// The object must not be null. The order of the steps matters: the control is created and stored
// under its id before the final lookup by that id, so an object can be registered as a part of its
// own control.
void BaseUnit::BindLayoutObject(IObject* object, const char* unitName, Orvane::CResourceManager* resources,
                                Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds)
{
    const BindingUnitScope scope(unitName);
    const bool isScene = object->GetTypeID() == IObject::TypeScene;
    const char* animationType = GetObjectStringProperty(object, kBindAnimationType, nullptr);
    if (object->GetTypeID() == IObject::TypeSpineAnim && animationType &&
        std::strcmp(animationType, kBindObjectMover) == 0) {
        const auto* upLink = object->GetUpLink();
        // An uplink that resolves to no object is accepted; one that resolves to an object is
        // fatal.
        if (upLink && upLink->GetEffectiveValue().object)
            PLINTH_FATAL("ObjectMover %s cannot have uplink, only downlink", object->GetFullPath());
        m_ObjectMovers.push_back(object);
    }

    const char* objectId = GetObjectStringProperty(object, kBindObjectId, nullptr);
    if (const char* className = GetObjectStringProperty(object, kBindControl, nullptr)) {
        // Without a registry each class counts as unknown: the object gets no control, but its
        // remaining properties are still applied.
        Orvane::UI::Registry::ControlFactory* factory =
            registry ? registry->GetControlFactory(className) : nullptr;
        if (!factory) {
            Plinth::Log("BaseUnit %s: no control class %s for %s\n", unitName, className,
                        object->GetFullPath());
        } else {
            Orvane::UI::Control* control = factory->Create();
            if (Orvane::UI::Action* action = CopyBoundAction(object, unitName, resources, registry))
                control->SetAction(action);
            // Only the plain button takes a second action; the controls derived from it do not.
            if (typeid(*control) == typeid(SmartButton))
                if (Orvane::UI::Action* extra =
                        CopyBoundAction(object, unitName, resources, registry, kBindSecondary))
                    static_cast<SmartButton*>(control)->SetExtraAction(extra);
            // A control on a scene object receives that scene's layout; on another kind of object
            // it receives null.
            control->Init(isScene ? static_cast<Orvane::Layout::CSceneObject*>(object)->GetLayout() : nullptr,
                          inputIds, registry);
            std::string id;
            if (objectId) {
                id = objectId;
            } else {
                // Takes the lowest free number: if the prefix with 0 and with 1 are both in the
                // map, the new id ends in 2. The loop ends on a free id, so the duplicate check
                // below can fail just for an id given by the layout.
                for (int n = 0;; ++n) {
                    id = std::string(control->GetNamePrefix()) + std::to_string(n);
                    if (!m_Controls.count(id))
                        break;
                }
            }
            // Nested scenes fill the same map, so an explicit id must be unique across the layout
            // and the scenes searched inside it.
            if (m_Controls.count(id))
                PLINTH_FATAL("%s control already added to %s", id.c_str(), GetId());
            // The map's key outlives the control, so the control can report itself by it.
            const auto stored = m_Controls.emplace(id, control).first;
            // A std::map key keeps its address while other entries are added, so the pointer stays
            // good. A generated id is not passed to the control.
            if (objectId)
                control->SetName(stored->first.c_str());
            if (BindIsScroller(className)) {
                m_Scroller = control;
                m_Scrollers.push_back(control);
            }
            else
                m_ControlList.push_back(control);
        }
    }

    // Hides the object without skipping it: its control is already built and the steps below still
    // run.
    if (GetObjectBoolProperty(object, kBindExclude, false))
        object->SetVisible(false);
    if (GetObjectStringProperty(object, kBindOccasion, nullptr))
        m_OccasionObjects.push_back(object);

    // The default of -1 means no shift, as does a ratio of zero. With ratio 2.0 and offset 40, an
    // object at x 100 moves to 140 on a screen of aspect 2.1 and stays at 100 on one of 1.8. The
    // shift adds to the current offset, so binding the object again would move it again.
    const float ratio = GetObjectFloatProperty(object, kBindAspectRatio, -1.0f);
    if (ratio > 0.0f && Plinth::Render::GetScreenAspect() >= ratio) {
        const Vector2 offset = object->GetOffset();
        object->SetOffset(
            Vector2{offset.x + GetObjectFloatProperty(object, kBindAspectOffsetX, 0.0f), offset.y});
    }

    if (isScene) {
        if (GetObjectBoolProperty(object, kBindParseLayout, false) || BindIsGeneralFrame(object))
            BuildControls(static_cast<Orvane::Layout::CSceneObject*>(object)->GetLayout(), unitName,
                          resources, registry, inputIds);
        // A scene object is not registered as a part, even when its id names a control.
        return;
    }
    // A part shares its control's "UI_ObjectID" and has no "UI_Control" of its own. It must come
    // after the control in the layout's order, since a lookup that finds no control leaves it
    // unattached without a log.
    if (objectId)
        if (Orvane::UI::Control* owner = GetControl(objectId))
            owner->RegisterObject(object, inputIds, registry);
}

// The suffix extends both property names, giving "UI_Action_Secondary" and
// "UI_Action_Script_Secondary". Null means the object names no action or the name is unknown; the
// control then goes without one.
Orvane::UI::Action* BaseUnit::CopyBoundAction(IObject* object, const char* unitName,
                                              Orvane::CResourceManager* resources,
                                              Orvane::UI::Registry* registry, const char* suffix) const
{
    const char* name = GetObjectStringProperty(object, (std::string(kBindAction) + suffix).c_str(), nullptr);
    if (!name)
        return nullptr;
    const Orvane::UI::Action* prototype = registry ? registry->FindAction(name) : nullptr;
    if (!prototype)
        prototype = FindAction(name);
    if (!prototype)
        return nullptr;
    // Each object gets its own copy, so parameters read from one object do not reach another that
    // names the same action.
    Orvane::UI::Action* copy = Orvane::UI::CopyObjectAction(*prototype, object, unitName, resources, suffix);
    const char* script =
        GetObjectStringProperty(object, (std::string(kBindActionScript) + suffix).c_str(), nullptr);
    // A script that was named but not found is just logged; the action is still returned and
    // bound.
    if (script && !copy->GetParameters()->GetScript())
        Plinth::Log("BaseUnit %s: no script %s for the action of %s\n", unitName, script,
                    object->GetFullPath());
    return copy;
}
}

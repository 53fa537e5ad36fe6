// Controls built from a control's own layout.
#include "Src/UI/Controllers/sh_NestedControl.h"

#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/UI/ovUI_Control.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Framework/UI/ovUI_Utils.h"

namespace Skyhaul
{
// Builds child controls from layout objects: CreateObjectControl picks the factory by the class
// name in "UI_Control", InitObjectControl hands the control its sub-layout, and AddNestedControl
// joins both steps and keeps the result in the caller's list.
Orvane::UI::Control* CreateObjectControl(const Orvane::Layout::IObject* object,
                                         Orvane::UI::Registry* registry)
{
    const char* className = Orvane::UI::GetStringPropertyValue(object, "UI_Control");
    Orvane::UI::Registry::ControlFactory* factory =
        className && registry ? registry->GetControlFactory(className) : nullptr;
    return factory ? factory->Create() : nullptr;
}

void InitObjectControl(Orvane::UI::Control* control, Orvane::Layout::IObject* object,
                       Orvane::UI::InputIds* inputIds, Orvane::UI::Registry* registry)
{
    // The type is tested first because the cast holds only for a scene object. Neither control nor
    // object may be null.
    control->Init(object->GetTypeID() == Orvane::Layout::IObject::TypeScene
                      ? static_cast<Orvane::Layout::CSceneObject*>(object)->GetLayout()
                      : nullptr,
                  inputIds, registry);
}

void AddNestedControl(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                      Orvane::UI::Registry* registry,
                      std::vector<std::unique_ptr<Orvane::UI::Control>>& controls)
{
    Orvane::UI::Control* control = CreateObjectControl(object, registry);
    if (!control)
        return;
    // The list takes ownership before Init runs, so the control is already in it while Init works.
    controls.emplace_back(control);
    InitObjectControl(control, object, inputIds, registry);
}
}

// The sub-button of a control's look.
#include "Src/UI/Controllers/sh_StateButton.h"

#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Src/UI/Units/sh_ObjectProperties.h"

namespace Skyhaul
{
// The type check covers null and makes the cast to a scene object valid. The caller owns the
// returned button and must handle a null result.
std::unique_ptr<SmartButton> MakeStateButton(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                                             Orvane::UI::Registry* registry)
{
    if (!object || object->GetTypeID() != Orvane::Layout::IObject::TypeScene)
        return nullptr;
    auto button = std::make_unique<SmartButton>();
    button->Init(static_cast<Orvane::Layout::CSceneObject*>(object)->GetLayout(), inputIds, registry);
    const char* actionName = GetObjectStringProperty(object, "UI_Action", nullptr);
    // A null registry is accepted here and simply leaves the button without an action. The
    // registered action serves only as a prototype, so several buttons can name the same one.
    const Orvane::UI::Action* prototype = actionName && registry ? registry->FindAction(actionName) : nullptr;
    if (prototype)
        button->SetAction(Orvane::UI::CopyObjectAction(*prototype, object, nullptr, nullptr));
    return button;
}
}

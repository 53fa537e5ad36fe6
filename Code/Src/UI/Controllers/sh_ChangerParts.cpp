// The changers' child controls and actions.
#include "Src/UI/Controllers/sh_ChangerParts.h"

#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Control.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Src/UI/Controllers/sh_NestedControl.h"
#include "Src/UI/Controllers/sh_TextControl.h"

#include <string>

namespace Skyhaul
{
// Turns layout objects into child controls and passes input and time on to them. The changer adds
// its named actions first, because Register looks an action up only at the moment it builds a
// child. Each child is stored under one key in the parts, and a button under the same key in the
// button table as well. The part table owns the controls, while the button table and the text
// control pointer only refer to them.
ChangerParts::ChangerParts() = default;

ChangerParts::~ChangerParts()
{
    // Only the actions and parts are deleted: the buttons and the text control are the same
    // objects as in the parts, so deleting them too would free them twice.
    for (auto& entry : m_Actions)
        delete entry.value;
    for (auto& entry : m_Parts)
        delete entry.value;
}

void ChangerParts::AddActionCallable(
    const char* name, const Orvane::FunctionBase<void, Orvane::UI::ActionParameters*>* callable)
{
    m_Actions.Add(name, new Orvane::UI::Action(callable));
}

Orvane::UI::Action* ChangerParts::FindAction(const char* name) const
{
    // Find gives a pointer to the table's slot, hence the second dereference; an unknown name
    // gives null.
    Orvane::UI::Action* const* action = m_Actions.Find(name);
    return action ? *action : nullptr;
}

Orvane::UI::Control* ChangerParts::FindPart(const char* key) const
{
    Orvane::UI::Control* const* part = m_Parts.Find(key);
    return part ? *part : nullptr;
}

Orvane::UI::Control* ChangerParts::FindButton(const char* key) const
{
    // A key that belongs to a part of another class gives null here, though FindPart finds it.
    Orvane::UI::Control* const* button = m_Buttons.Find(key);
    return button ? *button : nullptr;
}

void ChangerParts::Register(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry)
{
    Orvane::UI::Control* control = CreateObjectControl(object, registry);
    if (!control)
        return;
    const char* className = Orvane::UI::GetStringPropertyValue(object, "UI_Control");
    if (const char* actionName = Orvane::UI::GetStringPropertyValue(object, "UI_Action")) {
        if (Orvane::UI::Action* own = FindAction(actionName)) {
            // The child gets an action object of its own, so the one in m_Actions, which the
            // destructor deletes, is never handed out and the target unit is set on the copy. An
            // action name that was not added leaves the child without a copy.
            auto* copy = new Orvane::UI::Action(*own);
            if (const char* target = Orvane::UI::GetStringPropertyValue(object, "UI_Action_TargetUnit"))
                copy->GetParameters()->SetTargetUnit(target);
            control->SetAction(copy);
        }
    }
    InitObjectControl(control, object, inputIds, registry);

    const char* id = Orvane::UI::GetStringPropertyValue(object, "UI_ObjectID");
    // An object without an id gets a name built from the control's prefix, with the parts as the
    // test for names already taken.
    const std::string key =
        id ? std::string(id) : FirstFreeControlName(control->GetNamePrefix(), [this](const char* name) {
            return m_Parts.Find(name);
        });
    m_Parts.Add(key.c_str(), control);
    if (Orvane::UI::TextIs(className, "Button"))
        m_Buttons.Add(key.c_str(), control);
    // A later text control replaces an earlier one as the display.
    else if (Orvane::UI::TextIs(className, "TextControl"))
        m_TextControl = dynamic_cast<TextControl*>(control);
}

void ChangerParts::HandleInput(Orvane::CMappedInput& input)
{
    // Buttons are reached here as parts; walking m_Buttons as well would give them the same input
    // twice.
    for (auto& entry : m_Parts)
        entry.value->HandleInput(input);
}

void ChangerParts::Update(float dt)
{
    for (auto& entry : m_Parts)
        entry.value->Update(dt);
}
}

// What the value and text changers share: the child controls built from their layout, keyed by
// "UI_ObjectID" or a generated name, the buttons among them, the text control used as display, and
// the changer's own actions that those children run. Keys ignore letter case. Main thread only.
#pragma once

#include "Framework/Core/ovNameTable.h"

namespace Orvane
{
class CMappedInput;
namespace Layout
{
class IObject;
}
namespace UI
{
class Action;
class ActionParameters;
class Control;
class Registry;
struct InputIds;
}
}

namespace Skyhaul
{
class TextControl;

class ChangerParts
{
public:
    ChangerParts();
    ~ChangerParts();
    ChangerParts(const ChangerParts&) = delete;
    ChangerParts& operator=(const ChangerParts&) = delete;

    // An owned action calling the callable (cloned) with the action's parameters.
    template <typename C>
    void AddAction(const char* name, C* owner, void (C::*method)(Orvane::UI::ActionParameters*))
    {
        const Orvane::FunctionMember<void, C, Orvane::UI::ActionParameters*> callable(owner, method);
        AddActionCallable(name, &callable);
    }
    Orvane::UI::Action* FindAction(const char* name) const;

    // Builds the child control of an object with a "UI_Control" class that has a factory; nothing else.
    void Register(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                  Orvane::UI::Registry* registry);
    void HandleInput(Orvane::CMappedInput& input);
    void Update(float dt);

    Orvane::UI::Control* FindPart(const char* key) const;
    Orvane::UI::Control* FindButton(const char* key) const;
    const Orvane::CNameTable<Orvane::UI::Control*>& GetParts() const { return m_Parts; }
    TextControl* GetTextControl() const { return m_TextControl; }

private:
    void AddActionCallable(const char* name,
                           const Orvane::FunctionBase<void, Orvane::UI::ActionParameters*>* callable);

    // Owned.
    Orvane::CNameTable<Orvane::UI::Control*> m_Parts;
    // The same controls as in the parts.
    Orvane::CNameTable<Orvane::UI::Control*> m_Buttons;
    // Owned.
    Orvane::CNameTable<Orvane::UI::Action*> m_Actions;
    TextControl* m_TextControl = nullptr;
};
}

// The base of the game's screens and popups. For now it stands on the engine's basic unit, which
// clones the layout, builds the controls and fades; this adds the unit's own UI actions, the
// input-enabled flag and the popup and overlay queries the dialog manager asks. Main thread only.
#pragma once

#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_BasicUnit.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Skyhaul
{
class BaseUnit : public Orvane::UI::BasicUnit
{
public:
    using Callable = Orvane::UI::Action::Callable;

    BaseUnit();
    ~BaseUnit() override;

    // The basic unit's Init, then every control left without an action whose object's "UI_Action"
    // names one of this unit's own actions gets its own copy of it.
    void Init(const char* name, const char* resourceName, Orvane::CResourceManager* resources,
              Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds) override;
    // False unless input is enabled and the unit is active.
    bool ProcessInput(Orvane::CMappedInput& input) override;
    void Activate(bool fade) override;
    // Disables input first.
    void Deactivate(bool fade) override;

    // Registers a clone of the callable under the name, found ignoring case. A name registered
    // again adds an entry that lookups never find: the first one stays in force. Controls built
    // after this call find it when the registry has no action of that name.
    void AddAction(const char* name, const Callable& callable);
    template <typename T>
    void AddAction(const char* name, T* object, void (T::*method)(Orvane::UI::ActionParameters*))
    {
        AddAction(name, Orvane::FunctionMember<void, T, Orvane::UI::ActionParameters*>(object, method));
    }
    // Null when the unit has no action of that name.
    Orvane::UI::Action* FindAction(const char* name) const;

    bool IsInputEnabled() const { return m_InputEnabled; }
    void EnableInput() { m_InputEnabled = true; }
    void DisableInput() { m_InputEnabled = false; }

    // Popups come with the unit descriptions' Popup attribute, which no unit reads yet.
    bool IsPopup() const { return false; }
    // An overlay lets input through to the units below it.
    bool IsOverlay() const { return m_Overlay; }
    void SetOverlay(bool overlay) { m_Overlay = overlay; }

protected:
    // Called by Activate after the basic unit's activation.
    virtual void OnActivate();

private:
    void BindOwnActions(Orvane::CResourceManager* resources);

    std::vector<std::pair<std::string, std::unique_ptr<Orvane::UI::Action>>> m_Actions;
    bool m_InputEnabled = true;
    bool m_Overlay = false;
};
}

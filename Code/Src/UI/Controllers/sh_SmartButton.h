// The standard push button of the game's screens: a press inside and a release inside run its action,
// then its extra action; a disabled button shows its "Disabled" state. For now it holds the click and
// the extra action; its text and notification parts, press sound and hold mode come with the rest of
// the game's controls. Main thread only.
#pragma once

#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Control.h"

#include <memory>

namespace Skyhaul
{
class SmartButton : public Orvane::UI::Control
{
public:
    SmartButton();
    ~SmartButton() override;

    // The control's reset, in state 4 when disabled.
    void Reset() override;
    void HandleInput(Orvane::CMappedInput& input) override;
    void Update(float) override {}
    const char* GetNamePrefix() const override { return "SmartButton-"; }
    void OnObjectRegistered(Orvane::Layout::IObject*, Orvane::UI::InputIds*, Orvane::UI::Registry*) override
    {}

    // Takes ownership; the previous extra action is destroyed. Null for none.
    void SetExtraAction(Orvane::UI::Action* action);
    Orvane::UI::Action* GetExtraAction() const { return m_ExtraAction.get(); }

private:
    std::unique_ptr<Orvane::UI::Action> m_ExtraAction;
};
}

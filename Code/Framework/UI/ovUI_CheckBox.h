// The check box: a tap toggles its checked flag and shows its tick objects while checked. It runs no
// UI action; a change listener hears of each toggle.
#pragma once

#include "Framework/UI/ovUI_Control.h"

namespace Orvane::UI
{
class CheckBox : public Control
{
public:
    using Listener = ChangeListener<bool>;

    CheckBox();
    ~CheckBox() override;

    // Base reset, then the ticks shown exactly when checked.
    void Reset() override;
    void HandleInput(CMappedInput& input) override;
    void Update(float) override {}
    const char* GetNamePrefix() const override { return "CheckBox-"; }
    // Part "Tick" objects become tick objects.
    void OnObjectRegistered(Layout::IObject* object, InputIds* inputIds, Registry* registry) override;

    bool IsChecked() const { return m_Checked; }
    // Takes ownership (null for none); the previous listener is destroyed.
    void SetChangeListener(Listener* listener);

private:
    ObjectList m_TickObjects;
    std::unique_ptr<Listener> m_Listener;
    bool m_Checked = false;
};
}

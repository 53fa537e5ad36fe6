// The push button: fires its action when a press that began on it is released on it; moving off
// it cancels the press.
#pragma once

#include "Framework/UI/ovUI_Control.h"

namespace Orvane::UI
{
class Button : public Control
{
public:
    void HandleInput(CMappedInput& input) override;
    void Update(float) override {}
    const char* GetNamePrefix() const override { return "Button-"; }
    // Hides the hold animation and hold text, which only hold buttons show.
    void OnObjectRegistered(Layout::IObject* object, InputIds* inputIds, Registry* registry) override;
};
}

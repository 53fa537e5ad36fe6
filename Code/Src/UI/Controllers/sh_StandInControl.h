// The control made for the layout classes whose game control has not landed yet: it takes part in
// the unit like any control (states, parts, action) but answers no input and has no behaviour.
#pragma once

#include "Framework/UI/ovUI_Control.h"

namespace Skyhaul
{
class StandInControl : public Orvane::UI::Control
{
public:
    StandInControl() = default;

    void HandleInput(Orvane::CMappedInput&) override {}
    void Update(float) override {}
    const char* GetNamePrefix() const override { return "StandInControl-"; }
    void OnObjectRegistered(Orvane::Layout::IObject*, Orvane::UI::InputIds*, Orvane::UI::Registry*) override
    {}
};
}

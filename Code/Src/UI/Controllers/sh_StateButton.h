// The sub-button of one look of a control with a look per state: a layout object that names one of the
// host control's states ("UI_ControlState") carries a sub-layout that becomes a plain smart button of its
// own, with a copy of the registered action its "UI_Action" names. Main thread only.
#pragma once

#include "Src/UI/Controllers/sh_SmartButton.h"

#include <memory>

namespace Orvane::Layout
{
class IObject;
}

namespace Orvane::UI
{
class Registry;
struct InputIds;
}

namespace Skyhaul
{
// A smart button initialised on the scene object's sub-layout with the input ids and the registry; its
// action a copy of the registered one the object's "UI_Action" names (with the object's "UI_Action_"
// parameters), none when the name is absent or unknown. Null for an object that is no scene object.
std::unique_ptr<SmartButton> MakeStateButton(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                                             Orvane::UI::Registry* registry);
}

// The controls that a control builds from the objects of its own layout which carry "UI_Control".
// Main thread only.
#pragma once

#include <memory>
#include <vector>

namespace Orvane
{
namespace Layout
{
class IObject;
}
namespace UI
{
class Control;
class Registry;
struct InputIds;
}
}

namespace Skyhaul
{
// The registry's control of the object's "UI_Control" class, initialised with the object's sub-layout
// (none for an object that is no scene), the ids and the registry, appended to the list. Nothing for an
// object without the property or with a class that has no factory.
void AddNestedControl(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                      Orvane::UI::Registry* registry,
                      std::vector<std::unique_ptr<Orvane::UI::Control>>& controls);
}

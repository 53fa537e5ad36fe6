// The controls that a control builds from the objects of its own layout which carry "UI_Control".
// Main thread only.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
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
// A new control, owned by the caller, of the object's "UI_Control" class; null for an object without
// the property or with a class that has no factory.
Orvane::UI::Control* CreateObjectControl(const Orvane::Layout::IObject* object,
                                         Orvane::UI::Registry* registry);
// Initialises the control with the object's sub-layout (none for an object that is no scene), the ids
// and the registry.
void InitObjectControl(Orvane::UI::Control* control, Orvane::Layout::IObject* object,
                       Orvane::UI::InputIds* inputIds, Orvane::UI::Registry* registry);
// Both of the above, the control appended to the list; nothing when no control is made.
void AddNestedControl(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                      Orvane::UI::Registry* registry,
                      std::vector<std::unique_ptr<Orvane::UI::Control>>& controls);

// "<prefix><n>" for the smallest n from 0 whose name taken(name) refuses: the name of a child control
// without an id of its own.
template <typename Taken> std::string FirstFreeControlName(const char* prefix, Taken taken)
{
    char name[320];
    for (int n = 0;; ++n) {
        std::snprintf(name, sizeof name, "%s%d", prefix ? prefix : "", n);
        if (!taken(name))
            return name;
    }
}
}

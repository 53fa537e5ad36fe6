// Spine-animated layout objects drawn over everything while the unit they belong to is on top: a
// program-wide register keyed by unit name, drawn once per frame by the map and flight states'
// "OverTopNode". An object whose animation has ended leaves the register. Main thread only.
#pragma once

namespace Orvane::Layout
{
class IObject;
}

namespace Skyhaul
{
// Not owned; an object already registered (under any name) is not added again, nor is null. A null
// unit name registers for every unit.
void RegisterUnitAnimation(const char* unitName, Orvane::Layout::IObject* object);
// Removes the object's entry, when there is one; its owner calls it before the object goes.
void UnregisterUnitAnimation(Orvane::Layout::IObject* object);
// Removes every entry of the unit name (null: those registered for every unit).
void UnregisterUnitAnimations(const char* unitName);
// Unless the dialog manager's start screen is shown: draws the playing entries of the dialog manager's
// top unit and those registered for every unit, and drops one of those entries whose object has no
// playing animation (the last one visited).
void DrawUnitAnimations();
}

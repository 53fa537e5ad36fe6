// What every UI class uses to read layout objects: the hit test of an object that follows its
// UpLink and DownLink to dummy and mask hit areas, and the readers of its UI_ properties by name
// (looked up ignoring case, the effective value of the property's override chain).
#pragma once

#include "Plinth/PlinthMath.h"

#include <cstdint>

namespace Orvane
{
class CResourceManager;
}

namespace Orvane::Layout
{
class CSpineAnimObject;
class IObject;
}

namespace Orvane::UI
{
class Action;

// Whether the point (layout units) hits the object: its own rectangle (its size, turned by its Angle,
// centred on its parent-relative position plus the parent's world position), narrowed for a mask
// object by its loaded texture mask placed on that rectangle (mirrored where its Scale is negative),
// or else the object its DownLink names when that is a dummy or a mask. An object without UpLink
// whose DownLink is a dummy or mask is hit exactly where that object is. A chain of links that comes
// back to an object already tested ends there as a miss.
bool HitTestObject(const Vector2& point, const Layout::IObject* object);

// The text is there and equals expected (case counts): for the property texts read below, which are
// null when absent.
bool TextIs(const char* text, const char* expected);

// The effective text, or null when the object has no string property of that name.
const char* GetStringPropertyValue(const Layout::IObject* object, const char* name);
// False when the object has no bool property of that name.
bool GetBoolPropertyValue(const Layout::IObject* object, const char* name);
// The effective 32-bit value of an int or uint property; -1 when the object has none of that name.
int32_t GetIntPropertyValue(const Layout::IObject* object, const char* name);

// Loads the object's Spine animation resource at once, on the calling thread (its load, then its
// finishing step), when it has one that is not loaded. Main thread.
void LoadSpineResourceNow(Layout::CSpineAnimObject* object);

// A new copy of the prototype (its callable cloned), owned by the caller, whose parameters come from
// the object's UI_Action_ properties: ActiveUnit or else the unit's name, TargetUnit when present,
// the three flags always, the script of the named script resource when there is one, Arguments when
// present. With a suffix ("_Secondary") each property name is followed by it.
Action* CopyObjectAction(const Action& prototype, const Layout::IObject* object, const char* unitName,
                         CResourceManager* resources, const char* suffix = "");
}

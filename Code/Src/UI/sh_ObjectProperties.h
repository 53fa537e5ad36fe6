// The game's readers of a layout object's named properties with a fallback: the effective value (the
// end of the property's override chain) when the object has a property of that name and kind, else the
// default. Names are looked up ignoring case. Main thread only.
#pragma once

namespace Orvane::Layout
{
class IObject;
}

namespace Skyhaul
{
// The default also for a null object, or a property of that name that is not a string.
const char* GetObjectStringProperty(Orvane::Layout::IObject* object, const char* name,
                                    const char* defaultValue);
// The default also for a null object, or a property of that name that is not a bool.
bool GetObjectBoolProperty(Orvane::Layout::IObject* object, const char* name, bool defaultValue);
}

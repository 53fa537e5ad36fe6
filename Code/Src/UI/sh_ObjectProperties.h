// The game's readers of a layout object's named properties with a fallback: the effective value (the
// end of the property's override chain) when the object has a property of that name and kind, else the
// default. Names are looked up ignoring case. Main thread only.
#pragma once

#include <cstdint>

namespace Orvane::Layout
{
class CLayout2D;
class IObject;
}

namespace Skyhaul
{
// The default also for a null object, or a property of that name that is not a string.
const char* GetObjectStringProperty(Orvane::Layout::IObject* object, const char* name,
                                    const char* defaultValue);
// The default also for a null object, or a property of that name that is not a bool.
bool GetObjectBoolProperty(Orvane::Layout::IObject* object, const char* name, bool defaultValue);
// An int or uint property's value; the default also for a null object or a property of another kind.
int32_t GetObjectIntProperty(Orvane::Layout::IObject* object, const char* name, int32_t defaultValue);
// The seat layouts' "SeatNr" (-1 when absent) and "CabinPart" (null when absent).
int32_t GetObjectSeatNr(Orvane::Layout::IObject* object);
const char* GetObjectCabinPart(Orvane::Layout::IObject* object);
// The first direct child of the layout's root whose "UI_ObjectID" is the id; null for none or a null
// layout.
Orvane::Layout::IObject* FindLayoutChildById(const Orvane::Layout::CLayout2D* layout, const char* id);
}

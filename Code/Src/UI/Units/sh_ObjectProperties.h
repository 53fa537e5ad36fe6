// The game's readers of a layout object's named properties with a fallback: the effective value (the
// end of the property's override chain) when the object has a property of that name and kind, else the
// default. Names are looked up ignoring case. Main thread only.
#pragma once

#include <cstdint>

namespace Orvane::Layout
{
class CLayout2D;
class CSoundObject;
class IObject;
}

namespace KettleCore::Render
{
class IRenderObject;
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
// The default also for a null object, or a property of that name that is not a float.
float GetObjectFloatProperty(Orvane::Layout::IObject* object, const char* name, float defaultValue);
// Writes the effective float property; nothing (and no new property) for a null object or one without
// a float property of that name.
void SetObjectFloatProperty(Orvane::Layout::IObject* object, const char* name, float value);
// The seat layouts' "SeatNr" (-1 when absent) and "CabinPart" (null when absent), and the map layouts'
// "MapPart" (null when absent).
int32_t GetSeatNr(Orvane::Layout::IObject* object);
const char* GetCabinPart(Orvane::Layout::IObject* object);
const char* GetMapPart(Orvane::Layout::IObject* object);
// The readers above over the layout object bound to the render object; the default also for a null
// render object or one bound to no layout object.
const char* GetRenderObjectStringProperty(const KettleCore::Render::IRenderObject* renderObject,
                                          const char* name, const char* defaultValue);
bool GetRenderObjectBoolProperty(const KettleCore::Render::IRenderObject* renderObject, const char* name,
                                 bool defaultValue);
// The first direct child of the layout's root whose "UI_ObjectID" is the id; null for none or a null
// layout.
Orvane::Layout::IObject* FindLayoutChildById(const Orvane::Layout::CLayout2D* layout, const char* id);
// The object as a sound object; null for a null object or one of another type.
Orvane::Layout::CSoundObject* AsSoundObject(Orvane::Layout::IObject* object);
// Play or stop the layout's optional sound; nothing without one.
void PlayLayoutSound(Orvane::Layout::CSoundObject* sound);
void StopLayoutSound(Orvane::Layout::CSoundObject* sound);
}

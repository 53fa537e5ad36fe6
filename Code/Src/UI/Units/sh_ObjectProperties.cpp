// Object property readers.
#include "Src/UI/Units/sh_ObjectProperties.h"

#include "Core/Render/RenderObject/sh_IRenderObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/UI/ovUI_Utils.h"

#include <cstring>

namespace Skyhaul
{
// Each reader fetches a named property from a layout object and falls back to the caller's
// default. The string reader goes through the engine's own lookup, while the bool, int and float
// ones find the typed property themselves, so a missing one can be told from a stored false or 0.
// The render object versions first swap the render object for its layout object and then reuse the
// same readers. The last functions find a child by id, narrow an object to a sound and drive that
// sound, all tolerating null.
const char* GetObjectStringProperty(Orvane::Layout::IObject* object, const char* name,
                                    const char* defaultValue)
{
    const char* value = Orvane::UI::GetStringPropertyValue(object, name);
    return value ? value : defaultValue;
}

// The engine's bool reader answers false for a missing property, so the property is looked up here.
bool GetObjectBoolProperty(Orvane::Layout::IObject* object, const char* name, bool defaultValue)
{
    const auto* property = object ? object->FindPropertyOf<bool>(name) : nullptr;
    return property ? property->GetEffectiveStored() : defaultValue;
}

// The signed property is tried first, so it wins over an unsigned one of the same name.
int32_t GetObjectIntProperty(Orvane::Layout::IObject* object, const char* name, int32_t defaultValue)
{
    if (!object)
        return defaultValue;
    if (const auto* property = object->FindPropertyOf<int>(name))
        return property->GetEffectiveStored();
    // An unsigned value above the int32 range turns negative: 4294967295 comes back as -1, which
    // for GetSeatNr looks the same as no seat number.
    if (const auto* property = object->FindPropertyOf<unsigned int>(name))
        return static_cast<int32_t>(property->GetEffectiveStored());
    return defaultValue;
}

float GetObjectFloatProperty(Orvane::Layout::IObject* object, const char* name, float defaultValue)
{
    const auto* property = object ? object->FindPropertyOf<float>(name) : nullptr;
    return property ? property->GetEffectiveStored() : defaultValue;
}

void SetObjectFloatProperty(Orvane::Layout::IObject* object, const char* name, float value)
{
    if (auto* property = object ? object->FindPropertyOf<float>(name) : nullptr)
        property->SetEffectiveStored(value);
}

int32_t GetSeatNr(Orvane::Layout::IObject* object)
{
    return GetObjectIntProperty(object, "SeatNr", -1);
}

const char* GetCabinPart(Orvane::Layout::IObject* object)
{
    return GetObjectStringProperty(object, "CabinPart", nullptr);
}

const char* GetMapPart(Orvane::Layout::IObject* object)
{
    return GetObjectStringProperty(object, "MapPart", nullptr);
}

// A null render object becomes a null layout object here, and the reader below answers that with
// the default.
const char* GetRenderObjectStringProperty(const KettleCore::Render::IRenderObject* renderObject,
                                          const char* name, const char* defaultValue)
{
    return GetObjectStringProperty(renderObject ? renderObject->GetLayoutObject() : nullptr, name,
                                   defaultValue);
}

bool GetRenderObjectBoolProperty(const KettleCore::Render::IRenderObject* renderObject, const char* name,
                                 bool defaultValue)
{
    return GetObjectBoolProperty(renderObject ? renderObject->GetLayoutObject() : nullptr, name,
                                 defaultValue);
}

Orvane::Layout::IObject* FindLayoutChildById(const Orvane::Layout::CLayout2D* layout, const char* id)
{
    // The null tests sit in the loop condition, so a null layout or id makes no pass and falls
    // through to null. Only the objects the layout itself lists are compared, without descending
    // into them, and the match is case-sensitive.
    for (size_t i = 0; layout && id && i < layout->GetObjectCount(); ++i) {
        Orvane::Layout::IObject* child = layout->GetObject(static_cast<int>(i));
        const char* childId = Orvane::UI::GetStringPropertyValue(child, "UI_ObjectID");
        if (childId && std::strcmp(childId, id) == 0)
            return child;
    }
    return nullptr;
}

Orvane::Layout::CSoundObject* AsSoundObject(Orvane::Layout::IObject* object)
{
    // The type id has to be checked before the static_cast, which verifies nothing itself.
    return object && object->GetTypeID() == Orvane::Layout::IObject::TypeSound
               ? static_cast<Orvane::Layout::CSoundObject*>(object)
               : nullptr;
}

void PlayLayoutSound(Orvane::Layout::CSoundObject* sound)
{
    if (sound)
        sound->Play();
}

void StopLayoutSound(Orvane::Layout::CSoundObject* sound)
{
    if (sound)
        sound->Stop();
}
}

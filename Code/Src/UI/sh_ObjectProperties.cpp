// Object property readers.
#include "Src/UI/sh_ObjectProperties.h"

#include "Framework/Layout/ovIObject.h"
#include "Framework/UI/ovUI_Utils.h"

namespace Skyhaul
{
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
}

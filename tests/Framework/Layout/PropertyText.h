// The effective value of a layout property as short text, so that tables of cases can state what
// any property type should hold: numbers in %g, lists joined by ';' (Vector3 with its fourth
// component), a link as its path ("@" added once resolved), an asset as its resource's full name.
#pragma once

#include "Framework/Layout/ovProperty.h"
#include "Framework/Resources/ovResourceBase.h"

#include <cstdio>
#include <initializer_list>
#include <string>

namespace LayoutTest
{
// The six significant digits of %g hide the noise of a float widened to double, so 0.1f reads 0.1.
// Join({1.5, 0}) gives "1.5;0", and an empty list gives an empty string.
inline std::string Join(std::initializer_list<double> values)
{
    std::string text;
    for (double value : values) {
        char number[32];
        std::snprintf(number, sizeof number, "%g", value);
        text += (text.empty() ? "" : ";") + std::string(number);
    }
    return text;
}

// The cast is unchecked, so V must be the type that the property's storage kind stands for;
// PropertyText keeps to this by choosing V from GetStorage().
template <typename V> const V& Effective(const Orvane::Layout::IProperty& property)
{
    return static_cast<const Orvane::Layout::TPropertyValue<V>&>(property).GetEffectiveStored();
}

inline std::string PropertyText(const Orvane::Layout::IProperty& property)
{
    using Orvane::Layout::EPropertyStorage;
    switch (property.GetStorage()) {
    case EPropertyStorage::Int:
        return std::to_string(Effective<int>(property));
    case EPropertyStorage::UInt:
        return std::to_string(Effective<unsigned int>(property));
    case EPropertyStorage::Float:
        return Join({Effective<float>(property)});
    case EPropertyStorage::Bool:
        return Effective<bool>(property) ? "1" : "0";
    case EPropertyStorage::Byte:
        // to_string takes the byte as an integer, so 65 reads "65" and not the letter A.
        return std::to_string(Effective<unsigned char>(property));
    case EPropertyStorage::String:
        return Effective<CString>(property).CStr();
    case EPropertyStorage::Vector2: {
        const Vector2& v = Effective<Vector2>(property);
        return Join({v.x, v.y});
    }
    case EPropertyStorage::Vector3: {
        const Vector3& v = Effective<Vector3>(property);
        return Join({v.x, v.y, v.z, v.w});
    }
    case EPropertyStorage::Vector4: {
        const Vector4& v = Effective<Vector4>(property);
        return Join({v.x, v.y, v.z, v.w});
    }
    case EPropertyStorage::Quat: {
        const Quat& v = Effective<Quat>(property);
        return Join({v.x, v.y, v.z, v.w});
    }
    case EPropertyStorage::RGBA: {
        const RGBA& c = Effective<RGBA>(property);
        // The casts are spelled out because a braced list of double refuses an implicit conversion
        // from an integer variable.
        return Join({double(c.r), double(c.g), double(c.b), double(c.a)});
    }
    case EPropertyStorage::Link: {
        const Orvane::Layout::ObjectLink& link = Effective<Orvane::Layout::ObjectLink>(property);
        // A link to a/b reads "a/b" while its object is null and "a/b@" once the object is set.
        return std::string(link.path.CStr()) + (link.object ? "@" : "");
    }
    case EPropertyStorage::Asset: {
        const Orvane::CResourceBase* resource = Effective<Orvane::CResourceBase*>(property);
        // No resource and a resource without a name give different texts, and a null name never
        // reaches std::string.
        return resource ? (resource->GetName() ? resource->GetName() : "(unnamed)") : "null";
    }
    }
    // Reached when the storage kind has no case above.
    return "?";
}
}

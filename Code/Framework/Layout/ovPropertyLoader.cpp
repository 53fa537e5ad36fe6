// The loader interface's storage check and the loaders of plain values.
#include "Framework/Layout/ovPropertyLoader.h"

#include "Framework/Layout/ovLayoutLoadContext.h"
#include "Framework/Layout/ovPropertyConversion.h"
#include "Plinth/Plinth.h"

namespace Orvane::Layout
{
namespace
{
// Creates plain-valued properties and fills them from text or binary data. Conversion picks the
// parse and read functions for a value type at compile time; the general template has no body, so
// a type without a specialization does not compile. A load first checks the property's storage
// kind through ValueOf, then converts, then stores through the effective value. The loaders keep
// nothing but their type id, so one instance can serve many properties.
template <typename T> struct Conversion;
template <> struct Conversion<int>
{
    static int Parse(const char* text) { return ParseInt(text); }
    static int Read(Plinth::VirtualFileSystem::CFile* file) { return ReadInt(file); }
};
template <> struct Conversion<unsigned int>
{
    static unsigned int Parse(const char* text) { return ParseUInt(text); }
    static unsigned int Read(Plinth::VirtualFileSystem::CFile* file) { return ReadUInt(file); }
};
template <> struct Conversion<float>
{
    static float Parse(const char* text) { return ParseFloat(text); }
    static float Read(Plinth::VirtualFileSystem::CFile* file) { return ReadFloat(file); }
};
// The two forms differ in strictness: text must be exactly "True", while any nonzero byte is true.
template <> struct Conversion<bool>
{
    static bool Parse(const char* text) { return ParseBool(text); }
    static bool Read(Plinth::VirtualFileSystem::CFile* file) { return ReadBool(file); }
};
template <> struct Conversion<unsigned char>
{
    static unsigned char Parse(const char* text) { return ParseByte(text); }
    static unsigned char Read(Plinth::VirtualFileSystem::CFile* file) { return ReadByte(file); }
};
template <> struct Conversion<Vector2>
{
    static Vector2 Parse(const char* text) { return ParseVector2(text); }
    static Vector2 Read(Plinth::VirtualFileSystem::CFile* file) { return ReadVector2(file); }
};
// Three floats, 12 bytes in the file; the fourth component is filled in as 0 and must not be
// expected in the data.
template <> struct Conversion<Vector3>
{
    static Vector3 Parse(const char* text) { return ParseVector3(text); }
    static Vector3 Read(Plinth::VirtualFileSystem::CFile* file) { return ReadVector3(file); }
};
template <> struct Conversion<Vector4>
{
    static Vector4 Parse(const char* text) { return ParseVector4(text); }
    static Vector4 Read(Plinth::VirtualFileSystem::CFile* file) { return ReadVector4(file); }
};
template <> struct Conversion<Quat>
{
    static Quat Parse(const char* text) { return ParseQuat(text); }
    static Quat Read(Plinth::VirtualFileSystem::CFile* file) { return ReadQuat(file); }
};
// Channels are integers from 0 to 255 in both forms, not fractions: "0.5" in the text reads as 0.
template <> struct Conversion<RGBA>
{
    static RGBA Parse(const char* text) { return ParseRGBA(text); }
    static RGBA Read(Plinth::VirtualFileSystem::CFile* file) { return ReadRGBA(file); }
};
}

void IPropertyLoader::CheckStorage(const IProperty& property, EPropertyStorage storage) const
{
    // Compares the storage kind, not the type id, so a loader of another id over the same storage
    // passes. ValueOf's static_cast relies on this check; with a mismatch it would treat the
    // object as the wrong class.
    if (property.GetStorage() != storage)
        PLINTH_FATAL("Property \"%s\" (type %d) cannot take a value of type %d", property.GetName().CStr(),
                     static_cast<int>(property.GetType()), static_cast<int>(m_Type));
}

template <typename T> IProperty* CGenericPropertyLoader<T>::CreateProperty(const char* name)
{
    // Uses GetType() and not T's own id, so a loader built through the protected constructor
    // creates properties with its id.
    return new CGenericProperty<T>(name, Detail::DefaultValue<T>(), GetType());
}

template <typename T>
void CGenericPropertyLoader<T>::LoadValue(IProperty& property, const char* text, const SLayoutLoadContext&)
{
    // Plain values need nothing from the context, so it is left unnamed.
    ValueOf<T>(property).SetEffectiveStored(Conversion<T>::Parse(text));
}

template <typename T>
void CGenericPropertyLoader<T>::LoadValueBinary(IProperty& property, Plinth::VirtualFileSystem::CFile* file,
                                                const SLayoutLoadContext&)
{
    // Reads no type or length, so the file must already stand at the value. It is left just past
    // it, 4 bytes on for a float and 16 for a Quat.
    ValueOf<T>(property).SetEffectiveStored(Conversion<T>::Read(file));
}

// The member bodies exist only in this source, and the header declares these instances extern. A
// new plain type needs a Conversion specialization, a line here and one in the header.
template class CGenericPropertyLoader<int>;
template class CGenericPropertyLoader<unsigned int>;
template class CGenericPropertyLoader<float>;
template class CGenericPropertyLoader<bool>;
template class CGenericPropertyLoader<unsigned char>;
template class CGenericPropertyLoader<Vector2>;
template class CGenericPropertyLoader<Vector3>;
template class CGenericPropertyLoader<Vector4>;
template class CGenericPropertyLoader<Quat>;
template class CGenericPropertyLoader<RGBA>;
}

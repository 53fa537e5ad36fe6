// Property loaders: each knows one property type, creates properties of it with the type's
// default and reads their values from the text of a layout file's XML element or from its binary
// companion. Values are written through the effective value, so an override chained in front of
// the property receives them. A property whose class stores another kind of value than the
// loader's is a caller's fault and fatal.
//
// CGenericPropertyLoader reads the plain values (int, uint, float, bool, byte, Vector2, Vector3,
// Vector4, Quat, RGBA) in the forms of ovPropertyConversion.h.
#pragma once

#include "Framework/Layout/ovProperty.h"

#include <cstdint>

namespace Plinth::VirtualFileSystem
{
class CFile;
}

namespace Orvane::Layout
{
struct SLayoutLoadContext;

class IPropertyLoader
{
public:
    explicit IPropertyLoader(int32_t type) : m_Type(type) {}
    virtual ~IPropertyLoader() = default;
    IPropertyLoader(const IPropertyLoader&) = delete;
    IPropertyLoader& operator=(const IPropertyLoader&) = delete;

    // A new property of the loader's type with the type's default value; the caller owns it.
    virtual IProperty* CreateProperty(const char* name) = 0;
    // The value from its text (null reads as "").
    virtual void LoadValue(IProperty& property, const char* text, const SLayoutLoadContext& context) = 0;
    // The value from its binary form at the file's position.
    virtual void LoadValueBinary(IProperty& property, Plinth::VirtualFileSystem::CFile* file,
                                 const SLayoutLoadContext& context) = 0;

    int32_t GetType() const { return m_Type; }

protected:
    // The property as the class that stores V; fatal when it stores something else.
    template <typename V> TPropertyValue<V>& ValueOf(IProperty& property) const
    {
        CheckStorage(property, Detail::PropertyStorageKind<V>::kValue);
        return static_cast<TPropertyValue<V>&>(property);
    }

private:
    void CheckStorage(const IProperty& property, EPropertyStorage storage) const;

    int32_t m_Type;
};

// T is one of the plain value types above; the loader's type id is T's.
template <typename T> class CGenericPropertyLoader : public IPropertyLoader
{
public:
    CGenericPropertyLoader() : IPropertyLoader(PropertyTypeId<T>::kValue) {}

    // A CGenericProperty<T> carrying the loader's type id.
    IProperty* CreateProperty(const char* name) override;
    void LoadValue(IProperty& property, const char* text, const SLayoutLoadContext& context) override;
    void LoadValueBinary(IProperty& property, Plinth::VirtualFileSystem::CFile* file,
                         const SLayoutLoadContext& context) override;

protected:
    // For loaders of another type id over the same storage (enumerations and flags).
    explicit CGenericPropertyLoader(int32_t type) : IPropertyLoader(type) {}
};

extern template class CGenericPropertyLoader<int>;
extern template class CGenericPropertyLoader<unsigned int>;
extern template class CGenericPropertyLoader<float>;
extern template class CGenericPropertyLoader<bool>;
extern template class CGenericPropertyLoader<unsigned char>;
extern template class CGenericPropertyLoader<Vector2>;
extern template class CGenericPropertyLoader<Vector3>;
extern template class CGenericPropertyLoader<Vector4>;
extern template class CGenericPropertyLoader<Quat>;
extern template class CGenericPropertyLoader<RGBA>;
}

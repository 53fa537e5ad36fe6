// Named, typed properties of layout objects. A property may point at another of the same type (its
// next), which overrides it: readers take the effective value, the own value of the last property
// of that chain, and setters write there, so taking an override out brings the base value back
// untouched. Enumeration and flag properties all store one unsigned byte, whichever enumeration
// type their class names, so an object's own enumeration property and a loader's byte override
// of the same type id chain together.
#pragma once

#include "Plinth/CString.h"
#include "Plinth/PlinthMath.h"

#include <cstdint>
#include <type_traits>

namespace Orvane
{
class CResourceBase;
}

namespace Orvane::Layout
{
class IObject;

// Property type ids; they are also the ids of the property loaders and of binary records.
enum EPropertyType : int32_t
{
    PROPERTY_INT = 0,
    PROPERTY_UINT = 1,
    PROPERTY_FLOAT = 2,
    PROPERTY_BOOL = 3,
    PROPERTY_BYTE = 4,
    PROPERTY_STRING = 5,
    PROPERTY_VECTOR2 = 6,
    PROPERTY_VECTOR3 = 7,
    PROPERTY_VECTOR4 = 8,
    PROPERTY_QUAT = 9,
    PROPERTY_RGBA = 10,
    PROPERTY_ANCHOR_TYPE = 11,
    PROPERTY_ANCHOR = 12,
    PROPERTY_OBJECT_LINK = 13,
    PROPERTY_ASSET = 14,
    PROPERTY_UV_CALC_MODE = 15,
    PROPERTY_TEXTURE_WRAP = 16,
    PROPERTY_FONT_ALIGNMENT = 17,
    PROPERTY_TEXT_RENDER_CASE = 18,
    PROPERTY_SCALE_POLICY = 19,
};

// The value of a link property: the linked object's full path and, once the layout has resolved
// it, the object (not owned).
struct ObjectLink
{
    CString path;
    IObject* object = nullptr;
};

// What a property's value is stored as. Chains only join properties of one storage, so a chain
// walk can read the last property as its own class.
enum class EPropertyStorage : uint8_t
{
    Int,
    UInt,
    Float,
    Bool,
    Byte,
    String,
    Vector2,
    Vector3,
    Vector4,
    Quat,
    RGBA,
    Link,
    Asset,
};

class IProperty
{
public:
    virtual ~IProperty();
    IProperty& operator=(const IProperty&) = delete;

    virtual int32_t GetType() const;
    // Own value from other's own value.
    virtual void CopyValue(const IProperty& other) = 0;
    // Own value from the value at the end of other's chain.
    virtual void CopyEffectiveValue(const IProperty& other) = 0;
    // Null and this property itself both clear it. A next of another storage is fatal.
    virtual void SetNext(IProperty* next);
    virtual IProperty* GetNext() const;
    // Same class, name, type id and own value; next null.
    virtual IProperty* Clone() const = 0;

    const CString& GetName() const { return m_Name; }
    EPropertyStorage GetStorage() const { return m_Storage; }
    // The property whose own value is the effective one.
    const IProperty* GetLast() const { return m_Next ? LastOfChain() : this; }
    IProperty* GetLast() { return m_Next ? const_cast<IProperty*>(LastOfChain()) : this; }

protected:
    IProperty(const char* name, int32_t type, EPropertyStorage storage);
    IProperty(const IProperty& other);
    // Fatal unless other stores the same kind of value.
    void CheckSameStorage(const IProperty& other) const;

private:
    // Most properties have no override: the walk is kept out of line for the few that do.
    const IProperty* LastOfChain() const;

    CString m_Name;
    int32_t m_Type;
    EPropertyStorage m_Storage;
    IProperty* m_Next = nullptr;
};

namespace Detail
{
template <typename T, typename = void> struct PropertyStorageOf
{
    using Type = T;
};
// Every enumeration stores its byte.
template <typename T> struct PropertyStorageOf<T, std::enable_if_t<std::is_enum_v<T>>>
{
    using Type = unsigned char;
};

template <typename V> struct PropertyStorageKind;
template <> struct PropertyStorageKind<int>
{
    static constexpr EPropertyStorage kValue = EPropertyStorage::Int;
};
template <> struct PropertyStorageKind<unsigned int>
{
    static constexpr EPropertyStorage kValue = EPropertyStorage::UInt;
};
template <> struct PropertyStorageKind<float>
{
    static constexpr EPropertyStorage kValue = EPropertyStorage::Float;
};
template <> struct PropertyStorageKind<bool>
{
    static constexpr EPropertyStorage kValue = EPropertyStorage::Bool;
};
template <> struct PropertyStorageKind<unsigned char>
{
    static constexpr EPropertyStorage kValue = EPropertyStorage::Byte;
};
template <> struct PropertyStorageKind<CString>
{
    static constexpr EPropertyStorage kValue = EPropertyStorage::String;
};
template <> struct PropertyStorageKind<Vector2>
{
    static constexpr EPropertyStorage kValue = EPropertyStorage::Vector2;
};
template <> struct PropertyStorageKind<Vector3>
{
    static constexpr EPropertyStorage kValue = EPropertyStorage::Vector3;
};
template <> struct PropertyStorageKind<Vector4>
{
    static constexpr EPropertyStorage kValue = EPropertyStorage::Vector4;
};
template <> struct PropertyStorageKind<Quat>
{
    static constexpr EPropertyStorage kValue = EPropertyStorage::Quat;
};
template <> struct PropertyStorageKind<RGBA>
{
    static constexpr EPropertyStorage kValue = EPropertyStorage::RGBA;
};
template <> struct PropertyStorageKind<ObjectLink>
{
    static constexpr EPropertyStorage kValue = EPropertyStorage::Link;
};
template <> struct PropertyStorageKind<CResourceBase*>
{
    static constexpr EPropertyStorage kValue = EPropertyStorage::Asset;
};

template <typename V> V NormaliseValue(const V& value)
{
    return value;
}
inline Vector3 NormaliseValue(const Vector3& value)
{
    return Vector3{value.x, value.y, value.z, 0.0f};
}

template <typename V> V DefaultValue()
{
    return V{};
}
template <> inline RGBA DefaultValue<RGBA>()
{
    return RGBA::White;
}
}

// The type id of CGenericProperty<T>. Enumeration types of the layout objects specialise it.
template <typename T> struct PropertyTypeId;
template <> struct PropertyTypeId<int>
{
    static constexpr int32_t kValue = PROPERTY_INT;
};
template <> struct PropertyTypeId<unsigned int>
{
    static constexpr int32_t kValue = PROPERTY_UINT;
};
template <> struct PropertyTypeId<float>
{
    static constexpr int32_t kValue = PROPERTY_FLOAT;
};
template <> struct PropertyTypeId<bool>
{
    static constexpr int32_t kValue = PROPERTY_BOOL;
};
template <> struct PropertyTypeId<unsigned char>
{
    static constexpr int32_t kValue = PROPERTY_BYTE;
};
template <> struct PropertyTypeId<Vector2>
{
    static constexpr int32_t kValue = PROPERTY_VECTOR2;
};
template <> struct PropertyTypeId<Vector3>
{
    static constexpr int32_t kValue = PROPERTY_VECTOR3;
};
template <> struct PropertyTypeId<Vector4>
{
    static constexpr int32_t kValue = PROPERTY_VECTOR4;
};
template <> struct PropertyTypeId<Quat>
{
    static constexpr int32_t kValue = PROPERTY_QUAT;
};
template <> struct PropertyTypeId<RGBA>
{
    static constexpr int32_t kValue = PROPERTY_RGBA;
};
template <> struct PropertyTypeId<ObjectLink>
{
    static constexpr int32_t kValue = PROPERTY_OBJECT_LINK;
};
template <> struct PropertyTypeId<CResourceBase*>
{
    static constexpr int32_t kValue = PROPERTY_ASSET;
};

// A property storing V; the chain walks and copies shared by every class that stores V.
template <typename V> class TPropertyValue : public IProperty
{
public:
    const V& GetOwnValue() const { return m_Value; }
    void SetOwnValue(const V& value) { m_Value = Detail::NormaliseValue(value); }
    const V& GetEffectiveStored() const { return static_cast<const TPropertyValue&>(*GetLast()).m_Value; }
    void SetEffectiveStored(const V& value) { static_cast<TPropertyValue&>(*GetLast()).SetOwnValue(value); }

    void CopyValue(const IProperty& other) override
    {
        CheckSameStorage(other);
        m_Value = static_cast<const TPropertyValue&>(other).m_Value;
    }
    void CopyEffectiveValue(const IProperty& other) override
    {
        CheckSameStorage(other);
        m_Value = static_cast<const TPropertyValue&>(other).GetEffectiveStored();
    }

protected:
    TPropertyValue(const char* name, int32_t type, const V& value)
        : IProperty(name, type, Detail::PropertyStorageKind<V>::kValue),
          m_Value(Detail::NormaliseValue(value))
    {}
    TPropertyValue(const TPropertyValue& other) = default;

private:
    V m_Value;
};

template <typename T>
class CGenericProperty : public TPropertyValue<typename Detail::PropertyStorageOf<T>::Type>
{
    using Stored = typename Detail::PropertyStorageOf<T>::Type;
    using Base = TPropertyValue<Stored>;

public:
    explicit CGenericProperty(const char* name)
        : Base(name, PropertyTypeId<T>::kValue, Detail::DefaultValue<Stored>())
    {}
    CGenericProperty(const char* name, const T& value)
        : Base(name, PropertyTypeId<T>::kValue, static_cast<Stored>(value))
    {}
    // A property of this storage under another type id (a loader's enumeration byte).
    CGenericProperty(const char* name, const T& value, int32_t type)
        : Base(name, type, static_cast<Stored>(value))
    {}

    T GetValue() const { return static_cast<T>(this->GetOwnValue()); }
    T GetEffectiveValue() const { return static_cast<T>(this->GetEffectiveStored()); }
    void SetEffectiveValue(const T& value) { this->SetEffectiveStored(static_cast<Stored>(value)); }

    IProperty* Clone() const override { return new CGenericProperty(*this); }

private:
    CGenericProperty(const CGenericProperty& other) = default;
};

class CStringProperty : public TPropertyValue<CString>
{
public:
    explicit CStringProperty(const char* name, int32_t type = PROPERTY_STRING);
    CStringProperty(const char* name, const char* text, int32_t type = PROPERTY_STRING);

    // The effective text.
    const char* GetValue() const { return GetEffectiveStored().CStr(); }
    // Assigns the effective text; null gives "".
    void SetValue(const char* text);
    // Whether the own text is empty.
    bool IsEmpty() const { return GetOwnValue().IsEmpty(); }

    IProperty* Clone() const override;

private:
    CStringProperty(const CStringProperty& other) = default;
};
}

// Object loaders: each knows one kind of layout object, creates objects of it and reads an object
// record of a layout file into one, from the XML "Object" element or from the binary companion.
//
// CGenericObjectLoader reads what every kind's record shares: the typed properties, the sign of the
// scale folded into the flips, and the conditional property sets; in the binary form also the fixed
// block of the thirteen common properties. A kind adds its own part through LoadTypeProperties and
// LoadTypeBinary, which run between the shared steps.
//
// Bad input: an XML property element that names no property type, or a property the object stores
// as another type, is skipped with a logged line. In the binary form a value can only be passed over
// when its type is known: a record whose type id names no property loader is fatal, and one whose
// property the object stores as another type is read into a scratch property, logged and dropped.
// Loaders touch only the object being read, so several layouts may load on different threads.
#pragma once

#include <cstdint>

namespace tinyxml2
{
class XMLElement;
}

namespace Plinth::VirtualFileSystem
{
class CFile;
}

namespace Orvane
{
class CAppContext;
}

namespace Orvane::Layout
{
class CPropertyLoaderCollection;
class IObject;
class IPropertyLoader;
class PropertyCollection;
struct SLayoutLoadContext;

class IObjectLoader
{
public:
    explicit IObjectLoader(int32_t typeId) : m_TypeId(typeId) {}
    virtual ~IObjectLoader() = default;
    IObjectLoader(const IObjectLoader&) = delete;
    IObjectLoader& operator=(const IObjectLoader&) = delete;

    // A new object of the loader's kind, owned by the caller.
    virtual IObject* CreateObject(CAppContext* context) = 0;
    // The record's XML element into the object.
    virtual void Load(IObject* object, const tinyxml2::XMLElement* element,
                      const SLayoutLoadContext& context) = 0;
    // The record's data, from the file position after its type id and name index; leaves the file
    // after the record.
    virtual void LoadBinary(IObject* object, Plinth::VirtualFileSystem::CFile* file,
                            const SLayoutLoadContext& context) = 0;
    // The kind's own part of the record.
    virtual void LoadTypeProperties(IObject* object, const tinyxml2::XMLElement* element,
                                    const SLayoutLoadContext& context) = 0;
    virtual void LoadTypeBinary(IObject* object, Plinth::VirtualFileSystem::CFile* file,
                                const SLayoutLoadContext& context) = 0;

    int32_t GetTypeId() const { return m_TypeId; }
    // Not owned; set before the first load.
    void SetPropertyLoaders(CPropertyLoaderCollection* loaders) { m_PropertyLoaders = loaders; }
    CPropertyLoaderCollection* GetPropertyLoaders() const { return m_PropertyLoaders; }
    // The loader of a property type; the collection must be set and know the type.
    IPropertyLoader& GetPropertyLoader(int32_t type) const;
    // A binary value into the named property of the collection, created with the type's loader if
    // missing; one the collection stores as another type is read past, logged and dropped.
    void LoadNamedValueBinary(PropertyCollection& properties, const char* name, int32_t type,
                              Plinth::VirtualFileSystem::CFile* file,
                              const SLayoutLoadContext& context) const;

private:
    int32_t m_TypeId;
    CPropertyLoaderCollection* m_PropertyLoaders = nullptr;
};

// The steps every kind shares; the kind's own steps read nothing here.
class CGenericObjectLoaderBase : public IObjectLoader
{
public:
    // Versions that change the record: below kPropertiesElementVersion the property elements are
    // the Object element's own children and text objects are refused; up to kAssetFallbackVersion
    // an element named "Asset" whose Type has no loader is read as an asset; from
    // kBinaryConditionsVersion on binary typed ids are not shifted and records end with their sets.
    static constexpr int32_t kPropertiesElementVersion = 3;
    static constexpr int32_t kAssetFallbackVersion = 3;
    static constexpr int32_t kBinaryConditionsVersion = 4;

    explicit CGenericObjectLoaderBase(int32_t typeId) : IObjectLoader(typeId) {}

    // LoadProperties, LoadTypeProperties, LoadConditions.
    void Load(IObject* object, const tinyxml2::XMLElement* element,
              const SLayoutLoadContext& context) override;
    // LoadCommonBinary, FixScaleSign, LoadTypeBinary, LoadPropertiesBinary, LoadConditionsBinary.
    void LoadBinary(IObject* object, Plinth::VirtualFileSystem::CFile* file,
                    const SLayoutLoadContext& context) override;
    void LoadTypeProperties(IObject* object, const tinyxml2::XMLElement* element,
                            const SLayoutLoadContext& context) override;
    void LoadTypeBinary(IObject* object, Plinth::VirtualFileSystem::CFile* file,
                        const SLayoutLoadContext& context) override;

    // Scale keeps its magnitude; a negative component toggles FlipX or FlipY instead.
    static void FixScaleSign(IObject* object);

protected:
    void LoadProperties(IObject* object, const tinyxml2::XMLElement* element,
                        const SLayoutLoadContext& context);
    void LoadConditions(IObject* object, const tinyxml2::XMLElement* element,
                        const SLayoutLoadContext& context);
    void LoadCommonBinary(IObject* object, Plinth::VirtualFileSystem::CFile* file,
                          const SLayoutLoadContext& context);
    void LoadPropertiesBinary(IObject* object, Plinth::VirtualFileSystem::CFile* file,
                              const SLayoutLoadContext& context);
    void LoadConditionsBinary(IObject* object, Plinth::VirtualFileSystem::CFile* file,
                              const SLayoutLoadContext& context);

    // The same steps over a collection of properties that is not an object's own (an image source's):
    // the property elements that are holder's children; the PropertyReplacement children of element
    // as sets for the application context; the typed property list and the conditional sets.
    void LoadPropertyElements(PropertyCollection& properties, const tinyxml2::XMLElement* holder,
                              const SLayoutLoadContext& context);
    void LoadConditionElements(PropertyCollection& properties, CAppContext* appContext,
                               const tinyxml2::XMLElement* element, const SLayoutLoadContext& context);
    void LoadPropertiesBinary(PropertyCollection& properties, Plinth::VirtualFileSystem::CFile* file,
                              const SLayoutLoadContext& context);
    void LoadConditionsBinary(PropertyCollection& properties, CAppContext* appContext,
                              Plinth::VirtualFileSystem::CFile* file, const SLayoutLoadContext& context);
};

// The loader of a kind with nothing of its own in its records (containers, user objects) and the
// base of the other kinds' loaders. T is constructed with the application context.
template <class T> class CGenericObjectLoader : public CGenericObjectLoaderBase
{
public:
    explicit CGenericObjectLoader(int32_t typeId) : CGenericObjectLoaderBase(typeId) {}

    IObject* CreateObject(CAppContext* context) override { return new T(context); }
};
}

// The registry of property loaders, by type id (binary records) and by type name (the "Type"
// attribute of XML property elements). One collection serves every layout; after construction it
// is only read, from any loading thread.
#pragma once

#include "Framework/Layout/ovLoaderRegistry.h"

#include <cstdint>

namespace Orvane::Layout
{
class IPropertyLoader;

class CPropertyLoaderCollection
{
public:
    // The twenty loaders of the property types, ids 0 to 19.
    CPropertyLoaderCollection();
    ~CPropertyLoaderCollection();
    CPropertyLoaderCollection(const CPropertyLoaderCollection&) = delete;
    CPropertyLoaderCollection& operator=(const CPropertyLoaderCollection&) = delete;

    // The first loader registered under the id; null for none.
    IPropertyLoader* FindByType(int32_t type) const;
    // The first loader whose name equals the name ignoring case; null for a null name or none.
    IPropertyLoader* FindByName(const char* name) const;
    // Takes ownership and appends the loader under the id and a copy of the name; null is ignored.
    void Add(IPropertyLoader* loader, int32_t type, const char* name);

private:
    TLoaderRegistry<IPropertyLoader> m_Entries;
};
}

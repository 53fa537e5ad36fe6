// The registry of object loaders, by kind id (binary records) and by kind name (the "Type"
// attribute of XML Object elements). One collection serves every layout; after construction it is
// only read, from any loading thread.
#pragma once

#include "Framework/Layout/ovLoaderRegistry.h"

#include <cstdint>

namespace Orvane::Layout
{
class CPropertyLoaderCollection;
class IObjectLoader;

class CObjectLoaderCollection
{
public:
    // The loaders of the kinds the engine has: "Dummy" 0, "Sprite2D" 1, "TexAnim" 2, "Layout2D" 3
    // (scene objects), "Graph" 5, "Effect" 6, "Sound" 7, "Mask" 8, "SpineAnim" 9, "Container" 15 and
    // "UserObject" 16.
    CObjectLoaderCollection();
    ~CObjectLoaderCollection();
    CObjectLoaderCollection(const CObjectLoaderCollection&) = delete;
    CObjectLoaderCollection& operator=(const CObjectLoaderCollection&) = delete;

    // Takes ownership, hands the loader the property loaders and appends it; null is ignored.
    void Register(IObjectLoader* loader, int32_t typeId, const char* name);
    // The first loader registered under the id; null for none.
    IObjectLoader* FindByType(int32_t typeId) const;
    // The first loader whose name equals the name ignoring case; null for a null name or none.
    IObjectLoader* FindByName(const char* name) const;
    // Not owned; stored and handed to every registered loader.
    void SetPropertyLoaders(CPropertyLoaderCollection* loaders);
    CPropertyLoaderCollection* GetPropertyLoaders() const { return m_PropertyLoaders; }

private:
    TLoaderRegistry<IObjectLoader> m_Entries;
    CPropertyLoaderCollection* m_PropertyLoaders = nullptr;
};
}

// Object loader collection.
#include "Framework/Layout/ovObjectLoaderCollection.h"

#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovIObjectLoader.h"
#include "Framework/Layout/ovSceneObjectLoader.h"

#include <strings.h>

namespace Orvane::Layout
{
CObjectLoaderCollection::CObjectLoaderCollection()
{
    Register(new CSceneObjectLoader(), IObject::TypeScene, "Layout2D");
    Register(new CGenericObjectLoader<CContainerObject>(IObject::TypeContainer), IObject::TypeContainer,
             "Container");
}

CObjectLoaderCollection::~CObjectLoaderCollection() = default;

void CObjectLoaderCollection::Register(IObjectLoader* loader, int32_t typeId, const char* name)
{
    if (!loader)
        return;
    loader->SetPropertyLoaders(m_PropertyLoaders);
    m_Entries.push_back(SEntry{std::unique_ptr<IObjectLoader>(loader), typeId, CString(name ? name : "")});
}

IObjectLoader* CObjectLoaderCollection::FindByType(int32_t typeId) const
{
    for (const SEntry& entry : m_Entries) {
        if (entry.typeId == typeId)
            return entry.loader.get();
    }
    return nullptr;
}

IObjectLoader* CObjectLoaderCollection::FindByName(const char* name) const
{
    if (!name)
        return nullptr;
    for (const SEntry& entry : m_Entries) {
        if (strcasecmp(entry.name.CStr(), name) == 0)
            return entry.loader.get();
    }
    return nullptr;
}

void CObjectLoaderCollection::SetPropertyLoaders(CPropertyLoaderCollection* loaders)
{
    m_PropertyLoaders = loaders;
    for (SEntry& entry : m_Entries)
        entry.loader->SetPropertyLoaders(loaders);
}
}

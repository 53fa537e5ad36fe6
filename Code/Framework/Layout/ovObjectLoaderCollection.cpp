// Object loader collection.
#include "Framework/Layout/ovObjectLoaderCollection.h"

#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovEffectObject.h"
#include "Framework/Layout/ovIObjectLoader.h"
#include "Framework/Layout/ovSceneObjectLoader.h"

namespace Orvane::Layout
{
CObjectLoaderCollection::CObjectLoaderCollection()
{
    Register(new CSceneObjectLoader(), IObject::TypeScene, "Layout2D");
    Register(new CGenericObjectLoader<CEffectObject>(IObject::TypeEffect), IObject::TypeEffect, "Effect");
    Register(new CGenericObjectLoader<CContainerObject>(IObject::TypeContainer), IObject::TypeContainer,
             "Container");
}

CObjectLoaderCollection::~CObjectLoaderCollection() = default;

void CObjectLoaderCollection::Register(IObjectLoader* loader, int32_t typeId, const char* name)
{
    if (!loader)
        return;
    loader->SetPropertyLoaders(m_PropertyLoaders);
    m_Entries.Add(loader, typeId, name);
}

IObjectLoader* CObjectLoaderCollection::FindByType(int32_t typeId) const
{
    return m_Entries.FindByType(typeId);
}

IObjectLoader* CObjectLoaderCollection::FindByName(const char* name) const
{
    return m_Entries.FindByName(name);
}

void CObjectLoaderCollection::SetPropertyLoaders(CPropertyLoaderCollection* loaders)
{
    m_PropertyLoaders = loaders;
    m_Entries.ForEach([loaders](IObjectLoader& loader) { loader.SetPropertyLoaders(loaders); });
}
}

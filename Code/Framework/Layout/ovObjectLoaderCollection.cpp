// Object loader collection.
#include "Framework/Layout/ovObjectLoaderCollection.h"

#include "Framework/Layout/ovAnimSpriteObjectLoader.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovDummyObjectLoader.h"
#include "Framework/Layout/ovEffectObjectLoader.h"
#include "Framework/Layout/ovGraphObjectLoader.h"
#include "Framework/Layout/ovIObjectLoader.h"
#include "Framework/Layout/ovMaskObjectLoader.h"
#include "Framework/Layout/ovSceneObjectLoader.h"
#include "Framework/Layout/ovSoundObjectLoader.h"
#include "Framework/Layout/ovSpineAnimObjectLoader.h"
#include "Framework/Layout/ovSpriteObjectLoader.h"
#include "Framework/Layout/ovTextObjectLoader.h"
#include "Framework/Layout/ovUserObject.h"

namespace Orvane::Layout
{
CObjectLoaderCollection::CObjectLoaderCollection()
{
    // The names are matched without regard to case, and the first match wins. A loader registered
    // later under one of these ids or names therefore does not replace the one entered here; it is
    // kept but not found by that key.
    Register(new DummyObjectLoader(), IObject::TypeDummy, "Dummy");
    Register(new CSpriteObjectLoader(), IObject::TypeSprite, "Sprite2D");
    Register(new CAnimSpriteObjectLoader(), IObject::TypeAnimSprite, "TexAnim");
    Register(new CSceneObjectLoader(), IObject::TypeScene, "Layout2D");
    Register(new CTextObjectLoader(), IObject::TypeText, "Text");
    Register(new CGraphObjectLoader(), IObject::TypeGraph, "Graph");
    Register(new CEffectObjectLoader(), IObject::TypeEffect, "Effect");
    Register(new CSoundObjectLoader(), IObject::TypeSound, "Sound");
    Register(new CMaskObjectLoader(), IObject::TypeMask, "Mask");
    Register(new CSpineAnimObjectLoader(), IObject::TypeSpineAnim, "SpineAnim");
    // Containers and user objects use the generic loader directly, with no class of their own. The
    // type id is given twice, once to the loader and once as the lookup key, and the two must
    // agree.
    Register(new CGenericObjectLoader<CContainerObject>(IObject::TypeContainer), IObject::TypeContainer,
             "Container");
    Register(new CGenericObjectLoader<CUserObject>(IObject::TypeUserObject), IObject::TypeUserObject,
             "UserObject");
}

CObjectLoaderCollection::~CObjectLoaderCollection() = default;

void CObjectLoaderCollection::Register(IObjectLoader* loader, int32_t typeId, const char* name)
{
    // Add ignores null too, but the loader is used before that call.
    if (!loader)
        return;
    loader->SetPropertyLoaders(m_PropertyLoaders);
    // Ownership passes to the list, so the same pointer must not be registered twice: two entries
    // would each delete it.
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
    // Kept for loaders registered later, then handed to those already in the list, so this call
    // and Register may come in either order. The pointer is shared by all the loaders, not copied
    // for each.
    m_PropertyLoaders = loaders;
    m_Entries.ForEach([loaders](IObjectLoader& loader) { loader.SetPropertyLoaders(loaders); });
}
}

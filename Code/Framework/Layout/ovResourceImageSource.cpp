// The binding of texture and atlas image sources to their resources.
#include "Framework/Layout/ovResourceImageSource.h"

#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovPropertyCollection.h"
#include "Framework/Resources/Texture/ovResourceTexture.h"
#include "Framework/Resources/TextureAtlas/ovResourceTextureAtlas.h"
#include "Plinth/Log.h"

namespace Orvane::Layout
{
// Ties an image source to the resource named by its asset property and passes that resource's load
// events to the owning object. RebindResource follows the property's effective value and moves the
// listener registration along; the other methods act on the resource bound last and do nothing
// without one. Requesting and releasing are separate calls, not part of rebinding.
template <class R>
TResourceImageSource<R>::TResourceImageSource(int32_t typeId)
    : ImageSource(typeId), m_PropAsset(new CGenericProperty<CResourceBase*>(kAssetProperty))
{
    // The collection owns the property from here on; m_PropAsset is only a shortcut to it, so the
    // destructor does not delete it.
    GetProperties()->Add(m_PropAsset);
}

template <class R> TResourceImageSource<R>::~TResourceImageSource()
{
    // Unregisters so that the resource does not call a deleted listener.
    if (m_Resource)
        m_Resource->RemoveLoadingListener(this);
}

template <class R> bool TResourceImageSource<R>::ResourcesAvailable() const
{
    return m_Resource && m_Resource->IsLoaded();
}

template <class R> void TResourceImageSource<R>::RequestResources()
{
    if (m_Resource)
        m_Resource->Request(true, false);
}

template <class R> void TResourceImageSource<R>::ReleaseResources()
{
    if (m_Resource)
        m_Resource->Release(true, false);
}

template <class R> void TResourceImageSource<R>::RebindResource()
{
    CResourceBase* named = m_PropAsset->GetEffectiveValue();
    // Compares the asset as named, before the type check, so an asset of the wrong kind is logged
    // once and not on every call.
    if (named == m_Named)
        return;
    m_Named = named;
    // Null both for no asset and for one of another kind; only the second is logged.
    R* resource = dynamic_cast<R*>(named);
    if (named && !resource)
        Plinth::Log("Image source: the asset \"%s\" is no %s; no image is shown\n",
                    named->GetName() ? named->GetName() : named->GetPath().CStr(), R::kKindName);
    if (resource == m_Resource)
        return;
    // The old resource must be left before m_Resource is overwritten, as that is the only pointer
    // to it kept for unregistering.
    if (m_Resource)
        m_Resource->RemoveLoadingListener(this);
    if (resource)
        resource->AddLoadingListener(this);
    m_Resource = resource;
}

template <class R> void TResourceImageSource<R>::OnLoadStarted(CResourceBase*) {}

template <class R> void TResourceImageSource<R>::OnLoadFinished(CResourceBase* resource)
{
    // A source may have no owner; the event is then dropped.
    if (IObject* owner = GetOwner())
        owner->OnLoadFinished(resource);
}

template <class R> void TResourceImageSource<R>::OnUnloadStarted(CResourceBase* resource)
{
    if (IObject* owner = GetOwner())
        owner->OnUnloadStarted(resource);
}

// Called with the resource's listener lock held: the source cannot unregister here, and the
// resource and its listener list are gone afterwards.
template <class R> void TResourceImageSource<R>::OnUnloadFinished(CResourceBase* resource)
{
    // A normal unload keeps the pointer, so the resource can be requested again; only destruction
    // clears it, which also keeps the destructor from touching it.
    if (resource && resource == m_Resource && m_Resource->IsBeingDestroyed())
        m_Resource = nullptr;
}

template <class R> void TResourceImageSource<R>::CopyPropertiesTo(ImageSource& clone) const
{
    // Properties go first because the copied sets look up their targets in the clone by name. The
    // clone's own asset property receives the value, so its m_PropAsset stays valid.
    clone.GetProperties()->CopyPropertiesFrom(*GetProperties());
    clone.GetProperties()->CopyConditionsFrom(*GetProperties());
}

// The template bodies are only in this source, so each resource type used needs a line here.
template class TResourceImageSource<CResourceTexture>;
template class TResourceImageSource<CResourceTextureAtlas>;
}

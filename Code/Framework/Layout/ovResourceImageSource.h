// What the texture and atlas image sources share: the "Asset" property (type 14) naming the resource
// of kind R that holds the pixels, the binding to it as its loading listener, its requests and
// releases, and the notices handed to the owner. An Asset that names a resource of another kind binds
// nothing (logged once per value), so the source shows no image.
//
// A bound resource that unloads because it is being deleted is forgotten, and the Asset value it was
// named by is not followed again: the pointer would be stale.
#pragma once

#include "Framework/Layout/ovImageSource.h"
#include "Framework/Layout/ovProperty.h"
#include "Framework/Resources/ovResourceBase.h"

namespace Orvane
{
class CResourceTexture;
class CResourceTextureAtlas;
}

namespace Orvane::Layout
{
template <class R> class TResourceImageSource : public ImageSource, public ResourceLoadingListener
{
public:
    static constexpr const char* kAssetProperty = "Asset";

    // Stops listening; the resource is not released.
    ~TResourceImageSource() override;

    bool ResourcesAvailable() const override;
    // The bound resource with its children (not forced); nothing without one.
    void RequestResources() override;
    void ReleaseResources() override;
    // Follows the effective Asset value: the listener moves from the old resource to the new one.
    void RebindResource() override;

    void OnLoadStarted(CResourceBase* resource) override;
    // Passed to the owner's OnLoadFinished.
    void OnLoadFinished(CResourceBase* resource) override;
    // Passed to the owner's OnUnloadStarted.
    void OnUnloadStarted(CResourceBase* resource) override;
    void OnUnloadFinished(CResourceBase* resource) override;

    // The bound resource, or null.
    R* GetBoundResource() const { return m_Resource; }
    CGenericProperty<CResourceBase*>* GetAssetProperty() const { return m_PropAsset; }

protected:
    explicit TResourceImageSource(int32_t typeId);

    // The clone's collection takes over this one's values and clones of its conditional sets.
    void CopyPropertiesTo(ImageSource& clone) const;

private:
    R* m_Resource = nullptr;
    // The Asset value last followed.
    CResourceBase* m_Named = nullptr;
    CGenericProperty<CResourceBase*>* m_PropAsset;
};

extern template class TResourceImageSource<CResourceTexture>;
extern template class TResourceImageSource<CResourceTextureAtlas>;
}

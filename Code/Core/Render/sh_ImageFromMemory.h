// The layout image source (kind 2) of a texture made in memory: it shows on a sprite the texture of a
// ResourceTextureFromMemory, taken once when the source is made, so a source made before the resource
// has a texture shows none. Nothing needs loading, requesting or releasing. Main thread.
#pragma once

#include "Framework/Layout/ovImageSource.h"
#include "Framework/Resources/ovResourceBase.h"

namespace Plinth::VideoMemory
{
class CTextureBase;
}

namespace KettleCore
{
namespace Render
{
class ResourceTextureFromMemory;

class ImageFromMemory : public Orvane::Layout::ImageSource, public Orvane::ResourceLoadingListener
{
public:
    // The resource is not owned and must outlive the source.
    explicit ImageFromMemory(ResourceTextureFromMemory* resource);

    // Sets the texture and, for a padded texture, scales the texture coordinates by the change of the
    // UV scale since they were last scaled, so applying it again to the same quad changes nothing.
    void ApplyToGeometry(Orvane::Layout::SpriteGeometry& geometry) override;
    // A new source on the same resource; the caller owns it.
    ImageSource* Clone() const override;
    bool ResourcesAvailable() const override;
    void RequestResources() override;
    void ReleaseResources() override;
    void RebindResource() override;

    void OnLoadStarted(Orvane::CResourceBase* resource) override;
    void OnLoadFinished(Orvane::CResourceBase* resource) override;
    void OnUnloadStarted(Orvane::CResourceBase* resource) override;
    void OnUnloadFinished(Orvane::CResourceBase* resource) override;

    ResourceTextureFromMemory* GetResource() const { return m_Resource; }
    Plinth::VideoMemory::CTextureBase* GetTexture() const { return m_Texture; }
    // Shows another texture (not owned) from the next ApplyToGeometry on; the resource stays.
    void SetTexture(Plinth::VideoMemory::CTextureBase* texture) { m_Texture = texture; }

private:
    ResourceTextureFromMemory* m_Resource;
    Plinth::VideoMemory::CTextureBase* m_Texture;
};
}
}

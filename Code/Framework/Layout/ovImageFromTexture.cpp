// Texture image source: the texture of the bound resource while it is loaded.
#include "Framework/Layout/ovImageFromTexture.h"

#include "Framework/Layout/ovSpriteGeometry.h"
#include "Framework/Resources/Texture/ovResourceTexture.h"

namespace Orvane::Layout
{
ImageFromTexture::ImageFromTexture() : TResourceImageSource(TypeTexture) {}

ImageFromTexture::ImageFromTexture(CResourceTexture* texture) : ImageFromTexture()
{
    // The delegated constructor has finished by now, so the Asset property that SetTexture writes
    // to exists.
    SetTexture(texture);
}

void ImageFromTexture::SetTexture(CResourceTexture* texture)
{
    GetAssetProperty()->SetEffectiveValue(texture);
    // Rebinding binds whatever the Asset property names now, so the value has to be stored first.
    RebindResource();
}

void ImageFromTexture::ApplyToGeometry(SpriteGeometry& geometry)
{
    CResourceTexture* resource = GetBoundResource();
    // Without a loaded resource a null texture is passed on, so ApplyTexture runs in both cases.
    ApplyTexture(geometry, resource && resource->IsLoaded() ? resource->GetTexture() : nullptr);
}

ImageSource* ImageFromTexture::Clone() const
{
    auto* copy = new ImageFromTexture();
    CopyPropertiesTo(*copy);
    return copy;
}

LuaObject ImageFromTexture::GetThis()
{
    return HandleOf<ImageFromTexture>(this);
}
}

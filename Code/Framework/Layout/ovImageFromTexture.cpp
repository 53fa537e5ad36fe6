// Texture image source: the texture and the rescaling of padded texture coordinates.
#include "Framework/Layout/ovImageFromTexture.h"

#include "Framework/Layout/ovSpriteGeometry.h"
#include "Framework/Resources/Texture/ovResourceTexture.h"
#include "Plinth/PlinthVideoMemory.h"

namespace Orvane::Layout
{
ImageFromTexture::ImageFromTexture() : TResourceImageSource(TypeTexture) {}

ImageFromTexture::ImageFromTexture(CResourceTexture* texture) : ImageFromTexture()
{
    SetTexture(texture);
}

void ImageFromTexture::SetTexture(CResourceTexture* texture)
{
    GetAssetProperty()->SetEffectiveValue(texture);
    RebindResource();
}

void ImageFromTexture::ApplyToGeometry(SpriteGeometry& geometry)
{
    CResourceTexture* resource = GetBoundResource();
    const Plinth::VideoMemory::CTextureBase* texture =
        resource && resource->IsLoaded() ? resource->GetTexture() : nullptr;
    geometry.texture = texture;
    if (!texture)
        return;
    const Plinth::VideoMemory::UVScale scale = Plinth::VideoMemory::GetUVScale(texture);
    const Vector2 old = geometry.uvScale;
    geometry.uvScale = Vector2{scale.u, scale.v};
    // A texture that fills its allocation keeps the coordinates as they are, whatever they were
    // scaled for before.
    if (texture->GetUsedWidth() == texture->GetWidth() && texture->GetUsedHeight() == texture->GetHeight())
        return;
    const float ratioU = old.x != 0.0f ? scale.u / old.x : scale.u;
    const float ratioV = old.y != 0.0f ? scale.v / old.y : scale.v;
    for (sgVertex& vertex : geometry.vertices) {
        vertex.u *= ratioU;
        vertex.v *= ratioV;
    }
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

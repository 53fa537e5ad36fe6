// Atlas image source: the region's page texture and corners.
#include "Framework/Layout/ovImageFromAtlas.h"

#include "Framework/Layout/ovPropertyCollection.h"
#include "Framework/Layout/ovSpriteGeometry.h"
#include "Framework/Resources/Spine/ovSpineRuntimeHooks.h"
#include "Framework/Resources/TextureAtlas/ovResourceTextureAtlas.h"
#include "Framework/Resources/TextureAtlas/ovTextureAtlasData.h"
#include "Sdk/Spine/SpineAtlas.h"

#include <algorithm>

namespace Orvane::Layout
{
ImageFromAtlas::ImageFromAtlas()
    : TResourceImageSource(TypeAtlas), m_PropSpriteName(new CStringProperty(kSpriteNameProperty))
{
    GetProperties()->Add(m_PropSpriteName);
}

ImageFromAtlas::ImageFromAtlas(CResourceTextureAtlas* atlas, const char* spriteName) : ImageFromAtlas()
{
    GetAssetProperty()->SetEffectiveValue(atlas);
    RebindResource();
    m_PropSpriteName->SetValue(spriteName);
}

void ImageFromAtlas::ApplyToGeometry(SpriteGeometry& geometry)
{
    CResourceTextureAtlas* resource = GetBoundResource();
    // The emptiness test reads the property's own text; the lookup the effective one.
    if (!resource || !resource->IsLoaded() || m_PropSpriteName->IsEmpty()) {
        geometry.texture = nullptr;
        return;
    }
    const Spine::Atlas* atlas = resource->GetAtlasData() ? resource->GetAtlasData()->GetAtlas() : nullptr;
    const Spine::AtlasRegion* region = atlas ? atlas->FindRegion(m_PropSpriteName->GetValue()) : nullptr;
    if (!region)
        return;
    geometry.texture = GetRegionTexture(region);
    // Page coordinates run down from the page's top; texture rows run up from the bottom.
    const float left = region->u;
    const float right = region->u2;
    const float top = 1.0f - region->v;
    const float bottom = 1.0f - region->v2;
    // Each vertex of the quad (top-left, bottom-left, bottom-right, top-right) gets the region's
    // corner at its own place. A rotated region lies turned a quarter counter-clockwise on the page,
    // so the quad's top edge runs up the region's left side.
    Vector2 corners[SpriteGeometry::kQuadVertexCount];
    if (region->rotate) {
        corners[0] = Vector2{left, bottom};
        corners[1] = Vector2{right, bottom};
        corners[2] = Vector2{right, top};
        corners[3] = Vector2{left, top};
    } else {
        corners[0] = Vector2{left, top};
        corners[1] = Vector2{left, bottom};
        corners[2] = Vector2{right, bottom};
        corners[3] = Vector2{right, top};
    }
    const size_t count = std::min<size_t>(geometry.vertices.size(), SpriteGeometry::kQuadVertexCount);
    for (size_t i = 0; i < count; ++i) {
        geometry.vertices[i].u = corners[i].x;
        geometry.vertices[i].v = corners[i].y;
    }
}

ImageSource* ImageFromAtlas::Clone() const
{
    auto* copy = new ImageFromAtlas();
    CopyPropertiesTo(*copy);
    return copy;
}

LuaObject ImageFromAtlas::GetThis()
{
    return HandleOf<ImageFromAtlas>(this);
}
}

// The image source of a whole texture resource (type 0), named by its "Asset" property. Applied to a
// sprite's geometry it sets the texture once the resource is loaded and, for a padded texture, scales
// the texture coordinates by the change of the UV scale (used size / allocated size) since they were
// last scaled, so applying it again with the same texture changes nothing.
#pragma once

#include "Framework/Layout/ovResourceImageSource.h"

namespace Orvane
{
class CResourceTexture;
}

namespace Orvane::Layout
{
class ImageFromTexture : public TResourceImageSource<CResourceTexture>, public LuaExposed<ImageFromTexture>
{
public:
    ImageFromTexture();
    // The texture becomes the effective Asset value and is bound.
    explicit ImageFromTexture(CResourceTexture* texture);

    // Stores the texture as the effective Asset value and rebinds.
    void SetTexture(CResourceTexture* texture);
    // The bound resource, or null.
    CResourceTexture* GetTexture() const { return GetBoundResource(); }

    void ApplyToGeometry(SpriteGeometry& geometry) override;
    ImageSource* Clone() const override;
    LuaObject GetThis() override;

    static const LuaClassDef& GetLuaClassDef();
};
}

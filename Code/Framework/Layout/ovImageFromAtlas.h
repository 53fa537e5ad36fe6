// The image source of one named sprite (region) of a texture atlas resource (type 1), named by its
// "Asset" and "SpriteName" properties. Applied to a sprite's geometry it sets the region's page
// texture and writes the region's corners into the texture coordinates of the first four vertices
// (the default quad's order); the region is found by a linear scan for the exact name on every apply.
#pragma once

#include "Framework/Layout/ovResourceImageSource.h"

namespace Orvane
{
class CResourceTextureAtlas;
}

namespace Orvane::Layout
{
class CStringProperty;

class ImageFromAtlas : public TResourceImageSource<CResourceTextureAtlas>, public LuaExposed<ImageFromAtlas>
{
public:
    static constexpr const char* kSpriteNameProperty = "SpriteName";

    ImageFromAtlas();
    // The atlas becomes the effective Asset value and is bound; the name becomes the effective
    // SpriteName.
    ImageFromAtlas(CResourceTextureAtlas* atlas, const char* spriteName);

    CStringProperty* GetSpriteNameProperty() const { return m_PropSpriteName; }

    // Nothing is written for a name the atlas lacks. A geometry of fewer than four vertices gets the
    // corners of the vertices it has.
    void ApplyToGeometry(SpriteGeometry& geometry) override;
    ImageSource* Clone() const override;
    LuaObject GetThis() override;

    static const LuaClassDef& GetLuaClassDef();

private:
    CStringProperty* m_PropSpriteName;
};
}

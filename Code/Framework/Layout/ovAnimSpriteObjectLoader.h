// The loader of animated sprite objects (type 2, "TexAnim"). XML records have nothing of their own
// (the Asset comes with the properties); the binary record's own part is one Asset value, stored in
// the object's Asset property.
#pragma once

#include "Framework/Layout/ovAnimSpriteObject.h"
#include "Framework/Layout/ovIObjectLoader.h"

namespace Orvane::Layout
{
class CAnimSpriteObjectLoader : public CGenericObjectLoader<CAnimSpriteObject>
{
public:
    CAnimSpriteObjectLoader() : CGenericObjectLoader(IObject::TypeAnimSprite) {}

    void LoadTypeBinary(IObject* object, Plinth::VirtualFileSystem::CFile* file,
                        const SLayoutLoadContext& context) override;
};
}

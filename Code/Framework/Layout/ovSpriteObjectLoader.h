// The loader of sprite objects (type 1, "Sprite2D"). Besides the shared record steps it reads the
// sprite's image source and mesh.
//
// XML: layouts up to version 5 name the texture in the object's own Asset. Then an "ImageSource"
// element with Type "FromTexture" or "FromAtlas" (any case) and its own "Properties" and
// "PropertyReplacement" children, then an optional "Mesh" (ovMeshRecord.h). An ImageSource without
// Type ends the step: the texture of an old layout is kept and no mesh is read.
//
// Binary, after the fixed block: up to version 5 one Asset value (the texture); then the values of
// UVSize, UVShift, UVDir (Vector2), UVCalcMode (u8) and UVWrapModeU, UVWrapModeV (u8); in version 6
// u8 image kind, 1 texture (Asset value) or 2 atlas (Asset value, u32 sprite name index); from
// version 7 u8 image kind, 1 texture (Asset value) or 2 atlas (Asset value, String value of the
// sprite name), then for kinds 1 and 2 the source's typed property list and conditional sets; from
// version 9 the mesh. Another image kind gives no image source and nothing more of that part.
//
// A mesh that breaks the count rules, or names a vertex it lacks, is ignored (logged) and the default
// quad stays.
#pragma once

#include "Framework/Layout/ovIObjectLoader.h"
#include "Framework/Layout/ovSpriteObject.h"

namespace Orvane::Layout
{
class CSpriteObjectLoader : public CGenericObjectLoader<CSpriteObject>
{
public:
    // The object's own Asset names the texture up to this version.
    static constexpr int32_t kObjectAssetVersion = 5;
    // Binary image records name their resources by index in this version, carry property values
    // from the next, and meshes from kBinaryMeshVersion on.
    static constexpr int32_t kBinaryNamedImageVersion = 6;
    static constexpr int32_t kBinaryMeshVersion = 9;
    // Binary image kinds.
    static constexpr uint8_t kImageTexture = 1;
    static constexpr uint8_t kImageAtlas = 2;

    CSpriteObjectLoader() : CGenericObjectLoader(IObject::TypeSprite) {}

    void LoadTypeProperties(IObject* object, const tinyxml2::XMLElement* element,
                            const SLayoutLoadContext& context) override;
    void LoadTypeBinary(IObject* object, Plinth::VirtualFileSystem::CFile* file,
                        const SLayoutLoadContext& context) override;
};
}

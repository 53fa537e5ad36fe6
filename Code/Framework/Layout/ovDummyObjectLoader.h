// The loader of dummy objects (type 0, "Dummy"). From layout version 8 a record may carry a mesh
// (ovMeshRecord.h): in XML its lists need a Length each, the vertex and texture-coordinate lists the
// same even count and the index list a multiple of three (0 allowed); in binary the counts must form
// a mesh. The indices are expanded into the dummy's triangle list, whose colour is opaque white from
// XML and the object's Color from binary. A record without a valid mesh, or of an older layout, gets
// a rectangle of the object's Size.
#pragma once

#include "Framework/Layout/ovDummyObject.h"
#include "Framework/Layout/ovIObjectLoader.h"

namespace Orvane::Layout
{
class DummyObjectLoader : public CGenericObjectLoader<CDummyObject>
{
public:
    static constexpr int32_t kMeshVersion = 8;

    DummyObjectLoader() : CGenericObjectLoader(IObject::TypeDummy) {}

    void LoadTypeProperties(IObject* object, const tinyxml2::XMLElement* element,
                            const SLayoutLoadContext& context) override;
    void LoadTypeBinary(IObject* object, Plinth::VirtualFileSystem::CFile* file,
                        const SLayoutLoadContext& context) override;
};
}

// The loader of graph objects (type 5): the shared record steps, with one fixed value between the common
// block and the typed property list of a binary record. The XML record has no part of its own.
#pragma once

#include "Framework/Layout/ovGraphObject.h"
#include "Framework/Layout/ovIObjectLoader.h"

namespace Orvane::Layout
{
class CGraphObjectLoader : public CGenericObjectLoader<CGraphObject>
{
public:
    CGraphObjectLoader() : CGenericObjectLoader<CGraphObject>(IObject::TypeGraph) {}

    // "Asset" (asset). A null object is ignored.
    void LoadTypeBinary(IObject* object, Plinth::VirtualFileSystem::CFile* file,
                        const SLayoutLoadContext& context) override;
};
}

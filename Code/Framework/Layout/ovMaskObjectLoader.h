// The loader of mask objects (type 8): the shared record steps, with one fixed value between the common block
// and the typed property list of a binary record. The XML record has no part of its own.
#pragma once

#include "Framework/Layout/ovIObjectLoader.h"
#include "Framework/Layout/ovMaskObject.h"

namespace Orvane::Layout
{
class CMaskObjectLoader : public CGenericObjectLoader<CMaskObject>
{
public:
    CMaskObjectLoader() : CGenericObjectLoader<CMaskObject>(IObject::TypeMask) {}

    // "Asset" (asset). A null object is ignored.
    void LoadTypeBinary(IObject* object, Plinth::VirtualFileSystem::CFile* file,
                        const SLayoutLoadContext& context) override;
};
}

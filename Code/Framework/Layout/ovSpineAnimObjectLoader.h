// The loader of Spine animation objects (type 9): the shared record steps, with four fixed values between the
// common block and the typed property list of a binary record. The XML record has no part of its own.
#pragma once

#include "Framework/Layout/ovIObjectLoader.h"
#include "Framework/Layout/ovSpineAnimObject.h"

namespace Orvane::Layout
{
class CSpineAnimObjectLoader : public CGenericObjectLoader<CSpineAnimObject>
{
public:
    CSpineAnimObjectLoader() : CGenericObjectLoader<CSpineAnimObject>(IObject::TypeSpineAnim) {}

    // "Asset" (asset), "UniformScale" (bool), "SkinName" and "AnimationName" (strings). A null object is
    // ignored.
    void LoadTypeBinary(IObject* object, Plinth::VirtualFileSystem::CFile* file,
                        const SLayoutLoadContext& context) override;
};
}

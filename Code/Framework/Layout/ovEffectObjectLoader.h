// The loader of effect objects (type 6): the shared record steps, with three fixed values between the common
// block and the typed property list of a binary record. The XML record has no part of its own.
#pragma once

#include "Framework/Layout/ovEffectObject.h"
#include "Framework/Layout/ovIObjectLoader.h"

namespace Orvane::Layout
{
class CEffectObjectLoader : public CGenericObjectLoader<CEffectObject>
{
public:
    CEffectObjectLoader() : CGenericObjectLoader<CEffectObject>(IObject::TypeEffect) {}

    // "Asset" (asset), "UniformScale" (bool), "EmitterName" (string: the emitter of the effect file). A null
    // object is ignored.
    void LoadTypeBinary(IObject* object, Plinth::VirtualFileSystem::CFile* file,
                        const SLayoutLoadContext& context) override;
};
}

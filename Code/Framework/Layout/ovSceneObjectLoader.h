// The loader of scene objects. Its XML records carry the Asset property in their property list; its
// binary records carry the Asset value between the fixed block and the typed list.
#pragma once

#include "Framework/Layout/ovIObjectLoader.h"
#include "Framework/Layout/ovSceneObject.h"

namespace Orvane::Layout
{
class CSceneObjectLoader : public CGenericObjectLoader<CSceneObject>
{
public:
    CSceneObjectLoader() : CGenericObjectLoader<CSceneObject>(IObject::TypeScene) {}

    // The Asset value, read by the asset property loader.
    void LoadTypeBinary(IObject* object, Plinth::VirtualFileSystem::CFile* file,
                        const SLayoutLoadContext& context) override;
};
}

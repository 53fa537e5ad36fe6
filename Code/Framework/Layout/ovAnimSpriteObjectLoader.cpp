// Animated sprite object loader.
#include "Framework/Layout/ovAnimSpriteObjectLoader.h"

#include "Framework/Layout/ovPropertyCollection.h"
#include "Framework/Layout/ovPropertyLoader.h"
#include "Framework/Layout/ovPropertyLoaderCollection.h"
#include "Plinth/Plinth.h"

namespace Orvane::Layout
{
// Reads the sprite's own part of a binary layout record by handing it to the loader registered for
// PROPERTY_ASSET.
void CAnimSpriteObjectLoader::LoadTypeBinary(IObject* object, Plinth::VirtualFileSystem::CFile* file,
                                             const SLayoutLoadContext& context)
{
    // Returns before anything is read, so the file position does not move.
    if (!object)
        return;
    CPropertyLoaderCollection* loaders = GetPropertyLoaders();
    PLINTH_ASSERT(loaders != nullptr);
    IPropertyLoader* loader = loaders->FindByType(PROPERTY_ASSET);
    PLINTH_ASSERT(loader != nullptr);
    IProperty* asset = object->FindProperty(CAnimSpriteObject::kAssetProperty);
    if (!asset) {
        // CAnimSpriteObject adds this property in its constructor; this branch covers an object
        // that comes without it.
        asset = loader->CreateProperty(CAnimSpriteObject::kAssetProperty);
        object->GetProperties()->Add(asset);
    }
    loader->LoadValueBinary(*asset, file, context);
}
}

// Graph object loader.
#include "Framework/Layout/ovGraphObjectLoader.h"

#include "Framework/Layout/ovFixedValueLoader.h"

namespace Orvane::Layout
{
namespace
{
// Reads the asset that a binary graph record holds ahead of its typed properties, by giving a
// one-entry table to the shared fixed-value reader.
constexpr SFixedValue kFixedValues[] = {{"Asset", PROPERTY_ASSET}};
}

void CGraphObjectLoader::LoadTypeBinary(IObject* object, Plinth::VirtualFileSystem::CFile* file,
                                        const SLayoutLoadContext& context)
{
    if (object)
        LoadFixedValues(*this, object, file, context, kFixedValues);
}
}

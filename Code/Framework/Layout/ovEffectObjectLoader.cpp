// Effect object loader.
#include "Framework/Layout/ovEffectObjectLoader.h"

#include "Framework/Layout/ovFixedValueLoader.h"

namespace Orvane::Layout
{
namespace
{
constexpr SFixedValue kFixedValues[] = {
    {"Asset", PROPERTY_ASSET}, {"UniformScale", PROPERTY_BOOL}, {"EmitterName", PROPERTY_STRING}};
}

void CEffectObjectLoader::LoadTypeBinary(IObject* object, Plinth::VirtualFileSystem::CFile* file,
                                         const SLayoutLoadContext& context)
{
    if (object)
        LoadFixedValues(*this, object, file, context, kFixedValues);
}
}

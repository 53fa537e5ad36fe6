// SpineAnim object loader.
#include "Framework/Layout/ovSpineAnimObjectLoader.h"

#include "Framework/Layout/ovFixedValueLoader.h"

namespace Orvane::Layout
{
namespace
{
// The names match properties that the CSpineAnimObject constructor registers, and each type agrees
// with the property's value type. Loop and the autoplay settings are not among them.
constexpr SFixedValue kFixedValues[] = {{"Asset", PROPERTY_ASSET},
                                        {"UniformScale", PROPERTY_BOOL},
                                        {"SkinName", PROPERTY_STRING},
                                        {"AnimationName", PROPERTY_STRING}};
}

void CSpineAnimObjectLoader::LoadTypeBinary(IObject* object, Plinth::VirtualFileSystem::CFile* file,
                                            const SLayoutLoadContext& context)
{
    // The table's length travels with the array, so no count is kept here.
    if (object)
        LoadFixedValues(*this, object, file, context, kFixedValues);
}
}

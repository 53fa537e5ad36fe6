// Sound object loader.
#include "Framework/Layout/ovSoundObjectLoader.h"

#include "Framework/Layout/ovFixedValueLoader.h"

namespace Orvane::Layout
{
namespace
{
// The names match properties that the CSoundObject constructor registers. The group and the
// autoplay settings are not among these fixed values.
constexpr SFixedValue kFixedValues[] = {{"Asset", PROPERTY_ASSET},
                                        {"SoundVolume", PROPERTY_FLOAT},
                                        {"ChannelBalance", PROPERTY_FLOAT},
                                        {"SpeedScale", PROPERTY_FLOAT}};
}

// Passes the table to the shared reader, so the set of fixed values is changed in the table alone.
void CSoundObjectLoader::LoadTypeBinary(IObject* object, Plinth::VirtualFileSystem::CFile* file,
                                        const SLayoutLoadContext& context)
{
    if (object)
        LoadFixedValues(*this, object, file, context, kFixedValues);
}
}

// The loader of sound objects (type 7): the shared record steps, with four fixed values between the common
// block and the typed property list of a binary record. The XML record has no part of its own.
#pragma once

#include "Framework/Layout/ovIObjectLoader.h"
#include "Framework/Layout/ovSoundObject.h"

namespace Orvane::Layout
{
class CSoundObjectLoader : public CGenericObjectLoader<CSoundObject>
{
public:
    CSoundObjectLoader() : CGenericObjectLoader<CSoundObject>(IObject::TypeSound) {}

    // "Asset" (asset), "SoundVolume", "ChannelBalance" and "SpeedScale" (floats). A null object is ignored.
    void LoadTypeBinary(IObject* object, Plinth::VirtualFileSystem::CFile* file,
                        const SLayoutLoadContext& context) override;
};
}

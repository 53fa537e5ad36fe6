// The sound render object: its plays through the sound module and what it reports of them.
#include "Core/Render/RenderObject/sh_SoundRenderObject.h"

#include "Framework/Core/Sound/ovSoundData.h"
#include "Framework/Layout/ovSoundObject.h"

namespace KettleCore
{
namespace Render
{
SoundRenderObject::SoundRenderObject(Orvane::Layout::IObject* layoutObject,
                                     const Transform2D& parentTransform, const Vector3& position3D,
                                     const Plinth::M4* worldMatrix, uint32_t renderFlags, bool inCameraSpace)
    : IRenderObject(layoutObject, parentTransform, position3D, worldMatrix, renderFlags, inCameraSpace)
{}

// Group, volume and handle are deliberately not taken from the source: the copy starts with group
// -1 and a handle of its own, so stopping the copy cannot stop a play the source started.
SoundRenderObject::SoundRenderObject(const SoundRenderObject& source)
    : IRenderObject(source), Orvane::LuaExposed<SoundRenderObject>(source)
{}

Orvane::CSoundData* SoundRenderObject::GetSound() const
{
    // The cast gives null both for a missing layout object and for one of another class, so one
    // test covers the two.
    const auto* sound = dynamic_cast<const Orvane::Layout::CSoundObject*>(GetLayoutObject());
    return sound ? sound->GetSound() : nullptr;
}

// The sound module keeps no volume per group, so every group plays at the default group's volume.
void SoundRenderObject::Play()
{
    Orvane::CSoundData* sound = GetSound();
    Orvane::CSoundModule* module = Orvane::CSoundModule::GetInstance();
    if (!sound || !module)
        return;
    m_Volume = 1.0f;
    // An earlier play is not stopped first. Once its handle is overwritten, it runs on out of this
    // object's reach.
    m_PlayHandle = module->Play(sound, m_SoundGroup, m_Volume, m_Volume, 1.0f);
}

void SoundRenderObject::Stop()
{
    Orvane::CSoundModule* module = Orvane::CSoundModule::GetInstance();
    if (!module || !GetSound() || m_PlayHandle.invalid)
        return;
    // A paused play is asked for separately, so that it can be stopped too. The handle is kept
    // afterwards; later queries pass it to the module again.
    if (module->IsPlaying(m_PlayHandle) || module->IsPaused(m_PlayHandle))
        module->Stop(m_PlayHandle, true);
}

bool SoundRenderObject::IsPlaying() const
{
    const Orvane::CSoundModule* module = Orvane::CSoundModule::GetInstance();
    return module && GetSound() && !m_PlayHandle.invalid && module->IsPlaying(m_PlayHandle);
}

// Answers from the sound data alone, whether or not a play was ever started.
bool SoundRenderObject::IsLooped() const
{
    const Orvane::CSoundData* sound = GetSound();
    return sound && sound->IsLooped();
}

float SoundRenderObject::GetLength() const
{
    const Orvane::CSoundData* sound = GetSound();
    return sound ? sound->GetDuration() : 0.0f;
}
}
}

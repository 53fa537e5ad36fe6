// The render object of a layout sound object: scripts play and stop its sound through it. It draws
// nothing. Only the latest play can be stopped through the object; a play that ended by itself is
// reported as not playing, since the queries ask the sound module.
//
// Main thread; may be built on the background loader's thread as part of a container.
#pragma once

#include "Core/Render/RenderObject/sh_IRenderObject.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Sound/ovSoundModule.h"

namespace Orvane
{
class CSoundData;
struct LuaClassDef;
}

namespace KettleCore
{
namespace Render
{
class SoundRenderObject : public IRenderObject, public Orvane::LuaExposed<SoundRenderObject>
{
public:
    SoundRenderObject(Orvane::Layout::IObject* layoutObject, const Transform2D& parentTransform,
                      const Vector3& position3D, const Plinth::M4* worldMatrix, uint32_t renderFlags,
                      bool inCameraSpace);
    // A fresh object over the source's layout object: it has not played yet.
    SoundRenderObject(const SoundRenderObject& source);
    SoundRenderObject& operator=(const SoundRenderObject&) = delete;
    // A play that is running goes on.
    ~SoundRenderObject() override = default;

    // Nothing without sound data or sound module; otherwise replaces the handle.
    void Play();
    // Only the latest play, and only while it runs or is paused.
    void Stop();
    bool IsPlaying() const;
    bool IsLooped() const;
    // Seconds; 0 without sound data.
    float GetLength() const;

    // The group later plays go to; a running play keeps its own.
    void SetSoundGroup(int32_t group) { m_SoundGroup = group; }
    int32_t GetSoundGroup() const { return m_SoundGroup; }
    float GetVolume() const { return m_Volume; }
    const Orvane::CSoundModule::Handle& GetPlayHandle() const { return m_PlayHandle; }

    static const Orvane::LuaClassDef& GetLuaClassDef();

private:
    // Null without a layout sound object or without loaded sound.
    Orvane::CSoundData* GetSound() const;

    int32_t m_SoundGroup = -1;
    float m_Volume = 1.0f;
    Orvane::CSoundModule::Handle m_PlayHandle;
};
}
}

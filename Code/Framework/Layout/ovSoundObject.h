// The sound object (type 7): plays a sound resource through the sound module with its own group,
// gains and speed, and starts it by itself on refresh when asked to autoplay, after an optional
// delay. Scripts see it as "LuaExposed.Orvane::Layout::CSoundObject". Without a loaded sound every
// control does nothing and every query answers false or 0. Main thread.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Sound/ovSoundModule.h"
#include "Framework/Layout/ovAssetBinding.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Resources/Sound/ovResourceSound.h"

#include <cstdint>

namespace Orvane
{
class CSoundData;
struct LuaClassDef;
}

namespace Orvane::Layout
{
class CSoundObject : public IObject, public LuaExposed<CSoundObject>
{
public:
    static constexpr const char* kAssetProperty = "Asset";

    explicit CSoundObject(CAppContext* context);
    // Stops listening to the resource. A play that is running goes on.
    ~CSoundObject() override;

    // A followed resource that unloads because it is being deleted is forgotten.
    void OnUnloadFinished(CResourceBase* resource) override;
    // Whether the followed resource is loaded; false without one.
    bool ResourcesAvailable() const override;
    void RequestResources() override;
    void ReleaseResources() override;
    IObject* Clone() const override;
    // Counts the autoplay delay down and plays when it runs out.
    void Update(float frameTime) override;
    // Base refresh, follows Asset, then, on the main thread, autoplays when asked and not already
    // playing.
    void Refresh() override;

    void SetSoundGroupId(int32_t group);
    int32_t GetSoundGroupId() const;
    // Sets SoundVolume and recomputes the gains from it and ChannelBalance: the louder side gets the
    // volume, the other the volume times the ratio of the sides' shares (1 - b) / 2 and (1 + b) / 2.
    // Until then both gains are 1.
    void SetSoundVolume(float volume);
    float GetSoundVolume() const;
    float GetLeftGain() const { return m_LeftGain; }
    float GetRightGain() const { return m_RightGain; }

    // Plays through the sound module with SoundGroupId, the gains and SpeedScale as the pitch, and
    // keeps the play's handle. Main thread: elsewhere nothing plays.
    void Play();
    // Stop when the play runs or is paused; Pause when it runs; Resume when it is paused.
    void Stop();
    void Pause();
    void Resume();
    bool IsPlaying() const;
    bool IsPaused() const;
    // The loaded sound's loop flag.
    bool IsLooped() const;
    // Seconds; 0 for a streamed sound.
    float GetLength() const;
    bool IsAutoplayPending() const { return m_AutoplayPending; }
    const CSoundModule::Handle& GetHandle() const { return m_Handle; }

    // Null without a loaded sound.
    CSoundData* GetSound() const;
    // Null without a followed sound resource.
    CResourceSound* GetResource() const { return m_Asset.Get(); }

    static const LuaClassDef& GetLuaClassDef();

private:
    bool m_AutoplayPending = false;
    float m_AutoplayCountdown = 0.0f;
    CGenericProperty<CResourceBase*>* m_PropAsset;
    CGenericProperty<float>* m_PropSoundVolume;
    CGenericProperty<float>* m_PropChannelBalance;
    CGenericProperty<float>* m_PropSpeedScale;
    CGenericProperty<int>* m_PropSoundGroupId;
    CGenericProperty<bool>* m_PropAutoplay;
    CGenericProperty<float>* m_PropAutoplayDelay;
    CGenericProperty<bool>* m_PropAutoplayStop;
    float m_LeftGain = 1.0f;
    float m_RightGain = 1.0f;
    CSoundModule::Handle m_Handle;
    TAssetBinding<CResourceSound> m_Asset;
};
}

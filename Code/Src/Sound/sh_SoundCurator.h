// The ambient sound of a flight: the looping galley sounds placed in a location's "AmbientSounds" scene
// and the aircraft's engine noise. Levels, popups, video ads and the map pause, resume and stop the
// ambience and fade the noise; every frame the cart's mix (AmbientMix) reaches the sound module. The
// game context owns the one instance; scripts reach it as "SoundCurator" and play or stop its sounds by
// name. The sound objects belong to the location's layout: the curator only borrows them. Main thread
// only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Plinth/PlinthAudioController.h"

#include <cstdint>
#include <map>
#include <string>

namespace Orvane
{
class CSoundData;
class CSoundModule;
namespace Layout
{
class CLayout2D;
class CSoundObject;
}
}

namespace Skyhaul
{
class MusicLoader;

class SoundCurator : public EventHandler, public Orvane::LuaExposed<SoundCurator>
{
public:
    static constexpr const char* kHandlerName = "SoundCurator";
    static constexpr const char* kScriptName = "Script:CommonScripts.SoundCurator";
    static constexpr const char* kScriptTable = "SoundCurator";
    static constexpr const char* kNoiseName = "AirplaneNoise";
    // Sound groups of the layout property "SoundGroup".
    static constexpr int32_t kGlobalGroup = 16;

    enum AmbienceState : int32_t
    {
        kAmbiencePaused = 0,
        kAmbienceRunning = 1,
        kAmbienceStopped = 2,
    };

    // Publishes the instance and sets the mix's kitchen, pantry and cart levels.
    SoundCurator();
    // Leaves the event bus when registered; the bus must still exist.
    ~SoundCurator() override;

    // Null before construction and after destruction.
    static SoundCurator* GetInstance();

    // Subscribes to the level, unit, video-ad and map events, takes the sound module, runs the script
    // table as a global script and binds it now and in every new script environment.
    void Init();
    // The music that video ads mute; not owned, null for none.
    void SetMusicLoader(MusicLoader* loader) { m_MusicLoader = loader; }
    void BindScript(int32_t environment = 0);
    void UnbindScript(int32_t environment = 0);

    // At every level start.
    void ResetMix();
    // At flight set-up: the sounds of the location's "AmbientSounds" scene, none when it has none.
    void LoadLocationSounds(int32_t location);
    // The sounds of a loaded ambient layout; LoadLocationSounds' second half.
    void CollectSounds(Orvane::Layout::CLayout2D* layout);
    // When the flight state is left: stops the ambience and the noise and forgets the sounds.
    void Unload();

    // The noise's fade, then the cart's mix.
    void Update(float dt);
    // Returns 3: the dispatch goes on.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // These act only in the flight state.
    // Unless forced, only while a level runs: the noise fades in from 0, its voice started when idle.
    void StartNoise(bool force);
    void FadeOutNoise();
    void StopNoise();
    void PauseAmbience();
    void ResumeAmbience();
    void StopAmbience();

    // The script methods. Unknown names do nothing.
    void Play(const char* name);
    void Stop(const char* name);
    // Distinct names, not the scene's children.
    int GetCount() const { return static_cast<int>(m_Sounds.size()); }
    // Names by their 1-based position among the scene's root children, so it may have gaps.
    const Orvane::LuaObject& GetNames() const { return m_Names; }

    AmbienceState GetAmbienceState() const { return m_AmbienceState; }
    float GetNoiseVolume() const { return m_NoiseVolume; }
    float GetNoiseTargetVolume() const { return m_NoiseTargetVolume; }
    // True while the engine noise's voice is audible.
    bool IsNoisePlaying() const;
    const PxAC::VoiceHandle& GetNoiseVoice() const { return m_NoiseVoice; }
    // Null for an unknown name.
    Orvane::Layout::CSoundObject* FindSound(const char* name) const;

    static const Orvane::LuaClassDef& GetLuaClassDef();

private:
    void ResetNames();
    void SetGroupLevels(int32_t group, float level);
    // Applies the operation to the galley groups and moves to the state; only in the flight state.
    void SwitchAmbience(void (Orvane::CSoundModule::*operation)(int32_t), AmbienceState next);

    int32_t m_OnLevelStartId = -1;
    int32_t m_OnLevelFinishId = -1;
    int32_t m_ActivatedUnitId = -1;
    int32_t m_DeactivatedUnitId = -1;
    int32_t m_VideoAdOpenId = -1;
    int32_t m_VideoAdCloseId = -1;
    int32_t m_EnterMapStateId = -1;
    Orvane::Layout::CLayout2D* m_AmbientLayout = nullptr;
    std::map<std::string, Orvane::Layout::CSoundObject*> m_Sounds;
    Orvane::CSoundData* m_Noise = nullptr;
    PxAC::VoiceHandle m_NoiseVoice;
    float m_NoiseVolume = 1.0f;
    float m_NoiseTargetVolume = 1.0f;
    Orvane::CSoundModule* m_SoundModule = nullptr;
    MusicLoader* m_MusicLoader = nullptr;
    AmbienceState m_AmbienceState = kAmbienceStopped;
    Orvane::LuaObject m_Names;
};
}

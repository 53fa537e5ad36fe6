// The game's background music: the scripts pick tracks ("MusicLoader" table of the script
// "Script:CommonScripts.MusicLoader", method table "LuaExposed.Skyhaul::MusicLoader"); the loader
// checks that the track file is in the bundle, cross-fades from the playing track to the next one,
// applies the player's music setting and mutes the music while a video ad plays. Playback is the
// sound module's music channel. Main thread only.
//
// Output volume = user volume x fade volume x video-ad level, clamped to [0, 1] when it is applied.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Orvane
{
class CSoundModule;
}

namespace Skyhaul
{
class MusicLoader : public Orvane::LuaExposed<MusicLoader>
{
public:
    static constexpr const char* kScriptName = "Script:CommonScripts.MusicLoader";
    static constexpr const char* kScriptTable = "MusicLoader";
    // A track's bundle resource is this folder and its name, of type "m4a".
    static constexpr const char* kTrackFolder = "VFS/Music/";

    enum State : int32_t
    {
        kIdle = 0,
        kPlaying = 1,
        kFadingIn = 2,
        kFadingOut = 3,
    };

    static const Orvane::LuaClassDef& GetLuaClassDef();

    MusicLoader();
    // Calls the table's "Terminate" with the object (when both exist) and releases the table.
    ~MusicLoader();
    MusicLoader(const MusicLoader&) = delete;
    MusicLoader& operator=(const MusicLoader&) = delete;

    // Takes the process-wide sound module (none: nothing is played or set); runs the script and binds
    // the object in it and in every new script environment (when the script manager exists); reads the
    // music setting and hands the saved sound-effects volume to the sound module.
    void Init();

    // The player's music setting, 1 on and 0 off; applied at once.
    void SetUserVolume(float volume);
    // The saved music setting again, applied.
    void ReloadMusicSetting();
    // With apply, the video-ad level jumps to 0 (muted) or 1 and is applied; Update moves it otherwise.
    void SetMutedByVideoAd(bool muted, bool apply);
    // The output volume before clamping.
    float GetEffectiveVolume() const;
    // Fixed step: fades, the video-ad level and a delayed start move by dt seconds.
    void Update(float dt);

    // The script methods.
    // A track without its file is ignored; otherwise the playing one fades out and this one follows.
    void Start(const std::string& track);
    // The track starts from idle once delay seconds of updates have passed.
    void StartWithDelay(const std::string& track, float delay);
    // Fades the playing track out; nothing while fading in, out or idle. Inaudible: stops at once.
    void Stop();
    float GetVolume() const { return m_FadeVolume; }
    // Sets the fade volume and applies.
    void SetVolume(float volume);

    State GetState() const { return m_State; }
    // Whether "VFS/Music/<track>.m4a" is a file in the data folder.
    static bool IsTrackPresent(const std::string& track);

private:
    // The setting and the video-ad level let music through; the fade volume does not count, so that
    // a track faded out to 0 does not hold back the next one.
    bool IsAudible() const;
    void Play(const std::string& track);
    void FadeIn(const std::string& track);
    void Request(const std::string& track);
    void ApplyVolume();
    // Moves the fade volume towards its target; true once within the cut of it.
    bool StepFade(float dt);
    // Logs a change.
    void SetState(State state);
    void LogState() const;
    void BindScript();
    void OnScriptEnvironmentCreated(int32_t);
    void OnScriptEnvironmentResumed(int32_t);
    void OnScriptEnvironmentDestroyed(int32_t);

    std::optional<std::string> m_PendingTrack;
    // The track last handed to the music channel, for the log.
    std::string m_Track;
    float m_StartDelay = 0.0f;
    State m_State = kIdle;
    float m_FadeTarget = 1.0f;
    float m_FadeVolume = 1.0f;
    float m_UserVolume = 1.0f;
    float m_VideoAdLevel = 1.0f;
    bool m_MutedByVideoAd = false;
    Orvane::CSoundModule* m_SoundModule = nullptr;
    Orvane::LuaObject m_Script;
};
}

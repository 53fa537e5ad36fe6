// The music loader's fades and its script table. A fade moves 5 x (target - volume) per second and is
// cut to its end once within 0.05 of it; the video-ad level moves the same way.
#include "Src/Sound/sh_MusicLoader.h"

#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/Sound/ovSoundModule.h"
#include "Plinth/IOS/Music.h"
#include "Plinth/Log.h"
#include "Src/Platform/sh_PlatformUtils.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/Script/sh_ScriptTableCall.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Skyhaul
{
namespace
{
// Runs the music as a state machine with room for one pending track. Script calls and settings
// change the state and the volume factors, while Update moves the fades, ends them and starts the
// pending track. Changes to the factors go through ApplyVolume, which can also release a track
// that was held back while music was inaudible. Init has to come first, because it fetches the
// sound module; without the module the states still advance but nothing plays.
constexpr float kFadeRate = 5.0f;
// A step in proportion to the gap never quite arrives, so the cut ends the fade. From 0 to 1 with
// dt 0.1 the volume goes 0.5, 0.75, 0.875, 0.9375, 0.96875, and the fifth step is within the cut.
constexpr float kFadeCut = 0.05f;

std::string TrackResource(const std::string& track)
{
    // A resource name too long for the buffer is cut to 255 characters.
    char resource[256];
    std::snprintf(resource, sizeof(resource), MusicLoader::kTrackFormat, track.c_str());
    return resource;
}

const char* StateName(MusicLoader::State state)
{
    switch (state) {
    case MusicLoader::kIdle:
        return "idle";
    case MusicLoader::kPlaying:
        return "playing";
    case MusicLoader::kFadingIn:
        return "fading in";
    case MusicLoader::kFadingOut:
        return "fading out";
    }
    return "?";
}
}

MusicLoader::MusicLoader() = default;

MusicLoader::~MusicLoader()
{
    if (m_Script.IsValid()) {
        const Orvane::LuaObject terminate = m_Script.GetField("Terminate");
        if (terminate.IsValid())
            terminate.Call(m_Script, this);
    }
}

void MusicLoader::Init()
{
    m_SoundModule = Orvane::CSoundModule::GetInstance();
    if (ScriptManager* scripts = ScriptManager::GetInstance()) {
        // The script runs before BindScript so that its table exists when it is looked up. The
        // callbacks serve later environments; the current one is bound directly.
        scripts->ExecuteGlobalScript(kScriptName, kScriptTable);
        using Callback = Orvane::FunctionMember<void, MusicLoader, int32_t>;
        scripts->AddOnCreateCallback(Callback(this, &MusicLoader::OnScriptEnvironmentCreated));
        scripts->AddOnResumeCallback(Callback(this, &MusicLoader::OnScriptEnvironmentResumed));
        scripts->AddOnDestroyCallback(Callback(this, &MusicLoader::OnScriptEnvironmentDestroyed));
        BindScript();
    }
    m_UserVolume = SavesHelper::GetMusicVolume();
    // The master volume is the controller's group 0, the sound effects' group.
    if (m_SoundModule)
        m_SoundModule->SetMasterVolume(SavesHelper::GetSoundVolume());
}

void MusicLoader::BindScript()
{
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (!state || !state->GetGlobals())
        return;
    m_Script = state->GetGlobals()->GetField(kScriptTable);
    if (!m_Script.IsValid())
        return;
    // SetCpp goes first, so the script has the object by the time its Init runs. A method the
    // table lacks is skipped.
    for (const char* method : {"SetCpp", "Init"}) {
        const Orvane::LuaObject function = m_Script.GetField(method);
        if (function.IsValid())
            function.Call(m_Script, this);
    }
}

void MusicLoader::OnScriptEnvironmentCreated(int32_t)
{
    BindScript();
}

// References are held per environment: the global one's reference is still there to be taken again.
void MusicLoader::OnScriptEnvironmentResumed(int32_t)
{
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (state && state->GetGlobals())
        m_Script = state->GetGlobals()->GetField(kScriptTable);
}

void MusicLoader::OnScriptEnvironmentDestroyed(int32_t)
{
    CallScriptTableMethod(kScriptTable, "UnregisterAsEventHandler", this);
    // The dying environment's reference goes while its state is still current.
    m_Script = Orvane::LuaObject();
}

void MusicLoader::SetUserVolume(float volume)
{
    m_UserVolume = volume;
    ApplyVolume();
}

void MusicLoader::ReloadMusicSetting()
{
    SetUserVolume(SavesHelper::GetMusicVolume());
}

void MusicLoader::SetMutedByVideoAd(bool muted, bool apply)
{
    m_MutedByVideoAd = muted;
    if (!apply)
        return;
    m_VideoAdLevel = muted ? 0.0f : 1.0f;
    ApplyVolume();
}

float MusicLoader::GetEffectiveVolume() const
{
    return m_UserVolume * m_FadeVolume * m_VideoAdLevel;
}

bool MusicLoader::IsAudible() const
{
    return m_UserVolume * m_VideoAdLevel > 0.0f;
}

bool MusicLoader::IsTrackPresent(const std::string& track)
{
    return IsBundleResourcePresent(TrackResource(track).c_str(), "m4a");
}

void MusicLoader::Start(const std::string& track)
{
    if (!IsTrackPresent(track))
        return;
    // When playing, Stop begins the fade-out and Request adds the track to follow it. When fading
    // in, Stop does nothing and Request turns the fade round. When inaudible, Stop silences the
    // channel at once and Request keeps the track until music can be heard.
    Stop();
    Request(track);
}

void MusicLoader::StartWithDelay(const std::string& track, float delay)
{
    // This replaces any pending track and does not fade out the playing one. The delay runs down
    // only while idle, so a delay of 2 means two seconds after the loader becomes idle, not after
    // this call.
    m_PendingTrack = track;
    m_StartDelay = delay;
}

void MusicLoader::Stop()
{
    // A fade nobody can hear would only delay the stop, so it is left out.
    if (!IsAudible()) {
        if (m_SoundModule)
            m_SoundModule->StopMusic();
        SetState(kIdle);
        return;
    }
    if (m_State == kPlaying) {
        m_FadeTarget = 0.0f;
        SetState(kFadingOut);
    }
}

void MusicLoader::SetVolume(float volume)
{
    // During a fade the next step goes on from this value; while playing it holds until the next
    // fade.
    m_FadeVolume = volume;
    ApplyVolume();
}

void MusicLoader::Play(const std::string& track)
{
    m_Track = track;
    if (m_SoundModule)
        m_SoundModule->PlayMusic(TrackResource(track).c_str(), true);
    ApplyVolume();
}

// The state goes first: applying the volume in Play must not request a pending track again.
void MusicLoader::FadeIn(const std::string& track)
{
    m_State = kFadingIn;
    // The fade volume is not reset here: after a completed fade-out it starts from 0, but the
    // first track starts from the initial 1 and reaches playing at the next fade step.
    m_FadeTarget = 1.0f;
    Play(track);
    LogState();
}

void MusicLoader::Request(const std::string& track)
{
    if (!IsAudible()) {
        m_PendingTrack = track;
        return;
    }
    if (m_State == kIdle) {
        FadeIn(track);
        return;
    }
    // A newer request replaces the waiting track, so of several made during one fade-out the last
    // is played.
    m_PendingTrack = track;
    m_FadeTarget = 0.0f;
    SetState(kFadingOut);
}

void MusicLoader::ApplyVolume()
{
    const float volume = std::clamp(GetEffectiveVolume(), 0.0f, 1.0f);
    // A delayed track waits for its delay, not only for the volume.
    if (m_State == kIdle && m_PendingTrack && m_StartDelay <= 0.0f && IsAudible()) {
        // The track is moved out before Request, because Request can come back here through FadeIn
        // and Play. That inner call has then already set the volume, hence the return.
        const std::string track = *m_PendingTrack;
        m_PendingTrack.reset();
        Request(track);
        return;
    }
    if (m_SoundModule)
        m_SoundModule->SetMusicVolume(volume);
}

bool MusicLoader::StepFade(float dt)
{
    // The step assumes a short dt: 0.2 seconds lands exactly on the target, and anything longer
    // overshoots it.
    m_FadeVolume += kFadeRate * (m_FadeTarget - m_FadeVolume) * dt;
    return std::fabs(m_FadeTarget - m_FadeVolume) <= kFadeCut;
}

void MusicLoader::Update(float dt)
{
    // While the video-ad level is moving, both branches return early, so track fades and the start
    // delay stand still. Once it has settled at 0 or 1 they go on, even when muted.
    if (m_MutedByVideoAd && m_VideoAdLevel > 0.0f) {
        m_VideoAdLevel -= kFadeRate * m_VideoAdLevel * dt;
        if (m_VideoAdLevel <= kFadeCut)
            m_VideoAdLevel = 0.0f;
        ApplyVolume();
        return;
    }
    if (!m_MutedByVideoAd && m_VideoAdLevel < 1.0f) {
        m_VideoAdLevel += kFadeRate * (1.0f - m_VideoAdLevel) * dt;
        if (m_VideoAdLevel >= 1.0f - kFadeCut)
            m_VideoAdLevel = 1.0f;
        ApplyVolume();
        return;
    }

    if (m_State == kIdle && m_PendingTrack && m_StartDelay > 0.0f) {
        m_StartDelay -= dt;
        if (m_StartDelay <= 0.0f) {
            const std::string track = *m_PendingTrack;
            m_PendingTrack.reset();
            m_StartDelay = 0.0f;
            FadeIn(track);
        }
    }

    if (m_State == kFadingOut) {
        if (StepFade(dt)) {
            m_FadeVolume = 0.0f;
            if (m_SoundModule)
                m_SoundModule->StopMusic();
            // A pending track whose delay has not run out does not follow directly: the loader
            // goes idle first, where the delay is counted.
            if (m_PendingTrack && m_StartDelay <= 0.0f) {
                const std::string track = *m_PendingTrack;
                m_PendingTrack.reset();
                FadeIn(track);
            } else {
                SetState(kIdle);
            }
        }
        ApplyVolume();
    }

    // This block comes last so that a track started above, after its delay or after a fade-out,
    // takes its first fade-in step in the same update.
    if (m_State == kFadingIn) {
        if (StepFade(dt)) {
            m_FadeVolume = m_FadeTarget;
            SetState(kPlaying);
        }
        ApplyVolume();
    }
}

// Every change is logged with what the music player holds, so that a run's log shows the fades.
void MusicLoader::SetState(State state)
{
    if (state == m_State)
        return;
    m_State = state;
    LogState();
}

void MusicLoader::LogState() const
{
    const char* file = Music::GetFile();
    Plinth::Log("MusicLoader: %s %s at volume %.2f; music player: %s\n", StateName(m_State), m_Track.c_str(),
                std::clamp(GetEffectiveVolume(), 0.0f, 1.0f), *file ? file : "stopped");
}
}

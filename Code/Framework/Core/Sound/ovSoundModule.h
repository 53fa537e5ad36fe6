// The sound module ("SoundModule"): plays sound data on 24 channels through the audio controller,
// hands out handles that stay safe after their channel is reused, tags plays with a group id for
// whole-group pauses, resumes, stops and volumes, reports the end of every play as the engine event
// "EventSoundStatusChanged", forwards music to the music player and runs the audio ticker. Main
// thread only.
#pragma once

#include "Framework/Core/Application/ovEventArgs.h"
#include "Framework/Core/ovModule.h"
#include "Plinth/CString.h"
#include "Plinth/PlinthAudioController.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace OggDecoder
{
struct Play;
}

namespace Orvane
{
class CAudioTicker;
class CSoundData;

class CSoundModule : public IModule, public TModuleInstance<CSoundModule>
{
public:
    static constexpr int kChannelCount = 24;

    // A play: its channel and the serial it was given. A handle that names no play is invalid.
    struct Handle
    {
        uint64_t index = kChannelCount;
        uint64_t serial = 0;
        float left = 0.0f;
        float right = 0.0f;
        bool invalid = true;
        uint8_t reserved = 0;
    };

    CSoundModule();
    ~CSoundModule() override;

    // Creates the channels and starts the audio ticker.
    bool Init() override;
    // Stops the ticker and waits for it, silences every play (no events) and deletes the channels.
    bool Shutdown() override;
    // Releases the channels whose plays have ended, each with an event; moves the playlist on.
    void Update() override;

    // The first free channel plays the data (controller group 0, so the master volume applies); an
    // invalid handle, index kChannelCount and nothing played, when every channel is busy or the data
    // is missing or not loaded.
    Handle Play(CSoundData* sound, int32_t group, float left, float right, float pitch);
    // These act only on the play the handle names: a handle kept after its channel went on to
    // another play does nothing. Stop releases the channel at once, with an event.
    void Stop(const Handle& handle) { Stop(handle, true); }
    // updateList false leaves the sound data's list of handles alone (its destructor walks it).
    void Stop(const Handle& handle, bool updateList);
    void Pause(const Handle& handle);
    void Resume(const Handle& handle);
    // The play exists and is audible / is held by a pause or a suspension.
    bool IsPlaying(const Handle& handle) const;
    bool IsPaused(const Handle& handle) const;

    void PauseGroup(int32_t group);
    void ResumeGroup(int32_t group);
    void StopGroup(int32_t group);
    // Each play of the group gets its own gains times the factors.
    void SetGroupVolume(int32_t group, float left, float right);
    void SetMasterVolume(float volume);

    void PlayMusic(const char* path, bool loop);
    void StopMusic();
    void SetMusicVolume(float volume);

    // Stops the ticker thread and waits for it (the application's exit hook); Init starts a new one.
    void StopTicker();
    CAudioTicker* GetTicker() const { return m_Ticker.get(); }

private:
    struct StreamContext
    {
        OggDecoder::Play* play = nullptr;
        bool loop = false;
    };
    struct Channel
    {
        Handle handle;
        PxAC::VoiceHandle voice;
        CSoundData* sound = nullptr;
        StreamContext stream;
        int32_t group = -1;
    };

    // The controller's read function of stream voices; runs inside the controller's voice lock, on
    // whichever thread ticks.
    static uint32_t ReadStream(int16_t* destination, uint32_t count, void* user);

    Channel* Find(const Handle& handle);
    const Channel* Find(const Handle& handle) const;
    void RemoveFromList(Channel& channel);
    // Closes the stream play, sends the event (stopped: by Stop, not by its end), frees the channel.
    void Release(Channel& channel, bool stopped);
    void AdvancePlaylist();

    // Created by Init, never moved afterwards: stream voices point at their channel's context.
    std::unique_ptr<Channel[]> m_Channels;
    int m_ChannelCount = 0;
    uint64_t m_Serial = 0;
    // Nothing fills the playlist; while its index is -1 it stays off.
    std::vector<CString> m_Playlist;
    int32_t m_PlaylistIndex = -1;
    bool m_Repeat = true;
    std::unique_ptr<CAudioTicker> m_Ticker;
};

// The arguments of "EventSoundStatusChanged": the play and whether it was stopped rather than
// ending by itself.
class CSoundEventArgs : public CEventArgs
{
public:
    static constexpr int32_t kKind = 8;

    CSoundEventArgs(const CSoundModule::Handle& handle, bool stopped)
        : CEventArgs(kKind), m_Handle(handle), m_Stopped(stopped)
    {}

    const CSoundModule::Handle& GetHandle() const { return m_Handle; }
    bool WasStopped() const { return m_Stopped; }

private:
    CSoundModule::Handle m_Handle;
    bool m_Stopped;
};
}

// The sound module.
#include "Framework/Core/Sound/ovSoundModule.h"

#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Sound/ovAudioTicker.h"
#include "Framework/Core/Sound/ovSoundData.h"
#include "Framework/Core/ovEngineModules.h"
#include "Plinth/IOS/PxAC_IOS.h"
#include "Plinth/oggdec/OggDecoder.h"

#include <algorithm>

namespace Orvane
{
namespace
{
// Every sound of the module plays in this controller group, whose volume is the master volume.
constexpr uint8_t kControllerGroup = 0;

bool SamePlay(const CSoundModule::Handle& a, const CSoundModule::Handle& b)
{
    // The gains are left out on purpose: channel and serial alone identify a play.
    return a.index == b.index && a.serial == b.serial;
}
}

CSoundModule::CSoundModule()
    : IModule(GetModuleInfo(MODULE_SOUND).name, static_cast<int32_t>(MODULE_SOUND),
              GetModuleInfo(MODULE_SOUND).priority),
      TModuleInstance<CSoundModule>(this)
{}

CSoundModule::~CSoundModule()
{
    Shutdown();
}

bool CSoundModule::Init()
{
    // The base's result is only passed on. Channels and ticker are guarded separately, so a
    // repeated Init keeps running plays, and an Init after StopTicker starts just a new ticker.
    const bool wasOff = IModule::Init();
    if (!m_Channels) {
        m_Channels = std::make_unique<Channel[]>(kChannelCount);
        m_ChannelCount = kChannelCount;
    }
    if (!m_Ticker) {
        m_Ticker = std::make_unique<CAudioTicker>();
        m_Ticker->Start();
    }
    return wasOff;
}

bool CSoundModule::Shutdown()
{
    // The ticker goes first, so its thread makes no further tick while the channels are taken
    // down.
    StopTicker();
    // Plays left running would read from channels that are gone.
    for (int i = 0; i < m_ChannelCount; ++i) {
        Channel& channel = m_Channels[i];
        if (!channel.sound)
            continue;
        // The voice has to stop before its decoder play is closed, because ReadStream reads that
        // play through the channel's context.
        PxAC::Stop(channel.voice);
        // Needs the sound and the stream play, so it comes before the channel is reset.
        RemoveFromList(channel);
        if (channel.stream.play)
            OggDecoder::ClosePlay(channel.sound->GetStream(), channel.stream.play);
        channel = Channel{};
    }
    m_Channels.reset();
    // With a count of 0, Find rejects every handle and Play finds no free channel, so later calls
    // touch no freed memory.
    m_ChannelCount = 0;
    return IModule::Shutdown();
}

void CSoundModule::StopTicker()
{
    if (!m_Ticker)
        return;
    m_Ticker->Stop();
    m_Ticker.reset();
}

uint32_t CSoundModule::ReadStream(int16_t* destination, uint32_t count, void* user)
{
    // The user pointer is the context inside the channel, as handed over by Play, so the channel
    // must stay in place as long as the voice reads.
    const StreamContext* context = static_cast<const StreamContext*>(user);
    return OggDecoder::Read(context->play, destination, count, context->loop);
}

CSoundModule::Handle CSoundModule::Play(CSoundData* sound, int32_t group, float left, float right,
                                        float pitch)
{
    if (!sound || !sound->IsValid())
        return Handle{};
    Channel* channel = nullptr;
    for (int i = 0; i < m_ChannelCount && !channel; ++i)
        if (!m_Channels[i].sound)
            channel = &m_Channels[i];
    if (!channel)
        return Handle{};

    Handle handle;
    handle.index = uint64_t(channel - m_Channels.get());
    // Serials count successful plays from 0 and tell apart plays that use the same channel one
    // after the other.
    handle.serial = m_Serial;
    handle.left = left;
    handle.right = right;
    handle.invalid = false;
    if (sound->IsStreamed()) {
        OggDecoder::Play* play = OggDecoder::OpenPlay(sound->GetStream());
        // The channel has not been marked as taken yet and the serial has not advanced, so a
        // failed open leaves nothing to undo.
        if (!play)
            return Handle{};
        // Filled before the voice is created, because the ticker thread may call ReadStream as
        // soon as the voice exists.
        channel->stream = StreamContext{play, sound->IsLooped()};
        channel->voice = PxAC::PlayStream(OggDecoder::GetSampleRate(sound->GetStream()), &ReadStream,
                                          &channel->stream, kControllerGroup, left, right, pitch);
        sound->GetHandles().push_back(handle);
    } else {
        channel->voice = PxAC::Play(sound->GetSound(), left, right, pitch);
    }
    channel->handle = handle;
    // A non-null sound is what marks a channel as taken; the search above and every loop over the
    // channels test it.
    channel->sound = sound;
    channel->group = group;
    ++m_Serial;
    return handle;
}

CSoundModule::Channel* CSoundModule::Find(const Handle& handle)
{
    return const_cast<Channel*>(static_cast<const CSoundModule*>(this)->Find(handle));
}

const CSoundModule::Channel* CSoundModule::Find(const Handle& handle) const
{
    // A default handle fails twice here: it is flagged invalid, and its index 24 is not below the
    // channel count.
    if (handle.invalid || handle.index >= uint64_t(m_ChannelCount))
        return nullptr;
    const Channel& channel = m_Channels[handle.index];
    // If a handle names channel 3 with serial 7 and that channel now plays serial 9, the serials
    // differ and the caller gets null.
    if (!channel.sound || channel.handle.invalid || channel.handle.serial != handle.serial)
        return nullptr;
    return &channel;
}

void CSoundModule::RemoveFromList(Channel& channel)
{
    // Only streamed plays are listed in their sound data, and an open stream play is the mark of
    // one.
    if (!channel.stream.play)
        return;
    std::vector<Handle>& handles = channel.sound->GetHandles();
    handles.erase(std::remove_if(handles.begin(), handles.end(),
                                 [&](const Handle& h) { return SamePlay(h, channel.handle); }),
                  handles.end());
}

void CSoundModule::Release(Channel& channel, bool stopped)
{
    // Callers must have stopped the voice or seen it ended, and must have called RemoveFromList if
    // the list is to change, since the play pointer it tests is cleared here.
    if (channel.stream.play) {
        OggDecoder::ClosePlay(channel.sound->GetStream(), channel.stream.play);
        channel.stream = StreamContext{};
    }
    // The arguments copy the handle before it is invalidated below, so receivers still get a
    // handle whose index and serial match the one Play returned.
    CSoundEventArgs args(channel.handle, stopped);
    // A receiver that stops or queries the play it is told about finds it gone already.
    channel.handle.invalid = true;
    if (CEventDispatcher* dispatcher = GetDispatcher()) {
        CEvent event(EventSoundStatusChanged, 0, 0, &args);
        dispatcher->SendEvent(event);
    }
    // Cleared only after the event, so the channel still counts as taken while receivers run. A
    // play started by a receiver goes to another channel; otherwise the resets below would wipe
    // it.
    channel.sound = nullptr;
    channel.group = -1;
    channel.voice = PxAC::VoiceHandle{};
    channel.handle = Handle{};
}

void CSoundModule::Stop(const Handle& handle, bool updateList)
{
    Channel* channel = Find(handle);
    if (!channel)
        return;
    if (updateList)
        RemoveFromList(*channel);
    // Silences the voice before Release closes the decoder play it reads from.
    PxAC::Stop(channel->voice);
    Release(*channel, true);
}

void CSoundModule::Pause(const Handle& handle)
{
    if (Channel* channel = Find(handle))
        PxAC::Pause(channel->voice);
}

void CSoundModule::Resume(const Handle& handle)
{
    if (Channel* channel = Find(handle))
        PxAC::Resume(channel->voice);
}

bool CSoundModule::IsPlaying(const Handle& handle) const
{
    const Channel* channel = Find(handle);
    return channel && PxAC::GetState(channel->voice) == PxAC::kStateAudible;
}

bool CSoundModule::IsPaused(const Handle& handle) const
{
    const Channel* channel = Find(handle);
    if (!channel)
        return false;
    // A play that has ended is not paused, also before Update has released its channel.
    const int32_t state = PxAC::GetState(channel->voice);
    return state != PxAC::kStateAudible && state != PxAC::kStateInvalid;
}

void CSoundModule::PauseGroup(int32_t group)
{
    for (int i = 0; i < m_ChannelCount; ++i)
        if (m_Channels[i].sound && m_Channels[i].group == group)
            PxAC::Pause(m_Channels[i].voice);
}

void CSoundModule::ResumeGroup(int32_t group)
{
    for (int i = 0; i < m_ChannelCount; ++i)
        if (m_Channels[i].sound && m_Channels[i].group == group)
            PxAC::Resume(m_Channels[i].voice);
}

void CSoundModule::StopGroup(int32_t group)
{
    // This passes a reference to the channel's own handle, which Release resets; Stop reads it
    // only in Find, before that happens.
    for (int i = 0; i < m_ChannelCount; ++i)
        if (m_Channels[i].sound && m_Channels[i].group == group)
            Stop(m_Channels[i].handle);
}

void CSoundModule::SetGroupVolume(int32_t group, float left, float right)
{
    for (int i = 0; i < m_ChannelCount; ++i) {
        const Channel& channel = m_Channels[i];
        // The factors apply to the gains given to Play, which stay unchanged in the handle, so
        // calls do not compound: a left gain of 0.8 with factor 0.5 gives 0.4, however often it is
        // repeated.
        if (channel.sound && channel.group == group)
            PxAC::SetVolume(channel.voice, channel.handle.left * left, channel.handle.right * right);
    }
}

void CSoundModule::SetMasterVolume(float volume)
{
    PxAC::SetGroupVolume(kControllerGroup, volume);
}

void CSoundModule::PlayMusic(const char* path, bool loop)
{
    PxAC::PlayMusic(path, loop);
}

void CSoundModule::StopMusic()
{
    PxAC::StopMusic();
}

void CSoundModule::SetMusicVolume(float volume)
{
    PxAC::SetMusicVolume(volume);
}

void CSoundModule::Update()
{
    for (int i = 0; i < m_ChannelCount; ++i) {
        Channel& channel = m_Channels[i];
        if (!channel.sound || !PxAC::IsStopped(channel.voice))
            continue;
        // Must precede Release, which clears the sound and the stream play that the removal relies
        // on.
        RemoveFromList(channel);
        Release(channel, false);
    }
    AdvancePlaylist();
}

void CSoundModule::AdvancePlaylist()
{
    // An interruption also makes the music silent, so it is tested separately; without that test
    // the playlist would skip an entry instead of waiting for the music to resume.
    if (m_Playlist.empty() || m_PlaylistIndex == -1 || PxAC::IsMusicPlaying() ||
        PxAC::IsMusicPausedByInterruption())
        return;
    ++m_PlaylistIndex;
    // With three entries, index 2 becomes 3, which wraps to 0 when repeating and otherwise becomes
    // -1, turning the playlist off.
    if (m_PlaylistIndex >= int32_t(m_Playlist.size()))
        m_PlaylistIndex = m_Repeat ? 0 : -1;
    // Entries play unlooped, because a looping one would never end and the next would not get its
    // turn.
    if (m_PlaylistIndex != -1)
        PlayMusic(m_Playlist[size_t(m_PlaylistIndex)].CStr(), false);
}
}

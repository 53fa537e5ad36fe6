// The OpenAL back end. A slot's source plays either one static buffer or a queue fed from three
// stream buffers used in turn; a stream keeps at most two chunks queued, so the third is free for
// the next one unless the source has fallen behind.
#include "Plinth/IOS/PxAC_IOS.h"

#include "Plinth/IOS/Music.h"
#include "Plinth/IOS/PxAC_IOS_private.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthAudioController.h"
#include "Plinth/PlinthAudioController_private.h"
#include "Plinth/Thread.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace PxAC
{
// A static sound's OpenAL buffer. Looping is a property of the source in OpenAL, so the flag
// travels with the buffer until PlayStatic applies it.
struct BufferRecord
{
    ALuint buffer;
    bool loop;
};

namespace
{
constexpr int kStreamBuffers = 3;
// In the units of Detail::Now: 50000.
constexpr uint64_t kReopenDelay = 1000000 / 20;
// OpenAL on the phone sometimes refuses an offset it accepts on the next try.
constexpr int kSampleOffsetAttempts = 4;
// Below this gain SetSlotGains centres the pan instead of dividing by a value near zero.
constexpr float kSilentGain = 0.000001f;
constexpr size_t kErrorTextSize = 48;
constexpr const char* kCardList = "/proc/asound/cards";
// OpenAL Soft reads its back-end order from here when the library starts.
constexpr const char* kDriversVariable = "ALSOFT_DRIVERS";
// Without a card only a sound server can play; ALSA and the back ends over it would just report
// their failure at length.
constexpr const char* kServerDrivers = "jack,pulse";

// The queued flag mirrors whether the buffer sits in the source's queue; OpenAL refuses new data
// for a buffer that does.
struct StreamBuffer
{
    ALuint name;
    bool queued;
};

// One voice of the back end. A source of 0 means that no device is open, and the playing functions
// then return early. The mode tells StopSlot whether the stream buffers exist and have to be
// deleted. Gain, pan and pitch are kept here so that they can be applied whenever the source is
// started.
struct Slot
{
    ALenum mode;
    StreamBuffer buffers[kStreamBuffers];
    uint32_t nextBuffer;
    float gain;
    float pan;
    float pitch;
    ALuint source;
};

// Under the controller's source lock; written by open and close with the device locks held.
Slot g_Slots[kSlotCount];
// Under the back end's lock.
ALCdevice* g_Device = nullptr;
ALCcontext* g_Context = nullptr;
// Main thread.
bool g_Interrupted = false;
// Set when an interruption begins: whether its end should restart the music.
bool g_ResumeMusic = false;
// The time, by Detail::Now, from which CheckDeviceReopen may open the device again; 0 means no
// reopen is pending.
std::atomic<uint64_t> g_ReopenTime{0};

// Guards the device and context pointers. It is taken first, then the controller's device locks,
// then ALLock. The mutex is never deleted, so it can still be locked while static objects are
// destroyed at exit.
CMutex& BackEndLock()
{
    static CMutex* lock = new CMutex;
    return *lock;
}

// OpenAL keeps one error state per context: each call and the check of its error go under this
// lock, taken after every other.
CMutex& ALLock()
{
    static CMutex* lock = new CMutex;
    return *lock;
}

// AL and ALC use the same five code values for different errors, so the caller says which API
// reported: 0xA004 is ALC_INVALID_VALUE for one and AL_INVALID_OPERATION for the other. The text
// for any other code lives in a per-thread buffer and lasts until the next such code on that
// thread.
const char* ErrorName(int code, bool alc)
{
    static const char* const kAlcNames[] = {"ALC_INVALID_DEVICE", "ALC_INVALID_CONTEXT", "ALC_INVALID_ENUM",
                                            "ALC_INVALID_VALUE", "ALC_OUT_OF_MEMORY"};
    static const char* const kAlNames[] = {"AL_INVALID_NAME", "AL_INVALID_ENUM", "AL_INVALID_VALUE",
                                           "AL_INVALID_OPERATION", "AL_OUT_OF_MEMORY"};
    if (code >= 0xA001 && code <= 0xA005)
        return (alc ? kAlcNames : kAlNames)[code - 0xA001];
    thread_local char text[kErrorTextSize];
    std::snprintf(text, sizeof(text), "Unknown error 0x%08X\n", unsigned(code));
    return text;
}

// Back to an unused slot: silent, centred, normal pitch. It only forgets the source's name, so a
// live source must be deleted before.
void ResetSlot(Slot& slot)
{
    slot = Slot{};
    slot.mode = AL_UNDETERMINED;
    slot.pitch = 1.0f;
}

// Back end's lock held: what a failed open leaves behind.
void ReleaseContextAndDevice()
{
    // The order matters: a context should not be current when it is destroyed, and a device cannot
    // be closed while it still has a context.
    alcMakeContextCurrent(nullptr);
    if (g_Context)
        alcDestroyContext(g_Context);
    if (g_Device)
        alcCloseDevice(g_Device);
    g_Context = nullptr;
    g_Device = nullptr;
}

// Before the first OpenAL call. A back-end order the user or a test chose is kept.
void ChooseDrivers()
{
    if (std::getenv(kDriversVariable) == nullptr && !Detail::ListsSoundCard(kCardList))
        setenv(kDriversVariable, kServerDrivers, 0);
}

// Back end's lock held.
bool OpenContext()
{
    // No source exists at this point, so no name is lost, but gains and pitches set while the
    // device was closed are dropped. A false return may leave the device or the context behind for
    // the caller to release.
    for (Slot& slot : g_Slots)
        ResetSlot(slot);
    ChooseDrivers();
    g_Device = alcOpenDevice(nullptr);
    if (!g_Device) {
        Plinth::Log("Audio: no sound device; playing without sound\n");
        return false;
    }
    const ALCchar* name = alcGetString(g_Device, ALC_DEVICE_SPECIFIER);
    // Reading the error also clears it, so a failed name query is only logged and is not mistaken
    // for a failure of the context creation below.
    if (const ALCenum error = alcGetError(g_Device); error != ALC_NO_ERROR)
        Plinth::Log("Device info error: %s\n", ErrorName(error, true));
    else
        Plinth::DebugPrintf("OpenAL device: %s\n", name ? name : "");
    g_Context = alcCreateContext(g_Device, nullptr);
    if (!g_Context) {
        Plinth::Log("Failed to create context.\n");
        return false;
    }
    if (const ALCenum error = alcGetError(g_Device); error != ALC_NO_ERROR) {
        Plinth::Log("Create context error: %s.\n", ErrorName(error, true));
        return false;
    }
    if (!alcMakeContextCurrent(g_Context)) {
        Plinth::Log("Set context error: %s.\n", ErrorName(alcGetError(g_Device), true));
        return false;
    }
    return true;
}

// ALLock must be held. The pan becomes the x coordinate of the source; it stays within -1 to 1, a
// distance at which OpenAL's default distance model does not attenuate, so only the gain sets the
// loudness.
void ApplySlotSettings(const Slot& slot)
{
    alSource3f(slot.source, AL_POSITION, slot.pan, 0.0f, 0.0f);
    alSourcef(slot.source, AL_GAIN, slot.gain);
    alSourcef(slot.source, AL_PITCH, slot.pitch);
}
}

void StartDevice()
{
    Music::SetAudioSessionActive(true);
    OpenDevice();
}

void StopDevice()
{
    CloseDevice();
}

// Does nothing when the device is already open. A failed open sets both pointers back to null, so
// a later call tries again. The controller is told while the device locks are still held, and only
// once every slot has been through source creation.
void OpenDevice()
{
    CMutexLock lock(BackEndLock());
    if (g_Device)
        return;
    Detail::LockForDevice();
    if (OpenContext()) {
        {
            CMutexLock al(ALLock());
            for (Slot& slot : g_Slots)
                alGenSources(1, &slot.source);
        }
        OnDeviceOpened(kSlotCount);
    } else {
        ReleaseContextAndDevice();
    }
    Detail::UnlockForDevice();
}

void CloseDevice()
{
    CMutexLock lock(BackEndLock());
    if (!g_Device)
        return;
    Detail::LockForDevice();
    // The controller lets its slots go first, so that no voice plays on a source being deleted.
    OnDeviceClosing();
    {
        CMutexLock al(ALLock());
        for (Slot& slot : g_Slots) {
            if (!slot.source)
                continue;
            // Detaching the buffer first leaves it unused, so that its owner can delete it later.
            alSourcei(slot.source, AL_BUFFER, 0);
            alDeleteSources(1, &slot.source);
            ResetSlot(slot);
        }
    }
    ReleaseContextAndDevice();
    Detail::UnlockForDevice();
}

// Handles both ends of an interruption; a repeated begin, or an end without a begin, is ignored.
// The begin closes the device, so the end normally opens a new one.
void OnAudioInterruption(bool began)
{
    if (began) {
        if (g_Interrupted)
            return;
        // Music that an earlier interruption already paused is left alone now and is not restarted
        // at the end of this one.
        g_ResumeMusic = !Music::IsPausedByInterruption();
        if (g_ResumeMusic)
            Music::PauseForInterruption();
        CloseDevice();
        g_Interrupted = true;
        return;
    }
    if (!g_Interrupted)
        return;
    Music::SetAudioSessionActive(true);
    bool hasContext = false;
    {
        CMutexLock lock(BackEndLock());
        hasContext = g_Context != nullptr;
        // The device was closed at the begin, so a context found here was opened meanwhile, for
        // instance by CheckDeviceReopen. It is made current and set processing again instead of
        // being replaced.
        if (hasContext) {
            if (!alcMakeContextCurrent(g_Context))
                PLINTH_FATAL("%s failed: %s", "alcMakeContextCurrent(l_ctx)",
                             ErrorName(alcGetError(g_Device), true));
            alcProcessContext(g_Context);
            if (const ALCenum error = alcGetError(g_Device); error != ALC_NO_ERROR)
                PLINTH_FATAL("%s failed: %s", "alcProcessContext(l_ctx)", ErrorName(error, true));
        }
    }
    if (!hasContext)
        OpenDevice();
    {
        CMutexLock lock(BackEndLock());
        // If the device could not be opened the state stays interrupted, and another end
        // notification tries again.
        g_Interrupted = g_Context == nullptr;
    }
    if (g_ResumeMusic)
        Music::ResumeAfterInterruption();
    Plinth::DebugPrintf("sound interruption end\n");
}

// Meant to be called repeatedly: the first call after a request closes the device, and the first
// one at or after the requested time opens it. With a request for time 1050000, a call at 1010000
// closes and returns, further calls find nothing to close, and one at 1060000 opens.
void CheckDeviceReopen()
{
    uint64_t when = g_ReopenTime.load();
    if (when == 0)
        return;
    CloseDevice();
    if (Detail::Now() < when)
        return;
    OpenDevice();
    // A reopen scheduled meanwhile stays pending.
    g_ReopenTime.compare_exchange_strong(when, 0);
}

BufferRecord* CreateALBuffer(const int16_t* pcm, uint64_t sampleCount, uint32_t sampleRate, bool loop)
{
    // The size in bytes must fit OpenAL's signed 32-bit size: at most 1073741823 samples, which is
    // 2147483646 bytes.
    if (sampleCount == 0 || sampleCount > uint64_t(INT32_MAX / 2))
        return nullptr;
    CMutexLock al(ALLock());
    // Clears an error left by an earlier call. OpenAL then keeps the first error until it is read,
    // so the single check below covers both the generation and the upload.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm, ALsizei(sampleCount * 2), ALsizei(sampleRate));
    if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
        Plinth::Log("Failed to create a sound buffer: %s\n", ErrorName(error, false));
        alDeleteBuffers(1, &buffer);
        return nullptr;
    }
    return new BufferRecord{buffer, loop};
}

// The buffer must no longer be attached to a source, as OpenAL refuses to delete one in use; stop
// the slots that play it first.
void DeleteALBuffer(BufferRecord* record)
{
    if (!record)
        return;
    {
        CMutexLock al(ALLock());
        alDeleteBuffers(1, &record->buffer);
    }
    delete record;
}

// The slot should have been stopped before: OpenAL does not change the buffer of a playing source,
// and the mode set here makes StopSlot forget about stream buffers. A null record or a closed
// device plays nothing.
void PlayStatic(int slot, const BufferRecord* record, uint64_t sampleOffset)
{
    Slot& s = g_Slots[slot];
    if (!s.source || !record)
        return;
    CMutexLock al(ALLock());
    alSourcei(s.source, AL_BUFFER, 0);
    alSourcei(s.source, AL_BUFFER, ALint(record->buffer));
    s.mode = AL_STATIC;
    alSourcei(s.source, AL_LOOPING, record->loop ? AL_TRUE : AL_FALSE);
    ApplySlotSettings(s);
    if (sampleOffset != 0) {
        bool accepted = false;
        for (int attempt = 0; attempt < kSampleOffsetAttempts && !accepted; ++attempt) {
            if (attempt > 0)
                alSourcei(s.source, AL_BUFFER, ALint(record->buffer));
            alGetError();
            alSourcei(s.source, AL_SAMPLE_OFFSET, ALint(sampleOffset));
            // Only AL_INVALID_VALUE counts as a refusal. Each retry attaches the buffer again
            // before setting the offset.
            accepted = alGetError() != AL_INVALID_VALUE;
        }
        if (!accepted)
            Plinth::Log("The sample offset %llu was refused; the sound plays from its start\n",
                        static_cast<unsigned long long>(sampleOffset));
    }
    alSourcePlay(s.source);
}

// Copies one chunk into the next free stream buffer and queues it, starting the source when
// needed. The caller's data must hold kStreamChunkSamples samples.
void QueueStreamChunk(int slot, const int16_t* pcm, uint32_t sampleRate)
{
    Slot& s = g_Slots[slot];
    if (!s.source)
        return;
    bool failed = false;
    {
        CMutexLock al(ALLock());
        const bool wasStreaming = s.mode == AL_STREAMING;
        // The first chunk turns the slot into a stream. Looping has to be off, because a looping
        // source never reports its queued buffers as processed and none would come free.
        if (!wasStreaming) {
            alSourcei(s.source, AL_BUFFER, 0);
            alSourcei(s.source, AL_LOOPING, AL_FALSE);
            for (StreamBuffer& buffer : s.buffers) {
                alGenBuffers(1, &buffer.name);
                buffer.queued = false;
            }
            s.nextBuffer = 0;
        }
        ALint processed = 0;
        alGetSourcei(s.source, AL_BUFFERS_PROCESSED, &processed);
        // Takes the played buffers off the queue, which makes them writable again.
        for (; processed > 0; --processed) {
            ALuint done = 0;
            alSourceUnqueueBuffers(s.source, 1, &done);
            for (StreamBuffer& buffer : s.buffers)
                if (buffer.name == done)
                    buffer.queued = false;
        }
        // The source has fallen behind when two neighbouring buffers are both still queued. Say
        // nextBuffer is 0 and buffers 0 and 1 are queued: the queue is dropped, buffer 1 is queued
        // again with the samples it already holds and starts playing, and the new chunk goes into
        // buffer 2 behind it.
        if (s.buffers[s.nextBuffer].queued) {
            s.nextBuffer = (s.nextBuffer + 1) % kStreamBuffers;
            if (s.buffers[s.nextBuffer].queued) {
                Plinth::Log("Timing error\n");
                alSourceStop(s.source);
                alSourcei(s.source, AL_BUFFER, 0);
                for (StreamBuffer& buffer : s.buffers)
                    buffer.queued = false;
                alSourceQueueBuffers(s.source, 1, &s.buffers[s.nextBuffer].name);
                s.buffers[s.nextBuffer].queued = true;
                alSourcePlay(s.source);
                s.nextBuffer = (s.nextBuffer + 1) % kStreamBuffers;
            }
        }
        StreamBuffer& buffer = s.buffers[s.nextBuffer];
        alGetError();
        alBufferData(buffer.name, AL_FORMAT_MONO16, pcm, ALsizei(kStreamChunkSamples * 2),
                     ALsizei(sampleRate));
        if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
            Plinth::Log("%s(%d): Failed alBufferData %s\n", Plinth::SourcePath(__FILE__), __LINE__,
                        ErrorName(error, false));
            // The buffer stays out of the queue and nextBuffer does not move. The reopen is
            // scheduled after ALLock is released.
            failed = true;
        } else {
            alSourceQueueBuffers(s.source, 1, &buffer.name);
            buffer.queued = true;
            s.nextBuffer = (s.nextBuffer + 1) % kStreamBuffers;
            ALint state = AL_STOPPED;
            alGetSourcei(s.source, AL_SOURCE_STATE, &state);
            // A source that ran out of chunks has stopped by itself and must be started again,
            // with the slot's current settings.
            if (state != AL_PLAYING || !wasStreaming) {
                ApplySlotSettings(s);
                alSourcePlay(s.source);
                s.mode = AL_STREAMING;
            }
        }
    }
    if (failed)
        Detail::ScheduleDeviceReopen();
}

void StopSlot(int slot)
{
    Slot& s = g_Slots[slot];
    if (!s.source)
        return;
    CMutexLock al(ALLock());
    // Stopping and detaching come before the deletion, since OpenAL refuses to delete a queued
    // buffer. A static buffer is only detached; it belongs to its BufferRecord.
    alSourceStop(s.source);
    alSourcei(s.source, AL_BUFFER, 0);
    if (s.mode == AL_STREAMING) {
        for (StreamBuffer& buffer : s.buffers) {
            alDeleteBuffers(1, &buffer.name);
            buffer = StreamBuffer{};
        }
    }
    s.mode = AL_UNDETERMINED;
}

// Turns two channel gains into one gain and a position. The louder side gives the gain, and the
// difference relative to it gives the pan: left 0.25 and right 0.5 become gain 0.5 and pan 0.5,
// while left 0.8 and right 0 become gain 0.8 and pan -1.
void SetSlotGains(int slot, float left, float right)
{
    Slot& s = g_Slots[slot];
    left = std::clamp(left, 0.0f, 1.0f);
    right = std::clamp(right, 0.0f, 1.0f);
    s.gain = std::max(left, right);
    s.pan = s.gain < kSilentGain ? 0.0f : (right - left) / s.gain;
    if (!s.source)
        return;
    CMutexLock al(ALLock());
    alSource3f(s.source, AL_POSITION, s.pan, 0.0f, 0.0f);
    alSourcef(s.source, AL_GAIN, s.gain);
}

void SetSlotPitch(int slot, float pitch)
{
    Slot& s = g_Slots[slot];
    // Stored even without a source, and applied again whenever the slot starts playing.
    s.pitch = pitch;
    if (!s.source)
        return;
    CMutexLock al(ALLock());
    alSourcef(s.source, AL_PITCH, pitch);
}

// Music bypasses the slots and OpenAL, so it does not depend on the device being open.
bool PlayMusic(const char* path, bool loop)
{
    return Music::Play(path, loop);
}

void StopMusic()
{
    Music::Stop();
}

bool IsMusicPlaying()
{
    return Music::IsPlaying();
}

bool IsMusicPausedByInterruption()
{
    return Music::IsPausedByInterruption();
}

void SetMusicVolume(float volume)
{
    Music::SetVolume(volume);
}

namespace Detail
{
bool IsDeviceOpen()
{
    CMutexLock lock(BackEndLock());
    return g_Device != nullptr;
}

bool IsInterrupted()
{
    return g_Interrupted;
}

// 0 while no device is open.
uint32_t GetSlotSource(int slot)
{
    return g_Slots[slot].source;
}

float GetSlotGain(int slot)
{
    return g_Slots[slot].gain;
}

float GetSlotPan(int slot)
{
    return g_Slots[slot].pan;
}

// Takes no lock, so it can be called from the streaming path. A further call before the reopen
// pushes the time back.
void ScheduleDeviceReopen()
{
    g_ReopenTime.store(Now() + kReopenDelay);
}

// A file that cannot be opened yields no lines and counts as no card.
bool ListsSoundCard(const char* cardList)
{
    // A card's first line starts with its number; an empty list says "--- no soundcards ---".
    std::ifstream in(cardList);
    std::string line;
    while (std::getline(in, line)) {
        const size_t first = line.find_first_not_of(' ');
        // Leading spaces are skipped, so a line such as " 0 [Name" counts. The cast is needed
        // because isdigit is undefined for negative char values.
        if (first != std::string::npos && std::isdigit(static_cast<unsigned char>(line[first])))
            return true;
    }
    return false;
}
}
}

// The audio controller. Positions are unsigned 64-bit counts of 1/256 sample. A static sound's
// samples go to OpenAL once, as a buffer the source loops by itself; a stream sound's two chunks
// take turns: while OpenAL plays one, the other waits queued behind it, and the chunk the clock
// says has been played is refilled and queued again.
//
// Locks, in the order every path takes them: the back end's own lock, tick, device, voice, source,
// sound. A voice operation may take the source lock and then the sound lock inside the voice lock.
//
// WAV files read here: "RIFF", size, "WAVEfmt ", the format block's size (at least 16), then
// format tag (1: PCM), channels (1), sample rate, byte rate, block align, bits per sample (16),
// then chunks of (32-bit id, 32-bit size, bytes padded to an even count) up to the one named
// "data". All fields little-endian.
#include "Plinth/PlinthAudioController.h"

#include "Plinth/IOS/PxAC_IOS.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthAudioController_private.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/Thread.h"
#include "Plinth/Timer.h"
#include "Plinth/oggdec/OggDecoder.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace PxAC
{
namespace VFS = Plinth::VirtualFileSystem;

struct SourceEntry;

// One chunk of a stream. The array is kStreamChunkSamples long whatever filled says: the part
// after filled is silence, and a filled below the full size marks the chunk in which the stream's
// data ends.
struct Chunk
{
    // Allocated with new[] in PlayStream, freed with delete[] in FreeStreamSound.
    int16_t* samples = nullptr;
    uint64_t filled = 0;
};

// A static sound is made by the loaders and lives until UnloadSound, and many voices may play it.
// A stream sound belongs to the one voice PlayStream makes for it and is freed when that voice
// stops; its pointer is not handed to the caller.
struct Sound
{
    uint32_t kind = 0;
    uint8_t group = 0;
    uint32_t sampleRate = 0;
    // Static sounds.
    BufferRecord* buffer = nullptr;
    // Owned, released with std::free. It is kept after the OpenAL buffer is made because
    // OnDeviceOpened builds the buffer anew from it each time the device comes back.
    int16_t* pcm = nullptr;
    uint64_t sampleCount = 0;
    bool loop = false;
    // Stream sounds.
    Chunk chunks[2];
    // Index (0 or 1) of the chunk the voice's position lies in; the other one, 1 - current,
    // follows it.
    uint32_t current = 0;
    StreamRead read = nullptr;
    void* user = nullptr;

    Sound* prev = nullptr;
    Sound* next = nullptr;
};

// A playing or paused sound. The clock, not OpenAL, decides where a voice is and when it ends, so
// a voice without a source still runs and finishes on time, just unheard.
struct Voice
{
    Sound* sound = nullptr;
    // Clock value up to which position has been counted. It is set anew whenever the voice starts
    // again, so silent time is not added.
    uint64_t lastUpdate = 0;
    // For a static sound counted from its first sample, for a stream from the front of its current
    // chunk.
    uint64_t position = 0;
    // Null while the voice is not audible, the device is closed or no source was free.
    SourceEntry* source = nullptr;
    float left = 0.0f;
    float right = 0.0f;
    float pitch = 1.0f;
    // The caller's own pause, kept apart from the system-wide suspension so that System_Resume
    // does not wake a voice that was paused on its own.
    bool paused = false;
    int32_t state = kStateAudible;
    // 0 while the voice is free; otherwise it has to match the id in the handle.
    uint64_t id = 0;

    Voice* prev = nullptr;
    // Also links the free list, which uses next alone.
    Voice* next = nullptr;
};

// One playable source of the open device. Entries live in Controller::sources and sit either on
// the free list (linked by next) or on the used list; voices point straight at them, so the vector
// must not change size while a voice holds one.
struct SourceEntry
{
    int slot = 0;
    SourceEntry* prev = nullptr;
    SourceEntry* next = nullptr;
};

namespace
{
constexpr uint32_t kKindStatic = 0;
constexpr uint32_t kKindStream = 1;
constexpr int kMaxSources = 254;
constexpr uint64_t kSubSamples = 256;
// Must stay the base-2 logarithm of kSubSamples: positions are multiplied by the one and shifted
// down by the other.
constexpr int kSubSampleShift = 8;
constexpr uint64_t kChunkPosition = uint64_t(kStreamChunkSamples) * kSubSamples;
constexpr size_t kPathSize = 1024;
constexpr float kMaxGain = 1.0f;
// Sizes of the WAV header up to the format block's size field, and of the block's fields.
constexpr size_t kWavHeaderSize = 20;
constexpr size_t kWavFormatSize = 16;
constexpr size_t kChunkHeaderSize = 8;
constexpr uint16_t kWavPcm = 1;

// The item must be on this very list: a missing neighbour is taken to mean that the item is the
// head or the tail, and that end is then overwritten.
template <class T> void Unlink(T*& head, T*& tail, T* item)
{
    (item->prev ? item->prev->next : head) = item->next;
    (item->next ? item->next->prev : tail) = item->prev;
    item->prev = item->next = nullptr;
}

// Overwrites both links of the item, so a caller that takes it from a free list has to read its
// next first.
template <class T> void PushBack(T*& head, T*& tail, T* item)
{
    item->prev = tail;
    item->next = nullptr;
    (tail ? tail->next : head) = item;
    tail = item;
}

struct Controller
{
    CMutex tickLock;
    CMutex deviceLock;
    CMutex voiceLock;
    CMutex sourceLock;
    CMutex soundLock;

    // Atomic because IsRunning, the tick and the suspend calls read it without a lock.
    std::atomic<bool> running{false};
    // Written under the voice lock (and the tick lock).
    std::atomic<bool> suspended{false};
    // Factor from 0 to 1 for each group, under the voice lock.
    float groupVolume[kGroupCount];
    VFS::CDataDirectory soundRoot;

    // Under the voice lock.
    Voice voices[kVoiceCount];
    Voice* freeVoices = nullptr;
    Voice* activeHead = nullptr;
    Voice* activeTail = nullptr;
    // Id given out last; StartVoice counts it up.
    uint64_t lastId = 0;

    // Under the source lock; no entries while the device is closed.
    std::vector<SourceEntry> sources;
    SourceEntry* freeSources = nullptr;
    SourceEntry* usedHead = nullptr;
    SourceEntry* usedTail = nullptr;
    bool deviceOpen = false;

    // Under the sound lock; buffersLive tells whether static sounds have their OpenAL buffers.
    Sound* soundHead = nullptr;
    Sound* soundTail = nullptr;
    // Read and written under the sound lock together with the list, so a sound created while the
    // device opens gets its buffer either from CreateSound or from OnDeviceOpened, not from both.
    bool buffersLive = false;

    Controller()
    {
        std::fill(std::begin(groupVolume), std::end(groupVolume), 1.0f);
        // Counts down so that the free list begins with voices[0].
        for (int i = kVoiceCount - 1; i >= 0; --i) {
            voices[i].next = freeVoices;
            freeVoices = &voices[i];
        }
    }
};

// Never destroyed: threads of other parts may tick while the process ends.
Controller& C()
{
    static Controller* controller = new Controller;
    return *controller;
}

// Replacement for the timer; null means Plinth::Timer is read.
std::atomic<Detail::Clock> g_Clock{nullptr};

float Clamp01(float value)
{
    return std::clamp(value, 0.0f, kMaxGain);
}

// Voice lock held. Reading through a stale handle works because the voices are an array in a
// controller that is not destroyed. A reused voice has a new id: a handle with id 5 fails once its
// voice has been stopped (id 0) or plays again as id 9.
bool IsValid(const VoiceHandle& handle)
{
    return handle.voice && handle.id != 0 && handle.voice->id == handle.id;
}

uint32_t Le16(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Combines the two reasons for silence, so a voice can be suspended and paused at once and needs
// both lifted. With neither, the result is 0, the value that has to equal kStateAudible.
int32_t ComputeState(const Voice& voice)
{
    return (C().suspended ? kStateSuspended : 0) | (voice.paused ? kStatePaused : 0);
}

// Voice lock held.
void Advance(Voice& voice)
{
    // Adds the time since lastUpdate to the position. Must run before state is changed, as a voice
    // that is already marked silent is skipped and its last stretch would be lost.
    const uint64_t now = Detail::Now();
    if (voice.id == 0 || voice.state != kStateAudible)
        return;
    if (now > voice.lastUpdate) {
        const double ticks = double(Plinth::Timer::GetTicksPerSecond());
        // Elapsed time is divided by the ticks per second, so the clock has to count in that unit.
        // Half a tick count is added to round to the nearest step. At 1,000,000 ticks per second,
        // 10,000 ticks of a 22050 Hz sound at pitch 1 are 220.5 samples, a step of 56448.
        const double step = (double(voice.pitch) * double(voice.sound->sampleRate) *
                                 double(now - voice.lastUpdate) * double(kSubSamples) +
                             ticks / 2.0) /
                            ticks;
        // A pitch of 0 or below does not move the voice back.
        if (step > 0.0)
            voice.position += uint64_t(step);
    }
    // Set even when the clock has gone back, so that the next step is measured from the new
    // reading.
    voice.lastUpdate = now;
}

// Voice lock held: the gains times the group's volume, and the pitch, reach the source.
void ApplyGains(Voice& voice)
{
    // Nothing is lost without a source: the values stay in the voice, and StartStatic and
    // StartStream call this again once they have tried to get one.
    if (!voice.source)
        return;
    const float volume = C().groupVolume[voice.sound->group];
    CMutexLock lock(C().sourceLock);
    SetSlotGains(voice.source->slot, voice.left * volume, voice.right * volume);
    SetSlotPitch(voice.source->slot, voice.pitch);
}

// Source lock held.
SourceEntry* TakeSource()
{
    Controller& c = C();
    if (!c.deviceOpen || !c.freeSources)
        return nullptr;
    SourceEntry* entry = c.freeSources;
    // Read before PushBack, which clears next.
    c.freeSources = entry->next;
    PushBack(c.usedHead, c.usedTail, entry);
    return entry;
}

// Voice lock held.
void ReleaseSource(Voice& voice)
{
    if (!voice.source)
        return;
    Controller& c = C();
    CMutexLock lock(c.sourceLock);
    // The slot is silenced before its entry goes back on the free list, where the next voice may
    // take it.
    StopSlot(voice.source->slot);
    Unlink(c.usedHead, c.usedTail, voice.source);
    voice.source->next = c.freeSources;
    c.freeSources = voice.source;
    voice.source = nullptr;
}

// Sound lock held: reads the next chunk of the stream, silence after its end.
void Refill(Sound& sound, Chunk& chunk)
{
    // The callback runs with the voice and sound locks held, so a slow read holds up other voice
    // calls. A count above the request is cut to the chunk size; one below it marks the end of the
    // stream.
    const uint32_t got = sound.read(chunk.samples, kStreamChunkSamples, sound.user);
    chunk.filled = std::min<uint64_t>(got, kStreamChunkSamples);
    std::fill(chunk.samples + chunk.filled, chunk.samples + kStreamChunkSamples, int16_t(0));
}

// Silences what lies after filled; after samples have been moved to the front, the tail still
// holds old ones.
void PadChunk(Chunk& chunk)
{
    std::fill(chunk.samples + chunk.filled, chunk.samples + kStreamChunkSamples, int16_t(0));
}

// Sound lock held: drops the samples of the stream a restarting voice has already played.
void DiscardPlayed(Sound& sound, uint64_t played)
{
    // Whole chunks first: the current one is dropped, the other becomes current and the dropped
    // one is read anew behind it. With chunks of 1000 samples and 2300 played, this runs twice and
    // leaves 300 for the part below.
    while (played >= kStreamChunkSamples) {
        Chunk& current = sound.chunks[sound.current];
        if (current.filled < kStreamChunkSamples) {
            // The data has ended inside the played part.
            current.filled = 0;
            PadChunk(current);
            return;
        }
        sound.current = 1 - sound.current;
        Refill(sound, current);
        played -= kStreamChunkSamples;
    }
    if (played == 0)
        return;
    Chunk& current = sound.chunks[sound.current];
    Chunk& other = sound.chunks[1 - sound.current];
    // Noted before filled changes. Only a full current chunk is followed by more data; after a
    // short one the other chunk has nothing to add.
    const bool currentWasFull = current.filled == kStreamChunkSamples;
    if (current.filled <= played) {
        current.filled = 0;
    } else {
        std::memmove(current.samples, current.samples + played, size_t(current.filled - played) * 2);
        current.filled -= played;
    }
    // The current chunk stays a whole chunk ahead of the other: the other's front moves over.
    if (currentWasFull) {
        // With chunks of 1000 samples, both full, and 300 played: the current chunk keeps 700,
        // takes 300 from the other and is full again; the other keeps 700 and reads 300 new ones.
        // If the other held just 200, the current chunk ends at 900 and is now the last.
        const uint64_t moved = std::min(played, other.filled);
        const bool otherWasFull = other.filled == kStreamChunkSamples;
        std::memcpy(current.samples + current.filled, other.samples, size_t(moved) * 2);
        current.filled += moved;
        std::memmove(other.samples, other.samples + moved, size_t(other.filled - moved) * 2);
        other.filled -= moved;
        // A short other chunk means the stream has already ended, so the callback is not asked
        // again.
        if (otherWasFull) {
            const uint64_t room = kStreamChunkSamples - other.filled;
            const uint32_t got = sound.read(other.samples + other.filled, uint32_t(room), sound.user);
            other.filled += std::min<uint64_t>(got, room);
        }
    }
    PadChunk(current);
    PadChunk(other);
}

// Voice lock held.
void StartStatic(Voice& voice)
{
    Controller& c = C();
    {
        CMutexLock lock(c.sourceLock);
        // The voice must not hold a source here, or that entry would stay on the used list.
        // PlayStatic takes the start in whole samples: a position of 2560 is sample 10.
        if (voice.sound->buffer && (voice.source = TakeSource()))
            PlayStatic(voice.source->slot, voice.sound->buffer, voice.position >> kSubSampleShift);
    }
    // Outside the block above because ApplyGains takes the source lock itself.
    ApplyGains(voice);
    voice.lastUpdate = Detail::Now();
}

// Voice lock held.
void StartStream(Voice& voice)
{
    Controller& c = C();
    Sound& sound = *voice.sound;
    {
        CMutexLock lock(c.sourceLock);
        voice.source = TakeSource();
        if (voice.source)
            StopSlot(voice.source->slot);
        {
            CMutexLock soundLock(c.soundLock);
            // Done even without a source, so that the stream stays in step with the clock while
            // nothing is heard.
            DiscardPlayed(sound, voice.position >> kSubSampleShift);
        }
        // The played samples are gone from the chunks, so the position now counts from the front
        // of the current one. Left as it was, it would count them twice.
        voice.position = 0;
        if (voice.source) {
            const Chunk& current = sound.chunks[sound.current];
            QueueStreamChunk(voice.source->slot, current.samples, sound.sampleRate);
            // A short current chunk holds the end of the stream, so nothing is queued behind it.
            if (current.filled == kStreamChunkSamples)
                QueueStreamChunk(voice.source->slot, sound.chunks[1 - sound.current].samples,
                                 sound.sampleRate);
        }
    }
    ApplyGains(voice);
    voice.lastUpdate = Detail::Now();
}

// Sound lock held.
void FreeStreamSound(Sound* sound)
{
    // The voice must have let go of its source first, and the caller must clear its pointer to the
    // sound.
    Controller& c = C();
    Unlink(c.soundHead, c.soundTail, sound);
    for (Chunk& chunk : sound->chunks)
        delete[] chunk.samples;
    delete sound;
}

// Voice lock held.
void StopVoice(Voice& voice)
{
    Controller& c = C();
    // Before the sound is freed, since the slot may still be playing the stream's chunks.
    ReleaseSource(voice);
    if (voice.sound && voice.sound->kind == kKindStream) {
        CMutexLock lock(c.soundLock);
        FreeStreamSound(voice.sound);
    }
    voice.sound = nullptr;
    // Makes every handle to this play invalid at once; waits for its end see that through
    // IsStopped.
    voice.id = 0;
    Unlink(c.activeHead, c.activeTail, &voice);
    // After Unlink, which clears next. A loop over the active list therefore has to save next
    // before it calls StopVoice.
    voice.next = c.freeVoices;
    c.freeVoices = &voice;
}

// Voice lock held: a voice that stops being audible keeps its position and lets its source go.
void PauseVoice(Voice& voice)
{
    const bool wasAudible = voice.state == kStateAudible;
    // Counts the time played up to now while state still says audible.
    if (wasAudible)
        Advance(voice);
    voice.state = ComputeState(voice);
    if (wasAudible && voice.state != kStateAudible)
        ReleaseSource(voice);
}

// Voice lock held: a voice that becomes audible again starts where it was.
void RefreshVoice(Voice& voice)
{
    // A voice that was audible already is left alone, so resuming twice does not start it again on
    // a second source.
    const int32_t old = voice.state;
    voice.state = ComputeState(voice);
    if (old == kStateAudible || voice.state != kStateAudible)
        return;
    if (voice.sound->kind == kKindStream) {
        StartStream(voice);
        return;
    }
    const uint64_t end = voice.sound->sampleCount * kSubSamples;
    if (voice.position >= end) {
        // A finished sound that does not loop stays silent until the tick stops it.
        if (!voice.sound->loop) {
            // The position stays at or past the end and the voice takes no source; the next tick
            // finds it finished.
            voice.lastUpdate = Detail::Now();
            return;
        }
        // Back into the loop: with 1000 samples the end is 256000, and a position of 256010 goes
        // on at 10.
        voice.position %= end;
    }
    StartStatic(voice);
}

// Voice lock held: the next free voice on the active list with a new id, or null.
Voice* StartVoice(Sound* sound, float left, float right, float pitch)
{
    Controller& c = C();
    Voice* voice = c.freeVoices;
    if (!voice)
        return nullptr;
    // Read before PushBack overwrites next.
    c.freeVoices = voice->next;
    PushBack(c.activeHead, c.activeTail, voice);
    // After the largest value the count goes on at 1: 0 never names a voice.
    c.lastId = c.lastId == UINT64_MAX ? 1 : c.lastId + 1;
    voice->id = c.lastId;
    voice->sound = sound;
    voice->left = Clamp01(left);
    voice->right = Clamp01(right);
    voice->pitch = pitch;
    voice->paused = false;
    voice->position = 0;
    voice->source = nullptr;
    voice->lastUpdate = Detail::Now();
    // While the system is suspended a new voice begins silent. The caller starts it only if it is
    // audible, otherwise RefreshVoice does so later.
    voice->state = ComputeState(*voice);
    return voice;
}

// Adds a static sound to the list; its OpenAL buffer comes at once when the device is open.
Sound* CreateSound(int16_t* pcm, uint64_t sampleCount, uint32_t sampleRate, uint8_t group, bool loop)
{
    // Takes ownership of pcm, which must come from the malloc family because UnloadSound releases
    // it with std::free.
    Controller& c = C();
    Sound* sound = new Sound;
    sound->kind = kKindStatic;
    sound->group = group;
    sound->sampleRate = sampleRate;
    sound->pcm = pcm;
    sound->sampleCount = sampleCount;
    sound->loop = loop;
    CMutexLock lock(c.soundLock);
    sound->next = c.soundHead;
    (c.soundHead ? c.soundHead->prev : c.soundTail) = sound;
    c.soundHead = sound;
    if (c.buffersLive)
        sound->buffer = CreateALBuffer(pcm, sampleCount, sampleRate, loop);
    return sound;
}

// The whole file, or null when it does not exist or cannot be read.
std::vector<uint8_t> ReadWhole(const char* path, bool* found)
{
    // On a missing, oversized or unreadable file the result is empty and found is false. An empty
    // file counts as found, so the loader gets to see and report it.
    std::vector<uint8_t> bytes;
    *found = false;
    VFS::CFile* file = VFS::Open(path);
    if (!file)
        return bytes;
    *found = true;
    const uint32_t size = VFS::GetSize(file);
    // Read takes and returns a signed 32-bit count, so larger files are refused before the cast.
    if (size <= uint32_t(INT32_MAX)) {
        bytes.resize(size);
        if (size > 0 && VFS::Read(file, bytes.data(), int32_t(size), false) != int32_t(size)) {
            Plinth::Log("%s: read error\n", path);
            *found = false;
            bytes.clear();
        }
    } else {
        Plinth::Log("%s: too large\n", path);
        *found = false;
    }
    VFS::Close(file);
    return bytes;
}

Sound* LoadOgg(const char* path, const std::vector<uint8_t>& bytes, uint8_t group, bool loop)
{
    uint32_t byteCount = 0;
    uint32_t sampleRate = 0;
    int channels = 0;
    int16_t* pcm = OggDecoder::DecodeWhole(bytes.data(), uint32_t(bytes.size()), loop, &byteCount,
                                           &sampleRate, &channels);
    if (!pcm) {
        // The decoder reports the channel count even when it returns no samples, which tells an
        // unsupported file from a broken one.
        if (channels > 1)
            Plinth::Log("%s: %d channels. Only mono Ogg files are supported\n", path, channels);
        else
            Plinth::Log("%s: Not an Ogg Vorbis file\n", path);
        return nullptr;
    }
    if (byteCount < 2 || sampleRate == 0) {
        Plinth::Log("%s: %s\n", path, sampleRate == 0 ? "Sample rate 0" : "No samples");
        std::free(pcm);
        return nullptr;
    }
    // Two bytes make one 16-bit sample.
    return CreateSound(pcm, byteCount / 2, sampleRate, group, loop);
}

Sound* LoadWav(const char* path, const std::vector<uint8_t>& bytes, uint8_t group, bool loop)
{
    Detail::WavPcm wav;
    if (!Detail::ParseWav(path, bytes.data(), bytes.size(), &wav))
        return nullptr;
    // Copied because wav.samples points into bytes, which the caller frees, while the sound keeps
    // its samples until it is unloaded.
    int16_t* pcm = static_cast<int16_t*>(std::malloc(size_t(wav.sampleCount) * 2));
    if (!pcm) {
        Plinth::Log("%s: no memory for %llu samples\n", path,
                    static_cast<unsigned long long>(wav.sampleCount));
        return nullptr;
    }
    std::memcpy(pcm, wav.samples, size_t(wav.sampleCount) * 2);
    return CreateSound(pcm, wav.sampleCount, wav.sampleRate, group, loop);
}
}

namespace Detail
{
void SetClock(Clock clock)
{
    g_Clock.store(clock);
}

uint64_t Now()
{
    // Loaded once, so that a clock reset by another thread cannot turn null between the test and
    // the call.
    const Clock clock = g_Clock.load();
    return clock ? clock() : Plinth::Timer::GetMicroseconds();
}

// Holds off ticks and other device work as a pair. Tick comes before device, as in the lock order,
// and UnlockForDevice releases them in reverse.
void LockForDevice()
{
    C().tickLock.Lock();
    C().deviceLock.Lock();
}

void UnlockForDevice()
{
    C().deviceLock.Unlock();
    C().tickLock.Unlock();
}

// The position as last counted, not brought up to the present moment; 0 for an invalid handle too.
uint64_t GetPosition(const VoiceHandle& handle)
{
    CMutexLock lock(C().voiceLock);
    return IsValid(handle) ? handle.voice->position : 0;
}

int GetSlot(const VoiceHandle& handle)
{
    CMutexLock lock(C().voiceLock);
    return IsValid(handle) && handle.voice->source ? handle.voice->source->slot : -1;
}

bool GetGains(const VoiceHandle& handle, float* left, float* right)
{
    CMutexLock lock(C().voiceLock);
    if (!IsValid(handle))
        return false;
    *left = handle.voice->left;
    *right = handle.voice->right;
    return true;
}

float GetGroupVolume(int group)
{
    CMutexLock lock(C().voiceLock);
    return C().groupVolume[group];
}

// Returns -1 while the device is closed, to tell that from an open device with no source left (0).
int GetFreeSourceCount()
{
    CMutexLock lock(C().sourceLock);
    if (!C().deviceOpen)
        return -1;
    int count = 0;
    for (SourceEntry* entry = C().freeSources; entry; entry = entry->next)
        ++count;
    return count;
}

// Fills out on success alone. The samples are not copied: out points into bytes and is good only
// as long as they are.
bool ParseWav(const char* path, const uint8_t* bytes, size_t size, WavPcm* out)
{
    if (size < kWavHeaderSize || std::memcmp(bytes, "RIFF", 4) != 0 ||
        std::memcmp(bytes + 8, "WAVEfmt ", 8) != 0) {
        Plinth::Log("%s: Not a WAV\n", path);
        return false;
    }
    const uint32_t formatSize = Le32(bytes + 16);
    if (formatSize < kWavFormatSize) {
        Plinth::Log("%s: Unsupported format\n", path);
        return false;
    }
    // The subtraction cannot wrap, as size is known to be at least kWavHeaderSize here.
    if (size - kWavHeaderSize < formatSize) {
        Plinth::Log("%s: The format block is cut short\n", path);
        return false;
    }
    const uint8_t* format = bytes + kWavHeaderSize;
    const uint32_t tag = Le16(format);
    const uint32_t channels = Le16(format + 2);
    const uint32_t sampleRate = Le32(format + 4);
    const uint32_t bits = Le16(format + 14);
    if (tag != kWavPcm) {
        Plinth::Log("%s: not a PCM\n", path);
        return false;
    }
    if (channels != 1) {
        Plinth::Log("%s: %d channels. Only mono WAV's are supported\n", path, int(channels));
        return false;
    }
    if (bits != 16) {
        Plinth::Log("%s: %d-bit. Only 16-bit samples are supported\n", path, int(bits));
        return false;
    }
    if (sampleRate == 0) {
        Plinth::Log("%s: Sample rate 0\n", path);
        return false;
    }
    Plinth::DebugPrintf("%s: %d channels / %d bits / %d Hz\n", path, int(channels), int(bits),
                        int(sampleRate));
    // Chunks are padded to an even size; positions are kept as sizes left so nothing overflows.
    size_t offset = kWavHeaderSize + size_t(formatSize) + (formatSize & 1u);
    // The first test matters when the padding byte itself is missing: offset is then size + 1 and
    // size - offset would wrap.
    while (offset <= size && size - offset >= kChunkHeaderSize) {
        const uint8_t* chunk = bytes + offset;
        const uint32_t chunkSize = Le32(chunk + 4);
        offset += kChunkHeaderSize;
        if (std::memcmp(chunk, "data", 4) == 0) {
            if (chunkSize > size - offset) {
                Plinth::Log("%s: The data segment is cut short\n", path);
                return false;
            }
            if (chunkSize < 2) {
                Plinth::Log("%s: No samples\n", path);
                return false;
            }
            out->samples = bytes + offset;
            // An odd last byte is left out: 7 bytes give 3 samples.
            out->sampleCount = chunkSize / 2;
            out->sampleRate = sampleRate;
            return true;
        }
        // Chunks with other names are passed over with their padding: a size of 5 skips 6 bytes.
        const size_t skip = size_t(chunkSize) + (chunkSize & 1u);
        if (skip > size - offset)
            break;
        offset += skip;
    }
    Plinth::Log("%s: data segment not found\n", path);
    return false;
}
}

void Init()
{
    // The exchange lets one caller through, so the device is started once until Exit clears the
    // flag.
    if (C().running.exchange(true))
        return;
    StartDevice();
}

void Exit()
{
    if (!C().running.exchange(false))
        return;
    StopDevice();
}

bool IsRunning()
{
    return C().running.load();
}

void SetSoundRoot(const char* path)
{
    C().soundRoot.SetPath(path ? path : "");
}

Sound* LoadSound(const char* name, uint8_t group, bool loop)
{
    // The group indexes groupVolume without a further check, so it is refused here.
    if (group >= kGroupCount) {
        Plinth::Log("Sound %s: no volume group %d\n", name, int(group));
        return nullptr;
    }
    char path[kPathSize];
    C().soundRoot.MakePath(path, sizeof(path), name);
    // A name too long for the buffer is cut so that the extension still fits.
    const size_t stem = std::min(std::strlen(path), sizeof(path) - 1 - std::strlen(".ogg"));
    std::snprintf(path + stem, sizeof(path) - stem, ".ogg");
    bool found = false;
    std::vector<uint8_t> bytes = ReadWhole(path, &found);
    if (found) {
        // An Ogg file that exists but does not decode is no failure yet: the WAV file of the same
        // name is tried next.
        if (Sound* sound = LoadOgg(path, bytes, group, loop))
            return sound;
    }
    std::snprintf(path + stem, sizeof(path) - stem, ".wav");
    bytes = ReadWhole(path, &found);
    if (found) {
        if (Sound* sound = LoadWav(path, bytes, group, loop))
            return sound;
    }
    Plinth::Log("Failed to load sound %s\n", name);
    return nullptr;
}

void UnloadSound(Sound* sound)
{
    if (!sound)
        return;
    Controller& c = C();
    CMutexLock voiceLock(c.voiceLock);
    // Voices are stopped first, under a voice lock kept to the end, so none can start on the sound
    // or use its buffer while it is freed. Voices that are paused count as active and are stopped
    // too.
    for (Voice* voice = c.activeHead; voice;) {
        Voice* next = voice->next;
        if (voice->sound == sound)
            StopVoice(*voice);
        voice = next;
    }
    {
        CMutexLock soundLock(c.soundLock);
        Unlink(c.soundHead, c.soundTail, sound);
        DeleteALBuffer(sound->buffer);
        std::free(sound->pcm);
        delete sound;
    }
    // Called after the voices were stopped, so that waits for their end check again.
    Plinth::WakeWaiters();
}

uint64_t GetSoundLength(const Sound* sound)
{
    return sound ? sound->sampleCount : 0;
}

float GetSoundDuration(const Sound* sound)
{
    if (!sound || sound->sampleRate == 0)
        return 0.0f;
    return float(double(sound->sampleCount) / double(sound->sampleRate));
}

// Returns an empty handle when no voice is free. A voice that finds no free source still gets a
// valid handle and runs unheard.
VoiceHandle Play(Sound* sound, float left, float right, float pitch)
{
    if (!sound)
        return {};
    CMutexLock lock(C().voiceLock);
    Voice* voice = StartVoice(sound, left, right, pitch);
    if (!voice)
        return {};
    if (voice->state == kStateAudible)
        StartStatic(*voice);
    return {voice->id, voice};
}

VoiceHandle PlayStream(uint32_t sampleRate, StreamRead read, void* user, uint8_t group, float left,
                       float right, float pitch)
{
    Controller& c = C();
    if (!read || sampleRate == 0 || group >= kGroupCount)
        return {};
    CMutexLock lock(c.voiceLock);
    // Checked before anything is read from the stream. The voice lock is held from here on, so
    // StartVoice below cannot come back with null.
    if (!c.freeVoices)
        return {};
    Sound* sound = new Sound;
    sound->kind = kKindStream;
    sound->group = group;
    sound->sampleRate = sampleRate;
    sound->read = read;
    sound->user = user;
    {
        CMutexLock soundLock(c.soundLock);
        // Both chunks are read before the call returns, on the caller's thread and under the
        // locks, even if the voice starts out suspended.
        for (Chunk& chunk : sound->chunks) {
            chunk.samples = new int16_t[kStreamChunkSamples];
            Refill(*sound, chunk);
        }
        PushBack(c.soundHead, c.soundTail, sound);
    }
    Voice* voice = StartVoice(sound, left, right, pitch);
    if (voice->state == kStateAudible)
        StartStream(*voice);
    return {voice->id, voice};
}

bool Stop(const VoiceHandle& handle)
{
    {
        CMutexLock lock(C().voiceLock);
        if (!IsValid(handle))
            return false;
        StopVoice(*handle.voice);
    }
    // After the lock is released, so that a woken thread can look at its voice straight away.
    Plinth::WakeWaiters();
    return true;
}

bool Pause(const VoiceHandle& handle)
{
    CMutexLock lock(C().voiceLock);
    if (!IsValid(handle))
        return false;
    handle.voice->paused = true;
    PauseVoice(*handle.voice);
    return true;
}

bool Resume(const VoiceHandle& handle)
{
    CMutexLock lock(C().voiceLock);
    if (!IsValid(handle))
        return false;
    // While the system is suspended this only clears the caller's pause; the sound starts again in
    // System_Resume.
    handle.voice->paused = false;
    RefreshVoice(*handle.voice);
    return true;
}

bool SetVolume(const VoiceHandle& handle, float left, float right)
{
    CMutexLock lock(C().voiceLock);
    if (!IsValid(handle))
        return false;
    handle.voice->left = Clamp01(left);
    // A negative right value means the same volume as the left.
    handle.voice->right = Clamp01(right < 0.0f ? left : right);
    ApplyGains(*handle.voice);
    return true;
}

int32_t GetState(const VoiceHandle& handle)
{
    CMutexLock lock(C().voiceLock);
    return IsValid(handle) ? handle.voice->state : kStateInvalid;
}

bool IsStopped(const VoiceHandle& handle)
{
    CMutexLock lock(C().voiceLock);
    return !IsValid(handle);
}

void SetGroupVolume(int group, float volume)
{
    PLINTH_ASSERT(group >= 0 && group < kGroupCount);
    Controller& c = C();
    CMutexLock lock(c.voiceLock);
    c.groupVolume[group] = Clamp01(volume);
    // Gains hold the product with the group volume, so each voice of the group has to be sent its
    // gains again.
    for (Voice* voice = c.activeHead; voice; voice = voice->next)
        if (voice->sound->group == group)
            ApplyGains(*voice);
}

void StopGroup(int group)
{
    Controller& c = C();
    {
        CMutexLock lock(c.voiceLock);
        for (Voice* voice = c.activeHead; voice;) {
            // Saved first because StopVoice moves the voice to the free list.
            Voice* next = voice->next;
            if (voice->sound->group == group)
                StopVoice(*voice);
            voice = next;
        }
    }
    Plinth::WakeWaiters();
}

void System_Suspend()
{
    Controller& c = C();
    if (c.suspended || !c.running)
        return;
    CMutexLock tickLock(c.tickLock);
    CMutexLock voiceLock(c.voiceLock);
    // Set before the loop, as PauseVoice works out each new state from it. The old state still
    // stored in the voice tells which ones have to be advanced and lose their source.
    c.suspended = true;
    for (Voice* voice = c.activeHead; voice; voice = voice->next)
        PauseVoice(*voice);
}

void System_Resume()
{
    Controller& c = C();
    if (!c.suspended)
        return;
    if (!c.running) {
        Plinth::DebugPrintf("System_Resume called before PxAC::Init or after PxAC::Exit\n");
        CMutexLock voiceLock(c.voiceLock);
        c.suspended = false;
        return;
    }
    CMutexLock tickLock(c.tickLock);
    CMutexLock voiceLock(c.voiceLock);
    c.suspended = false;
    // Voices with a pause of their own stay silent, since ComputeState still finds paused set.
    for (Voice* voice = c.activeHead; voice; voice = voice->next)
        RefreshVoice(*voice);
}

void OnDeviceOpened(int sourceCount)
{
    Controller& c = C();
    CMutexLock voiceLock(c.voiceLock);
    {
        CMutexLock sourceLock(c.sourceLock);
        if (c.deviceOpen)
            return;
        // A negative count becomes 0; the voices then run without sources.
        const int count = std::clamp(sourceCount, 0, kMaxSources);
        c.sources.assign(size_t(count), SourceEntry{});
        c.freeSources = nullptr;
        c.usedHead = c.usedTail = nullptr;
        // From the last to the first, so that slot 0 is handed out first. The vector has its final
        // size by now, and the pointers taken here stay good until OnDeviceClosing clears it.
        for (int i = count - 1; i >= 0; --i) {
            c.sources[size_t(i)].slot = i;
            c.sources[size_t(i)].next = c.freeSources;
            c.freeSources = &c.sources[size_t(i)];
        }
        c.deviceOpen = true;
        CMutexLock soundLock(c.soundLock);
        for (Sound* sound = c.soundHead; sound; sound = sound->next)
            if (sound->kind == kKindStatic)
                sound->buffer =
                    CreateALBuffer(sound->pcm, sound->sampleCount, sound->sampleRate, sound->loop);
        c.buffersLive = true;
    }
    for (Voice* voice = c.activeHead; voice; voice = voice->next) {
        if (voice->state != kStateAudible)
            continue;
        // Adds the time that passed while the device was closed, so each sound comes back where it
        // would be by now and not where it was cut off.
        Advance(*voice);
        if (voice->sound->kind == kKindStream) {
            StartStream(*voice);
            continue;
        }
        const uint64_t end = voice->sound->sampleCount * kSubSamples;
        if (voice->position >= end) {
            // Already over; the tick stops it.
            if (!voice->sound->loop)
                continue;
            voice->position %= end;
        }
        StartStatic(*voice);
    }
}

void OnDeviceClosing()
{
    Controller& c = C();
    CMutexLock voiceLock(c.voiceLock);
    // Every source is given back before the entries are cleared, or the voices would keep pointers
    // into the emptied vector. The voice lock stays held, so no voice can take a new one in
    // between.
    for (Voice* voice = c.activeHead; voice; voice = voice->next)
        ReleaseSource(*voice);
    CMutexLock sourceLock(c.sourceLock);
    c.deviceOpen = false;
    c.freeSources = nullptr;
    c.usedHead = c.usedTail = nullptr;
    c.sources.clear();
    CMutexLock soundLock(c.soundLock);
    // The buffers go after the slots that played them have been stopped. The pcm data stays for
    // the next opening.
    for (Sound* sound = c.soundHead; sound; sound = sound->next) {
        DeleteALBuffer(sound->buffer);
        sound->buffer = nullptr;
    }
    c.buffersLive = false;
}

uint32_t GetStreamChunkSamples()
{
    return kStreamChunkSamples;
}

namespace
{
// Voice lock held. A stream voice whose position has passed its current chunk moves on to the
// other; returns false when the voice was stopped.
bool AdvanceStream(Voice& voice)
{
    if (voice.position < kChunkPosition)
        return true;
    Controller& c = C();
    Sound& sound = *voice.sound;
    // Counts on from the front of the next chunk; what went beyond the old one is kept.
    voice.position -= kChunkPosition;
    Chunk& played = sound.chunks[sound.current];
    const Chunk& other = sound.chunks[1 - sound.current];
    // The stream's data ended in the chunk just played, so the voice is done.
    if (played.filled < kStreamChunkSamples) {
        StopVoice(voice);
        return false;
    }
    const bool otherFull = other.filled == kStreamChunkSamples;
    // Still a chunk or more ahead after the step, with the stream ending in the other chunk: that
    // one has passed as well.
    if (voice.position >= kChunkPosition && !otherFull) {
        StopVoice(voice);
        return false;
    }
    // With the other chunk short the stream ends inside it: nothing is read, and the played chunk,
    // which would only repeat old samples, is not queued again.
    if (otherFull) {
        // The chunk that has been played gets the data that follows the other one, which is
        // current from here on.
        CMutexLock lock(c.soundLock);
        Refill(sound, played);
    }
    sound.current = 1 - sound.current;
    if (voice.position >= kChunkPosition) {
        // Fell more than a chunk behind (a long stall): start again from where the clock is.
        ReleaseSource(voice);
        StartStream(voice);
        return true;
    }
    if (otherFull && voice.source) {
        CMutexLock lock(c.sourceLock);
        if (c.deviceOpen)
            QueueStreamChunk(voice.source->slot, played.samples, sound.sampleRate);
    }
    return true;
}
}
}

void PlinthAudioController_Tick()
{
    PxAC::Controller& c = PxAC::C();
    if (!c.running) {
        Plinth::DebugPrintf("PlinthAudioController_Tick called either before Init or after Exit\n");
        return;
    }
    // Skips this tick instead of waiting when another tick, a suspend or resume, or device work
    // holds the lock. Nothing is lost, as positions come from the clock and the next tick catches
    // up.
    if (!c.tickLock.TryLock())
        return;
    bool stopped = false;
    {
        CMutexLock lock(c.voiceLock);
        for (PxAC::Voice* voice = c.activeHead; voice;) {
            // Saved because the voice may be stopped below, which puts its next on the free list.
            PxAC::Voice* next = voice->next;
            voice->state = PxAC::ComputeState(*voice);
            if (voice->state == PxAC::kStateAudible) {
                PxAC::Advance(*voice);
                if (voice->sound->kind == PxAC::kKindStream) {
                    // AdvanceStream stands on the left of the || so that it runs for each stream;
                    // the other way round it would be skipped once a voice had stopped.
                    stopped = !PxAC::AdvanceStream(*voice) || stopped;
                } else {
                    const uint64_t end = voice->sound->sampleCount * PxAC::kSubSamples;
                    if (voice->position >= end) {
                        if (voice->sound->loop) {
                            voice->position %= end;
                        } else {
                            PxAC::StopVoice(*voice);
                            stopped = true;
                        }
                    }
                }
            }
            voice = next;
        }
    }
    // Released before the calls below; code that goes through LockForDevice needs this lock.
    c.tickLock.Unlock();
    // Waits for the end of a play look at their voices again.
    if (stopped)
        Plinth::WakeWaiters();
    PxAC::CheckDeviceReopen();
}

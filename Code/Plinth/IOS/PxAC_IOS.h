// The OpenAL half of the audio controller: the device and context, a fixed table of kSlotCount
// hardware source slots, static sounds in OpenAL buffers played from a given sample offset,
// streams through three rotating buffers per source, the controller's left and right gains turned
// into a gain and a stereo position, and the closing and reopening of the device around audio
// interruptions and after a failed upload. The controller calls the slot functions under its source
// lock; the back end's own lock, taken before any of the controller's, guards opening and closing.
#pragma once

#include <cstdint>

namespace PxAC
{
struct BufferRecord;

constexpr int kSlotCount = 24;

// Activates the audio session and opens the device.
void StartDevice();
void StopDevice();
// Opens device, context and the sources, then tells the controller; nothing while open. A device
// that cannot be opened is logged and stays closed.
void OpenDevice();
// Tells the controller, deletes the sources, releases context and device; nothing while closed.
void CloseDevice();
// Began: pauses the music (when not paused already) and closes the device. Ended: reactivates the
// session, brings the device back and resumes the music the beginning paused. Main thread.
void OnAudioInterruption(bool began);
// After every tick: carries out a reopen that a failed upload scheduled.
void CheckDeviceReopen();

// A new static buffer of sampleCount mono 16-bit samples; null, logged, when OpenAL refuses it.
BufferRecord* CreateALBuffer(const int16_t* pcm, uint64_t sampleCount, uint32_t sampleRate, bool loop);
// Null is ignored.
void DeleteALBuffer(BufferRecord* record);
// Plays the buffer on the slot from the sample offset, which must be below the buffer's length.
void PlayStatic(int slot, const BufferRecord* record, uint64_t sampleOffset);
// Queues kStreamChunkSamples samples behind what the slot's source plays, starting it if stopped.
void QueueStreamChunk(int slot, const int16_t* pcm, uint32_t sampleRate);
void StopSlot(int slot);
// Each clamped to [0, 1]: gain = max(left, right), pan = (right - left) / gain (0 for a gain below
// 0.000001); the source moves to (pan, 0, 0).
void SetSlotGains(int slot, float left, float right);
void SetSlotPitch(int slot, float pitch);

// The music player, for the sound module.
bool PlayMusic(const char* path, bool loop);
void StopMusic();
bool IsMusicPlaying();
bool IsMusicPausedByInterruption();
void SetMusicVolume(float volume);
}

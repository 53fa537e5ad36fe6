// The audio controller: mono 16-bit sounds kept as PCM, played on a fixed pool of 256 voices
// addressed by handles. A voice keeps its own play position, advanced by the wall clock, so it can
// be paused, suspended, resumed and moved to another hardware source without asking the device
// where it is; a voice that finds no free source (or no open device) plays silently and keeps
// time. Stream voices own two chunks of kStreamChunkSamples that a caller's read function refills.
// Sixteen volume groups scale their voices' gains. The tick (PlinthAudioController_Tick) moves
// the voices on; the engine calls it every frame, and the audio ticker and loading-screen threads
// call it too.
//
// Every function may be called on any thread. Stream read functions run inside the controller's
// voice lock: they must not call the controller.
#pragma once

#include <cstdint>

namespace PxAC
{
struct Sound;
struct Voice;

constexpr int kGroupCount = 16;
constexpr int kVoiceCount = 256;
constexpr uint32_t kStreamChunkSamples = 8192;

// Voice states: 0 audible, otherwise these bits; kStateInvalid for a handle that names no voice.
constexpr int32_t kStateAudible = 0;
constexpr int32_t kStateSuspended = 1;
constexpr int32_t kStatePaused = 4;
constexpr int32_t kStateInvalid = 128;

// What callers keep of a play: valid while its id is not 0 and equals the voice's id.
struct VoiceHandle
{
    uint64_t id = 0;
    Voice* voice = nullptr;
};

// Writes up to count samples and returns how many it wrote (fewer at the end of the data).
using StreamRead = uint32_t (*)(int16_t* destination, uint32_t count, void* user);

// Marks the controller running and opens the audio session and device; nothing while running.
void Init();
// Marks it stopped and closes the device; nothing while stopped. Voices and sounds survive.
void Exit();
bool IsRunning();

// Prefix of every sound name; a backslash is appended unless empty or already there.
void SetSoundRoot(const char* path);
// Loads root + name + ".ogg", else root + name + ".wav" (mono, 16-bit PCM). Null, with the reason
// logged, when neither exists or the file is not such a sound. Any thread.
Sound* LoadSound(const char* name, uint8_t group, bool loop);
// Stops every voice that plays the sound, then frees it. Null is ignored.
void UnloadSound(Sound* sound);
uint64_t GetSoundLength(const Sound* sound);
// Sample count / sample rate.
float GetSoundDuration(const Sound* sound);

// Gains are clamped to [0, 1]; pitch 1 is the recorded speed. Invalid when all voices are busy.
VoiceHandle Play(Sound* sound, float left, float right, float pitch);
// A stream voice on a new stream sound whose two chunks are filled at once (a short read is
// padded with silence). The stream ends, and its voice stops, after the first short chunk.
VoiceHandle PlayStream(uint32_t sampleRate, StreamRead read, void* user, uint8_t group, float left,
                       float right, float pitch);
// Each returns false, and changes nothing, for a handle that is not valid.
bool Stop(const VoiceHandle& handle);
bool Pause(const VoiceHandle& handle);
bool Resume(const VoiceHandle& handle);
// A negative right gain takes the left gain's value; both are clamped to [0, 1].
bool SetVolume(const VoiceHandle& handle, float left, float right);
// kStateAudible, the bits kStateSuspended and kStatePaused, or kStateInvalid.
int32_t GetState(const VoiceHandle& handle);
bool IsStopped(const VoiceHandle& handle);

// Group 0-15; the volume is clamped to [0, 1] and applied to the group's voices at once.
void SetGroupVolume(int group, float volume);
void StopGroup(int group);

// Suspends every voice (the application leaves the foreground) and undoes it.
void System_Suspend();
void System_Resume();

// For the back end: the device opened with that many hardware sources, or is about to close.
void OnDeviceOpened(int sourceCount);
void OnDeviceClosing();
uint32_t GetStreamChunkSamples();
}

// One step: advances audible voices, stops those that have ended, refills streams, then lets the
// back end reopen a device that failed. A tick that finds another thread ticking returns at once.
void PlinthAudioController_Tick();

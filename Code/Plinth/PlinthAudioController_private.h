// What the back end and the tests see of the audio controller beyond its public interface.
#pragma once

#include "Plinth/PlinthAudioController.h"

#include <cstddef>
#include <cstdint>

namespace PxAC::Detail
{
// The samples of a WAV file (little-endian, at any alignment), inside the bytes it was parsed from.
struct WavPcm
{
    const uint8_t* samples = nullptr;
    uint64_t sampleCount = 0;
    uint32_t sampleRate = 0;
};
// Checks a WAV file's bytes: a mono 16-bit PCM file with a data chunk that fits. False, with the
// reason logged under the path, for anything else.
bool ParseWav(const char* path, const uint8_t* bytes, size_t size, WavPcm* out);

// Microseconds of the clock voices keep time by.
using Clock = uint64_t (*)();
// Null restores the wall clock (Plinth::Timer::GetMicroseconds). For tests.
void SetClock(Clock clock);
uint64_t Now();

// The back end opens and closes the device with the controller's tick and device locks held, taken
// after its own lock.
void LockForDevice();
void UnlockForDevice();

// Views for tests: the position in 1/256 samples, the back end's slot (-1: none) and the voice's
// gains, of a valid handle.
uint64_t GetPosition(const VoiceHandle& handle);
int GetSlot(const VoiceHandle& handle);
bool GetGains(const VoiceHandle& handle, float* left, float* right);
float GetGroupVolume(int group);
// Free hardware sources; -1 while the device is closed.
int GetFreeSourceCount();
}

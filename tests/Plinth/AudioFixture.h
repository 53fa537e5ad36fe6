// Shared set-up of the audio controller's tests: the controller running on OpenAL (the wave back end
// in this executable), a temporary folder mounted in front for sound files, the generated test
// sounds mounted behind it, and a clock the test moves by hand (or the wall clock for tests that
// listen to the output). Every voice is stopped and every loaded sound unloaded afterwards.
#pragma once

#include "Plinth/PlinthAudioController.h"
#include "Plinth/PlinthAudioController_private.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/Thread.h"
#include "Plinth/Timer.h"
#include "support/AudioOutput.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <vector>

namespace AudioTest
{
// A mono sine of `count` samples at `rate`, amplitude a fraction of full scale.
inline std::vector<int16_t> Sine(size_t count, uint32_t rate, double freq, double amplitude = 0.5)
{
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] =
            int16_t(std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * freq * double(i) / rate)));
    return samples;
}

// Ticks the controller every few milliseconds on its own thread and announces each tick, so that
// tests can wait for what the ticks change.
class Ticker : public CThread
{
public:
    Ticker() : CThread(0x10000, 0, false) { SetName("AudioTestTicker"); }
    ~Ticker() override { Stop(); }
    bool Run() override
    {
        PlinthAudioController_Tick();
        ++m_Ticks;
        Plinth::WakeWaiters();
        WaitWhileRunning([] { return false; }, 0.005f);
        return true;
    }
    uint64_t GetTicks() const { return m_Ticks.load(); }

private:
    std::atomic<uint64_t> m_Ticks{0};
};

class AudioController : public ::testing::Test
{
protected:
    // The sound files' sample rate: a second is 1000 samples.
    static constexpr uint32_t kRate = 1000;

    void SetUp() override
    {
        Plinth::Timer::Init();
        if (!UsesWallClock()) {
            s_Now = 1000000000000ull;
            PxAC::Detail::SetClock(&Clock);
        }
        Plinth::VirtualFileSystem::Mount(&m_Volume, Plinth::VirtualFileSystem::kMountFront);
        Plinth::VirtualFileSystem::Mount(&m_Sounds, Plinth::VirtualFileSystem::kMountBack);
        PxAC::SetSoundRoot("");
        PxAC::Init();
    }

    void TearDown() override
    {
        PxAC::System_Resume();
        for (int group = 0; group < PxAC::kGroupCount; ++group) {
            PxAC::StopGroup(group);
            PxAC::SetGroupVolume(group, 1.0f);
        }
        for (PxAC::Sound* sound : m_Loaded)
            PxAC::UnloadSound(sound);
        PxAC::Exit();
        PxAC::Detail::SetClock(nullptr);
        Plinth::VirtualFileSystem::Unmount(&m_Sounds);
        Plinth::VirtualFileSystem::Unmount(&m_Volume);
    }

    virtual bool UsesWallClock() const { return false; }

    static uint64_t Clock() { return s_Now.load(); }
    static void Pass(double seconds) { s_Now += uint64_t(std::llround(seconds * 1000000.0)); }

    void WriteFile(const std::string& name, const std::string& bytes) { m_Dir.WriteFile(name, bytes); }
    // A WAV sound of `count` samples at kRate, written under the name and loaded.
    PxAC::Sound* MakeSound(const std::string& name, size_t count, bool loop, uint8_t group = 0)
    {
        TestSupport::WavLayout wavLayout;
        wavLayout.sampleRate = kRate;
        wavLayout.samples = Sine(count, kRate, 50.0);
        WriteFile(name + ".wav", TestSupport::WavFile(wavLayout));
        return Load(name, group, loop);
    }
    PxAC::Sound* Load(const std::string& name, uint8_t group = 0, bool loop = false)
    {
        PxAC::Sound* sound = PxAC::LoadSound(name.c_str(), group, loop);
        if (sound)
            m_Loaded.push_back(sound);
        return sound;
    }
    void Unload(PxAC::Sound* sound)
    {
        m_Loaded.erase(std::remove(m_Loaded.begin(), m_Loaded.end(), sound), m_Loaded.end());
        PxAC::UnloadSound(sound);
    }
    // Whole samples played by a voice.
    static uint64_t Samples(const PxAC::VoiceHandle& handle)
    {
        return PxAC::Detail::GetPosition(handle) >> 8;
    }

    static inline std::atomic<uint64_t> s_Now{0};
    TestSupport::TempDir m_Dir;
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
    CVolumeDir_Ios m_Sounds{TestSupport::TestSoundsDir()};
    std::vector<PxAC::Sound*> m_Loaded;
};
}

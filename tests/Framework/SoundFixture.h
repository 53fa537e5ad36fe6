// The audio controller for the tests of the engine's sound parts: running on OpenAL's null back
// end, keeping time by a clock the test moves, with a temporary folder mounted in front for sound
// files and the generated test sounds behind it. Every voice is stopped on the way out.
#pragma once

#include "Plinth/PlinthAudioController.h"
#include "Plinth/PlinthAudioController_private.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/Timer.h"
#include "support/AudioOutput.h"
#include "support/TempDir.h"

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

namespace SoundTest
{
class AudioSession
{
public:
    // A second of the WAV sounds written here is this many samples.
    static constexpr uint32_t kRate = 1000;

    AudioSession()
    {
        Plinth::Timer::Init();
        s_Now = 1000000000000ull;
        PxAC::Detail::SetClock(&Clock);
        Plinth::VirtualFileSystem::Mount(&m_Volume, Plinth::VirtualFileSystem::kMountFront);
        Plinth::VirtualFileSystem::Mount(&m_Sounds, Plinth::VirtualFileSystem::kMountBack);
        PxAC::SetSoundRoot("");
        PxAC::Init();
    }
    ~AudioSession()
    {
        PxAC::System_Resume();
        for (int group = 0; group < PxAC::kGroupCount; ++group) {
            PxAC::StopGroup(group);
            PxAC::SetGroupVolume(group, 1.0f);
        }
        PxAC::Exit();
        PxAC::Detail::SetClock(nullptr);
        Plinth::VirtualFileSystem::Unmount(&m_Sounds);
        Plinth::VirtualFileSystem::Unmount(&m_Volume);
    }
    AudioSession(const AudioSession&) = delete;
    AudioSession& operator=(const AudioSession&) = delete;

    static void Pass(double seconds) { s_Now += uint64_t(std::llround(seconds * 1000000.0)); }

    // A mono 16-bit WAV of `count` samples at kRate below the mounted folder; returns its path.
    std::string WriteWav(const std::string& relativePath, size_t count, uint16_t channels = 1)
    {
        TestSupport::WavLayout wavLayout;
        wavLayout.sampleRate = kRate;
        wavLayout.channels = channels;
        wavLayout.samples.resize(count * channels);
        for (size_t i = 0; i < wavLayout.samples.size(); ++i)
            wavLayout.samples[i] = int16_t(8000.0 * std::sin(double(i) * 0.3));
        return m_Dir.WriteFile(relativePath, TestSupport::WavFile(wavLayout));
    }
    // Copies a generated test sound below the mounted folder.
    void CopySound(const std::string& sound, const std::string& relativePath)
    {
        m_Dir.WriteFile(relativePath,
                        TestSupport::ReadFile(std::string(TestSupport::TestSoundsDir()) + sound));
    }
    const TestSupport::TempDir& Dir() const { return m_Dir; }

private:
    static uint64_t Clock() { return s_Now.load(); }

    static inline std::atomic<uint64_t> s_Now{0};
    TestSupport::TempDir m_Dir;
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
    CVolumeDir_Ios m_Sounds{TestSupport::TestSoundsDir()};
};
}

// The audio controller for the tests of the engine's sound parts: running on OpenAL's null back
// end, keeping time by a clock the test moves, with a temporary folder mounted in front for sound
// files and the generated test sounds behind it. Every voice is stopped on the way out. Over it, a
// fixture with the sound module and a resource manager of sounds.
#pragma once

#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Sound/ovSoundModule.h"
#include "Framework/Resources/Sound/ovResourceSound.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/PlinthAudioController.h"
#include "Plinth/PlinthAudioController_private.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/Timer.h"
#include "support/AudioOutput.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <atomic>
#include <cmath>
#include <memory>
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

// The sound module, its ticker stopped so that tests move the clock and tick by hand, and a
// resource manager with the sound kind. Subclasses drop what plays through them in TearDown before
// this one's.
class SoundResourcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Module.SetContext(nullptr, &m_Dispatcher);
        m_Module.Init();
        m_Module.StopTicker();
        m_Loader = new Orvane::CResourceSound::Loader();
        m_Manager->AddLoader(m_Loader);
    }
    void TearDown() override
    {
        m_Manager.reset();
        m_Module.Shutdown();
    }

    // "Sound:<name>" of the sound <name>, with the given XML entry, loaded.
    Orvane::CResourceSound* Add(const char* name, const char* entry)
    {
        m_Entry.Parse(entry);
        const std::string full = std::string("Sound:") + name;
        auto* resource = static_cast<Orvane::CResourceSound*>(
            m_Loader->ParseParams(full.c_str(), name, m_Entry.FirstChildElement(), false));
        m_Manager->AddResource(full.c_str(), resource);
        resource->Load();
        resource->FinishLoad();
        EXPECT_TRUE(resource->IsLoaded()) << name;
        return resource;
    }

    static void Pass(double seconds)
    {
        AudioSession::Pass(seconds);
        PlinthAudioController_Tick();
    }

    AudioSession m_Audio;
    Orvane::CEventDispatcher m_Dispatcher;
    Orvane::CSoundModule m_Module;
    std::unique_ptr<Orvane::CResourceManager> m_Manager = std::make_unique<Orvane::CResourceManager>();
    Orvane::CResourceSound::Loader* m_Loader = nullptr;
    tinyxml2::XMLDocument m_Entry;
};
}

// The music loader with a fixed step of 0.1 s over the real music channel: the platform player's
// stand-in holds the track and the volume the loader set. Tracks are music files in a data folder of
// the test's own; the settings come from a save record. Then the loader in the game context with the
// shipped script: its joins, the script's tracks, and the bindings in a flight's environment.
#include "Src/Sound/sh_MusicLoader.h"

#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/Script/ovScriptModule.h"
#include "Framework/Core/Sound/ovSoundModule.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/IOS/Music.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Sdk/AVFoundation/AVAudioPlayer.h"
#include "Src/Saves/SaveSlotFixture.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/ScopedUserDefaults.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_StateChanger.h"
#include "support/LogCapture.h"
#include "support/MusicFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <memory>
#include <string>
#include <vector>

namespace MusicLoaderTests
{
namespace
{
using AVFoundation::AVAudioPlayer;
using Skyhaul::MusicLoader;

constexpr float kMusicStep = 0.1f;

class MusicDataPlatform : public Plinth::Platform::CNullPlatform
{
public:
    explicit MusicDataPlatform(std::string path) : m_Path(std::move(path)) {}
    const char* GetResourcePath() override { return m_Path.c_str(); }

private:
    std::string m_Path;
};

// What the music player holds after a step, with the loader's state.
struct HeardMusic
{
    std::string track;
    float volume;
    MusicLoader::State state;
};

std::string MusicPlayerTrack(const std::string& musicFolder)
{
    const std::string file = Music::GetFile();
    if (file.empty())
        return "";
    EXPECT_EQ(file.compare(0, musicFolder.size(), musicFolder), 0) << file;
    return file.substr(musicFolder.size(), file.size() - musicFolder.size() - 4);
}

void ExpectHeard(const HeardMusic& heard, const HeardMusic& expected)
{
    EXPECT_EQ(heard.track, expected.track);
    EXPECT_NEAR(heard.volume, expected.volume, 1e-5f);
    EXPECT_EQ(heard.state, expected.state);
}

double MusicStillClock()
{
    return 10.0;
}

class MusicLoaderTest : public TestSupport::SaveSlotFixture
{
protected:
    void SetUp() override
    {
        SaveSlotFixture::SetUp();
        AVAudioPlayer::SetClock(&MusicStillClock);
        Plinth::Platform::SetPlatform(&m_Platform);
        for (const char* track : {"A", "B"})
            m_Dir.WriteFile(std::string("VFS/Music/") + track + ".m4a", AudioTest::MusicFile(60000));
        m_Settings = std::make_unique<Skyhaul::SavesHelper>();
        m_Settings->Init();
    }
    void TearDown() override
    {
        m_Loader.reset();
        m_Settings.reset();
        m_Sound.StopMusic();
        Plinth::Platform::SetPlatform(nullptr);
        AVAudioPlayer::SetClock(nullptr);
        SaveSlotFixture::TearDown();
    }

    MusicLoader& Loader()
    {
        if (!m_Loader) {
            m_Loader = std::make_unique<MusicLoader>();
            m_Loader->Init();
        }
        return *m_Loader;
    }
    HeardMusic Now()
    {
        return {MusicPlayerTrack(m_Dir.Path() + "VFS/Music/"), Music::GetVolume(), Loader().GetState()};
    }
    HeardMusic Step()
    {
        Loader().Update(kMusicStep);
        return Now();
    }
    // Each step against its row.
    void ExpectSteps(const std::vector<HeardMusic>& steps)
    {
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i + 1));
            ExpectHeard(Step(), steps[i]);
        }
    }
    void PlayFromSilence(const char* track)
    {
        Loader().SetVolume(0.0f);
        Loader().Start(track);
        while (Loader().GetState() != MusicLoader::kPlaying)
            Step();
    }

    Orvane::CSoundModule m_Sound;
    TestSupport::TempDir m_Dir;
    MusicDataPlatform m_Platform{m_Dir.Path()};
    std::unique_ptr<Skyhaul::SavesHelper> m_Settings;
    std::unique_ptr<MusicLoader> m_Loader;
};

TEST_F(MusicLoaderTest, StartWhileIdleFadesTheTrackInFromTheCurrentFadeVolume)
{
    Loader().SetVolume(0.0f);
    Loader().Start("A");
    ExpectHeard(Now(), {"A", 0.0f, MusicLoader::kFadingIn});
    ExpectSteps({
        {"A", 0.5f, MusicLoader::kFadingIn},
        {"A", 0.75f, MusicLoader::kFadingIn},
        {"A", 0.875f, MusicLoader::kFadingIn},
        {"A", 0.9375f, MusicLoader::kFadingIn},
        // Within 0.05 of the target: cut to it.
        {"A", 1.0f, MusicLoader::kPlaying},
        {"A", 1.0f, MusicLoader::kPlaying},
    });
}

TEST_F(MusicLoaderTest, StartWhilePlayingFadesTheTrackOutAndThenTheNextOneIn)
{
    PlayFromSilence("A");
    Loader().Start("B");
    ExpectHeard(Now(), {"A", 1.0f, MusicLoader::kFadingOut});
    ExpectSteps({
        {"A", 0.5f, MusicLoader::kFadingOut},
        {"A", 0.25f, MusicLoader::kFadingOut},
        {"A", 0.125f, MusicLoader::kFadingOut},
        {"A", 0.0625f, MusicLoader::kFadingOut},
        // Cut at 0.05: A stops, B starts from silence and fades in within the same step.
        {"B", 0.5f, MusicLoader::kFadingIn},
        {"B", 0.75f, MusicLoader::kFadingIn},
        {"B", 0.875f, MusicLoader::kFadingIn},
        {"B", 0.9375f, MusicLoader::kFadingIn},
        {"B", 1.0f, MusicLoader::kPlaying},
    });
}

TEST_F(MusicLoaderTest, StartDuringAFadeInFadesOutTowardsSilence)
{
    Loader().SetVolume(0.0f);
    Loader().Start("A");
    ExpectSteps({{"A", 0.5f, MusicLoader::kFadingIn}});
    Loader().Start("B");
    ExpectSteps({{"A", 0.25f, MusicLoader::kFadingOut}});
}

TEST_F(MusicLoaderTest, StopFadesOnlyAPlayingTrackAndLeavesAFadeInAlone)
{
    Loader().SetVolume(0.0f);
    Loader().Start("A");
    ExpectSteps({{"A", 0.5f, MusicLoader::kFadingIn}});
    Loader().Stop();
    ExpectHeard(Now(), {"A", 0.5f, MusicLoader::kFadingIn});
    ExpectSteps({
        {"A", 0.75f, MusicLoader::kFadingIn},
        {"A", 0.875f, MusicLoader::kFadingIn},
        {"A", 0.9375f, MusicLoader::kFadingIn},
        {"A", 1.0f, MusicLoader::kPlaying},
    });

    Loader().Stop();
    ExpectSteps({
        {"A", 0.5f, MusicLoader::kFadingOut},
        {"A", 0.25f, MusicLoader::kFadingOut},
        {"A", 0.125f, MusicLoader::kFadingOut},
        {"A", 0.0625f, MusicLoader::kFadingOut},
        {"", 0.0f, MusicLoader::kIdle},
        {"", 0.0f, MusicLoader::kIdle},
    });
    // A fade-out to silence does not hold back the next track.
    Loader().Start("B");
    ExpectSteps({{"B", 0.5f, MusicLoader::kFadingIn}});
}

TEST_F(MusicLoaderTest, AMissingTrackIsIgnored)
{
    PlayFromSilence("A");
    for (const char* track : {"Missing", "", "../Music/B", "B.m4a"}) {
        SCOPED_TRACE(track);
        EXPECT_FALSE(MusicLoader::IsTrackPresent(track));
        Loader().Start(track);
        ExpectSteps({{"A", 1.0f, MusicLoader::kPlaying}});
    }
}

TEST_F(MusicLoaderTest, WithTheMusicSettingOffStartOnlyRemembersTheTrack)
{
    Loader().SetUserVolume(0.0f);
    Loader().Start("A");
    ExpectHeard(Now(), {"", 0.0f, MusicLoader::kIdle});
    ExpectSteps({{"", 0.0f, MusicLoader::kIdle}, {"", 0.0f, MusicLoader::kIdle}});

    Loader().SetUserVolume(1.0f);
    ExpectHeard(Now(), {"A", 1.0f, MusicLoader::kFadingIn});
    ExpectSteps({{"A", 1.0f, MusicLoader::kPlaying}});

    // Turned off while playing: a stop ends the track at once and the next start waits again.
    Loader().SetUserVolume(0.0f);
    ExpectHeard(Now(), {"A", 0.0f, MusicLoader::kPlaying});
    Loader().Start("B");
    ExpectHeard(Now(), {"", 0.0f, MusicLoader::kIdle});
    Loader().SetUserVolume(1.0f);
    ExpectHeard(Now(), {"B", 1.0f, MusicLoader::kFadingIn});
}

TEST_F(MusicLoaderTest, TheSavedMusicSettingIsReadAtInitAndOnReload)
{
    Skyhaul::SavesHelper::SetMusicVolume(0.0f);
    Loader().Start("A");
    ExpectHeard(Now(), {"", 0.0f, MusicLoader::kIdle});
    EXPECT_EQ(Loader().GetEffectiveVolume(), 0.0f);

    Skyhaul::SavesHelper::SetMusicVolume(1.0f);
    Loader().ReloadMusicSetting();
    ExpectHeard(Now(), {"A", 1.0f, MusicLoader::kFadingIn});
}

TEST_F(MusicLoaderTest, ADelayedStartWaitsForItsUpdates)
{
    Loader().StartWithDelay("A", 0.35f);
    // Nothing but the updates starts it, not even a change of the music setting.
    Loader().SetUserVolume(1.0f);
    ExpectHeard(Now(), {"", 0.0f, MusicLoader::kIdle});
    ExpectSteps({
        {"", 0.0f, MusicLoader::kIdle},
        {"", 0.0f, MusicLoader::kIdle},
        {"", 0.0f, MusicLoader::kIdle},
        // The delay ran out; the fade-in from the full fade volume ends in the same step.
        {"A", 1.0f, MusicLoader::kPlaying},
    });

    // Delayed behind a playing track: the fade-out ends in silence and the delay counts from there.
    Loader().StartWithDelay("B", 0.15f);
    Loader().Stop();
    ExpectSteps({
        {"A", 0.5f, MusicLoader::kFadingOut},
        {"A", 0.25f, MusicLoader::kFadingOut},
        {"A", 0.125f, MusicLoader::kFadingOut},
        {"A", 0.0625f, MusicLoader::kFadingOut},
        {"", 0.0f, MusicLoader::kIdle},
        {"", 0.0f, MusicLoader::kIdle},
        {"B", 0.5f, MusicLoader::kFadingIn},
    });
}

TEST_F(MusicLoaderTest, TheVideoAdLevelFadesWithACutAt005AndHoldsTheOtherFades)
{
    Loader().SetVolume(0.0f);
    Loader().Start("A");
    ExpectSteps({{"A", 0.5f, MusicLoader::kFadingIn}});

    Loader().SetMutedByVideoAd(true, false);
    // The track's own fade stays at 0.5 while the level moves.
    ExpectSteps({
        {"A", 0.25f, MusicLoader::kFadingIn},
        {"A", 0.125f, MusicLoader::kFadingIn},
        {"A", 0.0625f, MusicLoader::kFadingIn},
        {"A", 0.03125f, MusicLoader::kFadingIn},
        // The level went from 0.0625 to 0.03125, at or below 0.05: cut to 0.
        {"A", 0.0f, MusicLoader::kFadingIn},
        // Muted through: the track's fade-in goes on unheard.
        {"A", 0.0f, MusicLoader::kFadingIn},
    });
    EXPECT_NEAR(Loader().GetVolume(), 0.75f, 1e-5f);

    Loader().SetMutedByVideoAd(false, false);
    ExpectSteps({
        {"A", 0.375f, MusicLoader::kFadingIn},
        {"A", 0.5625f, MusicLoader::kFadingIn},
        {"A", 0.65625f, MusicLoader::kFadingIn},
        {"A", 0.703125f, MusicLoader::kFadingIn},
        // 0.96875 reaches 0.95: the level is 1 again.
        {"A", 0.75f, MusicLoader::kFadingIn},
        {"A", 0.875f, MusicLoader::kFadingIn},
    });
}

TEST_F(MusicLoaderTest, MutingForAVideoAdWithApplyJumpsAndHoldsBackANewTrack)
{
    PlayFromSilence("A");
    Loader().SetMutedByVideoAd(true, true);
    ExpectHeard(Now(), {"A", 0.0f, MusicLoader::kPlaying});
    Loader().Start("B");
    ExpectHeard(Now(), {"", 0.0f, MusicLoader::kIdle});
    ExpectSteps({{"", 0.0f, MusicLoader::kIdle}});

    Loader().SetMutedByVideoAd(false, true);
    ExpectHeard(Now(), {"B", 1.0f, MusicLoader::kFadingIn});
    ExpectSteps({{"B", 1.0f, MusicLoader::kPlaying}});
}

TEST_F(MusicLoaderTest, TheLogShowsEachStateWithTheMusicPlayer)
{
    TestSupport::LogCapture log;
    PlayFromSilence("A");
    Loader().Stop();
    while (Loader().GetState() != MusicLoader::kIdle)
        Step();
    const std::string file = m_Dir.Path() + "VFS/Music/A.m4a";
    EXPECT_EQ(log.Text(), "MusicLoader: fading in A at volume 0.00; music player: " + file + "\n" +
                              "MusicLoader: playing A at volume 1.00; music player: " + file + "\n" +
                              "MusicLoader: fading out A at volume 1.00; music player: " + file + "\n" +
                              "MusicLoader: idle A at volume 0.00; music player: stopped\n");
}

namespace VFS = Plinth::VirtualFileSystem;

// The game context over the packed volumes and the game's save slot on a save module of the test's
// own, with the tracks of the shipped script in the data folder.
class MusicInTheGame : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Saves.RegisterSlot(Skyhaul::DataIniter::kSlotName, TestSupport::SaveOffsets::kRecordSize,
                             new Skyhaul::DataIniter);
        Skyhaul::StateChanger::ResetStates();
        AVAudioPlayer::SetClock(&MusicStillClock);
        Plinth::Platform::SetPlatform(&m_Platform);
        for (const char* track : {"Hangar", "Map", "Flight"})
            m_Dir.WriteFile(std::string("VFS/Music/") + track + ".m4a", AudioTest::MusicFile(60000));
        VFS::Mount(&m_System, VFS::kMountFront);
        VFS::Mount(&m_Game, VFS::kMountFront);
        m_Module = std::make_unique<Orvane::CScriptModule>();
        m_Assets.SetContext(&m_Context, &m_Dispatcher);
        ASSERT_TRUE(m_Assets.Init());
        Orvane::CResourceManager* resources = m_Assets.GetResourceManager();
        resources->LoadDescriptors("Config/ResourceList_SyncLoad.res", "ResourcesSync");
        resources->RequestGroup("ResourcesSync", true, false);
        resources->LoadSyncRequested();
        m_GameContext = std::make_unique<Skyhaul::GameContext>(0, nullptr);
        m_GameContext->Init();
        m_Loader = m_GameContext->GetMusicLoader();
        ASSERT_NE(m_Loader, nullptr);
    }
    void TearDown() override
    {
        m_GameContext.reset();
        // The context's frames computed the shared matrices for no screen; the next test's screen
        // gets them afresh.
        KettleCore::Render::MatrixUpdater::SetDirty(true);
        m_Module.reset();
        m_Assets.Shutdown();
        VFS::Unmount(&m_Game);
        VFS::Unmount(&m_System);
        m_Sound.StopMusic();
        Skyhaul::StateChanger::ResetStates();
        Plinth::Platform::SetPlatform(nullptr);
        AVAudioPlayer::SetClock(nullptr);
    }

    HeardMusic Now() const
    {
        return {MusicPlayerTrack(m_Dir.Path() + "VFS/Music/"), Music::GetVolume(), m_Loader->GetState()};
    }
    // Frames of the context until the loader is in the state; at most a second of them.
    void UpdateUntil(MusicLoader::State state)
    {
        for (int frame = 0; frame < 10 && m_Loader->GetState() != state; ++frame)
            m_GameContext->Update(kMusicStep);
        EXPECT_EQ(m_Loader->GetState(), state);
    }
    // Without an application the bus has no dispatcher: the script's handler is called as the bus
    // would, once the test has seen it subscribed.
    static void Send(const char* event)
    {
        Run("assert(EventHelper.bus:IsRegisteredAsEventHandler('MusicLoader'))");
        Run((std::string("MusicLoader:HandleEvent('") + event + "', {})").c_str());
    }
    // Runs a chunk in the current environment; its asserts are the checks.
    static void Run(const char* chunk)
    {
        lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
        if (luaL_loadstring(l, chunk) != LUA_OK || lua_pcall(l, 0, 0, 0) != LUA_OK) {
            ADD_FAILURE() << lua_tostring(l, -1);
            lua_pop(l, 1);
        }
    }

    Orvane::CSaveModule m_Saves;
    Orvane::CSoundModule m_Sound;
    TestSupport::TempDir m_Dir;
    MusicDataPlatform m_Platform{m_Dir.Path()};
    CVolumePkf_Ios m_System{SKYHAUL_TEST_RESOURCE_DIR "VFS/SystemData"};
    CVolumePkf_Ios m_Game{SKYHAUL_TEST_RESOURCE_DIR "VFS/Data-iOS"};
    Orvane::CEventDispatcher m_Dispatcher;
    Orvane::CAppContext m_Context;
    Orvane::CAssetModule m_Assets{""};
    std::unique_ptr<Orvane::CScriptModule> m_Module;
    TestSupport::ScopedUserDefaults m_UserDefaults;
    std::unique_ptr<Skyhaul::GameContext> m_GameContext;
    MusicLoader* m_Loader = nullptr;
};

TEST_F(MusicInTheGame, TheScriptPicksTheTracksAndTheContextMovesTheFades)
{
    Run("assert(MusicLoader.cpp ~= nil)");
    // The management screen's first track fades in from silence.
    Run("MusicLoader:PlayScreenTrack('Hangar')");
    ExpectHeard(Now(), {"Hangar", 0.0f, MusicLoader::kFadingIn});
    m_GameContext->Update(kMusicStep);
    ExpectHeard(Now(), {"Hangar", 0.5f, MusicLoader::kFadingIn});
    UpdateUntil(MusicLoader::kPlaying);

    Send("EnterMapState");
    ExpectHeard(Now(), {"Hangar", 1.0f, MusicLoader::kFadingOut});
    UpdateUntil(MusicLoader::kFadingIn);
    UpdateUntil(MusicLoader::kPlaying);
    ExpectHeard(Now(), {"Map", 1.0f, MusicLoader::kPlaying});

    Run(R"(
        local loader = MusicLoader.cpp
        loader:SetVolume(0.25)
        assert(loader:GetVolume() == 0.25)
        loader:Start("Missing")
        loader:StartWithDelay("Hangar", 0.5)
    )");
    ExpectHeard(Now(), {"Map", 0.25f, MusicLoader::kPlaying});
    Run("MusicLoader.cpp:Stop()");
    UpdateUntil(MusicLoader::kIdle);
    UpdateUntil(MusicLoader::kFadingIn);
    EXPECT_EQ(Now().track, "Hangar");
}

TEST_F(MusicInTheGame, AFlightsEnvironmentHasItsOwnBoundTableAndHandler)
{
    Run("MusicLoader:PlayScreenTrack('Hangar')");
    UpdateUntil(MusicLoader::kPlaying);
    Skyhaul::ScriptManager* scripts = m_GameContext->GetScriptManager();
    scripts->EnterFlightEnvironment();
    Run("assert(MusicLoader.cpp ~= nil)");
    // A cross-fade, not a cut from silence.
    Send("EnterFlightState");
    ExpectHeard(Now(), {"Hangar", 1.0f, MusicLoader::kFadingOut});
    UpdateUntil(MusicLoader::kFadingIn);
    UpdateUntil(MusicLoader::kPlaying);
    EXPECT_EQ(Now().track, "Flight");

    scripts->ClearFlightObjects();
    scripts->LeaveFlightEnvironment();
    scripts->ResumeGlobalEnvironment();
    // The global table is the loader's again: the map's track follows the event.
    Send("EnterMapState");
    UpdateUntil(MusicLoader::kFadingIn);
    EXPECT_EQ(Now().track, "Map");
}
}
}

// The music player over the platform player's stand-in: where tracks are found, one play of a track
// that ends by itself, endless loops, load failures, interruptions, the bounded retries of a play
// that does not start, and the audio session.
#include "Plinth/IOS/Music.h"

#include "Plinth/PlinthPlatform.h"
#include "Sdk/AVFoundation/AVAudioPlayer.h"
#include "Sdk/AVFoundation/AVAudioSession.h"
#include "support/LogCapture.h"
#include "support/MusicFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using AVFoundation::AVAudioPlayer;
using AVFoundation::AVAudioSession;

// Exercises the music player on a clock that the tests move by hand, so no real time passes and no
// sound device is needed. The fixture installs a platform whose resource path is a temporary
// directory, a clock function for the audio player, and a freshly reset audio session. Tests write
// track files there, call Music, and use Pass to advance the time and then deliver the
// end-of-track notices. Player, platform and session are process-wide, so the fixture has to undo
// them after each test.
class ResourcePlatform : public Plinth::Platform::CNullPlatform
{
public:
    explicit ResourcePlatform(std::string path) : m_Path(std::move(path)) {}
    const char* GetResourcePath() override { return m_Path.c_str(); }

private:
    // Owned here, so the pointer returned by GetResourcePath stays valid as long as the platform
    // object lives.
    std::string m_Path;
};

class MusicPlayer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Seconds = 100.0;
        AVAudioPlayer::SetClock(&Clock);
        Plinth::Platform::SetPlatform(&m_Platform);
        AVAudioSession::SharedInstance().Reset();
    }
    void TearDown() override
    {
        // Stopping comes first, while the clock and the platform are still installed.
        Music::Stop();
        // The platform is a member of the fixture and is destroyed soon after this, so the global
        // pointer must be cleared before then.
        Plinth::Platform::SetPlatform(nullptr);
        AVAudioPlayer::SetClock(nullptr);
        AVAudioSession::SharedInstance().Reset();
    }

    static double Clock() { return s_Seconds; }
    // Time passes, then the run loop makes a pass.
    static void Pass(double seconds)
    {
        // The order matters: a notice delivered before the time moved would still find the track
        // unfinished.
        s_Seconds += seconds;
        AVAudioPlayer::DeliverFinishedPlaying();
    }

    // Static because the clock is handed over as a plain function pointer and has no fixture
    // object to read from.
    static inline double s_Seconds = 0.0;
    // Must stay declared before m_Platform, whose initialiser reads its path.
    TestSupport::TempDir m_Dir;
    ResourcePlatform m_Platform{m_Dir.Path()};
};

TEST_F(MusicPlayer, ATrackWithoutLoopPlaysOnceAndIsReleasedWhenItEnds)
{
    m_Dir.WriteFile("Music/Theme.m4a", AudioTest::MusicFile(2000));
    // The backslash is taken as a directory separator and the extension is added, so this finds
    // Music/Theme.m4a.
    ASSERT_TRUE(Music::Play("Music\\Theme", false));
    EXPECT_TRUE(Music::IsPlaying());
    Pass(1.9);
    EXPECT_TRUE(Music::IsPlaying());
    // The file lasts 2000 ms: at 1.9 s it still plays, at 2.1 s it has ended.
    Pass(0.2);
    EXPECT_FALSE(Music::IsPlaying());
}

TEST_F(MusicPlayer, ALoopingTrackPlaysUntilStopped)
{
    m_Dir.WriteFile("Theme.m4a", AudioTest::MusicFile(2000));
    ASSERT_TRUE(Music::Play("Theme", true));
    Music::SetVolume(0.25f);
    // Fifteen times the length of the track, so a play without loop would have ended long before.
    Pass(30.0);
    EXPECT_TRUE(Music::IsPlaying());
    EXPECT_EQ(std::string(Music::GetFile()), m_Dir.Path() + "Theme.m4a");
    EXPECT_FLOAT_EQ(Music::GetVolume(), 0.25f);
    Music::Stop();
    EXPECT_FALSE(Music::IsPlaying());
    // With no track held, the file name is empty and the volume reads 0, not the 0.25 set earlier.
    EXPECT_EQ(std::string(Music::GetFile()), "");
    EXPECT_EQ(Music::GetVolume(), 0.0f);
}

TEST_F(MusicPlayer, AnAbsolutePathIsUsedAsItStandsAndUnreadableTracksDoNotPlay)
{
    const std::string absolute = m_Dir.WriteFile("Elsewhere/Track.m4a", AudioTest::MusicFile(5000));
    // Cuts off the four characters of ".m4a", since Play adds the extension again.
    const std::string stem = absolute.substr(0, absolute.size() - 4);
    ASSERT_TRUE(Music::Play(stem.c_str(), true));

    m_Dir.WriteFile("Text.m4a", "not a container");
    TestSupport::LogCapture log;
    EXPECT_FALSE(Music::Play("Missing", false));
    EXPECT_FALSE(Music::Play("Text", false));
    const std::string dir = m_Dir.Path();
    // Each failed load logs one line with the full path and the reason. Both fail without
    // disturbing the looping track started above.
    EXPECT_EQ(log.Text(), "Failed to load " + dir + "Missing.m4a : no such file: " + dir + "Missing.m4a\n" +
                              "Failed to load " + dir + "Text.m4a : not an MPEG-4 audio file: " + dir +
                              "Text.m4a\n");
    // The track that played goes on.
    EXPECT_TRUE(Music::IsPlaying());
}

TEST_F(MusicPlayer, AnInterruptionPausesAStartedTrackAndDropsAnUnstartedOne)
{
    m_Dir.WriteFile("Theme.m4a", AudioTest::MusicFile(2000));
    ASSERT_TRUE(Music::Play("Theme", false));
    Pass(0.5);
    Music::PauseForInterruption();
    // IsPlaying says that a track is held, not that it is heard, so it stays true during the
    // pause.
    EXPECT_TRUE(Music::IsPlaying());
    EXPECT_TRUE(Music::IsPausedByInterruption());
    // Paused time does not count.
    Pass(5.0);
    Music::ResumeAfterInterruption();
    EXPECT_FALSE(Music::IsPausedByInterruption());
    // Played time is now 0.5 + 1.4 = 1.9 s of 2; the 5 s of pause are left out, and the next 0.2 s
    // end the track.
    Pass(1.4);
    EXPECT_TRUE(Music::IsPlaying());
    Pass(0.2);
    EXPECT_FALSE(Music::IsPlaying());

    // A single play that has not started is dropped; a loop is kept.
    ASSERT_TRUE(Music::Play("Theme", false));
    // No time has passed since Play, so this track counts as not started.
    Music::PauseForInterruption();
    EXPECT_FALSE(Music::IsPlaying());
    EXPECT_FALSE(Music::IsPausedByInterruption());
    ASSERT_TRUE(Music::Play("Theme", true));
    Music::PauseForInterruption();
    EXPECT_TRUE(Music::IsPausedByInterruption());
    // The next track starts afresh.
    ASSERT_TRUE(Music::Play("Theme", true));
    EXPECT_FALSE(Music::IsPausedByInterruption());
}

TEST_F(MusicPlayer, APlayThatCannotStartGivesUpAfterItsAttempts)
{
    m_Dir.WriteFile("Theme.m4a", AudioTest::MusicFile(2000));
    // With the session interrupted beforehand, the player refuses to start although the file
    // loads.
    AVAudioSession::SharedInstance().BeginInterruption();
    TestSupport::LogCapture log;
    EXPECT_FALSE(Music::Play("Theme", true));
    EXPECT_FALSE(Music::IsPlaying());
    std::string expected;
    // All attempts are made inside the one Play call, each logging a line; no pass of the run loop
    // is needed between them.
    for (int i = 0; i < Music::kPlayAttempts; ++i)
        expected += "Failed to play " + m_Dir.Path() + "Theme.m4a\n";
    EXPECT_EQ(log.Text(), expected);
    AVAudioSession::SharedInstance().EndInterruption();
    // Giving up leaves nothing behind that would block a later play.
    EXPECT_TRUE(Music::Play("Theme", true));
}

TEST_F(MusicPlayer, ActivatingTheSessionMakesItAmbient)
{
    AVAudioSession& session = AVAudioSession::SharedInstance();
    Music::SetAudioSessionActive(true);
    EXPECT_TRUE(session.IsActive());
    EXPECT_EQ(session.GetCategory(), AVFoundation::AVAudioSessionCategoryAmbient);
    Music::SetAudioSessionActive(false);
    EXPECT_FALSE(session.IsActive());
}
}

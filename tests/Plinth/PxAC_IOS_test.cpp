// The OpenAL back end: gains turned into a source gain and stereo position, the reopen after a
// failed upload, audio interruptions with the music they pause and resume, and a machine without a
// sound device.
#include "Plinth/IOS/PxAC_IOS.h"

#include "AudioFixture.h"
#include "Plinth/IOS/Music.h"
#include "Plinth/IOS/PxAC_IOS_private.h"
#include "Sdk/AVFoundation/AVAudioPlayer.h"
#include "Sdk/AVFoundation/AVAudioSession.h"
#include "support/MusicFile.h"
#include "support/TempDir.h"

#include <AL/al.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using AudioTest::AudioController;

// Asks OpenAL for the source's state instead of trusting the controller's own records. A voice
// without a slot (-1) has no source to query, so the state stays AL_NONE and the answer is false.
bool IsPlayingOnOpenAL(const PxAC::VoiceHandle& handle)
{
    const int slot = PxAC::Detail::GetSlot(handle);
    ALint state = AL_NONE;
    if (slot >= 0)
        alGetSourcei(PxAC::Detail::GetSlotSource(slot), AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

// Adds a music clock to the audio fixture that moves only when a test says so, and undoes what the
// tests change in the shared audio session.
class AudioBackEnd : public AudioController
{
protected:
    void TearDown() override
    {
        // Music stops before the interruption ends, so that the end has no paused track to bring
        // back into the next test.
        Music::Stop();
        // An interruption a test left open ends here, so the next test finds the device as usual.
        PxAC::OnAudioInterruption(false);
        AVFoundation::AVAudioSession::SharedInstance().Reset();
        AudioController::TearDown();
    }

    // A looping track of 10 s that has played for a second.
    void PlayMusic()
    {
        // The argument is in milliseconds: 10000 makes the 10 s track.
        const std::string file = m_Dir.WriteFile("Music.m4a", AudioTest::MusicFile(10000));
        // Music::Play takes the path without its extension, so the four characters of ".m4a" are
        // cut off. A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(Music::Play(file.substr(0, file.size() - 4).c_str(), true));
        // The clock moves after the start, which puts the playing position at 1 s.
        s_MusicSeconds += 1.0;
    }

    void SetUp() override
    {
        AudioController::SetUp();
        // A lambda without captures can reach the time only because s_MusicSeconds is static. The
        // value is not reset between tests, so only differences in it mean anything.
        AVFoundation::AVAudioPlayer::SetClock([] { return s_MusicSeconds; });
    }
    static inline double s_MusicSeconds = 0.0;
};

TEST_F(AudioBackEnd, LeftAndRightGainsBecomeASourceGainAndAStereoPosition)
{
    struct Case
    {
        float left, right, gain, pan;
    };
    // The gain is the larger side and the pan is the difference over it: (0.8 - 0.2) / 0.8 = 0.75.
    // Inputs are first limited to 0..1, so (1.5, -2) acts as (1, 0), hard left. Silence and the
    // nearly silent 0.0000001 stay in the centre, where a division by a tiny maximum would
    // otherwise decide the pan.
    const Case cases[] = {{0.2f, 0.8f, 0.8f, 0.75f},  {0.0f, 0.0f, 0.0f, 0.0f},
                          {1.0f, 0.0f, 1.0f, -1.0f},  {0.5f, 0.5f, 0.5f, 0.0f},
                          {1.5f, -2.0f, 1.0f, -1.0f}, {0.0f, 0.0000001f, 0.0000001f, 0.0f}};
    ASSERT_TRUE(PxAC::Detail::IsDeviceOpen());
    const ALuint source = PxAC::Detail::GetSlotSource(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << ", " << c.right);
        PxAC::SetSlotGains(5, c.left, c.right);
        EXPECT_FLOAT_EQ(PxAC::Detail::GetSlotGain(5), c.gain);
        EXPECT_FLOAT_EQ(PxAC::Detail::GetSlotPan(5), c.pan);
        // Starting values that no case expects, so a query that writes nothing fails the checks
        // below.
        ALfloat gain = -1.0f;
        ALfloat x = -9.0f, y = -9.0f, z = -9.0f;
        alGetSourcef(source, AL_GAIN, &gain);
        alGetSource3f(source, AL_POSITION, &x, &y, &z);
        EXPECT_FLOAT_EQ(gain, c.gain);
        EXPECT_FLOAT_EQ(x, c.pan);
        EXPECT_EQ(y, 0.0f);
        EXPECT_EQ(z, 0.0f);
    }
}

TEST_F(AudioBackEnd, AFailedUploadClosesTheDeviceAtTheNextTickAndReopensIt50msLater)
{
    PxAC::Sound* sound = MakeSound("Loop", 1000, true);
    const PxAC::VoiceHandle handle = PxAC::Play(sound, 1.0f, 1.0f, 1.0f);
    // Stands in for the failed upload: it only files the request, and the next tick acts on it.
    PxAC::Detail::ScheduleDeviceReopen();
    PlinthAudioController_Tick();
    EXPECT_FALSE(PxAC::Detail::IsDeviceOpen());
    EXPECT_EQ(PxAC::Detail::GetSlot(handle), -1);
    // 49 ms is just short of the delay and the further 1 ms reaches it, which pins the reopen to
    // 50 ms.
    Pass(0.049);
    PlinthAudioController_Tick();
    EXPECT_FALSE(PxAC::Detail::IsDeviceOpen());
    Pass(0.001);
    PlinthAudioController_Tick();
    EXPECT_TRUE(PxAC::Detail::IsDeviceOpen());
    // The voice kept time while silent and plays on from there.
    EXPECT_EQ(Samples(handle), 50u);
    EXPECT_TRUE(IsPlayingOnOpenAL(handle));
    // One more tick shows that the request is used up and does not close the device again.
    PlinthAudioController_Tick();
    EXPECT_TRUE(PxAC::Detail::IsDeviceOpen());
}

TEST_F(AudioBackEnd, AnInterruptionClosesTheDeviceOnceAndItsEndBringsBackSoundAndMusic)
{
    PxAC::Sound* sound = MakeSound("Loop", 1000, true);
    const PxAC::VoiceHandle handle = PxAC::Play(sound, 1.0f, 1.0f, 1.0f);
    PlayMusic();

    // An end without a beginning does nothing.
    PxAC::OnAudioInterruption(false);
    EXPECT_TRUE(PxAC::Detail::IsDeviceOpen());

    PxAC::OnAudioInterruption(true);
    EXPECT_FALSE(PxAC::Detail::IsDeviceOpen());
    EXPECT_TRUE(PxAC::Detail::IsInterrupted());
    EXPECT_TRUE(Music::IsPausedByInterruption());
    // The voice loses its slot but not its life: it is not stopped, merely without a source until
    // the device returns.
    EXPECT_FALSE(PxAC::IsStopped(handle));
    EXPECT_EQ(PxAC::Detail::GetSlot(handle), -1);
    // A repeated beginning must not make the music count as paused by someone else, or the end
    // would leave it silent.
    PxAC::OnAudioInterruption(true);
    EXPECT_TRUE(Music::IsPausedByInterruption());

    // Switches the session off by hand, so the check after the end proves that the end activates
    // it again.
    AVFoundation::AVAudioSession::SharedInstance().SetActive(false);
    PxAC::OnAudioInterruption(false);
    EXPECT_TRUE(PxAC::Detail::IsDeviceOpen());
    EXPECT_FALSE(PxAC::Detail::IsInterrupted());
    EXPECT_TRUE(AVFoundation::AVAudioSession::SharedInstance().IsActive());
    EXPECT_FALSE(Music::IsPausedByInterruption());
    EXPECT_TRUE(Music::IsPlaying());
    EXPECT_TRUE(IsPlayingOnOpenAL(handle));
}

TEST_F(AudioBackEnd, MusicPausedBeforeTheInterruptionBeganStaysPausedAfterIt)
{
    PlayMusic();
    // The music is already paused when the interruption begins. The interruption has to remember
    // that this pause was not its own; otherwise its end would resume the track.
    Music::PauseForInterruption();
    PxAC::OnAudioInterruption(true);
    PxAC::OnAudioInterruption(false);
    EXPECT_TRUE(PxAC::Detail::IsDeviceOpen());
    EXPECT_TRUE(Music::IsPausedByInterruption());
}

TEST_F(AudioBackEnd, AnInterruptionsEndTakesUpAContextThatAReopenBroughtBack)
{
    PxAC::OnAudioInterruption(true);
    PxAC::Detail::ScheduleDeviceReopen();
    Pass(0.05);
    // The device is already closed here, so a single tick after the 50 ms opens it. The
    // interrupted state is kept apart from the device's and survives the reopen.
    PlinthAudioController_Tick();
    ASSERT_TRUE(PxAC::Detail::IsDeviceOpen());
    EXPECT_TRUE(PxAC::Detail::IsInterrupted());
    PxAC::OnAudioInterruption(false);
    EXPECT_TRUE(PxAC::Detail::IsDeviceOpen());
    EXPECT_FALSE(PxAC::Detail::IsInterrupted());
}

TEST(AudioBackEndDeathTest, WithoutASoundDeviceTheGamePlaysSilentlyAfterOneLine)
{
    // A fresh process: OpenAL reads its back ends once, as it starts. The whole of its standard error
    // is matched, so nothing from the sound libraries comes with the line.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code carries the device's state out of the child process: 0 when it stayed closed,
    // 1 when it opened.
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "none", 1); // names no back end
            PxAC::OpenDevice();
            std::exit(PxAC::Detail::IsDeviceOpen() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "^Audio: no sound device; playing without sound\n$");
}

TEST(AudioBackEndCards, OnlyANumberedCardInTheKernelsListCountsAsASoundCard)
{
    const TestSupport::TempDir dir;
    // Some text in the list is not enough, as "--- no soundcards ---" shows; a line has to start
    // with a card number. Single digits are padded with a space, so both " 0" and "10" must be
    // recognised.
    const struct
    {
        const char* name;
        const char* list; // null: no list at all
        bool card;
    } cases[] = {
        {"no list (no sound support)", nullptr, false},
        {"the empty list", "--- no soundcards ---\n", false},
        {"one card",
         " 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n"
         "                      HDA Intel PCH at 0xf7f10000 irq 30\n",
         true},
        {"a card of two digits", "10 [USB            ]: USB-Audio - USB Audio\n", true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // For the null case the path is one at which this test has written nothing.
        const std::string path =
            test.list != nullptr ? dir.WriteFile("cards", test.list) : dir.Path() + "none";
        EXPECT_EQ(PxAC::Detail::ListsSoundCard(path.c_str()), test.card);
    }
}
}

// The sound module on the audio controller: channels and the handles that name their plays, the
// events of plays that end or are stopped, groups and volumes, streamed sounds and what unloading
// them does, the audio ticker, music, and the shutdown that leaves nothing playing.
#include "Framework/Core/Sound/ovSoundModule.h"

#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Sound/ovAudioTicker.h"
#include "Framework/Core/Sound/ovSoundData.h"
#include "Plinth/IOS/PxAC_IOS.h"
#include "Plinth/IOS/PxAC_IOS_private.h"
#include "SoundFixture.h"
#include "support/MusicFile.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// This executable mixes into nothing.
const bool g_NullOutput = TestSupport::UseNullAudioOutput();

namespace
{
using Orvane::CSoundData;
using Orvane::CSoundEventArgs;
using Orvane::CSoundModule;
using SoundTest::AudioSession;

// What one status event said, copied out so that it can be checked after the event is gone.
struct Report
{
    CSoundModule::Handle handle;
    // True when the play was cut short by a stop or by deleting its streamed data, false when it
    // ended without one.
    bool stopped;
};

class SoundEvents : public Orvane::IEventHandler
{
public:
    // Letting through this one type is what makes the unchecked payload cast in HandleEvent valid.
    bool AcceptsEvent(uint32_t type) override { return type == Orvane::EventSoundStatusChanged; }
    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        const auto* args = static_cast<const CSoundEventArgs*>(event.GetPayload());
        EXPECT_EQ(args->GetKind(), CSoundEventArgs::kKind);
        // Each sound event must carry these same envelope values; the sound it concerns is named
        // only by the handle in the payload.
        EXPECT_EQ(event.m_TargetId, 0);
        EXPECT_EQ(event.m_GroupMask, 0u);
        EXPECT_EQ(event.m_Reserved, -1);
        reports.push_back({args->GetHandle(), args->WasStopped()});
        return 1;
    }
    // Empties the list as it returns it, so each call sees only the events since the last one.
    // Read reports directly to look without clearing.
    std::vector<Report> Take() { return std::exchange(reports, {}); }

    std::vector<Report> reports;
};

// Runs the module with its ticker stopped, so time moves only through Pass, voices end only in a
// controller tick, and ends are reported only by Update.
class SoundModule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Dispatcher.Reset();
        // The handler is in place before the module starts, so no event can be missed.
        m_Dispatcher.AddHandler(&m_Events, true);
        m_Module.SetContext(nullptr, &m_Dispatcher);
        m_Module.Init();
        // The tests tick by hand; the ticker's own test starts it again.
        m_Module.StopTicker();
        // Short enough for a Pass of 0.2 to run beyond its end. The sounds are then opened by name
        // without the extension.
        m_Audio.WriteWav("Once.wav", 100);
        m_Audio.WriteWav("Loop.wav", 1000);
        // The two flags are looping, then streaming; both fixture sounds are decoded, not
        // streamed.
        m_Once = std::make_unique<CSoundData>("Once", false, false);
        m_Loop = std::make_unique<CSoundData>("Loop", true, false);
        ASSERT_TRUE(m_Once->IsValid());
        ASSERT_TRUE(m_Loop->IsValid());
    }
    void TearDown() override
    {
        // Shut down while the handler, the dispatcher and the sound data still exist. Sound data
        // local to a test body is already destroyed by then, with the module still running.
        m_Module.Shutdown();
        m_Dispatcher.RemoveHandler(&m_Events);
    }

    AudioSession m_Audio;
    Orvane::CEventDispatcher m_Dispatcher;
    SoundEvents m_Events;
    CSoundModule m_Module;
    std::unique_ptr<CSoundData> m_Once;
    std::unique_ptr<CSoundData> m_Loop;
};

TEST_F(SoundModule, The25thPlayGetsAnInvalidHandleWithIndex24)
{
    std::vector<CSoundModule::Handle> handles;
    for (int i = 0; i < CSoundModule::kChannelCount; ++i) {
        handles.push_back(m_Module.Play(m_Loop.get(), 0, 1.0f, 1.0f, 1.0f));
        ASSERT_TRUE(m_Module.IsPlaying(handles.back())) << i;
        // On a fresh module the channel index and the serial both count up from 0, so play i has i
        // in both.
        EXPECT_EQ(handles.back().index, uint64_t(i));
        EXPECT_EQ(handles.back().serial, uint64_t(i));
    }
    const CSoundModule::Handle none = m_Module.Play(m_Loop.get(), 0, 1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(none.invalid);
    EXPECT_EQ(none.index, 24u);
    // Serial 0 also belongs to the first play, so it does not mark a handle as bad; the invalid
    // flag does, along with an index one past the last channel.
    EXPECT_EQ(none.serial, 0u);
    EXPECT_FALSE(m_Module.IsPlaying(none));
    EXPECT_FALSE(m_Module.IsPaused(none));
    // Calls with an invalid handle must do nothing: no event, and the play that shares its serial
    // goes on.
    m_Module.Stop(none);
    m_Module.Pause(none);
    EXPECT_TRUE(m_Events.Take().empty());
    EXPECT_TRUE(m_Module.IsPlaying(handles[0]));
}

TEST_F(SoundModule, AHandleKeptAfterItsChannelWasReusedNamesNoPlay)
{
    const CSoundModule::Handle old = m_Module.Play(m_Loop.get(), 0, 1.0f, 1.0f, 1.0f);
    m_Module.Stop(old);
    // Drops the event of the Stop above, so the empty check at the end covers only the calls made
    // with the old handle.
    m_Events.Take();
    const CSoundModule::Handle fresh = m_Module.Play(m_Loop.get(), 0, 1.0f, 1.0f, 1.0f);
    // Same channel, new serial: the serial is all that tells the two plays apart.
    ASSERT_EQ(fresh.index, old.index);
    ASSERT_NE(fresh.serial, old.serial);
    EXPECT_FALSE(m_Module.IsPlaying(old));
    // None of these may reach the channel's newer play.
    m_Module.Pause(old);
    EXPECT_TRUE(m_Module.IsPlaying(fresh));
    // The newer play has to be paused first, or a Resume that wrongly reached it would change
    // nothing visible.
    m_Module.Pause(fresh);
    m_Module.Resume(old);
    EXPECT_TRUE(m_Module.IsPaused(fresh));
    m_Module.Resume(fresh);
    m_Module.Stop(old);
    EXPECT_TRUE(m_Module.IsPlaying(fresh));
    EXPECT_TRUE(m_Events.Take().empty());
}

TEST_F(SoundModule, AnEndedPlayIsReportedOnceAtTheNextUpdateAndAStoppedOneAtOnce)
{
    const CSoundModule::Handle once = m_Module.Play(m_Once.get(), 3, 0.5f, 0.25f, 1.0f);
    AudioSession::Pass(0.2);
    // The tick ends the voice, which the handle shows immediately, but the event waits for the
    // module's Update.
    PlinthAudioController_Tick();
    EXPECT_FALSE(m_Module.IsPlaying(once));
    EXPECT_FALSE(m_Module.IsPaused(once));
    EXPECT_TRUE(m_Events.reports.empty());
    m_Module.Update();
    std::vector<Report> reports = m_Events.Take();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].stopped);
    EXPECT_EQ(reports[0].handle.index, once.index);
    EXPECT_EQ(reports[0].handle.serial, once.serial);
    // The handle in the event still carries the gains given to Play.
    EXPECT_EQ(reports[0].handle.left, 0.5f);
    EXPECT_EQ(reports[0].handle.right, 0.25f);
    m_Module.Update();
    EXPECT_TRUE(m_Events.Take().empty());

    const CSoundModule::Handle loop = m_Module.Play(m_Loop.get(), 0, 1.0f, 1.0f, 1.0f);
    m_Module.Stop(loop);
    reports = m_Events.Take();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].stopped);
    EXPECT_EQ(reports[0].handle.serial, loop.serial);
    // Stop has already reported this play, so Update must not report it again as ended.
    m_Module.Update();
    EXPECT_TRUE(m_Events.Take().empty());
}

TEST_F(SoundModule, GroupsPauseResumeStopAndScaleTheirPlaysOnly)
{
    // A fresh device: the plays take slots 0, 1 and 2 in order.
    const CSoundModule::Handle a = m_Module.Play(m_Loop.get(), 5, 0.8f, 0.4f, 1.0f);
    const CSoundModule::Handle b = m_Module.Play(m_Loop.get(), 5, 1.0f, 1.0f, 1.0f);
    const CSoundModule::Handle other = m_Module.Play(m_Loop.get(), 6, 1.0f, 1.0f, 1.0f);
    // From the play's own gains each time: (0.8 x 0.5, 0.4 x 0.25) = (0.4, 0.1).
    m_Module.SetGroupVolume(5, 0.5f, 0.25f);
    // Repeated to show that volumes do not compound: scaling the current gain again would give 0.8
    // x 0.5 x 0.5 = 0.2 instead of 0.4.
    m_Module.SetGroupVolume(5, 0.5f, 0.25f);
    EXPECT_FLOAT_EQ(PxAC::Detail::GetSlotGain(0), 0.4f);
    // The slot gain is the louder side and the pan is the difference relative to it: (0.1 - 0.4) /
    // 0.4 = -0.75. Slot 2 belongs to group 6 and keeps its gain.
    EXPECT_FLOAT_EQ(PxAC::Detail::GetSlotPan(0), -0.75f);
    EXPECT_FLOAT_EQ(PxAC::Detail::GetSlotGain(1), 0.5f);
    EXPECT_FLOAT_EQ(PxAC::Detail::GetSlotGain(2), 1.0f);

    m_Module.PauseGroup(5);
    EXPECT_TRUE(m_Module.IsPaused(a));
    EXPECT_TRUE(m_Module.IsPaused(b));
    EXPECT_TRUE(m_Module.IsPlaying(other));
    m_Module.ResumeGroup(5);
    EXPECT_TRUE(m_Module.IsPlaying(a));
    EXPECT_TRUE(m_Module.IsPlaying(b));

    m_Module.StopGroup(6);
    std::vector<Report> reports = m_Events.Take();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].handle.serial, other.serial);
    EXPECT_TRUE(reports[0].stopped);
    m_Module.StopGroup(5);
    EXPECT_EQ(m_Events.Take().size(), 2u);
    EXPECT_FALSE(m_Module.IsPlaying(a));
}

TEST_F(SoundModule, TheMasterVolumeIsTheControllerGroupEverySoundPlaysIn)
{
    m_Module.Play(m_Loop.get(), 5, 1.0f, 1.0f, 1.0f);
    m_Module.SetMasterVolume(0.3f);
    // The controller's group 0 is not the module's group 5 used for the play: the master volume is
    // set on the former and scales the slot to 1.0 x 0.3 = 0.3.
    EXPECT_FLOAT_EQ(PxAC::Detail::GetGroupVolume(0), 0.3f);
    EXPECT_FLOAT_EQ(PxAC::Detail::GetSlotGain(0), 0.3f);
}

class StreamedSound : public SoundModule
{
protected:
    // The 6000-sample tone at 22050 Hz: a short first chunk.
    static constexpr double kChunk = 8192.0 / 22050.0;
};

TEST_F(StreamedSound, APlayReadsItsStreamAndEndsAfterIt)
{
    CSoundData single("Tone6000", false, true);
    CSoundData looped("Tone6000", true, true);
    ASSERT_TRUE(single.IsValid());
    EXPECT_FLOAT_EQ(single.GetDuration(), 0.0f);
    const CSoundModule::Handle once = m_Module.Play(&single, 0, 1.0f, 1.0f, 1.0f);
    const CSoundModule::Handle loop = m_Module.Play(&looped, 0, 1.0f, 1.0f, 1.0f);
    // Streamed data keeps a list of its running plays; a play leaves it when it ends or is
    // stopped.
    EXPECT_EQ(single.GetHandles().size(), 1u);
    // Four rounds are about 1.5 s, several lengths of the tone, so the looping play has had to
    // start over. Each round keeps the order of time, controller tick, module update.
    for (int i = 0; i < 4; ++i) {
        AudioSession::Pass(kChunk);
        PlinthAudioController_Tick();
        m_Module.Update();
    }
    std::vector<Report> reports = m_Events.Take();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].handle.serial, once.serial);
    EXPECT_FALSE(reports[0].stopped);
    EXPECT_TRUE(single.GetHandles().empty());
    // The looping read starts the stream again for as long as it plays.
    EXPECT_TRUE(m_Module.IsPlaying(loop));
    m_Module.Stop(loop);
    EXPECT_TRUE(looped.GetHandles().empty());
}

TEST_F(StreamedSound, DeletingTheDataStopsItsPlaysWithAnEventEach)
{
    auto data = std::make_unique<CSoundData>("Long", true, true);
    std::vector<CSoundModule::Handle> handles;
    for (int i = 0; i < 3; ++i)
        handles.push_back(m_Module.Play(data.get(), 2, 1.0f, 1.0f, 1.0f));
    // A decoded play in the same group shows that deletion picks plays by their data and not by
    // their group.
    const CSoundModule::Handle decoded = m_Module.Play(m_Loop.get(), 2, 1.0f, 1.0f, 1.0f);
    // No Update follows: the events come from the deletion itself, in the order the plays were
    // started.
    data.reset();
    const std::vector<Report> reports = m_Events.Take();
    ASSERT_EQ(reports.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(reports[i].handle.serial, handles[i].serial);
        EXPECT_TRUE(reports[i].stopped);
        EXPECT_FALSE(m_Module.IsPlaying(handles[i]));
    }
    EXPECT_TRUE(m_Module.IsPlaying(decoded));
    // The channels are free again.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(m_Module.Play(m_Loop.get(), 0, 1.0f, 1.0f, 1.0f).invalid);
}

TEST_F(SoundModule, UnloadingADecodedSoundEndsItsPlaysAtTheNextUpdate)
{
    const CSoundModule::Handle handle = m_Module.Play(m_Loop.get(), 0, 1.0f, 1.0f, 1.0f);
    // Unlike streamed data, a decoded sound sends nothing when it is deleted. The play is over at
    // once, but its event comes with the next Update and counts as ended, not stopped.
    m_Loop.reset();
    EXPECT_FALSE(m_Module.IsPlaying(handle));
    m_Module.Update();
    const std::vector<Report> reports = m_Events.Take();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].stopped);
}

TEST_F(SoundModule, TheTickerEndsPlaysWithoutAnyOtherTick)
{
    // Starts the ticker again after SetUp stopped it; from here on the test makes no tick of its
    // own.
    m_Module.Init();
    ASSERT_NE(m_Module.GetTicker(), nullptr);
    EXPECT_TRUE(m_Module.GetTicker()->IsRunning());
    EXPECT_STREQ(m_Module.GetTicker()->GetName(), "CAudioTicker");
    const CSoundModule::Handle once = m_Module.Play(m_Once.get(), 0, 1.0f, 1.0f, 1.0f);
    AudioSession::Pass(0.2);
    // The controller wakes waiting threads when a tick stops a voice.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !m_Module.IsPlaying(once); }));
    m_Module.StopTicker();
    EXPECT_EQ(m_Module.GetTicker(), nullptr);
}

TEST_F(SoundModule, ShutdownLeavesNothingPlayingAndSendsNoEvents)
{
    // The ticker runs again, so Shutdown has to stop it as well as both plays.
    m_Module.Init();
    CSoundData streamed("Long", true, true);
    m_Module.Play(&streamed, 0, 1.0f, 1.0f, 1.0f);
    m_Module.Play(m_Loop.get(), 0, 1.0f, 1.0f, 1.0f);
    // Each play holds one source, so two are missing from the full count until Shutdown gives them
    // back.
    EXPECT_EQ(PxAC::Detail::GetFreeSourceCount(), PxAC::kSlotCount - 2);
    ASSERT_TRUE(m_Module.Shutdown());
    EXPECT_EQ(m_Module.GetTicker(), nullptr);
    EXPECT_EQ(PxAC::Detail::GetFreeSourceCount(), PxAC::kSlotCount);
    EXPECT_TRUE(streamed.GetHandles().empty());
    // This differs from Stop, which reports each play it ends.
    EXPECT_TRUE(m_Events.Take().empty());
    EXPECT_TRUE(m_Module.Play(m_Loop.get(), 0, 1.0f, 1.0f, 1.0f).invalid);
    // Play is refused after Shutdown, so the module is started again; the streamed data's
    // destructor and TearDown then meet an initialised module.
    m_Module.Init();
}

TEST_F(SoundModule, MusicGoesToTheMusicPlayer)
{
    const std::string file = m_Audio.Dir().WriteFile("Theme.m4a", AudioTest::MusicFile(3000));
    // PlayMusic takes the path without its extension, so the four characters of .m4a are cut off.
    m_Module.PlayMusic(file.substr(0, file.size() - 4).c_str(), true);
    EXPECT_TRUE(PxAC::IsMusicPlaying());
    m_Module.SetMusicVolume(0.5f);
    m_Module.StopMusic();
    EXPECT_FALSE(PxAC::IsMusicPlaying());
}
}

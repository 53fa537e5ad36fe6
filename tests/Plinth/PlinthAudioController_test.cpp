// The audio controller with a clock moved by hand: loading WAV and Ogg sounds and refusing bad ones,
// the voice pool and its handles, positions that follow the clock, looping and ending, pause,
// suspension, volumes and groups, streams and their chunks, and the frame pump's tick.
#include "AudioFixture.h"

#include "Plinth/IOS/PxAC_IOS.h"
#include "Plinth/IOS/PxAC_IOS_private.h"
#include "Plinth/Plinth.h"

#include <AL/al.h>

#include <algorithm>
#include <string>
#include <vector>

using AudioTest::AudioController;
using TestSupport::WavFile;
using TestSupport::WavLayout;

namespace
{
// Asks OpenAL itself for the state, so the tests see what the source does and not just what the
// controller believes. A voice without a slot gives AL_NONE, which fails a comparison with
// AL_PLAYING, and no source is looked up for slot -1.
ALint SourceState(const PxAC::VoiceHandle& handle)
{
    const int slot = PxAC::Detail::GetSlot(handle);
    if (slot < 0)
        return AL_NONE;
    ALint state = AL_NONE;
    alGetSourcei(PxAC::Detail::GetSlotSource(slot), AL_SOURCE_STATE, &state);
    return state;
}

TEST_F(AudioController, LoadsMonoWavAndOggAndPrefersTheOggOfTheSameName)
{
    WavLayout wavLayout;
    wavLayout.sampleRate = 8000;
    wavLayout.samples = AudioTest::Sine(800, 8000, 100.0);
    WriteFile("Beep.wav", WavFile(wavLayout));
    PxAC::Sound* wav = Load("Beep");
    ASSERT_NE(wav, nullptr);
    EXPECT_EQ(PxAC::GetSoundLength(wav), 800u);
    // 800 samples at 8000 Hz last 0.1 s; the duration depends on the file's own rate, not on a
    // fixed one.
    EXPECT_FLOAT_EQ(PxAC::GetSoundDuration(wav), 0.1f);

    // The generated "Tone" exists as both; the Ogg one has 3000 samples at 22050 Hz.
    PxAC::Sound* tone = Load("Tone");
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(PxAC::GetSoundLength(tone), 3000u);
    EXPECT_NEAR(PxAC::GetSoundDuration(tone), 3000.0f / 22050.0f, 1e-6f);
}

TEST_F(AudioController, SoundRootPrefixesNamesWithABackslash)
{
    WavLayout wavLayout;
    wavLayout.samples = AudioTest::Sine(100, 22050, 441.0);
    WriteFile("Sfx/Hit.wav", WavFile(wavLayout));
    PxAC::SetSoundRoot("Sfx");
    // The file lies in the folder Sfx, so the bare name finds it only because the root is put in
    // front.
    EXPECT_NE(Load("Hit"), nullptr);
    // An empty root takes the prefix away again. Hit alone then names no file, and the log gets
    // the general line with no reason before it, unlike the refusal of a file that exists but
    // cannot be used.
    PxAC::SetSoundRoot("");
    TestSupport::LogCapture log;
    EXPECT_EQ(Load("Hit"), nullptr);
    EXPECT_EQ(log.Text(), "Failed to load sound Hit\n");
}

// Each row spoils one field of a layout that is otherwise valid, so the reason in the log can come
// from that field alone.
TEST_F(AudioController, RefusesSoundFilesThatAreNotMono16BitWithTheReason)
{
    WavLayout good;
    good.samples = AudioTest::Sine(100, 22050, 441.0);
    struct Case
    {
        const char* name;
        WavLayout wavLayout;
        const char* message;
    };
    std::vector<Case> cases;
    // Works on a copy of the good layout, so no change leaks into the next row. The last parameter
    // is auto because each lambda passed in has a type of its own.
    auto add = [&](const char* name, const char* message, auto change) {
        WavLayout wavLayout = good;
        change(wavLayout);
        cases.push_back({name, wavLayout, message});
    };
    add("TwoChannels", "TwoChannels.wav: 2 channels. Only mono WAV's are supported\n",
        [](WavLayout& s) { s.channels = 2; });
    add("Eight", "Eight.wav: 8-bit. Only 16-bit samples are supported\n", [](WavLayout& s) { s.bits = 8; });
    add("Float", "Float.wav: not a PCM\n", [](WavLayout& s) { s.formatTag = 3; });
    add("Riff", "Riff.wav: Not a WAV\n", [](WavLayout& s) { s.riff = "RIFX"; });
    // The field covers eight characters, so the form type is wrong while the fmt tag behind it
    // stays right.
    add("Wave", "Wave.wav: Not a WAV\n", [](WavLayout& s) { s.wave = "AVI fmt "; });
    // A PCM format chunk has 16 bytes of fields; 14 would leave the bits per sample out.
    add("Short", "Short.wav: Unsupported format\n", [](WavLayout& s) { s.formatSize = 14; });
    add("NoData", "NoData.wav: data segment not found\n", [](WavLayout& s) { s.writeData = false; });
    // The data chunk is still written here but holds nothing, which is told apart from the missing
    // chunk of the row above.
    add("Empty", "Empty.wav: No samples\n", [](WavLayout& s) { s.samples.clear(); });
    add("Rate", "Rate.wav: Sample rate 0\n", [](WavLayout& s) { s.sampleRate = 0; });
    // The chunk claims 1000 bytes, while 100 samples of 16 bits fill only 200.
    add("Cut", "Cut.wav: The data segment is cut short\n", [](WavLayout& s) { s.dataSize = 1000; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(std::string(c.name) + ".wav", WavFile(c.wavLayout));
        // A new capture for each file keeps the comparison exact: one line with the reason, then
        // the general failure line, and nothing else.
        TestSupport::LogCapture log;
        EXPECT_EQ(Load(c.name), nullptr);
        EXPECT_EQ(log.Text(), std::string(c.message) + "Failed to load sound " + c.name + "\n");
    }

    // One capture spans the three loads below, so the order of their messages is checked along
    // with the text.
    TestSupport::LogCapture log;
    // The first tag is right, but the file ends after it; the reader has to notice the length
    // before it looks at any later field.
    WriteFile("Tiny.wav", "RIFF");
    EXPECT_EQ(Load("Tiny"), nullptr);
    WriteFile("Broken.ogg", "OggS but nothing else");
    EXPECT_EQ(Load("Broken"), nullptr);
    EXPECT_EQ(Load("Stereo"), nullptr);
    EXPECT_EQ(log.Text(),
              "Tiny.wav: Not a WAV\nFailed to load sound Tiny\n"
              "Broken.ogg: Not an Ogg Vorbis file\nFailed to load sound Broken\n"
              "Stereo.ogg: 2 channels. Only mono Ogg files are supported\nFailed to load sound Stereo\n");
}

TEST_F(AudioController, ReadsTheDataChunkPastOtherChunksOfOddSize)
{
    WavLayout wavLayout;
    // Two bytes more than the plain PCM fields: a longer format chunk is accepted, and the reader
    // must step over it by its stated size.
    wavLayout.formatSize = 18;
    // RIFF chunks start at even offsets, so a payload of seven bytes takes eight in the file. A
    // reader that moved on by seven would look for the next tag one byte early and miss both fact
    // and data.
    wavLayout.chunksBefore = {{"LIST", std::string(7, 'x')}, {"fact", "abcd"}};
    wavLayout.samples = {1, 2, 3};
    WriteFile("Chunks.wav", WavFile(wavLayout));
    PxAC::Sound* sound = Load("Chunks");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(PxAC::GetSoundLength(sound), 3u);
}

TEST_F(AudioController, The257thPlayGetsAnInvalidHandleThatChangesNothing)
{
    // The sound loops so that no voice can end by itself and make room while the pool is being
    // filled.
    PxAC::Sound* sound = MakeSound("Loop", 1000, true);
    ASSERT_NE(sound, nullptr);
    std::vector<PxAC::VoiceHandle> handles;
    for (int i = 0; i < PxAC::kVoiceCount; ++i) {
        handles.push_back(PxAC::Play(sound, 1.0f, 1.0f, 1.0f));
        ASSERT_FALSE(PxAC::IsStopped(handles.back())) << i;
    }
    // The back end has 24 sources; the other voices keep time silently.
    EXPECT_EQ(PxAC::Detail::GetFreeSourceCount(), 0);
    // Slots are handed out in order from 0: play 23 holds the last of the 24, and play 24 is the
    // first without one. A slot of -1 does not mean stopped, as the loop above has shown for each
    // handle.
    EXPECT_EQ(PxAC::Detail::GetSlot(handles[23]), 23);
    EXPECT_EQ(PxAC::Detail::GetSlot(handles[24]), -1);

    // With every voice taken, Play still returns a handle, but one that belongs to no voice.
    // Queries report it as invalid and stopped, and each change answers false, so callers need no
    // check of their own after Play.
    const PxAC::VoiceHandle none = PxAC::Play(sound, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(PxAC::GetState(none), PxAC::kStateInvalid);
    EXPECT_TRUE(PxAC::IsStopped(none));
    EXPECT_FALSE(PxAC::Stop(none));
    EXPECT_FALSE(PxAC::Pause(none));
    EXPECT_FALSE(PxAC::Resume(none));
    EXPECT_FALSE(PxAC::SetVolume(none, 0.5f, 0.5f));

    // One stopped voice is enough for the next play to succeed.
    ASSERT_TRUE(PxAC::Stop(handles[3]));
    EXPECT_FALSE(PxAC::IsStopped(PxAC::Play(sound, 1.0f, 1.0f, 1.0f)));
}

TEST_F(AudioController, AHandleKeptAfterItsVoiceWasReusedIsIgnored)
{
    PxAC::Sound* sound = MakeSound("Loop", 1000, true);
    const PxAC::VoiceHandle old = PxAC::Play(sound, 1.0f, 1.0f, 1.0f);
    ASSERT_TRUE(PxAC::Stop(old));
    // The gains differ from those of the first play and from those set through the old handle
    // below, so the final check can tell which call took effect.
    const PxAC::VoiceHandle fresh = PxAC::Play(sound, 0.5f, 0.5f, 1.0f);
    // The voice freed first is reused first: only the id tells the plays apart.
    ASSERT_EQ(fresh.voice, old.voice);
    EXPECT_FALSE(PxAC::Stop(old));
    EXPECT_FALSE(PxAC::Pause(old));
    EXPECT_FALSE(PxAC::SetVolume(old, 1.0f, 0.0f));
    // The same voice answers differently to the two handles: invalid for the old id, audible for
    // the new one.
    EXPECT_EQ(PxAC::GetState(old), PxAC::kStateInvalid);
    EXPECT_EQ(PxAC::GetState(fresh), PxAC::kStateAudible);
    float left = 0.0f;
    float right = 0.0f;
    // Had the stale SetVolume gone through, the gains would read 1 and 0 here.
    ASSERT_TRUE(PxAC::Detail::GetGains(fresh, &left, &right));
    EXPECT_EQ(left, 0.5f);
    EXPECT_EQ(right, 0.5f);
    EXPECT_EQ(SourceState(fresh), AL_PLAYING);
}

TEST_F(AudioController, PositionsFollowTheClockAtThePitch)
{
    // These sounds run at 1000 samples a second, so 10000 samples are long enough for even the
    // fast voice to stay within its first 10 s of sound.
    PxAC::Sound* sound = MakeSound("Beeps", 10000, false);
    const PxAC::VoiceHandle normal = PxAC::Play(sound, 1.0f, 1.0f, 1.0f);
    const PxAC::VoiceHandle fast = PxAC::Play(sound, 1.0f, 1.0f, 2.0f);
    const PxAC::VoiceHandle slow = PxAC::Play(sound, 1.0f, 1.0f, 0.5f);
    Pass(0.25);
    PlinthAudioController_Tick();
    // The position is time by rate by pitch: 0.25 s at 1000 Hz is 250 samples, doubled to 500 at
    // pitch 2 and halved to 125 at pitch 0.5.
    EXPECT_EQ(Samples(normal), 250u);
    EXPECT_EQ(Samples(fast), 500u);
    EXPECT_EQ(Samples(slow), 125u);
}

TEST_F(AudioController, ALoopingSoundWrapsAndAOneShotStopsAtTheNextTickPastItsEnd)
{
    PxAC::Sound* looping = MakeSound("Loop", 1000, true);
    PxAC::Sound* once = MakeSound("Once", 1000, false);
    const PxAC::VoiceHandle loop = PxAC::Play(looping, 1.0f, 1.0f, 1.0f);
    const PxAC::VoiceHandle single = PxAC::Play(once, 1.0f, 1.0f, 1.0f);
    // At 999 of 1000 samples the one-shot still has a sample to go, so this tick must leave it
    // alone.
    Pass(0.999);
    PlinthAudioController_Tick();
    EXPECT_FALSE(PxAC::IsStopped(single));
    // 1.3 s have now passed, or 1300 samples: the loop wraps to 300, and the one-shot is 300 past
    // its end.
    Pass(0.301);
    PlinthAudioController_Tick();
    EXPECT_EQ(Samples(loop), 300u);
    EXPECT_EQ(PxAC::GetState(loop), PxAC::kStateAudible);
    EXPECT_TRUE(PxAC::IsStopped(single));
    // There is no separate state for a finished sound. Its voice goes back to the pool, and the
    // handle turns invalid as it does after Stop.
    EXPECT_EQ(PxAC::GetState(single), PxAC::kStateInvalid);
}

TEST_F(AudioController, APausedVoiceGoesOnFromWhereItWasPaused)
{
    PxAC::Sound* sound = MakeSound("Beeps", 5000, false);
    const PxAC::VoiceHandle handle = PxAC::Play(sound, 1.0f, 1.0f, 1.0f);
    Pass(0.2);
    // No tick has run since the clock moved, so Pause has to bring the position up to date itself
    // before it freezes it.
    ASSERT_TRUE(PxAC::Pause(handle));
    EXPECT_EQ(PxAC::GetState(handle), PxAC::kStatePaused);
    EXPECT_EQ(Samples(handle), 200u);
    // A paused voice gives its source back, so that silent voices do not use up the few the back
    // end has. It keeps only its position.
    EXPECT_EQ(PxAC::Detail::GetSlot(handle), -1);
    EXPECT_EQ(PxAC::Detail::GetFreeSourceCount(), PxAC::kSlotCount);

    // Twice the length of the sound: if paused time counted, the one-shot would have ended in this
    // tick.
    Pass(10.0);
    PlinthAudioController_Tick();
    EXPECT_EQ(Samples(handle), 200u);
    ASSERT_TRUE(PxAC::Resume(handle));
    EXPECT_EQ(PxAC::GetState(handle), PxAC::kStateAudible);
    EXPECT_EQ(SourceState(handle), AL_PLAYING);
    ALint offset = 0;
    // The voice got a source anew, and a fresh source starts at sample 0 unless told otherwise.
    // Asking OpenAL shows that the stored position was handed on to it.
    alGetSourcei(PxAC::Detail::GetSlotSource(PxAC::Detail::GetSlot(handle)), AL_SAMPLE_OFFSET, &offset);
    // OpenAL may have mixed a period or two since.
    EXPECT_NEAR(offset, 200, 20);
    Pass(0.1);
    PlinthAudioController_Tick();
    // 200 samples from before the pause and 100 since; the ten seconds between leave no trace.
    EXPECT_EQ(Samples(handle), 300u);
}

TEST_F(AudioController, SuspensionSilencesEveryVoiceUntilResumeWhichKeepsPauses)
{
    PxAC::Sound* sound = MakeSound("Loop", 1000, true);
    const PxAC::VoiceHandle playing = PxAC::Play(sound, 1.0f, 1.0f, 1.0f);
    const PxAC::VoiceHandle paused = PxAC::Play(sound, 1.0f, 1.0f, 1.0f);
    // One voice is paused before the suspension, to show that the two kinds of silence are kept
    // apart.
    ASSERT_TRUE(PxAC::Pause(paused));

    // Without a suspension, resuming the system changes nothing.
    PxAC::System_Resume();
    EXPECT_EQ(PxAC::GetState(paused), PxAC::kStatePaused);
    EXPECT_EQ(PxAC::GetState(playing), PxAC::kStateAudible);

    Pass(0.1);
    PxAC::System_Suspend();
    EXPECT_EQ(PxAC::GetState(playing), PxAC::kStateSuspended);
    // The states are bits: a paused voice gains the suspended one and keeps its own.
    EXPECT_EQ(PxAC::GetState(paused), PxAC::kStateSuspended | PxAC::kStatePaused);
    EXPECT_EQ(PxAC::Detail::GetSlot(playing), -1);
    // A play started while suspended is silent too.
    const PxAC::VoiceHandle later = PxAC::Play(sound, 1.0f, 1.0f, 1.0f);
    // The play is accepted and its handle is valid; the voice merely waits without a source until
    // the system resumes.
    EXPECT_EQ(PxAC::GetState(later), PxAC::kStateSuspended);
    EXPECT_EQ(PxAC::Detail::GetSlot(later), -1);

    Pass(5.0);
    PlinthAudioController_Tick();
    PxAC::System_Resume();
    EXPECT_EQ(PxAC::GetState(playing), PxAC::kStateAudible);
    EXPECT_EQ(PxAC::GetState(later), PxAC::kStateAudible);
    // Resuming the system clears only the suspended bit, so a voice paused by its owner stays
    // silent and gets no source.
    EXPECT_EQ(PxAC::GetState(paused), PxAC::kStatePaused);
    EXPECT_EQ(Samples(playing), 100u);
    EXPECT_EQ(SourceState(playing), AL_PLAYING);
    EXPECT_EQ(PxAC::Detail::GetSlot(paused), -1);
}

TEST_F(AudioController, VolumesAreClampedAndANegativeRightGainTakesTheLeft)
{
    PxAC::Sound* sound = MakeSound("Loop", 1000, true);
    // Play clamps both gains to the range 0 to 1, so -3 becomes 0. The rule that a negative right
    // gain copies the left one belongs to SetVolume alone.
    const PxAC::VoiceHandle handle = PxAC::Play(sound, 2.0f, -3.0f, 1.0f);
    struct Case
    {
        float left, right, wantLeft, wantRight;
    };
    // The left gain is clamped before it is copied: 1.5 with -1 gives 1 and 1. A negative left
    // gain copies nothing and becomes 0.
    const Case cases[] = {{1.5f, -1.0f, 1.0f, 1.0f}, {0.3f, -1.0f, 0.3f, 0.3f}, {-0.5f, 0.4f, 0.0f, 0.4f}};
    float left = 0.0f;
    float right = 0.0f;
    ASSERT_TRUE(PxAC::Detail::GetGains(handle, &left, &right));
    EXPECT_EQ(left, 1.0f);
    EXPECT_EQ(right, 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << ", " << c.right);
        ASSERT_TRUE(PxAC::SetVolume(handle, c.left, c.right));
        ASSERT_TRUE(PxAC::Detail::GetGains(handle, &left, &right));
        EXPECT_EQ(left, c.wantLeft);
        EXPECT_EQ(right, c.wantRight);
        // A mono source has one gain, so it takes the louder side; the balance between the sides
        // is left to the pan.
        EXPECT_FLOAT_EQ(PxAC::Detail::GetSlotGain(PxAC::Detail::GetSlot(handle)),
                        std::max(c.wantLeft, c.wantRight));
    }
}

TEST_F(AudioController, GroupVolumesScaleTheirVoicesOnlyAndGroupsStopTogether)
{
    // The last argument is the group: the looping sound goes to 3 and the effect to 0, which must
    // stay untouched below.
    PxAC::Sound* music = MakeSound("Loop", 1000, true, 3);
    PxAC::Sound* effect = MakeSound("Effect", 1000, true, 0);
    const PxAC::VoiceHandle a = PxAC::Play(music, 0.2f, 0.8f, 1.0f);
    const PxAC::VoiceHandle b = PxAC::Play(music, 1.0f, 1.0f, 1.0f);
    const PxAC::VoiceHandle other = PxAC::Play(effect, 1.0f, 1.0f, 1.0f);
    const ALuint sourceA = PxAC::Detail::GetSlotSource(PxAC::Detail::GetSlot(a));

    PxAC::SetGroupVolume(3, 0.5f);
    EXPECT_FLOAT_EQ(PxAC::Detail::GetGroupVolume(3), 0.5f);
    // The louder side of the voice is 0.8, and half of that is 0.4.
    EXPECT_FLOAT_EQ(PxAC::Detail::GetSlotGain(PxAC::Detail::GetSlot(a)), 0.4f);
    // The pan is the difference of the sides over the louder one, (0.8 - 0.2) / 0.8 = 0.75. The
    // group's volume scales both sides alike and so does not move it.
    EXPECT_FLOAT_EQ(PxAC::Detail::GetSlotPan(PxAC::Detail::GetSlot(a)), 0.75f);
    EXPECT_FLOAT_EQ(PxAC::Detail::GetSlotGain(PxAC::Detail::GetSlot(b)), 0.5f);
    EXPECT_FLOAT_EQ(PxAC::Detail::GetSlotGain(PxAC::Detail::GetSlot(other)), 1.0f);
    ALfloat gain = 0.0f;
    // The controller's own figure is not enough: the new gain must also have reached the source
    // that is already playing.
    alGetSourcef(sourceA, AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.4f);

    // 7 is clamped to 1. The gain returns to 0.8 because it is worked out from the voice's own
    // volume each time and not from the 0.4 set before.
    PxAC::SetGroupVolume(3, 7.0f);
    EXPECT_FLOAT_EQ(PxAC::Detail::GetGroupVolume(3), 1.0f);
    EXPECT_FLOAT_EQ(PxAC::Detail::GetSlotGain(PxAC::Detail::GetSlot(a)), 0.8f);

    PxAC::StopGroup(3);
    EXPECT_TRUE(PxAC::IsStopped(a));
    EXPECT_TRUE(PxAC::IsStopped(b));
    EXPECT_FALSE(PxAC::IsStopped(other));
}

TEST_F(AudioController, UnloadingASoundStopsItsVoices)
{
    PxAC::Sound* sound = MakeSound("Loop", 1000, true);
    const PxAC::VoiceHandle a = PxAC::Play(sound, 1.0f, 1.0f, 1.0f);
    const PxAC::VoiceHandle b = PxAC::Play(sound, 1.0f, 1.0f, 1.0f);
    // Both voices still play from this sound's samples. Unloading has to end them and hand back
    // their sources, as the full count of free sources below shows.
    Unload(sound);
    EXPECT_TRUE(PxAC::IsStopped(a));
    EXPECT_TRUE(PxAC::IsStopped(b));
    EXPECT_EQ(PxAC::Detail::GetFreeSourceCount(), PxAC::kSlotCount);
}

TEST_F(AudioController, TheFramePumpTicksTheController)
{
    PxAC::Sound* sound = MakeSound("Once", 100, false);
    const PxAC::VoiceHandle handle = PxAC::Play(sound, 1.0f, 1.0f, 1.0f);
    Pass(0.2);
    // The tick is not called directly here. The sound lasts 0.1 s, and its voice can be found
    // finished only if the update reaches the controller.
    ASSERT_TRUE(Plinth::Update());
    EXPECT_TRUE(PxAC::IsStopped(handle));
}

TEST_F(AudioController, TheTickOnlyLogsBeforeInitAndAfterExit)
{
    PxAC::Sound* sound = MakeSound("Once", 100, false);
    const PxAC::VoiceHandle handle = PxAC::Play(sound, 1.0f, 1.0f, 1.0f);
    // Exit leaves the voice in place. The tick after it does nothing to voices, so the handle
    // still counts as playing although its 0.1 s are over.
    PxAC::Exit();
    Pass(0.2);
    PlinthAudioController_Tick();
    EXPECT_FALSE(PxAC::IsStopped(handle));
    // Init does not clear the voices either: the next tick compares the old one with the clock and
    // ends it.
    PxAC::Init();
    PlinthAudioController_Tick();
    EXPECT_TRUE(PxAC::IsStopped(handle));
}

// The stream's data: sample i of the stream is i modulo 30000, and `length` samples in all.
struct CountingStream
{
    explicit CountingStream(uint64_t samples) : length(samples) {}

    uint64_t length;
    uint64_t next = 0;
    // The size of each request in order, so a test can see both how often the controller read and
    // how much it wanted.
    std::vector<uint32_t> asked;

    // The callback gets its object through the user pointer. It returns fewer samples than asked
    // only when the stream runs out, and that short count is how the controller learns of the end.
    static uint32_t Read(int16_t* destination, uint32_t count, void* user)
    {
        auto* self = static_cast<CountingStream*>(user);
        // Noted before any sample is written, so a request that yields nothing is counted too.
        self->asked.push_back(count);
        uint32_t written = 0;
        // The modulo keeps each value within 16 bits: sample 29999 is 29999 and sample 30000 is 0
        // again.
        for (; written < count && self->next < self->length; ++written, ++self->next)
            destination[written] = int16_t(self->next % 30000);
        return written;
    }
};

class AudioStream : public AudioController
{
protected:
    // A chunk lasts 8.192 s, a sample 1 ms: whole microseconds.
    static constexpr uint32_t kStreamRate = 1000;
    static constexpr double kChunkSeconds = 8.192;
    // The voice must hold a slot. OpenAL counts every buffer still attached to the source,
    // including those it has played but not yet given back.
    static ALint Queued(const PxAC::VoiceHandle& handle)
    {
        ALint queued = 0;
        alGetSourcei(PxAC::Detail::GetSlotSource(PxAC::Detail::GetSlot(handle)), AL_BUFFERS_QUEUED, &queued);
        return queued;
    }
};

TEST_F(AudioStream, AShortFirstReadPlaysAWholeChunkAndThenStops)
{
    CountingStream data(3000);
    const PxAC::VoiceHandle handle =
        PxAC::PlayStream(kStreamRate, &CountingStream::Read, &data, 0, 1.0f, 1.0f, 1.0f);
    ASSERT_FALSE(PxAC::IsStopped(handle));
    // Both chunks are asked for at the start, although the first read already came back short with
    // 3000; the second gets nothing.
    EXPECT_EQ(data.asked, (std::vector<uint32_t>{8192, 8192}));
    // Only the short chunk is queued: 3000 samples of sound, then 5192 of silence.
    EXPECT_EQ(Queued(handle), 1);
    // 8191 samples in, long past the 3000 real ones: the voice lives to the end of its padded
    // chunk, not to the end of the data.
    Pass(kChunkSeconds - 0.001);
    PlinthAudioController_Tick();
    EXPECT_FALSE(PxAC::IsStopped(handle));
    Pass(0.001);
    PlinthAudioController_Tick();
    EXPECT_TRUE(PxAC::IsStopped(handle));
}

TEST_F(AudioStream, EachPlayedChunkIsRefilledAndQueuedBehindTheOther)
{
    // Three whole chunks and 100 samples, so that the fourth read is the first short one.
    CountingStream data(8192 * 3 + 100);
    TestSupport::LogCapture log;
    const PxAC::VoiceHandle handle =
        PxAC::PlayStream(kStreamRate, &CountingStream::Read, &data, 0, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(Queued(handle), 2);
    Pass(kChunkSeconds);
    PlinthAudioController_Tick();
    // The two reads at the start, and one more for the chunk that has just played.
    EXPECT_EQ(data.asked.size(), 3u);
    EXPECT_EQ(data.next, 8192u * 3);
    // The position counts within the current chunk, so it is back at 0 at each boundary.
    EXPECT_EQ(Samples(handle), 0u);
    Pass(kChunkSeconds);
    PlinthAudioController_Tick();
    // The fourth read takes the last 100 samples. The short chunk now waits behind the third,
    // which is about to play.
    EXPECT_EQ(data.next, 8192u * 3 + 100);
    Pass(kChunkSeconds);
    PlinthAudioController_Tick();
    // The last chunk is short: the stream ends once it has played, and nothing more is read.
    EXPECT_FALSE(PxAC::IsStopped(handle));
    EXPECT_EQ(data.asked.size(), 4u);
    Pass(kChunkSeconds);
    PlinthAudioController_Tick();
    EXPECT_TRUE(PxAC::IsStopped(handle));
    // The clock ran chunks ahead of the device: the third chunk found both earlier ones still
    // queued, and the source started again from it.
    EXPECT_EQ(log.Text(), "Timing error\n");
}

TEST_F(AudioStream, ResumingDropsThePlayedSamplesAndKeepsTheChunksWhole)
{
    CountingStream data(100000);
    const PxAC::VoiceHandle handle =
        PxAC::PlayStream(kStreamRate, &CountingStream::Read, &data, 0, 1.0f, 1.0f, 1.0f);
    Pass(1.0);
    ASSERT_TRUE(PxAC::Pause(handle));
    EXPECT_EQ(Samples(handle), 1000u);
    // Three seconds in pause must not count: otherwise 4000 samples would be dropped below and not
    // 1000.
    Pass(3.0);
    ASSERT_TRUE(PxAC::Resume(handle));
    // The other chunk's first 1000 samples moved over, and it was topped up by as many.
    EXPECT_EQ(data.asked, (std::vector<uint32_t>{8192, 8192, 1000}));
    // The chunk now begins at the point where the stream was paused, so its position starts from 0
    // and a full chunk lies ahead.
    EXPECT_EQ(Samples(handle), 0u);
    EXPECT_EQ(Queued(handle), 2);
    Pass(kChunkSeconds);
    PlinthAudioController_Tick();
    EXPECT_EQ(data.asked.back(), 8192u);
    // 16384 samples read at the start, 1000 to top up and 8192 for the chunk that played: 25576.
    EXPECT_EQ(data.next, 8192u * 3 + 1000);
}

TEST_F(AudioStream, AStreamThatFellAChunkBehindStartsAgainWhereTheClockIs)
{
    CountingStream data(100000);
    const PxAC::VoiceHandle handle =
        PxAC::PlayStream(kStreamRate, &CountingStream::Read, &data, 0, 1.0f, 1.0f, 1.0f);
    // Both chunks read at the start are over, and the clock stands 500 samples into a third.
    Pass(2 * kChunkSeconds + 0.5);
    PlinthAudioController_Tick();
    EXPECT_FALSE(PxAC::IsStopped(handle));
    EXPECT_EQ(PxAC::GetState(handle), PxAC::kStateAudible);
    EXPECT_EQ(Samples(handle), 0u);
    EXPECT_EQ(Queued(handle), 2);
    // The two played chunks are refilled, which makes four in all. Then the 500 samples already
    // missed are dropped and as many read behind them: 32768 + 500.
    EXPECT_EQ(data.next, 8192u * 4 + 500);
}

TEST_F(AudioStream, StreamsKeepTimeWhileTheDeviceIsClosedAndGetASourceWhenItOpens)
{
    CountingStream data(100000);
    const PxAC::VoiceHandle handle =
        PxAC::PlayStream(kStreamRate, &CountingStream::Read, &data, 0, 1.0f, 1.0f, 1.0f);
    // Closing the device takes the source away but does not stop the voice.
    PxAC::CloseDevice();
    EXPECT_EQ(PxAC::Detail::GetSlot(handle), -1);
    Pass(kChunkSeconds + 0.5);
    PlinthAudioController_Tick();
    // The tick refills the chunk that ran out even without a device, so the stream's data keeps
    // step with the clock.
    EXPECT_EQ(data.next, 8192u * 3);
    // Opening the device restarts the stream at once, with no tick in between. The checks below
    // rely on that.
    PxAC::OpenDevice();
    // Restarted where the clock is: 500 samples into the new chunk.
    EXPECT_EQ(data.next, 8192u * 3 + 500);
    EXPECT_GE(PxAC::Detail::GetSlot(handle), 0);
    EXPECT_EQ(Queued(handle), 2);
    EXPECT_EQ(SourceState(handle), AL_PLAYING);
}
}

// What the audio controller makes OpenAL play, read back from OpenAL Soft's wave output, which
// mixes in real time: a sound's length, gain and stereo position; a stream's chunks following one
// another without a gap; pause and suspension holding the position.
#include "AudioFixture.h"

#include "support/Wait.h"

#include <AL/alc.h>
#include <AL/alext.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

// The whole executable mixes into the wave back end's file.
const bool g_WaveOutput = TestSupport::UseWaveAudioOutput();

namespace
{
using AudioTest::AudioController;
using TestSupport::kWaveOutputRate;
using TestSupport::StereoPcm;

// Output frames per loudness window: longer than a period of the test tones.
constexpr size_t kWindow = 256;
// A window quieter than this (root mean square) is silence.
constexpr double kSilence = 30.0;
// How much of a sound's end the stop of its voice may cut when the mixer runs behind the clock the
// voice keeps time by, as it does on a loaded machine: 100 ms of output. A lost or repeated stream
// chunk is far more.
constexpr size_t kLateMix = kWaveOutputRate / 10;

double Rms(const std::vector<int16_t>& samples, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += double(samples[i]) * samples[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

struct Span
{
    size_t first = 0;
    size_t last = 0;
    bool found = false;
    size_t Length() const { return found ? last - first + 1 : 0; }
};

// From the first to the last frame that is not 0 on either channel.
Span Sounding(const StereoPcm& pcm)
{
    Span span;
    for (size_t i = 0; i < pcm.left.size(); ++i) {
        if (pcm.left[i] == 0 && pcm.right[i] == 0)
            continue;
        if (!span.found)
            span.first = i;
        span.found = true;
        span.last = i;
    }
    return span;
}

// Stretches of silent windows inside the span, in frames.
std::vector<size_t> Gaps(const StereoPcm& pcm, const Span& span)
{
    std::vector<size_t> gaps;
    size_t quiet = 0;
    for (size_t at = span.first; at + kWindow <= span.last; at += kWindow) {
        const double level = std::max(Rms(pcm.left, at, at + kWindow), Rms(pcm.right, at, at + kWindow));
        if (level < kSilence) {
            quiet += kWindow;
        } else if (quiet > 0) {
            gaps.push_back(quiet);
            quiet = 0;
        }
    }
    return gaps;
}

// A phase-continuous sine over any number of reads.
struct SineStream
{
    SineStream(uint64_t samples, uint32_t sampleRate) : length(samples), rate(sampleRate) {}

    uint64_t length;
    uint32_t rate;
    uint64_t next = 0;

    static uint32_t Read(int16_t* destination, uint32_t count, void* user)
    {
        auto* self = static_cast<SineStream*>(user);
        uint32_t written = 0;
        for (; written < count && self->next < self->length; ++written, ++self->next)
            destination[written] = int16_t(
                std::lround(12000.0 * std::sin(2.0 * M_PI * 441.0 * double(self->next) / self->rate)));
        return written;
    }
};

// The mixer's own clock, in microseconds: the frames the device has mixed. On a loaded machine the
// wave back end mixes behind the wall clock, and voices timed by the wall clock would then run ahead
// of what was heard; timed by this clock they pause, resume and end where the output does. It goes on
// from its last reading across a closed device and the next one, whose count starts again at 0.
class DeviceClock
{
public:
    // The current context's device; before PxAC::Exit, Detach.
    static void Attach()
    {
        ALCdevice* device = alcGetContextsDevice(alcGetCurrentContext());
        ASSERT_NE(device, nullptr);
        auto read =
            reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device, "alcGetInteger64vSOFT"));
        ASSERT_NE(read, nullptr) << "OpenAL without a device clock";
        s_Read = read;
        s_Base = s_Last.load() - Mixed(device);
        s_Device = device;
    }
    static void Detach() { s_Device = nullptr; }
    static uint64_t Now()
    {
        if (ALCdevice* device = s_Device.load())
            s_Last = s_Base.load() + Mixed(device);
        return s_Last.load();
    }

private:
    static uint64_t Mixed(ALCdevice* device)
    {
        ALCint64SOFT nanoseconds = 0;
        s_Read.load()(device, ALC_DEVICE_CLOCK_SOFT, 1, &nanoseconds);
        return uint64_t(nanoseconds) / 1000;
    }

    static inline std::atomic<LPALCGETINTEGER64VSOFT> s_Read{nullptr};
    static inline std::atomic<ALCdevice*> s_Device{nullptr};
    static inline std::atomic<uint64_t> s_Base{0};
    static inline std::atomic<uint64_t> s_Last{0};
};

class AudioOutput : public AudioController
{
protected:
    bool UsesWallClock() const override { return true; }
    void SetUp() override
    {
        AudioController::SetUp();
        UseDeviceClock();
        m_Ticker.Start();
    }
    void TearDown() override
    {
        m_Ticker.Stop();
        DeviceClock::Detach();
        AudioController::TearDown();
    }
    static void UseDeviceClock()
    {
        DeviceClock::Attach();
        PxAC::Detail::SetClock(&DeviceClock::Now);
    }

    // A sine WAV at the output rate, so that no resampling blurs its edges.
    PxAC::Sound* MakeTone(const std::string& name, size_t count)
    {
        TestSupport::WavLayout wavLayout;
        wavLayout.sampleRate = kWaveOutputRate;
        wavLayout.samples = AudioTest::Sine(count, kWaveOutputRate, 441.0);
        WriteFile(name + ".wav", TestSupport::WavFile(wavLayout));
        return Load(name);
    }
    // Closes the device, which completes the file, and reads it; the next Open starts a new file.
    StereoPcm Finish()
    {
        m_Ticker.Stop();
        DeviceClock::Detach();
        PxAC::Exit();
        StereoPcm pcm;
        EXPECT_TRUE(TestSupport::ReadWaveOutput(&pcm));
        EXPECT_EQ(pcm.rate, kWaveOutputRate);
        return pcm;
    }
    void Open()
    {
        PxAC::Init();
        UseDeviceClock();
        m_Ticker.Start();
    }
    [[nodiscard]] static bool WaitForEnd(const PxAC::VoiceHandle& handle)
    {
        return TestSupport::WaitFor([&] { return PxAC::IsStopped(handle); });
    }
    // Waits, woken by the ticks, until the device has mixed that many more seconds.
    [[nodiscard]] static bool WaitMixed(double seconds)
    {
        const uint64_t until = DeviceClock::Now() + uint64_t(seconds * 1e6);
        return TestSupport::WaitFor([&] { return DeviceClock::Now() >= until; });
    }

    AudioTest::Ticker m_Ticker;
};

TEST_F(AudioOutput, ASoundPlaysForItsLengthAtItsGainAndStereoPosition)
{
    constexpr size_t kLength = kWaveOutputRate / 2;
    PxAC::Sound* tone = MakeTone("Tone441", kLength);
    ASSERT_NE(tone, nullptr);
    struct Case
    {
        float left, right;
        double rmsLeft = 0.0, rmsRight = 0.0;
    };
    Case cases[] = {{1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {0.2f, 0.8f}};
    for (Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gains " << c.left << ", " << c.right);
        if (!PxAC::IsRunning())
            Open();
        const PxAC::VoiceHandle handle = PxAC::Play(tone, c.left, c.right, 1.0f);
        ASSERT_TRUE(WaitForEnd(handle));
        const StereoPcm pcm = Finish();
        const Span span = Sounding(pcm);
        ASSERT_TRUE(span.found);
        // The sine starts with a 0 sample.
        EXPECT_LE(span.Length(), kLength - 1);
        EXPECT_GE(span.Length(), kLength - 1 - kLateMix);
        EXPECT_TRUE(Gaps(pcm, span).empty());
        // The middle half, away from the ramps of the mixer's gain.
        const size_t from = span.first + span.Length() / 4;
        const size_t to = span.first + span.Length() * 3 / 4;
        c.rmsLeft = Rms(pcm.left, from, to);
        c.rmsRight = Rms(pcm.right, from, to);
    }
    const Case& both = cases[0];
    const Case& half = cases[1];
    const Case& right = cases[2];
    const Case& left = cases[3];
    const Case& leaning = cases[4];
    EXPECT_GT(both.rmsLeft, 1000.0);
    EXPECT_NEAR(both.rmsLeft, both.rmsRight, both.rmsLeft * 0.01);
    EXPECT_NEAR(half.rmsLeft, both.rmsLeft * 0.5, both.rmsLeft * 0.02);
    EXPECT_NEAR(half.rmsRight, both.rmsRight * 0.5, both.rmsRight * 0.02);
    EXPECT_LT(right.rmsLeft, kSilence);
    EXPECT_GT(right.rmsRight, both.rmsRight);
    EXPECT_LT(left.rmsRight, kSilence);
    EXPECT_NEAR(left.rmsLeft, right.rmsRight, right.rmsRight * 0.01);
    // Gain 0.8 at stereo position 0.75: on the right only.
    EXPECT_LT(leaning.rmsLeft, kSilence);
    EXPECT_NEAR(leaning.rmsRight, right.rmsRight * 0.8, right.rmsRight * 0.02);
}

TEST_F(AudioOutput, AStreamsChunksFollowOneAnotherWithoutAGap)
{
    constexpr uint32_t kRate = 22050;
    constexpr uint64_t kLength = 8192 * 3 + 3000;
    SineStream data(kLength, kRate);
    TestSupport::LogCapture log;
    const PxAC::VoiceHandle handle = PxAC::PlayStream(kRate, &SineStream::Read, &data, 0, 1.0f, 1.0f, 1.0f);
    ASSERT_TRUE(WaitForEnd(handle));
    const StereoPcm pcm = Finish();
    EXPECT_EQ(log.Text(), "");
    const Span span = Sounding(pcm);
    ASSERT_TRUE(span.found);
    const size_t expected = size_t(kLength * kWaveOutputRate / kRate);
    // The resampler's edges blur a few frames at either end.
    EXPECT_LE(span.Length(), expected + 16);
    EXPECT_GE(span.Length(), expected - kLateMix);
    EXPECT_EQ(Gaps(pcm, span), std::vector<size_t>{});
}

TEST_F(AudioOutput, PauseAndSuspensionHoldThePositionUntilResumed)
{
    constexpr size_t kLength = kWaveOutputRate * 3 / 5;
    PxAC::Sound* tone = MakeTone("Tone441", kLength);
    ASSERT_NE(tone, nullptr);
    for (const bool suspend : {false, true}) {
        SCOPED_TRACE(suspend ? "suspended" : "paused");
        if (!PxAC::IsRunning())
            Open();
        const PxAC::VoiceHandle handle = PxAC::Play(tone, 1.0f, 1.0f, 1.0f);
        ASSERT_TRUE(TestSupport::WaitFor([&] { return Samples(handle) >= kLength / 4; }));
        if (suspend)
            PxAC::System_Suspend();
        else
            PxAC::Pause(handle);
        ASSERT_TRUE(WaitMixed(0.1));
        if (suspend)
            PxAC::System_Resume();
        else
            PxAC::Resume(handle);
        ASSERT_TRUE(WaitForEnd(handle));
        const StereoPcm pcm = Finish();
        const Span span = Sounding(pcm);
        ASSERT_TRUE(span.found);
        const std::vector<size_t> gaps = Gaps(pcm, span);
        ASSERT_EQ(gaps.size(), 1u);
        EXPECT_GE(gaps[0], kWaveOutputRate / 20);
        // What was heard is the sound once: neither started again nor skipped by the pause. The
        // gap is measured in whole windows, and the gain ramps at the pause, the resume and the
        // sound's ends can each leave one more window counted as sounding.
        const size_t heard = span.Length() - gaps[0];
        EXPECT_LE(heard, kLength + 3 * kWindow);
        EXPECT_GE(heard, kLength - 2 * kLateMix);
    }
}
}

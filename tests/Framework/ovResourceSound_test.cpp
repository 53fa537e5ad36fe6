// Sound resources: the exact "True" of Looped and Streamed, the kind's folder and path, decoded and
// streamed sounds loading in two steps, the PCM size, and files that fail their load with the
// reason logged.
#include "Framework/Resources/Sound/ovResourceSound.h"

#include "ResourceFileFixture.h"
#include "support/AudioOutput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Orvane;
using namespace ResourceTest;

namespace
{
class SoundResource : public ResourceFiles
{
protected:
    void SetUp() override
    {
        ResourceFiles::SetUp();
        loader = new CResourceSound::Loader();
        manager.AddLoader(loader);
        PxAC::SetSoundRoot("");
    }

    // The caller owns the sound: unlike the scripts and shaders, it is not added to the manager,
    // so one name can serve all the tests. The directory is explicit, so "Beep" lies directly
    // under "Root\" and not in "Sounds\".
    std::unique_ptr<CResourceSound> Make(const char* fileName, const char* entry = "<Sound/>")
    {
        return std::unique_ptr<CResourceSound>(
            static_cast<CResourceSound*>(loader->ParseParams("Sound:Test", fileName, Element(entry), true)));
    }
    // A mono 16-bit WAV of `count` samples at `rate`.
    void WriteWav(const std::string& name, size_t count, uint32_t rate, uint16_t channels = 1)
    {
        TestSupport::WavLayout wavLayout;
        wavLayout.sampleRate = rate;
        wavLayout.channels = channels;
        // One value per channel and sample, so 100 stereo samples take 200 values.
        wavLayout.samples.assign(count * channels, 1000);
        Write(name, TestSupport::WavFile(wavLayout));
    }

    CResourceSound::Loader* loader = nullptr;
};

TEST_F(SoundResource, OnlyTheExactTrueSetsLoopedAndStreamed)
{
    const struct
    {
        const char* entry;
        bool looped;
        bool streamed;
    } cases[] = {
        {"<Sound Looped=\"True\" Streamed=\"True\"/>", true, true},
        {"<Sound Looped=\"true\" Streamed=\"TRUE\"/>", false, false},
        {"<Sound Looped=\"True\"/>", true, false},
        {"<Sound/>", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        auto sound = Make("Beep", c.entry);
        // The parameters are there as soon as the entry is parsed; "Beep" is never loaded and
        // needs no file.
        const auto* params = static_cast<const CResourceSound::Params*>(sound->GetParams());
        EXPECT_EQ(params->looped, c.looped);
        EXPECT_EQ(params->streamed, c.streamed);
    }
}

TEST_F(SoundResource, TheKindIsSoundInItsFolderWithoutAnExtension)
{
    EXPECT_STREQ(loader->GetTypeName().CStr(), "Sound");
    EXPECT_STREQ(loader->GetFolder().CStr(), "Sounds\\");
    EXPECT_STREQ(loader->GetExtension().CStr(), "");
    EXPECT_EQ(loader->GetChildListStart("x"), nullptr);
    EXPECT_EQ(loader->GetChildListMode("x"), -1);
    // Bypasses Make to pass false for the explicit directory, which brings the kind's folder into
    // the path.
    auto sound = std::unique_ptr<CResourceBase>(
        loader->ParseParams("Sound:Test", "Click", Element("<Sound/>"), false));
    EXPECT_STREQ(sound->GetPath().CStr(), "Root\\Sounds\\Click");
    EXPECT_STREQ(sound->GetTypeName().CStr(), "Sound");
    EXPECT_FALSE(sound->HasChildren());
}

TEST_F(SoundResource, ADecodedSoundLoadsInTwoStepsAndCountsItsPcm)
{
    // 4000 samples at 8000 per second last 0.5 seconds, and at two bytes each they take 8000 bytes
    // of PCM, the two figures checked below.
    WriteWav("Beep.wav", 4000, 8000);
    auto sound = Make("Beep", "<Sound Looped=\"True\"/>");
    ASSERT_TRUE(sound->Load());
    // The first step alone does not make the sound usable; IsLoaded() turns true only after
    // FinishLoad.
    EXPECT_FALSE(sound->IsLoaded());
    sound->FinishLoad();
    ASSERT_TRUE(sound->IsLoaded());
    CSoundData* data = sound->GetSound();
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->IsStreamed());
    EXPECT_TRUE(data->IsLooped());
    EXPECT_FLOAT_EQ(data->GetDuration(), 0.5f);
    EXPECT_EQ(sound->GetMemorySize(), 8000u);
    sound->Unload();
    EXPECT_FALSE(sound->IsLoaded());
    EXPECT_EQ(sound->GetMemorySize(), 0u);
}

TEST_F(SoundResource, AStreamedSoundOpensItsOggFileAndCountsNoPcm)
{
    // A streamed sound adds ".ogg" to its name, where the decoded one above found "Beep.wav".
    Write("Tone.ogg", TestSupport::ReadFile(std::string(TestSupport::TestSoundsDir()) + "Tone6000.ogg"));
    auto sound = Make("Tone", "<Sound Streamed=\"True\"/>");
    ASSERT_TRUE(sound->Load());
    sound->FinishLoad();
    ASSERT_TRUE(sound->IsLoaded());
    EXPECT_TRUE(sound->GetSound()->IsStreamed());
    EXPECT_NE(sound->GetSound()->GetStream(), nullptr);
    // A stream holds no fully decoded PCM, so it adds nothing to the count even while loaded.
    EXPECT_EQ(sound->GetMemorySize(), 0u);
}

TEST_F(SoundResource, FilesThatAreNotSoundsFailTheirLoadWithTheReason)
{
    WriteWav("Stereo.wav", 100, 8000, 2);
    Write("Text.ogg", "not a sound");
    const struct
    {
        const char* fileName;
        const char* entry;
        const char* log;
    } cases[] = {
        {"Missing", "<Sound/>", "Failed to load sound Root\\Missing\n"},
        {"Stereo", "<Sound/>",
         "Root\\Stereo.wav: 2 channels. Only mono WAV's are supported\nFailed to load sound Root\\Stereo\n"},
        {"Missing", "<Sound Streamed=\"True\"/>", "Root\\Missing.ogg: No such file\n"},
        {"Text", "<Sound Streamed=\"True\"/>", "Root\\Text.ogg: Not an Ogg Vorbis stream\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fileName) + " " + c.entry);
        auto sound = Make(c.fileName, c.entry);
        // Capturing starts after Make, so the log holds only what Load writes.
        CaptureLog();
        EXPECT_FALSE(sound->Load());
        // Compares the whole log instead of searching in it, so an extra or repeated line fails
        // the test as well.
        EXPECT_EQ(TakeLog(), c.log);
        // Finishing a failed load must not produce a sound.
        sound->FinishLoad();
        EXPECT_FALSE(sound->IsLoaded());
        EXPECT_EQ(sound->GetSound(), nullptr);
    }
}
}

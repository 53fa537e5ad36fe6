// The Ogg decoder on files made by the Vorbis encoder: whole decoding to the encoder's sample count,
// the loop blend, streams read in pieces, looping reads that join end and start, seeks into the
// middle of pages, and files that are missing, damaged or not Vorbis at all.
#include "Plinth/oggdec/OggDecoder.h"

#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "support/AudioOutput.h"
#include "support/LogCapture.h"
#include "support/Require.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
namespace VFS = Plinth::VirtualFileSystem;

// Whole decoding scales by 32768 and rounds, stream reads scale by 32767 and truncate: the same
// sample may differ by two.
constexpr int kRounding = 2;

// No separator goes between the two parts, so the directory string has to end with one.
std::string ReadSound(const char* name)
{
    return TestSupport::ReadFile(std::string(TestSupport::TestSoundsDir()) + name);
}

// A refused stream gives an empty vector while the rate is still handed out, so a test that
// expects sound has to look at the size. The byte count is halved because a sample takes two
// bytes: 12000 bytes make 6000 samples.
std::vector<int16_t> DecodeAll(const std::string& bytes, bool loop, uint32_t* rate = nullptr)
{
    uint32_t byteCount = 0;
    uint32_t sampleRate = 0;
    int channels = 0;
    int16_t* pcm = OggDecoder::DecodeWhole(reinterpret_cast<const uint8_t*>(bytes.data()),
                                           uint32_t(bytes.size()), loop, &byteCount, &sampleRate, &channels);
    std::vector<int16_t> samples;
    if (pcm)
        samples.assign(pcm, pcm + byteCount / 2);
    // The buffer belongs to the caller and goes back through free once it is copied. After a
    // refusal it is null, which free ignores.
    std::free(pcm);
    if (rate)
        *rate = sampleRate;
    return samples;
}

// The largest difference between read samples and the whole decoding from `from` on.
int Difference(const std::vector<int16_t>& read, const std::vector<int16_t>& whole, size_t from)
{
    // Nothing is checked here: from + read.size() must stay within whole. An empty read gives 0,
    // so the number of samples read needs a check of its own.
    int worst = 0;
    for (size_t i = 0; i < read.size(); ++i)
        worst = std::max(worst, std::abs(int(read[i]) - int(whole[from + i])));
    return worst;
}

// Streams are opened by name through the mounted volumes, not from bytes in memory as DecodeWhole
// takes them, so these tests need the sounds and a scratch directory mounted.
class OggStream : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VFS::Mount(&m_Sounds, VFS::kMountFront);
        VFS::Mount(&m_Scratch, VFS::kMountFront);
    }
    void TearDown() override
    {
        // Both volumes are members of the fixture and must leave the mount list before its
        // destructor runs.
        VFS::Unmount(&m_Scratch);
        VFS::Unmount(&m_Sounds);
    }

    // Reads the whole play in pieces of `piece` samples.
    static std::vector<int16_t> ReadAll(OggDecoder::Play* play, uint32_t piece)
    {
        // The loop ends on the read that returns 0, so looping stays off: a looping read would go
        // on from the start instead. Just the samples reported are kept, since the last piece may
        // be short; after twelve full pieces of 8192, a stream of 100000 has 1696 left.
        std::vector<int16_t> samples;
        std::vector<int16_t> buffer(piece);
        while (uint32_t got = OggDecoder::Read(play, buffer.data(), piece, false))
            samples.insert(samples.end(), buffer.begin(), buffer.begin() + got);
        return samples;
    }

    CVolumeDir_Ios m_Sounds{TestSupport::TestSoundsDir()};
    // Declared before m_Scratch, which takes its path from here. Members are destroyed in reverse
    // order, so the directory outlives the volume over it.
    TestSupport::TempDir m_Dir;
    CVolumeDir_Ios m_Scratch{m_Dir.Path().c_str()};
};

TEST(OggDecodeWhole, GivesTheEncodersSampleCountAndRate)
{
    const struct
    {
        const char* file;
        size_t samples;
    } cases[] = {{"Tone6000.ogg", 6000}, {"Tone2000.ogg", 2000}, {"Long.ogg", 100000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        uint32_t rate = 0;
        EXPECT_EQ(DecodeAll(ReadSound(c.file), false, &rate).size(), c.samples);
        EXPECT_EQ(rate, 22050u);
    }
}

TEST(OggDecodeWhole, RefusesStereoAndBytesThatAreNoVorbisStream)
{
    const std::string stereo = ReadSound("Stereo.ogg");
    uint32_t byteCount = 0;
    uint32_t rate = 0;
    int channels = 0;
    EXPECT_EQ(OggDecoder::DecodeWhole(reinterpret_cast<const uint8_t*>(stereo.data()),
                                      uint32_t(stereo.size()), false, &byteCount, &rate, &channels),
              nullptr);
    // The channel count is reported although the stream is refused, so a caller can tell stereo
    // from bytes that are no stream.
    EXPECT_EQ(channels, 2);
    const std::string garbage(500, 'x');
    EXPECT_EQ(OggDecoder::DecodeWhole(reinterpret_cast<const uint8_t*>(garbage.data()),
                                      uint32_t(garbage.size()), false, &byteCount, &rate, &channels),
              nullptr);
    // The header pages of this file take 3424 bytes, so a cut at 3000 ends inside them, before the
    // first audio page.
    const std::string cut = ReadSound("Long.ogg").substr(0, 3000);
    EXPECT_EQ(OggDecoder::DecodeWhole(reinterpret_cast<const uint8_t*>(cut.data()), uint32_t(cut.size()),
                                      false, &byteCount, &rate, &channels),
              nullptr);
}

TEST(OggDecodeWhole, TheLoopBlendRunsTheEndIntoTheStart)
{
    const std::string bytes = ReadSound("Tone6000.ogg");
    const std::vector<int16_t> plain = DecodeAll(bytes, false);
    const std::vector<int16_t> looped = DecodeAll(bytes, true);
    // The indexes below are worked out from the plain length, so a different length has to stop
    // the test here.
    ASSERT_EQ(looped.size(), plain.size());
    const size_t n = plain.size();
    // Samples before the last 2048 must not change: of 6000, the first 3952 stay as they were.
    EXPECT_TRUE(std::equal(plain.begin(), plain.end() - 2048, looped.begin()));
    EXPECT_EQ(looped[n - 1], plain[0]);
    // Counted back from the end, sample k mixes in sample k of the start with weight 2048 - k and
    // keeps its own value with weight k. At k = 700 the weights are 1348 and 700, so a start of
    // 1000 and an end of -1000 give (648000 + 1024) >> 11 = 316. The 1024 rounds to the nearest
    // value.
    for (size_t k : {size_t(1), size_t(700), size_t(2047)}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(looped[n - 1 - k],
                  int16_t((plain[k] * int32_t(2048 - k) + plain[n - 1 - k] * int32_t(k) + 1024) >> 11));
    }
    // 2048 samples or fewer are left as they are.
    const std::string small = ReadSound("Tone2000.ogg");
    EXPECT_EQ(DecodeAll(small, true), DecodeAll(small, false));
}

TEST_F(OggStream, ReadsTheWholeStreamInPiecesOfAnySize)
{
    const std::vector<int16_t> whole = DecodeAll(ReadSound("Long.ogg"), false);
    OggDecoder::Stream* stream = OggDecoder::OpenStream("Long.ogg");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(OggDecoder::GetSampleRate(stream), 22050u);
    // The sizes run from a single sample to more than the 100000 the stream holds. A new play for
    // each size begins at the first sample again.
    for (uint32_t piece : {1u, 333u, 8192u, 200000u}) {
        SCOPED_TRACE(piece);
        OggDecoder::Play* play = OggDecoder::OpenPlay(stream);
        ASSERT_NE(play, nullptr);
        const std::vector<int16_t> read = ReadAll(play, piece);
        EXPECT_EQ(read.size(), whole.size());
        EXPECT_LE(Difference(read, whole, 0), kRounding);
        OggDecoder::ClosePlay(stream, play);
    }
    OggDecoder::CloseStream(stream);
}

TEST_F(OggStream, ALoopingReadJoinsTheEndToTheStart)
{
    // The model is decoded without the loop blend, because a looping stream read joins the plain
    // end to the plain start.
    const std::vector<int16_t> whole = DecodeAll(ReadSound("Tone6000.ogg"), false);
    OggDecoder::Stream* stream = OggDecoder::OpenStream("Tone6000.ogg");
    ASSERT_NE(stream, nullptr);
    OggDecoder::Play* play = OggDecoder::OpenPlay(stream);
    std::vector<int16_t> read(10000);
    // 10000 samples are one pass of 6000 and the first 4000 of the next, so the play now stands at
    // sample 4000.
    ASSERT_EQ(OggDecoder::Read(play, read.data(), 10000, true), 10000u);
    EXPECT_LE(Difference(std::vector<int16_t>(read.begin(), read.begin() + 6000), whole, 0), kRounding);
    EXPECT_LE(Difference(std::vector<int16_t>(read.begin() + 6000, read.end()), whole, 0), kRounding);
    // Round and round: every pass is the whole stream again.
    std::vector<int16_t> more(15000);
    // From sample 4000 on, 15000 samples are the 2000 left of that pass, two passes of 6000 and
    // 1000 of another. The four comparisons below follow these pieces.
    ASSERT_EQ(OggDecoder::Read(play, more.data(), 15000, true), 15000u);
    EXPECT_LE(Difference(std::vector<int16_t>(more.begin(), more.begin() + 2000), whole, 4000), kRounding);
    EXPECT_LE(Difference(std::vector<int16_t>(more.begin() + 2000, more.begin() + 8000), whole, 0),
              kRounding);
    EXPECT_LE(Difference(std::vector<int16_t>(more.begin() + 8000, more.begin() + 14000), whole, 0),
              kRounding);
    EXPECT_LE(Difference(std::vector<int16_t>(more.begin() + 14000, more.end()), whole, 0), kRounding);
    OggDecoder::ClosePlay(stream, play);
    OggDecoder::CloseStream(stream);
}

TEST_F(OggStream, SeeksLandOnTheSampleAskedForAnywhereInAPage)
{
    const std::vector<int16_t> whole = DecodeAll(ReadSound("Long.ogg"), false);
    OggDecoder::Stream* stream = OggDecoder::OpenStream("Long.ogg");
    ASSERT_NE(stream, nullptr);
    OggDecoder::Play* play = OggDecoder::OpenPlay(stream);
    // The file's pages end at samples 15488, 31360, 48256, 65152, 82048, 98944 and 100000: the
    // targets fall inside, before and on those ends, forwards and backwards.
    for (uint64_t target :
         {40000ull, 1ull, 15487ull, 15488ull, 65152ull, 70000ull, 500ull, 82047ull, 99990ull, 0ull}) {
        SCOPED_TRACE(target);
        // One play serves all targets, so each seek starts from where the read before it stopped.
        // 15487 is the last sample of the first page and 15488 the first of the second.
        OggDecoder::Seek(play, target);
        std::vector<int16_t> read(64);
        const uint32_t got = OggDecoder::Read(play, read.data(), 64, false);
        // Near the end the read is short: from 99990 there are 10 samples left, not 64.
        ASSERT_EQ(got, std::min<uint64_t>(64, whole.size() - target));
        // Without this cut, the unused tail of the buffer would be compared with samples beyond
        // the end of the whole decoding.
        read.resize(got);
        EXPECT_LE(Difference(read, whole, size_t(target)), kRounding);
    }
    // The end itself is a valid target, and a read from there gives no samples.
    OggDecoder::Seek(play, 100000);
    int16_t sample = 0;
    EXPECT_EQ(OggDecoder::Read(play, &sample, 1, false), 0u);
    OggDecoder::ClosePlay(stream, play);
    OggDecoder::CloseStream(stream);
}

TEST_F(OggStream, PlaysOfOneStreamReadIndependently)
{
    const std::vector<int16_t> whole = DecodeAll(ReadSound("Long.ogg"), false);
    OggDecoder::Stream* stream = OggDecoder::OpenStream("Long.ogg");
    OggDecoder::Play* first = OggDecoder::OpenPlay(stream);
    OggDecoder::Play* second = OggDecoder::OpenPlay(stream);
    std::vector<int16_t> a(5000);
    std::vector<int16_t> b(3000);
    ASSERT_EQ(OggDecoder::Read(first, a.data(), 5000, false), 5000u);
    ASSERT_EQ(OggDecoder::Read(second, b.data(), 3000, false), 3000u);
    // The first play goes on at sample 5000, although the second has read from the start in
    // between.
    ASSERT_EQ(OggDecoder::Read(first, a.data(), 1000, false), 1000u);
    a.resize(1000);
    EXPECT_LE(Difference(a, whole, 5000), kRounding);
    EXPECT_LE(Difference(b, whole, 0), kRounding);
    OggDecoder::ClosePlay(stream, first);
    // The header bytes stay while a play is open.
    ASSERT_EQ(OggDecoder::Read(second, b.data(), 3000, false), 3000u);
    EXPECT_LE(Difference(b, whole, 3000), kRounding);
    OggDecoder::ClosePlay(stream, second);
    OggDecoder::CloseStream(stream);
}

TEST_F(OggStream, MissingDamagedAndForeignFilesDoNotOpenOrEndEarly)
{
    TestSupport::LogCapture log;
    EXPECT_EQ(OggDecoder::OpenStream("Nothing.ogg"), nullptr);
    m_Dir.WriteFile("Text.ogg", std::string(3000, 't'));
    EXPECT_EQ(OggDecoder::OpenStream("Text.ogg"), nullptr);
    // The pages of the three Vorbis headers with nothing after them.
    const std::string bytes = ReadSound("Long.ogg");
    m_Dir.WriteFile("Headers.ogg", bytes.substr(0, 3424));
    EXPECT_EQ(OggDecoder::OpenStream("Headers.ogg"), nullptr);
    // The log is compared as a whole, so each refusal writes one line with its reason and nothing
    // else is logged.
    EXPECT_EQ(log.Text(), "Nothing.ogg: No such file\n"
                          "Text.ogg: Not an Ogg Vorbis stream\n"
                          "Headers.ogg: Not an Ogg Vorbis stream\n");

    // Cut inside its third audio page: the two before it still play, up to their last sample.
    m_Dir.WriteFile("Cut.ogg", bytes.substr(0, 14000));
    OggDecoder::Stream* cut = OggDecoder::OpenStream("Cut.ogg");
    ASSERT_NE(cut, nullptr);
    OggDecoder::Play* play = OggDecoder::OpenPlay(cut);
    const std::vector<int16_t> read = ReadAll(play, 4096);
    // The second audio page ends at sample 31360, the same page end as in the seek test.
    EXPECT_EQ(read.size(), 31360u);
    std::vector<int16_t> looped(200000);
    // The play stands at its end here, so the looping read must first go back to the start. 200000
    // samples take more than six passes of 31360, which make 188160.
    EXPECT_EQ(OggDecoder::Read(play, looped.data(), 200000, true), 200000u);
    OggDecoder::ClosePlay(cut, play);
    OggDecoder::CloseStream(cut);
}

TEST(OggStreamDeathTest, ClosingAPlayOfAnotherStreamIsFatal)
{
    // The statement runs in a child process, so volumes and streams are made inside it and leave
    // nothing mounted in this one. The message has to match, so a death for another reason does
    // not pass.
    EXPECT_DEATH(
        {
            CVolumeDir_Ios sounds(TestSupport::TestSoundsDir());
            VFS::Mount(&sounds, VFS::kMountFront);
            OggDecoder::Stream* one = OggDecoder::OpenStream("Tone6000.ogg");
            OggDecoder::Stream* other = OggDecoder::OpenStream("Tone2000.ogg");
            REQUIRE(one && other);
            OggDecoder::Play* play = OggDecoder::OpenPlay(one);
            REQUIRE(play);
            OggDecoder::ClosePlay(other, play);
        },
        "It is not a decoder of this stream");
}
}

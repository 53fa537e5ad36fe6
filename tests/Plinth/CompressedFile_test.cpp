// ".z" files and the inflate reader over a directory volume: round trips, split reads, and streams
// that are truncated, corrupt or of another length than their size field says; streams inflated
// whole from memory, and how far their good output goes.
#include "Plinth/PxVFS/InflateReader.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "support/TempDir.h"
#include "support/ZFile.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using TestSupport::Deflate;
using TestSupport::SizeField;
using TestSupport::ZFile;

namespace
{
namespace VFS = Plinth::VirtualFileSystem;

// Bytes that compress poorly enough to need many 256-byte input blocks.
std::string Noise(size_t size, unsigned seed)
{
    // The standard fixes mt19937's output, so a seed gives the same text on every run. Twenty
    // equally likely letters carry about 4.3 bits each, so 3000 of them deflate to some 1600
    // bytes, more than six input blocks.
    std::mt19937 random(seed);
    std::string out;
    for (size_t i = 0; i < size; ++i)
        out.push_back(static_cast<char>('a' + random() % 20));
    return out;
}

// Tests reach their files only through the mounted volume, by bare name. Every test gets its own
// directory, mounted in front and unmounted before the volume is destroyed.
class CompressedFile : public ::testing::Test
{
protected:
    void SetUp() override { VFS::Mount(&m_Volume, VFS::kMountFront); }
    void TearDown() override { VFS::Unmount(&m_Volume); }

    VFS::CFile* OpenWith(const std::string& bytes)
    {
        // Each call writes the same name, so a test that opens several files closes one before it
        // makes the next.
        m_Dir.WriteFile("f.z", bytes);
        return VFS::Open("f.z");
    }
    // ReadCompressedFile's result as a string; "<failed>" for null.
    std::string Load(const std::string& bytes)
    {
        VFS::CFile* file = OpenWith(bytes);
        // Starts at a value no test expects, so that a result of size 0 has to be written by the
        // read itself.
        uint32_t size = 0xFFFFFFFF;
        uint8_t* data = VFS::ReadCompressedFile(file, &size);
        // The data belongs to the caller and outlives the file, so the file can be closed before
        // the result is looked at, on failure as well.
        VFS::Close(file);
        if (!data)
            return "<failed>";
        std::string out(reinterpret_cast<char*>(data), size);
        // The zero lies past the reported size: for "hello" the size is 5 and data[5] is 0. The
        // buffer therefore holds at least size + 1 bytes, and an empty text still gives a buffer
        // that is not null.
        EXPECT_EQ(data[size], 0);
        std::free(data);
        return out;
    }

    // Must stay ahead of m_Volume, whose initialiser takes the path from it.
    TestSupport::TempDir m_Dir;
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
};

TEST_F(CompressedFile, HelloRoundTripsWithATerminatingZero)
{
    EXPECT_EQ(Load(ZFile("hello")), "hello");
    EXPECT_EQ(Load(ZFile("")), "");
    const std::string big = Noise(20000, 1);
    EXPECT_EQ(Load(ZFile(big)), big);
}

TEST_F(CompressedFile, SplitReadsGiveTheSameBytesAsOneRead)
{
    const std::string plain = Noise(5000, 2);
    // The parts of each split add up to 5000. Among them are single bytes, parts of 256 like the
    // input blocks, a lone last byte, and empty reads before and between the others.
    const std::vector<std::vector<uint32_t>> splits = {
        {5000}, {3, 2, 4995}, {1, 1, 1, 4997}, {256, 256, 4488}, {4999, 1}, {0, 2500, 0, 2500},
    };
    for (const std::vector<uint32_t>& split : splits) {
        SCOPED_TRACE(split.size());
        VFS::CFile* file = OpenWith(ZFile(plain));
        char field[4];
        // Steps over the size field, since the reader expects the file to stand at the first byte
        // of the zlib stream.
        VFS::Read(file, field, 4, true);
        VFS::CInflateReader reader(file);
        std::string out;
        for (uint32_t part : split) {
            std::string bytes(part, '\0');
            ASSERT_TRUE(reader.Read(bytes.data(), part));
            out += bytes;
        }
        EXPECT_EQ(out, plain);
        // Succeeds because all 5000 bytes were taken and the stream ends there.
        EXPECT_TRUE(reader.Finish());
        VFS::Close(file);
    }
}

TEST_F(CompressedFile, ReadOfZeroBytesFetchesNoInput)
{
    VFS::CFile* file = OpenWith(ZFile("hello"));
    VFS::SeekSet(file, 4);
    VFS::CInflateReader reader(file);
    char c = 0;
    EXPECT_TRUE(reader.Read(&c, 0));
    // Still just behind the size field: neither making the reader nor the empty read moved the
    // file.
    EXPECT_EQ(VFS::Tell(file), 4u);
    VFS::Close(file);
}

TEST_F(CompressedFile, EveryTruncationFails)
{
    const std::string whole = ZFile(Noise(3000, 3));
    // Lengths 0 to 3 cut the size field itself. The last four cut only into the four-byte
    // checksum, where all the plain bytes can still be inflated and the load must fail all the
    // same.
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_EQ(Load(whole.substr(0, length)), "<failed>");
    }
}

TEST_F(CompressedFile, DamagedStreamsFail)
{
    const std::string plain = Noise(3000, 4);
    const std::string stream = Deflate(plain);
    // XOR with a value that is not zero changes the byte whatever it was. The size field stays
    // right, so a failure can come only from the stream. At 0 the low half of the byte, 8 for
    // deflate, becomes 9, which zlib does not know.
    auto flipped = [&](size_t at) {
        std::string s = stream;
        s[at] = static_cast<char>(s[at] ^ 0x21);
        return SizeField(static_cast<uint32_t>(plain.size())) + s;
    };
    struct Case
    {
        const char* name;
        std::string file;
    };
    // With 3000 plain bytes the first two cases claim 3001, one more than there is, and 2999,
    // which leaves one over. "no stream" differs from ZFile(""), which loads, because even an
    // empty text has a zlib header and checksum. The doubled stream claims 6000, but the first
    // stream ends at 3000.
    const Case cases[] = {
        {"size field larger than the stream", SizeField(uint32_t(plain.size()) + 1) + stream},
        {"size field smaller than the stream", SizeField(uint32_t(plain.size()) - 1) + stream},
        {"size field beyond any inflation", SizeField(0xFFFFFFF0u) + stream},
        {"damaged zlib header", flipped(0)},
        {"damaged checksum", flipped(stream.size() - 1)},
        {"damaged deflate data", flipped(stream.size() / 2)},
        {"not zlib at all", SizeField(10) + std::string(300, 'x')},
        {"no stream", SizeField(0)},
        {"size field cut off", "ab"},
        {"two streams back to back", SizeField(uint32_t(plain.size() * 2)) + stream + stream},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Load(c.file), "<failed>");
    }
}

TEST_F(CompressedFile, AReaderThatFailedKeepsFailing)
{
    VFS::CFile* file = OpenWith(ZFile("hello"));
    VFS::SeekSet(file, 4);
    VFS::CInflateReader reader(file);
    char bytes[16];
    // Asks for six bytes of a five-byte text. After that even a single byte is refused, while a
    // read of nothing still succeeds.
    EXPECT_FALSE(reader.Read(bytes, 6));
    EXPECT_FALSE(reader.Read(bytes, 1));
    EXPECT_FALSE(reader.Finish());
    EXPECT_TRUE(reader.Read(bytes, 0));
    VFS::Close(file);
}

TEST_F(CompressedFile, APrefixOfABlockMayBeReadAlone)
{
    // Blocks inside other formats are read by their own lengths; the reader does not ask for more.
    VFS::CFile* file = OpenWith(ZFile("hello world"));
    VFS::SeekSet(file, 4);
    VFS::CInflateReader reader(file);
    char bytes[5];
    ASSERT_TRUE(reader.Read(bytes, 5));
    EXPECT_EQ(std::string(bytes, 5), "hello");
    // The six bytes of " world" were never taken, so the stream is not at its end.
    EXPECT_FALSE(reader.Finish());
    VFS::Close(file);
}

TEST(InflateBuffer, TellsHowFarGoodOutputGoesAndWhetherTheStreamEnded)
{
    const std::string plain = Noise(3000, 5);
    const std::string stream = Deflate(plain);
    std::string wrongChecksum = stream;
    // The stream's last byte belongs to the checksum, so all the output is still good and only the
    // ending is refused.
    wrongChecksum.back() = static_cast<char>(wrongChecksum.back() ^ 1);
    // Fewer bytes than the whole, where the stream stops depends on the cut.
    constexpr size_t kShort = SIZE_MAX;
    // Size and ending have to be read together: a cut checksum gives all 3000 bytes and yet no
    // end, while a doubled stream ends after the first 3000. The run of 'x' starts with 0x78 as
    // many zlib streams do, but 0x7878 leaves 26 when divided by 31, where a valid header leaves
    // 0.
    const struct
    {
        const char* name;
        std::string input;
        size_t capacity;
        size_t size;
        bool ended;
    } cases[] = {
        {"room for all", stream, plain.size(), plain.size(), true},
        {"more room than it needs", stream, plain.size() + 100, plain.size(), true},
        {"less room than it needs", stream, plain.size() - 1, plain.size() - 1, false},
        {"input after its end", stream + "trailing bytes", plain.size(), plain.size(), true},
        {"two streams back to back", stream + stream, 2 * plain.size(), plain.size(), true},
        {"its checksum cut", stream.substr(0, stream.size() - 2), plain.size(), plain.size(), false},
        {"a wrong checksum", wrongChecksum, plain.size(), plain.size(), false},
        {"cut in the middle", stream.substr(0, stream.size() / 2), plain.size(), kShort, false},
        {"not zlib at all", std::string(300, 'x'), plain.size(), 0, false},
        {"no input", "", plain.size(), 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string output(c.capacity, '\0');
        const VFS::SInflated result =
            VFS::InflateBuffer(c.input.data(), c.input.size(), output.data(), c.capacity);
        EXPECT_EQ(result.ended, c.ended);
        if (c.size == kShort) {
            EXPECT_GT(result.size, 0u);
            EXPECT_LT(result.size, plain.size());
        } else {
            EXPECT_EQ(result.size, c.size);
        }
        ASSERT_LE(result.size, plain.size());
        // Only the first result.size bytes are promised; what lies behind them in the buffer is
        // not checked.
        EXPECT_EQ(output.substr(0, result.size), plain.substr(0, result.size));
    }
}
}

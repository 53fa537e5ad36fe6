// The in-memory read stream and the memory inflate that JPT alpha planes go through: pieces and the
// end of the stream, exact output counts over many input pieces, and streams that end, break off or
// are damaged before the count is reached, which must fail rather than wait for input.
#include "Framework/Core/ovMemoryReadStream.h"
#include "Framework/Resources/Texture/ovMemoryInflate.h"
#include "support/ZFile.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{
using Orvane::InflateMemory;

// Bytes that compress poorly enough to need many input pieces.
std::string Noise(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string out;
    for (size_t i = 0; i < size; ++i)
        out.push_back(static_cast<char>(random() % 23));
    return out;
}

TEST(MemoryReadStream, ReadsCopyTheNextBytesUntilZeroAtTheEnd)
{
    const std::string bytes = Noise(600, 1);
    CMemoryReadStream stream(bytes.data(), bytes.size());
    std::string read;
    std::vector<size_t> counts;
    char piece[CMemoryReadStream::kPieceSize];
    for (size_t count; (count = stream.Read(piece, sizeof(piece))) > 0;) {
        counts.push_back(count);
        read.append(piece, count);
    }
    EXPECT_EQ(counts, (std::vector<size_t>{256, 256, 88}));
    EXPECT_EQ(read, bytes);
    EXPECT_EQ(stream.Read(piece, sizeof(piece)), 0u);
    EXPECT_EQ(stream.GetRemaining(), 0u);

    CMemoryReadStream small(bytes.data(), 5);
    EXPECT_EQ(small.Read(piece, 0), 0u) << "a request for nothing before the end";
    EXPECT_EQ(small.GetRemaining(), 5u);
    EXPECT_EQ(small.Read(piece, 3), 3u);
    EXPECT_EQ(small.Read(piece, 3), 2u);
    EXPECT_EQ(std::string(piece, 2), bytes.substr(3, 2));
    CMemoryReadStream empty(nullptr, 10);
    EXPECT_EQ(empty.Read(piece, sizeof(piece)), 0u);
    CMemoryReadStream none(bytes.data(), 0);
    EXPECT_EQ(none.Read(piece, sizeof(piece)), 0u);
}

std::string Inflate(const std::string& stream, uint32_t count, bool* ok)
{
    std::string out(count, '\x5A');
    *ok = InflateMemory(reinterpret_cast<const uint8_t*>(stream.data()), stream.size(),
                        reinterpret_cast<uint8_t*>(out.data()), count);
    return out;
}

TEST(MemoryInflate, InflatesExactlyTheCountOverManyPieces)
{
    const std::string plain = Noise(40000, 2);
    const std::string stream = TestSupport::Deflate(plain);
    ASSERT_GT(stream.size(), 20 * CMemoryReadStream::kPieceSize);
    for (const uint32_t count : {40000u, 1u, 39999u, 257u}) {
        SCOPED_TRACE(count);
        bool ok = false;
        const std::string out = Inflate(stream, count, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(out, plain.substr(0, count));
    }
    bool ok = false;
    Inflate("", 0, &ok);
    EXPECT_TRUE(ok);
}

TEST(MemoryInflate, StreamsThatCannotGiveTheCountFail)
{
    const std::string plain = Noise(5000, 3);
    const std::string stream = TestSupport::Deflate(plain);
    // Block type 3 is reserved: the first block after the two header bytes cannot be read.
    std::string corrupt = stream;
    corrupt[2] = static_cast<char>(corrupt[2] | 0x06);
    std::string badHeader = stream;
    badHeader[0] = 0x00;
    const struct
    {
        const char* name;
        std::string stream;
        uint32_t count;
    } cases[] = {
        {"stream ends before the count", stream, 5001},
        {"input breaks off", stream.substr(0, stream.size() / 2), 5000},
        {"input breaks off at a piece boundary", stream.substr(0, CMemoryReadStream::kPieceSize), 5000},
        {"no input", "", 1},
        {"reserved block type", corrupt, 5000},
        {"not a zlib header", badHeader, 5000},
        {"raw deflate without header", stream.substr(2), 5000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = true;
        Inflate(c.stream, c.count, &ok);
        EXPECT_FALSE(ok);
    }
}
}

#include "support/ClientFixture.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Utils/Codec.h"
#include "Nimbrel/Utils/Codec_private.h"

#include <nlohmann/json.hpp>
#include <zlib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

using Nimbrel::Utils::Codec;
using Nimbrel::Utils::ScratchBuffer;
using nlohmann::json;

namespace
{
constexpr uint64_t kScratchCapacity = 1049741;

std::string Deflate(const std::string& bytes)
{
    uLongf length = compressBound(bytes.size());
    std::string out(length, '\0');
    EXPECT_EQ(compress(reinterpret_cast<Bytef*>(out.data()), &length,
                       reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()),
              Z_OK);
    out.resize(length);
    return out;
}

std::string Inflate(const std::string& bytes, size_t expected)
{
    std::string out(expected + 16, '\0');
    uLongf length = out.size();
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                         reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()),
              Z_OK);
    out.resize(length);
    return out;
}

std::string MessagePack(const json& value)
{
    const std::vector<uint8_t> bytes = json::to_msgpack(value);
    return std::string(bytes.begin(), bytes.end());
}

// Bytes that deflate cannot shrink, from a fixed seed.
std::string Noise(size_t size)
{
    std::mt19937 random(28);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// Printable text that deflate shrinks by no more than a quarter.
std::string TextNoise(size_t size)
{
    static const char kSymbols[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes = Noise(size);
    for (char& c : bytes)
        c = kSymbols[static_cast<unsigned char>(c) % 64];
    return bytes;
}

class CodecTest : public TestSupport::ClientFixture
{
protected:
    void SetUp() override
    {
        Client().GetSettings()->Load();
        json0 = Client().GetSettings()->GetCodec();
        Compression(false);
        Client().GetSettings()->SetClientOptions(json::array({4}));
        msgpack = Client().GetSettings()->GetCodec();
        Compression(false);
    }
    void Compression(bool on) { Client().GetSettings()->SetClientOptions(json::array({on ? 1 : 0})); }
    const Codec& Named(const std::string& name) { return name == "json" ? *json0 : *msgpack; }
    std::string Encode(const Codec& codec, const json& value, std::string* error = nullptr)
    {
        uint32_t length = 99;
        std::unique_ptr<char[]> body = codec.Encode(value, &length, error);
        if (!body) {
            EXPECT_EQ(length, 0u);
            return std::string();
        }
        return std::string(body.get(), length);
    }

    const Codec* json0 = nullptr;
    const Codec* msgpack = nullptr;
};

TEST_F(CodecTest, TheSettingsHoldOneCodecOfEachName)
{
    EXPECT_STREQ(json0->GetName(), "json");
    EXPECT_STREQ(msgpack->GetName(), "msgpack");
}

TEST_F(CodecTest, BodiesAreExactlyTheSerialisedValueOrItsZlibStream)
{
    const json value = {{"a", 1}};
    const json text = {{"t", "\xC3\xA9"}};
    struct Case
    {
        const char* codec;
        bool compressed;
        json value;
        std::string plain;
    };
    const Case cases[] = {
        {"json", false, value, "{\"a\":1}"},
        {"json", false, text, "{\"t\":\"\xC3\xA9\"}"},
        {"msgpack", false, value, std::string("\x81\xA1\x61\x01", 4)},
        {"json", true, value, "{\"a\":1}"},
        {"msgpack", true, value, std::string("\x81\xA1\x61\x01", 4)},
        {"json", true, json::array(), "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.codec) + (c.compressed ? " zlib " : " plain ") + c.value.dump());
        Compression(c.compressed);
        const std::string body = Encode(Named(c.codec), c.value);
        if (!c.compressed) {
            EXPECT_EQ(body, c.plain);
        } else {
            ASSERT_FALSE(body.empty());
            EXPECT_EQ(static_cast<unsigned char>(body[0]), 0x78);
            EXPECT_EQ(Inflate(body, c.plain.size()), c.plain);
        }
        int status = 77;
        EXPECT_EQ(Named(c.codec).Decode(body.data(), static_cast<uint32_t>(body.size()), &status), c.value);
        EXPECT_EQ(status, c.compressed ? 0 : 77);
    }
}

TEST_F(CodecTest, RepliesDecodeToTheValueTheDiscardedValueOrAnEmptyObject)
{
    const json value = {{"status", "ok"}};
    const json discarded(json::value_t::discarded);
    // A reply inflating to exactly the scratch capacity, and one byte more.
    const std::string fits = json(std::string(kScratchCapacity - 2, 'a')).dump();
    const std::string beyond = json(std::string(kScratchCapacity - 1, 'a')).dump();
    struct Case
    {
        const char* name;
        const char* codec;
        bool compressed;
        std::string reply;
        json expected;
        int status;
    };
    const Case cases[] = {
        {"trailing bytes", "json", false, value.dump() + " x", discarded, 77},
        {"trailing bytes", "msgpack", false, MessagePack(value) + "\xC1junk", value, 77},
        {"trailing whitespace", "json", false, value.dump() + " \n", value, 77},
        {"empty", "json", false, "", discarded, 77},
        {"empty", "msgpack", false, "", discarded, 77},
        {"comment", "json", false, "{/* c */}", discarded, 77},
        {"truncated", "msgpack", false, MessagePack(value).substr(0, 4), discarded, 77},
        {"compressed trailing bytes", "json", true, Deflate(value.dump() + "}"), discarded, 0},
        {"not zlib", "json", true, "{\"status\":\"ok\"}", json::object(), Z_DATA_ERROR},
        {"not zlib", "msgpack", true, MessagePack(value), json::object(), Z_DATA_ERROR},
        {"empty stream", "json", true, "", json::object(), Z_DATA_ERROR},
        {"cut stream", "json", true, Deflate(value.dump()).substr(0, 6), json::object(), Z_DATA_ERROR},
        {"fills the buffer", "json", true, Deflate(fits), json(std::string(kScratchCapacity - 2, 'a')), 0},
        {"beyond the buffer", "json", true, Deflate(beyond), json::object(), Z_BUF_ERROR},
        {"beyond the buffer", "msgpack", true, Deflate(MessagePack(json(std::string(kScratchCapacity, 'a')))),
         json::object(), Z_BUF_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.codec) + " " + c.name);
        Compression(c.compressed);
        int status = 77;
        const json decoded =
            Named(c.codec).Decode(c.reply.data(), static_cast<uint32_t>(c.reply.size()), &status);
        EXPECT_EQ(decoded.is_discarded(), c.expected.is_discarded());
        if (!c.expected.is_discarded()) {
            EXPECT_EQ(decoded, c.expected);
        }
        EXPECT_EQ(status, c.status);
    }
}

TEST_F(CodecTest, FailedBodiesAreNoBodyAndSayWhy)
{
    const json noise = {{"blob", Noise(kScratchCapacity + 4096)}};
    struct Case
    {
        const char* codec;
        bool compressed;
        json value;
        std::string error;
    };
    const Case cases[] = {
        {"json", true, json(TextNoise(2 * kScratchCapacity)), Codec::kCompressFailed},
        {"msgpack", true, noise, Codec::kCompressFailed},
        {"json", false, json("\xFF"), "[json.exception.type_error.316]"},
        {"json", true, json("\xFF"), "[json.exception.type_error.316]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.codec) + (c.compressed ? " zlib " : " plain ") + c.error);
        Compression(c.compressed);
        std::string error;
        EXPECT_EQ(Encode(Named(c.codec), c.value, &error), "");
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
    // MessagePack carries any bytes as they are.
    Compression(false);
    EXPECT_EQ(Encode(*msgpack, json("\xFF")), std::string("\xA1\xFF", 2));
}

TEST_F(CodecTest, TheScratchBufferKeepsTheCapacityOfItsFirstUse)
{
    Compression(true);
    Encode(*json0, json::object());
    EXPECT_EQ(ScratchBuffer::Shared().GetCapacity(), kScratchCapacity);

    ScratchBuffer buffer;
    EXPECT_EQ(buffer.GetCapacity(), 0u);
    const std::string small = Noise(40);
    std::string out;
    ASSERT_TRUE(buffer.Compress(small.data(), small.size(), 64, out));
    EXPECT_EQ(Inflate(out, small.size()), small);
    // A larger capacity later changes nothing: what did not fit still does not.
    const std::string large = Noise(200);
    EXPECT_FALSE(buffer.Compress(large.data(), large.size(), 1 << 20, out));
    const std::string packed = Deflate(std::string(65, 'x'));
    EXPECT_EQ(buffer.Uncompress(packed.data(), packed.size(), 1 << 20, out), Z_BUF_ERROR);
    EXPECT_EQ(buffer.GetCapacity(), 64u);
}

TEST_F(CodecTest, ThreadsSharingTheScratchBufferEachGetTheirOwnBodies)
{
    Compression(true);
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const Codec& codec = t % 2 == 0 ? *json0 : *msgpack;
            for (int round = 0; round < kRounds; ++round) {
                const json value = {{"thread", t}, {"round", round}, {"text", TextNoise(512 + 64 * t)}};
                uint32_t length = 0;
                std::unique_ptr<char[]> body = codec.Encode(value, &length, nullptr);
                int status = 0;
                if (!body || codec.Decode(body.get(), length, &status) != value || status != 0)
                    ++mismatches;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, 0);
}
}

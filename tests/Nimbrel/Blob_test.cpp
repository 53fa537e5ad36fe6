// Blobs both ways: the data text they upload and store, what they decode, the work buffer's limit,
// the upload waiting in the batch for a registered blob only, and the reply's "ub" verdict.
#include "Nimbrel/Context/Blob.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/RequestBuilder.h"
#include "Nimbrel/Utils/RequestBuildersHolder.h"
#include "ReplyFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <zlib.h>

#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Nimbrel::Context::Blob;
using nlohmann::json;

std::string Bytes(const Blob& blob)
{
    return blob.GetReceivedData() == nullptr
               ? std::string()
               : std::string(reinterpret_cast<const char*>(blob.GetReceivedData()), blob.GetReceivedSize());
}

std::string Random(size_t length, unsigned seed)
{
    std::mt19937 engine(seed);
    std::string bytes(length, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(engine() & 0xff);
    return bytes;
}

// The data text of a compressing blob holding these bytes, made without the work buffer's limit.
std::string CompressedText(const std::string& bytes)
{
    uLongf length = compressBound(bytes.size());
    std::string packed(length, '\0');
    EXPECT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &length,
                       reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()),
              Z_OK);
    packed.resize(length);
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < packed.size(); i += 3) {
        uint32_t group = uint32_t(uint8_t(packed[i])) << 16;
        if (i + 1 < packed.size())
            group |= uint32_t(uint8_t(packed[i + 1])) << 8;
        if (i + 2 < packed.size())
            group |= uint8_t(packed[i + 2]);
        text += kAlphabet[group >> 18];
        text += kAlphabet[(group >> 12) & 63];
        text += i + 1 < packed.size() ? kAlphabet[(group >> 6) & 63] : '=';
        text += i + 2 < packed.size() ? kAlphabet[group & 63] : '=';
    }
    return text;
}

class BlobTest : public TestSupport::ReplyFixture
{
protected:
    BlobTest()
    {
        manager.GetConsole()->SetLogCallback([this](int level, const std::string& line) {
            if (level == Nimbrel::Utils::BaseConsole::Error)
                errors.push_back(line);
            return true;
        });
    }
    ~BlobTest() override { manager.GetConsole()->SetLogCallback(nullptr); }

    // Records each received call's restored flag.
    void Watch(Blob& blob)
    {
        blob.GetReceivedCallbacks().Add([this](Blob*, bool restored) { received.push_back(restored); },
                                        false);
    }
    // The upload text the pre-open batch holds for the blob, "-" when none.
    std::string Upload(Blob& blob)
    {
        for (Nimbrel::Utils::RequestBuilder* builder : manager.GetRequestBuildersHolder().GetBuilders(true)) {
            auto it = builder->GetBlobTable().find(&blob);
            if (it != builder->GetBlobTable().end())
                return it->second;
        }
        return "-";
    }
    bool HasError(const std::string& text) const
    {
        for (const std::string& line : errors)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> errors;
    std::vector<bool> received;
};

TEST_F(BlobTest, UpdateAndUncompressRoundTrip)
{
    struct Case
    {
        bool compresses;
        bool persists;
        std::string bytes;
        const char* text; // null: the zlib stream at the default level, in Base64
    };
    const std::vector<Case> cases = {
        {false, false, "foobar", "Zm9vYmFy"},
        {false, true, "fo", "Zm8="},
        {false, false, "f", "Zg=="},
        {false, false, "", ""},
        {true, false, "hello hello hello hello", nullptr},
        {true, true, Random(70000, 1), nullptr},
        {true, false, "", nullptr},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index);
        received.clear();
        Blob blob(&manager, "b" + std::to_string(index++), c.compresses, c.persists);
        Watch(blob);
        ASSERT_TRUE(blob.Update(c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(blob.GetDataText(), c.text != nullptr ? std::string(c.text) : CompressedText(c.bytes));
        EXPECT_EQ(platform.GetStoredString(blob.GetStoreKey()), c.persists ? blob.GetDataText() : "");
        EXPECT_EQ(blob.GetReceivedData(), nullptr);
        EXPECT_TRUE(received.empty());

        const bool restored = index % 2 == 0;
        ASSERT_TRUE(blob.Uncompress(json(blob.GetDataText()), restored));
        EXPECT_EQ(Bytes(blob), c.bytes);
        EXPECT_EQ(blob.GetReceivedSize(), c.bytes.size());
        EXPECT_EQ(received, std::vector<bool>{restored});
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(BlobTest, UncompressOfDamagedOrOtherValues)
{
    struct Case
    {
        const char* name;
        bool compresses;
        json value;
        bool result;
        std::string bytes; // what the blob holds afterwards
        const char* error;
    };
    const std::string kept = "kept";
    const std::vector<Case> cases = {
        {"null clears", true, nullptr, true, "", nullptr},
        {"a number clears", false, 5, true, "", nullptr},
        {"an object clears", false, json::object(), true, "", nullptr},
        {"foreign characters end the text", false, "Zm9v!YmFy", true, "foo", nullptr},
        {"padding ends the text", false, "Zm8=Zm9v", true, "fo", nullptr},
        {"not zlib data", true, "Zm9vYmFy", false, kept, "Blob::Uncompress failed b:-3."},
        {"cut short", true, CompressedText(Random(3000, 2)).substr(0, 100), false, kept,
         "Blob::Uncompress failed b:-3."},
        {"inflates beyond the buffer", true, CompressedText(std::string(Blob::kWorkBufferSize + 1, 'z')),
         false, kept, "Blob::Uncompress failed b:-5."},
        {"inflates to the buffer", true, CompressedText(std::string(Blob::kWorkBufferSize, 'z')), true,
         std::string(Blob::kWorkBufferSize, 'z'), nullptr},
        {"decodes beyond the buffer", false, std::string((Blob::kWorkBufferSize + 3) / 3 * 4, 'A'), false,
         kept, "Blob::Uncompress failed b:-5."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        received.clear();
        Blob blob(&manager, "b", c.compresses, false);
        const std::string first = c.compresses ? CompressedText(kept) : std::string("a2VwdA==");
        ASSERT_TRUE(blob.Uncompress(json(first), false));
        ASSERT_EQ(Bytes(blob), kept);
        Watch(blob);
        EXPECT_EQ(blob.Uncompress(c.value, true), c.result);
        EXPECT_EQ(Bytes(blob), c.bytes);
        EXPECT_EQ(received, c.result ? std::vector<bool>{true} : std::vector<bool>{});
        if (c.error != nullptr) {
            EXPECT_TRUE(HasError(c.error)) << (errors.empty() ? "" : errors[0]);
        } else {
            EXPECT_TRUE(errors.empty());
        }
    }
}

TEST_F(BlobTest, UpdateBeyondTheBufferChangesNothing)
{
    Blob blob(&manager, "big", true, true);
    manager.GetSettings()->AddBlob(&blob);
    const std::string small = "small";
    ASSERT_TRUE(blob.Update(small.data(), small.size()));
    const std::string text = blob.GetDataText();
    ASSERT_EQ(Upload(blob), text);

    const std::string noise = Random(Blob::kWorkBufferSize + 1, 3);
    EXPECT_FALSE(blob.Update(noise.data(), noise.size()));
    EXPECT_TRUE(HasError("Blob::Update Failed big:-5."));
    EXPECT_EQ(blob.GetDataText(), text);
    EXPECT_EQ(platform.GetStoredString(blob.GetStoreKey()), text);
    EXPECT_EQ(Upload(blob), text);
}

TEST_F(BlobTest, OnlyARegisteredBlobWaitsForUpload)
{
    Blob registered(&manager, "game", true, false);
    Blob events(&manager, "evnt", true, false);
    Blob stranger(&manager, "game", true, false);
    manager.GetSettings()->AddBlob(&registered);
    const std::string bytes = "chunk";
    ASSERT_TRUE(events.Update(bytes.data(), bytes.size()));
    ASSERT_TRUE(stranger.Update(bytes.data(), bytes.size()));
    EXPECT_EQ(Upload(events), "-");
    EXPECT_EQ(Upload(stranger), "-");
    EXPECT_TRUE(manager.GetRequestBuildersHolder().GetBuilders(true).empty());

    ASSERT_TRUE(registered.Update(bytes.data(), bytes.size()));
    EXPECT_EQ(Upload(registered), registered.GetDataText());
    EXPECT_TRUE(manager.GetSettings()->HasBlob(&registered));
    EXPECT_FALSE(manager.GetSettings()->HasBlob(&stranger));
    EXPECT_EQ(manager.GetSettings()->ToJson()["blobs"], (json{{"game", registered.GetDataText()}}));

    // A second blob of the same name takes the first one's place.
    manager.GetSettings()->AddBlob(&stranger);
    EXPECT_FALSE(manager.GetSettings()->HasBlob(&registered));
    EXPECT_EQ(manager.GetSettings()->GetBlob("game"), &stranger);
}

TEST_F(BlobTest, RegisteringAPersistingBlobRestoresItsStoredText)
{
    platform.SetStoredString("Nimbrel::BLOB~saved", CompressedText("from last run"));
    platform.SetStoredString("Nimbrel::BLOB~plain", CompressedText("ignored"));
    Blob saved(&manager, "saved", true, true);
    Blob plain(&manager, "plain", true, false);
    Blob empty(&manager, "empty", true, true);
    Watch(saved);
    Watch(plain);
    Watch(empty);
    manager.GetSettings()->AddBlob(&saved);
    manager.GetSettings()->AddBlob(&plain);
    manager.GetSettings()->AddBlob(&empty);
    EXPECT_EQ(Bytes(saved), "from last run");
    EXPECT_EQ(Bytes(plain), "");
    EXPECT_EQ(received, std::vector<bool>{true});
}

TEST_F(BlobTest, TheReplyTellsEachUploadedBlobItsOutcome)
{
    Blob first(&manager, "first", false, false);
    Blob second(&manager, "second", false, false);
    manager.GetSettings()->AddBlob(&first);
    manager.GetSettings()->AddBlob(&second);
    std::vector<std::string> calls;
    for (Blob* blob : {&first, &second}) {
        blob->GetUpdatedCallbacks().Add(
            [&](Blob* b, bool r) { calls.push_back("updated " + b->GetName() + (r ? " 1" : " 0")); }, false);
        blob->GetNotUpdatedCallbacks().Add(
            [&](Blob* b, bool r) { calls.push_back("not " + b->GetName() + (r ? " 1" : " 0")); }, false);
    }
    struct Case
    {
        json ub;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {{"second", "other"}, {"not first 0", "updated second 0"}},
        {nullptr, {"not first 0", "not second 0"}},
        {"first", {"not first 0", "not second 0"}},
        {{1, "first"}, {"updated first 0", "not second 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ub.dump());
        calls.clear();
        const std::string bytes = "x";
        first.Update(bytes.data(), 1);
        second.Update(nullptr, 0);
        Nimbrel::Utils::RequestBuilder builder(&manager, 0.0f);
        builder.AddBlob(&first, 1);
        builder.AddBlob(&second, 1);
        Nimbrel::Utils::RequestData& request = builder.Build(nullptr);
        EXPECT_EQ(request.GetBody()["data"]["blobs"], (json{{"first", "eA=="}, {"second", "null"}}));
        json data = json::object();
        if (!c.ub.is_null())
            data["ub"] = c.ub;
        auto reply = Reply(request, {{"status", "ok"}, {"data", data}});
        reply->Process();
        EXPECT_EQ(calls, c.calls);
        // The list is used once.
        calls.clear();
        reply->Process();
        EXPECT_TRUE(calls.empty());
    }

    // A request that failed on the device uploaded nothing the server could name.
    calls.clear();
    Nimbrel::Utils::RequestBuilder builder(&manager, 0.0f);
    builder.AddBlob(&first, 1);
    Nimbrel::Utils::RequestData& request = builder.Build(nullptr);
    Nimbrel::Utils::ResponseBuilder failure(&manager, &targets);
    failure.BuildFailure(request, 9, "offline");
    failure.Process();
    EXPECT_EQ(calls, (std::vector<std::string>{"not first 0"}));
}

TEST_F(BlobTest, BlobsOnTwoThreadsShareTheBufferSafely)
{
    auto work = [this](unsigned seed, bool& ok) {
        Blob blob(&manager, "t" + std::to_string(seed), true, false);
        for (int round = 0; round < 30 && ok; ++round) {
            const std::string bytes = Random(20000 + round * 100, seed * 100 + round);
            ok = blob.Update(bytes.data(), bytes.size()) &&
                 blob.Uncompress(json(blob.GetDataText()), false) && Bytes(blob) == bytes;
        }
    };
    bool ok1 = true;
    bool ok2 = true;
    std::thread other(work, 1u, std::ref(ok1));
    work(2u, ok2);
    other.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}
}

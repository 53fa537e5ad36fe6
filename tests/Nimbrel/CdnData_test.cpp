#include "Nimbrel/Utils/Utils.h"

#include "LoopbackPorts.h"
#include "Nimbrel/Context/Settings.h"
#include "support/PeerFixture.h"
#include "services-peer/Peer.h"
#include "support/Wait.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

using Nimbrel::Utils::Utils;
using nlohmann::json;

namespace
{
constexpr const char* kKey = "tournament_rewards";
constexpr const char* kPath = "/cdn/rewards.json";

struct Answer
{
    std::optional<std::string> error;
    json document;
};

class CdnDataTest : public TestSupport::PeerFixture
{
protected:
    void SetUp() override
    {
        PeerFixture::SetUp();
        Prepare();
        U().GetHelper()->SetServerTimestamp(1700000000000);
    }

    Utils& U() { return *Client().GetUtils(); }

    // The peer serves the document at kPath with that Cache-Control value ("" for none).
    void Serve(const std::string& body, const std::string& cacheControl)
    {
        json entry = {{"body", body}};
        if (!cacheControl.empty())
            entry["cacheControl"] = cacheControl;
        std::string error;
        ASSERT_TRUE(peer.Configure(json{{"cdn", {{kPath, entry}}}}.dump(), &error)) << error;
    }

    void UseBase(const std::string& base) { Client().GetSettings()->SetCdn(kKey, base); }
    std::string Base() const { return peer.Origin() + kPath; }

    // One call; a fetch is awaited through the updates. `synchronous` tells whether the answer came
    // before GetCDNData returned.
    Answer Fetch(const json& parameters, bool force = false, bool* synchronous = nullptr)
    {
        std::optional<Answer> answer;
        U().GetCDNData(kKey, parameters, force, [&](const char* error, const json& document) {
            EXPECT_FALSE(answer.has_value()) << "called back twice";
            answer = Answer{error != nullptr ? std::optional<std::string>(error) : std::nullopt, document};
        });
        if (synchronous != nullptr)
            *synchronous = answer.has_value();
        EXPECT_TRUE(TestSupport::WaitFor([&] {
            Client().Update(0.016f);
            return answer.has_value();
        }));
        return answer.value_or(Answer{std::string("no answer"), json()});
    }

    size_t CdnRequests() const { return Journal().cdn.size(); }

    std::string IndexKey() const { return std::string("Nimbrel::CDNCACHE::") + kKey; }
    std::string BodyKey(const std::string& url) const
    {
        return IndexKey() + "::" + Utils::GetSHA1(url.data(), url.size());
    }
    json StoredIndex() { return json::parse(U().GetStoredString(IndexKey()), nullptr, false); }

    // Moves the server clock on by moving the device's uptime.
    void AdvanceSeconds(uint64_t seconds) { AdvanceClock(seconds * 1000); }
};

TEST_F(CdnDataTest, TheUrlGetsItsParametersAfterTheRightSeparator)
{
    Serve(R"({"ok":true})", "");
    struct Case
    {
        const char* name;
        std::string suffix;
        json parameters;
        std::string query;
    };
    const Case cases[] = {
        {"a base with a query", "?season=3", json{{"tier", "gold"}}, "season=3&tier=gold"},
        {"a base without one", "", json{{"b", "2"}, {"a", "1"}}, "a=1&b=2"},
        {"no parameters", "", json::object(), ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        UseBase(Base() + test.suffix);
        const size_t before = CdnRequests();
        const Answer answer = Fetch(test.parameters);
        EXPECT_FALSE(answer.error.has_value()) << answer.error.value_or("");
        EXPECT_EQ(answer.document, json({{"ok", true}}));
        const ServicesPeer::Journal journal = Journal();
        ASSERT_EQ(journal.cdn.size(), before + 1);
        EXPECT_EQ(journal.cdn.back().path, kPath);
        EXPECT_EQ(journal.cdn.back().query, test.query);
    }
}

TEST_F(CdnDataTest, AReplyIsCachedForItsMaxAgeAndAnsweredAtOnceWithinIt)
{
    struct Case
    {
        const char* name;
        std::string cacheControl;
        uint64_t lifetime; // 0: not cached
    };
    const Case cases[] = {
        {"max-age after another directive", "public, max-age=600", 600},
        {"no max-age", "no-cache", 0},
        {"a max-age without a number", "max-age=soon", 0},
        {"a max-age of zero", "max-age=0", 0},
    };
    int round = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A URL of its own per case, so that no earlier entry answers.
        const json parameters = {{"round", std::to_string(++round)}};
        UseBase(Base());
        Serve(R"({"rewards":[1,2,3]})", test.cacheControl);
        const size_t before = CdnRequests();
        bool synchronous = true;
        Answer answer = Fetch(parameters, false, &synchronous);
        EXPECT_FALSE(synchronous);
        EXPECT_FALSE(answer.error.has_value());
        EXPECT_EQ(answer.document, json::parse(R"({"rewards":[1,2,3]})"));
        EXPECT_EQ(CdnRequests(), before + 1);

        const std::string url = Base() + "?round=" + std::to_string(round);
        const json index = StoredIndex();
        bool listed = false;
        if (index.is_object() && index["r"].is_array()) {
            for (const json& entry : index["r"]) {
                if (entry["id"] == Utils::GetSHA1(url.data(), url.size())) {
                    listed = true;
                    EXPECT_EQ(entry["s"], 1700000000u + test.lifetime);
                }
            }
        }
        EXPECT_EQ(listed, test.lifetime > 0);
        EXPECT_EQ(U().GetStoredString(BodyKey(url)), test.lifetime > 0 ? R"({"rewards":[1,2,3]})" : "");

        // The peer's copy changes: only a fetch can see it.
        Serve(R"({"rewards":[4]})", test.cacheControl);
        AdvanceSeconds(test.lifetime > 0 ? test.lifetime - 1 : 1);
        answer = Fetch(parameters, false, &synchronous);
        EXPECT_EQ(synchronous, test.lifetime > 0);
        EXPECT_EQ(answer.document["rewards"], test.lifetime > 0 ? json::array({1, 2, 3}) : json::array({4}));
        EXPECT_EQ(CdnRequests(), before + (test.lifetime > 0 ? 1 : 2));
        if (test.lifetime > 0) {
            // Expired: fetched again.
            AdvanceSeconds(1);
            answer = Fetch(parameters, false, &synchronous);
            EXPECT_FALSE(synchronous);
            EXPECT_EQ(answer.document["rewards"], json::array({4}));
            EXPECT_EQ(CdnRequests(), before + 2);
        }
    }
}

TEST_F(CdnDataTest, ForceFetchesAgainAndReplacesTheEntry)
{
    UseBase(Base());
    Serve(R"({"v":1})", "max-age=600");
    EXPECT_EQ(Fetch(json::object()).document, json({{"v", 1}}));
    Serve(R"({"v":2})", "max-age=600");
    bool synchronous = true;
    EXPECT_EQ(Fetch(json::object(), true, &synchronous).document, json({{"v", 2}}));
    EXPECT_FALSE(synchronous);
    EXPECT_EQ(CdnRequests(), 2u);
    // One entry for the URL, the new one.
    const json index = StoredIndex();
    ASSERT_TRUE(index["r"].is_array());
    EXPECT_EQ(index["r"].size(), 1u);
    EXPECT_EQ(U().GetStoredString(BodyKey(Base())), R"({"v":2})");
    EXPECT_EQ(Fetch(json::object(), false, &synchronous).document, json({{"v", 2}}));
    EXPECT_TRUE(synchronous);
}

TEST_F(CdnDataTest, ACachedBodyThatNoLongerParsesIsRemovedAndFetched)
{
    UseBase(Base());
    Serve(R"({"v":1})", "max-age=600");
    Fetch(json::object());
    for (const std::string broken : {"{broken", "", "null"}) {
        SCOPED_TRACE(broken);
        U().SetStoredString(BodyKey(Base()), broken);
        const size_t before = CdnRequests();
        bool synchronous = true;
        const Answer answer = Fetch(json::object(), false, &synchronous);
        EXPECT_FALSE(synchronous);
        EXPECT_EQ(answer.document, json({{"v", 1}}));
        EXPECT_EQ(CdnRequests(), before + 1);
        EXPECT_EQ(U().GetStoredString(BodyKey(Base())), R"({"v":1})");
    }
}

TEST_F(CdnDataTest, FailuresReachTheCallbackAndCacheNothing)
{
    struct Case
    {
        const char* name;
        std::string body;
        int status;          // a status fault; 0 for none
        uint32_t replyBound; // 0: the default
        std::string base;    // "" for the peer's document
        std::string error;
    };
    const Case cases[] = {
        {"a body that is not JSON", "not json", 0, 0, "", "Received invalid data: not json"},
        {"a body of null", "null", 0, 0, "", "Received invalid data: null"},
        {"an HTTP error", R"({"v":1})", 404, 0, "", "HTTP error"},
        {"a body over the bound", std::string(4096, ' ') + "{}", 0, 1024, "", "Curl returned error"},
        {"no answer at all", "{}", 0, 0,
         "http://127.0.0.1:" + std::to_string(TestSupport::ClosedPort()) + "/cdn", "HTTP error"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        UseBase(test.base.empty() ? Base() : test.base);
        Serve(test.body, "max-age=600");
        if (test.status != 0) {
            ASSERT_TRUE(peer.ScriptFault(
                ServicesPeer::Fault::OnPath(kPath, ServicesPeer::FaultKind::Status).WithStatus(test.status)));
        }
        Client().GetSettings()->SetMaxReplyBytes(test.replyBound != 0 ? test.replyBound : 8u << 20);
        const Answer answer = Fetch(json::object());
        EXPECT_EQ(answer.error.value_or("(none)"), test.error);
        EXPECT_TRUE(answer.document.is_null());
        EXPECT_EQ(U().GetStoredString(BodyKey(test.base.empty() ? Base() : test.base)), "");
        const json index = StoredIndex();
        EXPECT_TRUE(index.is_discarded() || index["r"].empty()) << index.dump();
    }
}

TEST_F(CdnDataTest, AtTheLimitOfTenTheOldestEntryMakesRoom)
{
    UseBase(Base());
    Serve(R"({"v":1})", "max-age=600");
    std::vector<std::string> urls;
    for (int i = 0; i < 11; ++i) {
        const std::string page = std::to_string(i);
        Fetch(json{{"page", page}});
        urls.push_back(Base() + "?page=" + page);
        AdvanceSeconds(1);
    }
    const json index = StoredIndex();
    ASSERT_TRUE(index["r"].is_array());
    ASSERT_EQ(index["r"].size(), 10u);
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(index["r"][i]["id"], Utils::GetSHA1(urls[i + 1].data(), urls[i + 1].size())) << i;
    EXPECT_EQ(U().GetStoredString(BodyKey(urls[0])), "");
    for (size_t i = 1; i < urls.size(); ++i)
        EXPECT_EQ(U().GetStoredString(BodyKey(urls[i])), R"({"v":1})") << i;
    // The newest stays an answer from the cache.
    bool synchronous = false;
    Fetch(json{{"page", "10"}}, false, &synchronous);
    EXPECT_TRUE(synchronous);
}

TEST_F(CdnDataTest, AStoredIndexThatDoesNotParseIsIgnored)
{
    for (const std::string stored :
         {"{not json", "[1,2]", R"({"r":5})", R"({"r":[7,{"id":3,"s":1},{"s":9}]})"}) {
        SCOPED_TRACE(stored);
        ResetClient();
        platform.stored.clear();
        Prepare();
        U().GetHelper()->SetServerTimestamp(1700000000000);
        U().SetStoredString(IndexKey(), stored);
        UseBase(Base());
        Serve(R"({"v":1})", "max-age=600");
        const Answer answer = Fetch(json::object());
        EXPECT_FALSE(answer.error.has_value());
        const json index = StoredIndex();
        ASSERT_TRUE(index.is_object()) << U().GetStoredString(IndexKey());
        ASSERT_TRUE(index["r"].is_array());
        ASSERT_EQ(index["r"].size(), 1u);
        EXPECT_EQ(index["r"][0]["id"], Utils::GetSHA1(Base().data(), Base().size()));
    }
}
}

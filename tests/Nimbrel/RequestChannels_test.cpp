#include "Nimbrel/Context/Blob.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/RequestChannel.h"
#include "Nimbrel/Utils/RequestChannels.h"
#include "Nimbrel/Utils/RequestData.h"
#include "support/ClientFixture.h"
#include "support/LogCapture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using Nimbrel::Utils::RequestChannel;
using Nimbrel::Utils::RequestChannels;
using Nimbrel::Utils::RequestData;
using nlohmann::json;

namespace
{
json Item(const std::string& key, const std::string& value)
{
    return {{"key", key}, {"val", value}};
}

class RequestChannelsTest : public TestSupport::ClientFixture
{
protected:
    void SetUp() override
    {
        Client().GetSettings()->Load();
        Client().GetConsole()->SetLogLevel(2);
        platform.log.clear();
    }
    json Stored(const std::string& key) { return json::parse(platform.stored.at(key)); }
    // The "data" members that one request would carry.
    json Attach(RequestChannels& channels, const std::string& attribution = std::string())
    {
        RequestData request;
        channels.AttachEvents(request);
        channels.AttachPlayerData(request);
        channels.AttachAttribution(request, attribution);
        json& body = request.GetBody();
        return body.contains("data") ? body["data"] : json::object();
    }
};

TEST_F(RequestChannelsTest, ItemsMoveFromPendingToSentAndLeaveOnlyWhenConfirmed)
{
    RequestChannel channel(&Client(), "Nimbrel::TEST");
    channel.Add("a", "1");
    channel.Add("b", "2");
    EXPECT_EQ(Stored("Nimbrel::TEST::pending"), json::array({Item("a", "1"), Item("b", "2")}));
    EXPECT_EQ(Stored("Nimbrel::TEST"), json::array());

    EXPECT_EQ(channel.TakeBatch(), json::array({Item("a", "1"), Item("b", "2")}));
    channel.Add("c", "3");
    // An unconfirmed batch goes out again; what came meanwhile waits for it.
    EXPECT_EQ(channel.TakeBatch(), json::array({Item("a", "1"), Item("b", "2")}));
    EXPECT_EQ(Stored("Nimbrel::TEST"), json::array({Item("a", "1"), Item("b", "2")}));
    EXPECT_EQ(Stored("Nimbrel::TEST::pending"), json::array({Item("c", "3")}));

    channel.Confirm();
    EXPECT_EQ(Stored("Nimbrel::TEST"), json::array());
    EXPECT_EQ(channel.TakeBatch(), json::array({Item("c", "3")}));
    channel.Clear();
    EXPECT_EQ(channel.TakeBatch(), json::array());
    EXPECT_EQ(Stored("Nimbrel::TEST::pending"), json::array());
}

TEST_F(RequestChannelsTest, ANewChannelOnTheSameStoreTakesWhatTheOldOneLeft)
{
    {
        RequestChannel channel(&Client(), "Nimbrel::TEST");
        channel.Add("a", "1");
        channel.TakeBatch();
        channel.Add("b", "2");
    }
    RequestChannel restarted(&Client(), "Nimbrel::TEST");
    EXPECT_EQ(restarted.TakeBatch(), json::array({Item("a", "1")}));
    restarted.Confirm();
    EXPECT_EQ(restarted.TakeBatch(), json::array({Item("b", "2")}));

    // Taking stores nothing: after another restart the same batch is taken again.
    RequestChannel again(&Client(), "Nimbrel::TEST");
    EXPECT_EQ(again.TakeBatch(), json::array({Item("b", "2")}));
}

TEST_F(RequestChannelsTest, StoredTextsThatAreNotArraysAreIgnoredAndOverwritten)
{
    const struct
    {
        const char* text;
        json loaded;
    } cases[] = {
        {"", json::array()},
        {"not json", json::array()},
        {"{\"key\":\"a\"}", json::array()},
        {"\"[]\"", json::array()},
        {"[{\"key\":\"a\",\"val\":\"1\"}", json::array()},
        {"[{\"key\":\"a\",\"val\":\"1\"}]", json::array({Item("a", "1")})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        platform.stored["Nimbrel::TEST"] = c.text;
        platform.stored["Nimbrel::TEST::pending"] = c.text;
        RequestChannel channel(&Client(), "Nimbrel::TEST");
        EXPECT_EQ(channel.GetSent(), c.loaded);
        EXPECT_EQ(channel.GetPending(), c.loaded);
        channel.Add("z", "9");
        json pending = c.loaded;
        pending.push_back(Item("z", "9"));
        EXPECT_EQ(Stored("Nimbrel::TEST::pending"), pending);
        EXPECT_EQ(Stored("Nimbrel::TEST"), c.loaded);
    }
}

// Waiting events past what one compressed batch can hold are never sent: the oldest go, once logged.
TEST_F(RequestChannelsTest, PendingItemsPastTheByteLimitAreTrimmedToTheNewestWithOneLine)
{
    json stored = json::array();
    for (int i = 0; i < 10; ++i)
        stored.push_back(Item(std::to_string(i), "vvvv"));
    platform.stored["Nimbrel::TEST::pending"] = stored.dump();
    TestSupport::LogCapture log;
    // Each item weighs 5 bytes: six fit.
    RequestChannel channel(&Client(), "Nimbrel::TEST", 30);
    json newest(stored.begin() + 4, stored.end());
    EXPECT_EQ(channel.GetPending(), newest);
    EXPECT_EQ(
        log.Take(),
        "RequestChannel: Nimbrel::TEST::pending held 10 items; the 4 oldest are dropped to keep 30 bytes "
        "at most\n");

    channel.Add("a", "vvvv");
    channel.Add("b", "vvvvvvvvv");
    newest.erase(newest.begin(), newest.begin() + 3);
    newest.push_back(Item("a", "vvvv"));
    newest.push_back(Item("b", "vvvvvvvvv"));
    EXPECT_EQ(channel.GetPending(), newest);
    EXPECT_EQ(Stored("Nimbrel::TEST::pending"), newest);
    EXPECT_EQ(log.Take(),
              "RequestChannel: Nimbrel::TEST::pending is past 30 bytes; its oldest items are dropped\n");
    // The batch taken frees the room.
    channel.TakeBatch();
    channel.Add("c", "vvvvvvvvv");
    EXPECT_EQ(channel.GetPending(), json::array({Item("c", "vvvvvvvvv")}));
    EXPECT_EQ(log.Text(), "");
}

// The events channel's limit is the blobs' work buffer: as many of the newest as fit it stay, stored at
// once, and go out as one batch.
TEST_F(RequestChannelsTest, TheEventsChannelKeepsTheNewestThatFitTheBlobBuffer)
{
    const std::string value(1000, 'v');
    const size_t count = Nimbrel::Context::Blob::kWorkBufferSize / 1000 + 10;
    json stored = json::array();
    for (size_t i = 0; i < count; ++i)
        stored.push_back(Item(std::to_string(100000 + i), value));
    platform.stored["Nimbrel::EVENTS::pending"] = stored.dump();
    TestSupport::LogCapture log;
    RequestChannels channels(&Client());
    const json pending = channels.GetEvents().GetPending();
    EXPECT_EQ(pending.size(), Nimbrel::Context::Blob::kWorkBufferSize / 1006);
    EXPECT_EQ(pending.back(), stored.back());
    EXPECT_EQ(Stored("Nimbrel::EVENTS::pending"), pending);
    EXPECT_EQ(log.Text(), "RequestChannel: Nimbrel::EVENTS::pending held " + std::to_string(count) +
                              " items; the " + std::to_string(count - pending.size()) +
                              " oldest are dropped to keep 1049741 bytes at most\n");
    EXPECT_TRUE(Attach(channels).contains("evnt"));
}

TEST_F(RequestChannelsTest, EventsOfBothFormatsAreStoredWithTheirTime)
{
    platform.wallClockMs = 1700000000123;
    RequestChannels channels(&Client());
    channels.LogEvent({{"name", "first"}});
    EXPECT_EQ(platform.Log(), "Nimbrel::ERROR RequestSender::LogEvent('You cannot send V2 events. Set "
                              "manager.GetSettings().SetEventsVersion(2) and read documentation.')\n");
    EXPECT_EQ(channels.GetEvents().GetPending(), json::array());

    channels.LogEventV1("t", "c", "e", "m", "a", -5);
    Client().GetSettings()->SetEventsVersion(2);
    channels.LogEvent({{"name", "second"}});
    const std::string time = "1700000000123";
    EXPECT_EQ(channels.GetEvents().GetPending(),
              json::array({Item(time, "[" + time + ",\"1.4.2\",\"t\",\"c\",\"e\",\"m\",\"a\",-5]"),
                           Item(time, "[" + time + ",\"1.4.2\",{\"name\":\"second\"}]")}));
}

TEST_F(RequestChannelsTest, TheEventsTextTakesArraysAsTheyAreAndJoinsOtherValuesToTheirKeys)
{
    const json batch = json::array({
        Item("1", "[1,\"v\"]"),
        Item("2", "plain"),
        Item("3", ""),
        {{"key", "4"}},
        {{"val", "[5]"}},
        {{"key", 6}, {"val", "[6]"}},
        "not an item",
    });
    EXPECT_EQ(RequestChannels::EventsText(batch), R"(["[1,\"v\"]","2,plain","3,"])");
    EXPECT_EQ(RequestChannels::EventsText(json::array()), "[]");
}

TEST_F(RequestChannelsTest, AttachedEventsAreThePackedTextOfTheEventsBlob)
{
    RequestChannels channels(&Client());
    EXPECT_EQ(Attach(channels), json::object());
    channels.GetEvents().Add("1", "[1]");
    channels.GetEvents().Add("2", "x");
    const json data = Attach(channels);
    ASSERT_TRUE(data.contains("evnt"));
    EXPECT_EQ(data["evnt"], channels.GetEventsBlob().GetDataText());

    Nimbrel::Context::Blob reader(&Client(), "evnt", true, false);
    ASSERT_TRUE(reader.Uncompress(data["evnt"], false));
    const std::string unpacked(reinterpret_cast<const char*>(reader.GetReceivedData()),
                               reader.GetReceivedSize());
    EXPECT_EQ(unpacked, R"(["[1]","2,x"])");
    // The events blob lives only in the channel: it keeps no stored copy of its own.
    EXPECT_EQ(platform.stored.count("Nimbrel::BLOB~evnt"), 0u);
}

TEST_F(RequestChannelsTest, PlayerDataKeepsTheLastValueAndIsResentUntilConfirmed)
{
    RequestChannels channels(&Client());
    channels.AddPlayerData("nick", "A");
    channels.AddPlayerData("glng", "DE");
    channels.AddPlayerData("nick", "B");
    EXPECT_EQ(Attach(channels), json({{"upd", {{"nick", "B"}, {"glng", "DE"}}}}));
    // The request failed: the same batch goes again, the new item waits, also for a new sender.
    channels.AddPlayerData("nick", "C");
    EXPECT_EQ(Attach(channels), json({{"upd", {{"nick", "B"}, {"glng", "DE"}}}}));
    {
        RequestChannels restarted(&Client());
        EXPECT_EQ(Attach(restarted), json({{"upd", {{"nick", "B"}, {"glng", "DE"}}}}));
    }
    channels.Confirm();
    EXPECT_EQ(Attach(channels), json({{"upd", {{"nick", "C"}}}}));
    channels.Confirm();
    EXPECT_EQ(Attach(channels), json::object());
}

TEST_F(RequestChannelsTest, TheAttributionObjectNeedsElevenFields)
{
    const struct
    {
        const char* text;
        json expected;
    } cases[] = {
        {"tok,x,net,camp,grp,cre,lab,id,8,9,10",
         {{"trackerToken", "tok"},
          {"network", "net"},
          {"campaign", "camp"},
          {"adgroup", "grp"},
          {"creative", "cre"},
          {"clickLabel", "lab"},
          {"adid", "id"}}},
        {",,,,,,,ad7,,,", {{"adid", "ad7"}}},
        {",,,,,,,,,,", json::object()},
        {"tok,x,net,camp,grp,cre,lab,id,8,9", nullptr},
        {"tok,x,net,camp,grp,cre,lab,id,8,9,10,11", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RequestChannels::AttributionObject(c.text), c.expected);
    }
}

TEST_F(RequestChannelsTest, TheAttributionGoesOncePerChangeFromTheLatestText)
{
    RequestChannels channels(&Client());
    const std::string first = ",,,,,,,ad1,,,";
    const std::string second = ",,,,,,,ad2,,,";
    EXPECT_EQ(Attach(channels, ""), json::object());
    EXPECT_EQ(Attach(channels, first), json({{"adjust", {{"adid", "ad1"}}}}));
    EXPECT_EQ(platform.stored["adjust"], first);
    channels.Confirm();
    EXPECT_EQ(Attach(channels, first), json::object());

    // A change while the platform gives nothing afterwards: the stored text builds the object.
    EXPECT_EQ(Attach(channels, second), json({{"adjust", {{"adid", "ad2"}}}}));
    EXPECT_EQ(Attach(channels, ""), json({{"adjust", {{"adid", "ad2"}}}}));
    channels.Confirm();
    EXPECT_EQ(Attach(channels, ""), json::object());

    // Ten fields send nothing, and the mark is confirmed all the same.
    EXPECT_EQ(Attach(channels, ",,,,,,,ad3,,"), json::object());
    channels.Confirm();
    EXPECT_EQ(channels.GetAttribution().TakeBatch(), json::array());
}

TEST_F(RequestChannelsTest, TheErrorCacheKeepsTheSixNewestFailures)
{
    RequestChannels channels(&Client());
    platform.wallClockMs = 5000;
    for (int i = 1; i <= 7; ++i)
        channels.RecordFailure(1000 + i, "failure " + std::to_string(i));
    const json cached = Stored("nimbrele");
    ASSERT_EQ(cached.size(), 6u);
    EXPECT_EQ(cached.front(), json({{"error", "failure 2"}, {"code", 1002}, {"ts", 5000}}));
    EXPECT_EQ(cached.back(), json({{"error", "failure 7"}, {"code", 1007}, {"ts", 5000}}));
    EXPECT_EQ(channels.GetReportData(250), json({{"avgrd", 250}, {"errors", cached}}));

    // A longer cache written elsewhere is cut to size too.
    json ten = json::array();
    for (int i = 0; i < 10; ++i)
        ten.push_back({{"error", "old"}, {"code", i}, {"ts", 1}});
    platform.stored["nimbrele"] = ten.dump();
    channels.RecordFailure(1, "new");
    EXPECT_EQ(Stored("nimbrele").size(), 6u);
    EXPECT_EQ(Stored("nimbrele")[0]["code"], 5);
}

TEST_F(RequestChannelsTest, AnUnusableErrorCacheIsReplacedAndLeftOutOfTheReport)
{
    RequestChannels channels(&Client());
    EXPECT_EQ(channels.GetReportData(7), json({{"avgrd", 7}}));
    const struct
    {
        const char* text;
        const char* recordLine;
        const char* reportLine;
    } cases[] = {
        {"{\"error\":1}", "Nimbrel::WARNING RequestSender::Failed Nimbrel errors is not array. Reset.\n",
         "Nimbrel::WARNING RequestSender::Send Nimbrel errors is not array. Not attaching errors.\n"},
        {"[{", "Nimbrel::WARNING RequestSender::Failed failed to parse Nimbrel errors from cache: ",
         "Nimbrel::WARNING ReportLogs::Send failed to parse Nimbrel errors from cache: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        platform.stored["nimbrele"] = c.text;
        platform.log.clear();
        EXPECT_EQ(channels.GetReportData(7), json({{"avgrd", 7}}));
        EXPECT_EQ(platform.Log().rfind(c.reportLine, 0), 0u) << platform.Log();
        platform.log.clear();
        channels.RecordFailure(3, "m");
        EXPECT_EQ(platform.Log().rfind(c.recordLine, 0), 0u) << platform.Log();
        EXPECT_EQ(Stored("nimbrele"),
                  json::array({{{"error", "m"}, {"code", 3}, {"ts", platform.wallClockMs.load()}}}));
    }
}
}

// The client's own service commands: their payloads as they wait for the session, the log report's
// diagnostics and the crash report's attachments, the registration's answer and the price cache,
// with replies as the response builder builds them and round trips against the local peer.
#include "support/ClientFixture.h"
#include "Nimbrel/Commands/GetLeaderboard.h"
#include "Nimbrel/Commands/GetPrices.h"
#include "Nimbrel/Commands/RegisterLeaderboard.h"
#include "Nimbrel/Commands/ReportCrash.h"
#include "Nimbrel/Commands/ReportLogs.h"
#include "Nimbrel/Commands/Reset.h"
#include "Nimbrel/Commands/SyncFirebaseConfig.h"
#include "Nimbrel/Context/Blob.h"
#include "Nimbrel/Context/Leaderboard.h"
#include "Nimbrel/Context/LimitedLeaderboard.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Modules/Leaderboard.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/ConnectionProber.h"
#include "support/PeerFixture.h"
#include "QueuedCommands.h"
#include "ReplyFixture.h"
#include "support/Wait.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace Nimbrel::Commands;
using nlohmann::json;

namespace
{
// The helpers are public because the case tables hold lambdas that take a ServiceCommandsTest
// reference, and protected members could not be reached through it from a test's body.
class ServiceCommandsTest : public TestSupport::ClientFixture
{
public:
    using TestSupport::ClientFixture::Client;
    // The queue as an array of pairs, each a command name and its payload, in the order of
    // sending.
    json Sent() { return TestSupport::QueuedCommands(Client()); }
    // The command must be registered with the client. It belongs to the current client, so fetch
    // it again after ResetClient.
    template <typename T> T& Command()
    {
        T* command = Client().GetCommand<T>();
        EXPECT_NE(command, nullptr);
        return *command;
    }
    // Product id, price, default, name and code of every applied price, in order.
    using Row = std::tuple<std::string, std::string, std::string, std::string, int32_t>;
    // Flattens the applied prices into tuples, so that one comparison covers the content, the
    // number and the order of the list.
    std::vector<Row> Prices()
    {
        std::vector<Row> rows;
        for (const PriceObj& price : Command<GetPrices>().GetPriceList())
            rows.emplace_back(price.productId, price.price, price.defaultPrice, price.name, price.code);
        return rows;
    }
};

std::shared_ptr<Nimbrel::Context::Blob> MakeBlob(const Nimbrel::Object* owner, const char* name,
                                                 const std::string& bytes)
{
    auto blob = std::make_shared<Nimbrel::Context::Blob>(owner, name, false, false);
    // With no bytes Update is not called, which leaves a blob that has no data at all; the crash
    // report treats that as an attachment to leave out.
    if (!bytes.empty())
        blob->Update(bytes.data(), bytes.size());
    return blob;
}

// One scenario on a fresh client: send makes the calls, expected is the entire queue afterwards,
// so an extra command fails the case as well.
struct PayloadCase
{
    const char* what;
    std::function<void(ServiceCommandsTest&)> send;
    json expected;
};

TEST_F(ServiceCommandsTest, PayloadsOfTheServiceCommands)
{
    const PayloadCase cases[] = {
        {"a reset carries an empty object", [](ServiceCommandsTest& t) { t.Command<Reset>().Send(false); },
         json::array({{"reset", json::object()}})},
        {"the configuration sync carries null tags until they are set, and a caller's data as given",
         [](ServiceCommandsTest& t) {
             auto& command = t.Command<SyncFirebaseConfig>();
             // Sent before any tags are set. Its payload still says null when the queue is read at
             // the end, so a payload is fixed when it is sent and later setters do not reach it.
             command.Send(false);
             command.SetTags(json::array({"a", "b"}));
             command.Send(false);
             // Data given by the caller replaces the stored tags for this one command.
             command.Send(json{{"tags", {"x"}}}, false);
         },
         json::array({{"sync-firebase-config", {{"tags", nullptr}}},
                      {"sync-firebase-config", {{"tags", {"a", "b"}}}},
                      {"sync-firebase-config", {{"tags", {"x"}}}}})},
        {"with the error log off, logs travel once in order of addition and then nothing",
         [](ServiceCommandsTest& t) {
             // With the error log on the report would add a diagnostics member of its own, as the
             // peer test below shows, and the payload would not be these two logs.
             t.Client().GetSettings()->SetErrorLogEnabled(false);
             auto& command = t.Command<ReportLogs>();
             // Contents travel as base64: the two bytes xy become eHk=. The log added next gets no
             // content but is named in the report all the same, unlike an attachment without data.
             command.AddLog("b", false, false)->Update("xy", 2);
             command.AddLog("a", false, false);
             command.Send(false);
             // The first report took the logs with it, so this one has nothing to carry.
             command.Send(false);
         },
         json::array({{"report-logs", {{"b", "eHk="}, {"a", ""}}}, {"report-logs", json::object()}})},
        {"a crash report without a record carries an empty object",
         [](ServiceCommandsTest& t) { t.Command<ReportCrash>().Send(false); },
         json::array({{"report-crash", json::object()}})},
        {"a crash without stack and source; an attachment without data is left out; the record goes",
         [](ServiceCommandsTest& t) {
             auto& command = t.Command<ReportCrash>();
             auto crash = std::make_unique<ReportCrash::Crash>();
             crash->message = "m";
             crash->domain = "d";
             crash->code = -7;
             crash->fatal = true;
             // The bytes ab arrive as YWI= under the blob's name, inside data. The second blob was
             // never updated and does not appear.
             crash->attachments = {MakeBlob(&command, "log", "ab"), MakeBlob(&command, "empty", "")};
             // Ownership of the record passes to the command, which uses it for one report; the
             // next Send is back to an empty object.
             command.Send(std::move(crash), false);
             command.Send(false);
         },
         json::array({{"report-crash",
                       {{"message", "m"},
                        {"domain", "d"},
                        {"code", -7},
                        {"fatal", true},
                        {"data", {{"log", "YWI="}}}}},
                      {"report-crash", json::object()}})},
        {"a crash with its stack and source and no attachments has no data",
         [](ServiceCommandsTest& t) {
             // Message, domain, code and fatal are sent even when left at their defaults, here 0
             // for the code and false for fatal. Stack and source appear because they are set, and
             // data is missing because there are no attachments.
             auto crash = std::make_unique<ReportCrash::Crash>();
             crash->stack = "s";
             crash->source = "src";
             t.Command<ReportCrash>().Send(std::move(crash), false);
         },
         json::array({{"report-crash",
                       {{"message", ""},
                        {"domain", ""},
                        {"code", 0},
                        {"stack", "s"},
                        {"source", "src"},
                        {"fatal", false}}}})},
        {"a leaderboard with its name and one without",
         [](ServiceCommandsTest& t) {
             auto& command = t.Command<GetLeaderboard>();
             // Lives until the lambda returns, which is before the queue is read, so the payload
             // must not depend on it after Send.
             const Nimbrel::Context::Leaderboard weekly(nullptr, json{{"lid", "L1"}, {"name", "Weekly"}}, 0);
             command.Send(&weekly, false, true);
             // The last flag decides whether the name goes along: true above sends Weekly, false
             // here drops Monthly although it was given.
             command.Send("L2", "Monthly", false, false);
         },
         json::array({{"get-lboard", {{"lid", "L1"}, {"name", "Weekly"}}}, {"get-lboard", {{"lid", "L2"}}}})},
        {"a registration carries the caller's data, and its stored payload when sent without",
         [](ServiceCommandsTest& t) {
             auto& command = t.Command<RegisterLeaderboard>();
             command.Send(json{{"lid", "L1"}, {"name", "n"}}, false);
             // The data of the call before was not kept: without an argument the command sends its
             // stored payload, which nothing has filled.
             command.Send(false);
         },
         json::array({{"reg-lboard", {{"lid", "L1"}, {"name", "n"}}}, {"reg-lboard", json::object()}})},
        {"a price query names nothing until configured, then its products and fields; an unknown index is "
         "empty",
         [](ServiceCommandsTest& t) {
             auto& command = t.Command<GetPrices>();
             command.Send(false);
             command.SetProductIds({"p2", "p1"});
             // Each index turns into a field name at the same position. 7 is no known field and
             // gives an empty name instead of being dropped, so the later positions would not
             // shift.
             command.SetInfoFields({GetPrices::kProductId, GetPrices::kPrice, 7});
             command.Send(false);
         },
         json::array({{"get-prices", json::object()},
                      {"get-prices", {{"products", {"p2", "p1"}}, {"info", {"product_id", "price", ""}}}}})},
    };
    for (const PayloadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new client for each case, so that neither waiting commands nor settings carry over.
        ResetClient();
        c.send(*this);
        EXPECT_EQ(Sent(), c.expected);
    }
}

// Product ids are joined without a separator and followed by one character for each field, whose
// value is the field's index. Both parts keep the order in which they were set, so the same fields
// in another order make another key.
TEST_F(ServiceCommandsTest, TheQueryKeyIsTheProductsThenOneCharacterPerField)
{
    auto& command = Command<GetPrices>();
    command.SetProductIds({"ab", "c"});
    command.SetInfoFields({GetPrices::kCode, GetPrices::kName, GetPrices::kPrice});
    // The length is given because the key contains a zero character, from kName: three letters and
    // three field characters make 6. Without it the string would end after four.
    EXPECT_EQ(command.GetQueryKey(), std::string("abc\x04\x00\x02", 6));
}

struct ApplyCase
{
    const char* what;
    // The fields give the values of an element their meaning by position: the first value goes to
    // the first field, and so on.
    std::vector<int32_t> fields;
    json result;
    std::vector<ServiceCommandsTest::Row> expected;
    // How many elements are refused, counted by the lines that ApplyPrices logs.
    size_t skipped;
};

TEST_F(ServiceCommandsTest, PricesFillTheFieldsTheInfoNames)
{
    // In the first case price comes before product id, so 1.99 and p1 land in those fields and
    // extra has none. Fields that get no value keep their defaults, for the code -1. In the third
    // case b is written first, but JSON objects are sorted by key, so a comes first and p1 leads.
    // In the fourth the price 5 is not a text and junk is not a list: both elements are dropped
    // whole, and p2 still applies.
    const ApplyCase cases[] = {
        {"three values and two fields fill two; the third is ignored",
         {GetPrices::kPrice, GetPrices::kProductId},
         {{"prices", {{"1.99", "p1", "extra"}}}},
         {Row{"p1", "1.99", "", "", -1}},
         0},
        {"a null leaves its field; the code is a number",
         {GetPrices::kProductId, GetPrices::kCode, GetPrices::kDefault},
         {{"prices", {{"p1", nullptr, "$2"}, {"p2", 5, nullptr}}}},
         {Row{"p1", "", "$2", "", -1}, Row{"p2", "", "", "", 5}},
         0},
        {"objects are walked in key order, the list and each element",
         {GetPrices::kProductId, GetPrices::kName},
         {{"prices", {{"b", {{"x", "p2"}, {"y", "Two"}}}, {"a", {{"k", "p1"}, {"z", "One"}}}}}},
         {Row{"p1", "", "", "One", -1}, Row{"p2", "", "", "Two", -1}},
         0},
        {"an element with a value of the wrong kind, or not a list, is skipped and the rest applies",
         {GetPrices::kProductId, GetPrices::kPrice},
         {{"prices", {{"p1", 5}, "junk", {"p2", "0.5"}}}},
         {Row{"p2", "0.5", "", "", -1}},
         2},
        {"a result that is not an object empties the prices",
         {GetPrices::kProductId},
         json::array({{"p1"}}),
         {},
         0},
        {"a result without prices empties them", {GetPrices::kProductId}, json::object(), {}, 0},
    };
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.what);
        ResetClient();
        std::vector<std::string> lines;
        Client().GetConsole()->SetLogCallback([&lines](int, const std::string& line) {
            // Other parts of the client log here too, so just the lines of ApplyPrices are
            // counted.
            if (line.find("GetPrices::ApplyPrices") != std::string::npos)
                lines.push_back(line);
            return true;
        });
        auto& command = Command<GetPrices>();
        int told = 0;
        command.GetPricesUpdatedListeners().Add([&told] { ++told; }, false);
        command.SetInfoFields({GetPrices::kProductId});
        // Every case starts with one price already applied. An empty list at the end then means
        // that it was emptied, not that it was never filled.
        command.ApplyPrices(json::parse(R"({"prices":[["old"]]})"));
        command.SetInfoFields(c.fields);
        command.ApplyPrices(c.result);
        EXPECT_EQ(Prices(), c.expected);
        // Once for the price applied first and once for the case itself: listeners are told even
        // when the result leaves no prices.
        EXPECT_EQ(told, 2);
        EXPECT_EQ(lines.size(), c.skipped);
        // The callback holds a reference to lines, which ends with this pass, while the client
        // lives on until the next reset.
        Client().GetConsole()->SetLogCallback(nullptr);
    }
}

// What the platform has stored, the time the prices were last changed, and what must follow.
// Requested and applied exclude each other; both are false when the command is switched off.
struct CacheCase
{
    const char* what;
    bool enabled;
    const char* prices; // null: nothing stored
    const char* time;
    const char* query; // null: the command's own key
    uint64_t updateTime;
    bool requested;
    bool applied;
};

TEST_F(ServiceCommandsTest, ThePriceCacheAnswersAnEqualOrLaterTimeOfTheSameQuery)
{
    const char* const stored = R"({"prices":[["p1","1.99"]]})";
    // The cache is used when its time is not below the update time and its query equals the
    // command's. 100 against 100 applies and 99 asks. 18446744073709551615 is the largest 64-bit
    // value: read as signed it would be -1 and look older than 100.
    const CacheCase cases[] = {
        {"switched off: nothing", false, stored, "100", nullptr, 100, false, false},
        {"an equal time and query apply the cache", true, stored, "100", nullptr, 100, false, true},
        {"a later cache time, compared unsigned", true, stored, "18446744073709551615", nullptr, 100, false,
         true},
        {"an older cache time asks", true, stored, "99", nullptr, 100, true, false},
        {"another query asks", true, stored, "100", "p9", 100, true, false},
        {"a cache that does not parse asks", true, "{\"prices\":[", "100", nullptr, 100, true, false},
        {"nothing stored asks", true, nullptr, nullptr, nullptr, 0, true, false},
    };
    for (const CacheCase& c : cases) {
        SCOPED_TRACE(c.what);
        ResetClient();
        // The store belongs to the platform, not to the client, so a reset does not empty it.
        platform.stored.clear();
        auto& command = Command<GetPrices>();
        command.SetEnabled(c.enabled);
        command.SetProductIds({"p1"});
        command.SetInfoFields({GetPrices::kProductId, GetPrices::kPrice});
        if (c.prices != nullptr) {
            platform.stored[GetPrices::kPricesKey] = c.prices;
            platform.stored[GetPrices::kCacheTimeKey] = c.time;
            // Must come after the products and fields are set, since the key is made from them.
            platform.stored[GetPrices::kQueryKey] = c.query != nullptr ? c.query : command.GetQueryKey();
        }
        int told = 0;
        command.GetPricesUpdatedListeners().Add([&told] { ++told; }, false);
        command.UpdatePrices(c.updateTime);
        // When the cache cannot answer, the request carries the full configured query; otherwise
        // the queue has to stay empty.
        EXPECT_EQ(Sent(), c.requested
                              ? json::array({{"get-prices",
                                              {{"products", {"p1"}}, {"info", {"product_id", "price"}}}}})
                              : json::array());
        // No reply arrives in this test, so a notification can come from the cache alone.
        EXPECT_EQ(told, c.applied ? 1 : 0);
        if (c.applied) {
            EXPECT_EQ(Prices(), (std::vector<Row>{Row{"p1", "1.99", "", "", -1}}));
        }
    }
}

// Records the limited leaderboards its answers mark.
class RecordingRegistration : public RegisterLeaderboard
{
public:
    explicit RecordingRegistration(const Nimbrel::Object* owner) : RegisterLeaderboard(owner) {}
    std::vector<std::string> marked;

protected:
    // Does not call the base, so the ids are recorded as the answer gave them.
    void MarkLimitedLeaderboard(const std::string& lid) override { marked.push_back(lid); }
};

class ServiceCommandsReplyTest : public TestSupport::ReplyFixture
{
};

TEST_F(ServiceCommandsReplyTest, ARegistrationAnswerMarksTheLeaderboardItNames)
{
    struct Case
    {
        const char* what;
        const char* reply;
        std::vector<std::string> marked;
    };
    // An id counts when it is a text inside a result object. The last case has a good result, but
    // the error beside it fails the whole batch, so nothing is marked.
    const Case cases[] = {
        {"a result naming the leaderboard", R"({"status":"ok","data":{"ccrd":[{"lid":"L1"}]}})", {"L1"}},
        {"a null id", R"({"status":"ok","data":{"ccrd":[{"lid":null}]}})", {}},
        {"an id that is not a text", R"({"status":"ok","data":{"ccrd":[{"lid":5}]}})", {}},
        {"a result that is not an object", R"({"status":"ok","data":{"ccrd":["L1"]}})", {}},
        {"no result", R"({"status":"ok","data":{}})", {}},
        {"a failed batch",
         R"({"status":"fail","data":{"ccrd":[{"lid":"L1"}],"error":{"code":1,"domain":"basic","msg":"no"}}})",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Not one of the manager's own commands, so it is set up by hand. It is declared before
        // the request, which holds a pointer to it and is destroyed first.
        RecordingRegistration registration(&manager);
        registration.Setup(&manager);
        Nimbrel::Utils::RequestData request;
        // The single command of the request, so it gets the first element of ccrd.
        request.AddCommand(&registration, nullptr, nullptr);
        Reply(request, json::parse(c.reply))->Process();
        EXPECT_EQ(registration.marked, c.marked);
    }
}

class ServiceCommandsPeerTest : public TestSupport::PeerFixture
{
protected:
    // A request in flight is waited for before each frame.
    [[nodiscard]] bool ProbedUntil(const std::function<bool()>& done)
    {
        // Runs the fixture's loop with steps of 0.016. The function passed last lets a frame go on
        // at once when there is no sender or it is not busy. Otherwise it waits until the sender
        // is done or a response is queued, and hands on whether that happened, so frames do not
        // run ahead of the network.
        return PeerFixture::ProbedUntil(done, 0.016f, [&] {
            Nimbrel::Utils::RequestSender* sender = Session().GetRequestSender();
            return sender == nullptr || !sender->IsBusy() ||
                   TestSupport::WaitFor([&] { return !sender->IsBusy() || Session().HasQueuedResponses(); });
        });
    }
    // Collects the commands of one name over all recorded requests, in the journal's order. The
    // records are copies, so the result does not depend on the journal passed in.
    static std::vector<ServicesPeer::CommandRecord> Named(const ServicesPeer::Journal& journal,
                                                          const std::string& name)
    {
        std::vector<ServicesPeer::CommandRecord> found;
        for (const ServicesPeer::RequestRecord& request : journal.requests) {
            for (const ServicesPeer::CommandRecord& command : request.commands) {
                if (command.name == name)
                    found.push_back(command);
            }
        }
        return found;
    }
};

TEST_F(ServiceCommandsPeerTest, ALogReportCarriesOneCompressedDiagnosticsMemberWithoutSecrets)
{
    for (bool errorLog : {true, false}) {
        SCOPED_TRACE(errorLog ? "error log on" : "error log off");
        ResetClient();
        Nimbrel::Manager& client = Prepare();
        client.GetSettings()->SetErrorLogEnabled(errorLog);
        // The report may show the part before the dot, as hbid, but not the part after it.
        client.GetSettings()->SetHarbrookIdToken("acct.SIGNATURE-SECRET", false);
        client.GetSettings()->SetAppCheckToken("ATTESTATION-SECRET");
        client.GetSettings()->SetNotificationToken("PUSH-TOKEN-SECRET");
        StartClient();
        ASSERT_TRUE(PumpUntilOpened());
        // Counted first because the journal may already hold such reports, among them the one from
        // the first pass of this loop.
        const size_t before = Named(Journal(), "report-logs").size();
        client.GetCommand<ReportLogs>()->Send(true);
        ASSERT_TRUE(ProbedUntil([&] { return Named(Journal(), "report-logs").size() > before; }));
        const ServicesPeer::CommandRecord record = Named(Journal(), "report-logs").back();
        EXPECT_TRUE(Journal().protocolFaults.empty()) << Journal().DescribeProtocolFaults();
        const json payload = json::parse(record.payload);
        // With the error log off and no logs added the report is empty, so there is nothing for
        // the peer to decode.
        if (!errorLog) {
            EXPECT_EQ(payload, json::object());
            EXPECT_TRUE(record.decoded.empty());
            continue;
        }
        ASSERT_EQ(payload.size(), 1u);
        ASSERT_TRUE(payload.contains("nimbrel"));
        ASSERT_FALSE(record.decoded.empty());
        // The peer keeps the member in readable form, which is what can be parsed and searched; in
        // the compressed payload a leaked token would not be found as text.
        const json diagnostics = json::parse(record.decoded);
        for (const char* member : {"inet", "cv", "utils", "sets", "sess", "reqSender"})
            EXPECT_TRUE(diagnostics.contains(member)) << member;
        EXPECT_EQ(diagnostics["cv"], "2.41.6");
        // The check probed the session's server, which answers.
        EXPECT_EQ(diagnostics["inet"]["state"], 2);
        ASSERT_EQ(diagnostics["utils"]["pings"].size(), 1u);
        EXPECT_EQ(diagnostics["utils"]["pings"][0][0], "127.0.0.1");
        EXPECT_EQ(diagnostics["sets"]["hbid"], "acct");
        // The notification token shows up as a mere flag that one is set.
        EXPECT_EQ(diagnostics["sets"]["nt"], true);
        EXPECT_EQ(diagnostics["sess"]["state"], 3);
        for (const char* secret : {kHashKey, "SIGNATURE-SECRET", "ATTESTATION-SECRET", "PUSH-TOKEN-SECRET"})
            EXPECT_EQ(record.decoded.find(secret), std::string::npos) << secret;
    }
}

TEST_F(ServiceCommandsPeerTest, ARegistrationAnsweredByThePeerMarksItsLimitedLeaderboard)
{
    std::string error;
    // Must be in place before the client starts and fetches the list. L7 has a reg member and
    // becomes a limited leaderboard; P1 has none and stays a plain one.
    ASSERT_TRUE(peer.Configure(R"({"lboards":{"lcid":"c1","list":[
        {"lid":"L7","name":"Race","reg":0},{"lid":"P1","name":"Plain"}]}})",
                               &error))
        << error;
    StartClient();
    ASSERT_TRUE(PumpUntilOpened());
    auto* boards = Client().GetModule<Nimbrel::Modules::Leaderboard>();
    ASSERT_NE(boards, nullptr);
    // An open session does not mean that the boards have arrived, so wait until the factory knows
    // L7.
    ASSERT_TRUE(PumpUntil([&] { return boards->GetFactory()->Find("L7") != nullptr; }));
    auto* limited = dynamic_cast<Nimbrel::Context::LimitedLeaderboard*>(boards->GetFactory()->Find("L7"));
    ASSERT_NE(limited, nullptr);
    EXPECT_FALSE(limited->GetExists());
    const size_t before = Named(Journal(), "reg-lboard").size();
    Client().GetCommand<RegisterLeaderboard>()->Send(json{{"lid", "L7"}}, true);
    Client().GetCommand<RegisterLeaderboard>()->Send(json{{"lid", "P1"}}, true);
    // The journal shows that the peer received both commands, not that the client has handled the
    // answers; the wait for GetExists covers that.
    ASSERT_TRUE(PumpUntil([&] { return Named(Journal(), "reg-lboard").size() == before + 2; }));
    ASSERT_TRUE(PumpUntil([&] { return limited->GetExists(); }));
    // An answer that names a plain leaderboard does not turn it into a limited one.
    EXPECT_EQ(dynamic_cast<Nimbrel::Context::LimitedLeaderboard*>(boards->GetFactory()->Find("P1")), nullptr);
}

TEST_F(ServiceCommandsPeerTest, TheOpenSessionPriceTimeAsksOnceThenTheCacheAnswers)
{
    std::string error;
    ASSERT_TRUE(peer.Configure(
        R"({"session":{"prut":5000},"prices":{"p1":{"name":"Gems","price":"1.99","default":"$1.99","code":3}}})",
        &error))
        << error;
    int told = 0;
    // Stands for one launch. Products, fields and the listener are set before the start, because
    // the open brings the price time and the command then compares its query key with the stored
    // one.
    const auto start = [&] {
        GetPrices& prices = *Prepare().GetCommand<GetPrices>();
        prices.SetEnabled(true);
        // The peer has no price for p9, so two products are asked for and one price comes back.
        prices.SetProductIds({"p1", "p9"});
        prices.SetInfoFields({GetPrices::kProductId, GetPrices::kPrice, GetPrices::kName, GetPrices::kCode});
        prices.GetPricesUpdatedListeners().Add([&told] { ++told; }, false);
        StartClient();
        return &prices;
    };
    GetPrices* prices = start();
    ASSERT_TRUE(PumpUntil([&] { return told == 1; }));
    const auto asked = Named(Journal(), "get-prices");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(json::parse(asked[0].payload),
              (json{{"products", {"p1", "p9"}}, {"info", {"product_id", "price", "name", "code"}}}));
    // The answer is stored with the session's price time and the query key, the two things a later
    // launch checks before it uses the prices.
    EXPECT_EQ(platform.stored[GetPrices::kCacheTimeKey], "5000");
    EXPECT_EQ(platform.stored[GetPrices::kQueryKey], prices->GetQueryKey());
    // Compared as JSON, so that the stored text may be formatted in any way. The values stand in
    // the order of the requested fields: id, price, name, code.
    EXPECT_EQ(json::parse(platform.stored[GetPrices::kPricesKey]),
              (json{{"prices", {{"p1", "1.99", "Gems", 3}}}}));
    ASSERT_EQ(prices->GetPriceList().size(), 1u);
    EXPECT_EQ(prices->GetPriceList()[0].code, 3);

    // The next launch's open answers the same time: the cache applies and nothing is asked.
    ResetClient();
    // The store survives the reset, but the old client's command does not, so prices is fetched
    // again and the count starts over.
    told = 0;
    prices = start();
    ASSERT_TRUE(PumpUntil([&] { return told == 1; }));
    // Waits until nothing is under way any more. A request sent by mistake would by then be in the
    // journal and raise the count checked next.
    ASSERT_TRUE(PumpUntil([&] {
        return Sender().GetState() == Nimbrel::Utils::RequestSender::Idle && !Session().HasQueuedResponses();
    }));
    EXPECT_EQ(Named(Journal(), "get-prices").size(), 1u);
    ASSERT_EQ(prices->GetPriceList().size(), 1u);
    EXPECT_EQ(prices->GetPriceList()[0].name, "Gems");
}
}

TEST_F(ServiceCommandsPeerTest, AnAnswerToARemoteNotificationGoesToTheServerAndALocalOneStaysHere)
{
    StartClient();
    ASSERT_TRUE(PumpUntilOpened());
    Nimbrel::Utils::UtilsHelper::NotificationListeners& listeners =
        Client().GetUtils()->GetHelper()->GetNotificationListeners();
    // The local one goes first: had it been sent, it would reach the peer before the remote one.
    listeners.Fire("local-1", "open", true);
    listeners.Fire("m1", "close", false);
    ASSERT_TRUE(PumpUntil([&] { return !Named(Journal(), "handle-msg").empty(); }));
    const std::vector<ServicesPeer::CommandRecord> sent = Named(Journal(), "handle-msg");
    // Exactly one arrived, the remote one. Its message id and action come from the call to Fire,
    // and the type is push.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(json::parse(sent[0].payload), json::parse(R"({"mid":"m1","type":"push","action":"close"})"));
}

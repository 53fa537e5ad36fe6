// The request-timing reporter over the bridge on the local peer: the switches from the cached strings,
// records matched to outcomes by order, the retries and pauses they count, the crash-report records'
// keys (and the bridge's other diagnostics records), the secrets no report carries, the queue fed
// from another thread, and the sample scenario's switches sending success events to the peer.
#include "Src/Network/BridgeFixture.h"

#include "Nimbrel/Utils/RequestChannel.h"
#include "Nimbrel/Utils/RequestChannels.h"
#include "Src/CrashReportJournalRig.h"
#include "Src/Network/sh_Nimbrel_Helper_Services.h"
#include "Src/Network/sh_RequestTiming.h"
#include "Src/Network/sh_RequestTiming_private.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "support/TempDir.h"

#include <thread>

namespace
{
using json = nlohmann::json;
using Skyhaul::Nimbrel_Helper;
using Skyhaul::RequestTiming;
using TestSupport::CrashReportJournalRig;

class RequestTimingTest : public TestSupport::BridgeFixture
{
protected:
    static constexpr const char* kAccountToken = "hbid.t0ken-of-the-player";
    static constexpr const char* kAttestationToken = "attest-t0ken-of-the-device";

    void SetUp() override
    {
        BridgeFixture::SetUp();
        RequestTiming::Reset();
    }
    void TearDown() override
    {
        BridgeFixture::TearDown();
        RequestTiming::Reset();
    }

    // Started on the peer, the client's cache holding the strings, without a frame: the sender holds
    // the open-session request, nothing goes out and the telemetry starts empty.
    void StartQuiet(const std::vector<std::pair<std::string, std::string>>& cached = {})
    {
        bridge.reset();
        MakeBridge();
        for (const auto& [key, value] : cached)
            Skyhaul::SavesHelper::SaveCacheString(key, value);
        Nimbrel_Helper::SetServerType(1);
        bridge->Init();
        bridge->Start();
        Events().Clear();
    }
    // The session opened for the player, its requests answered; then no frame runs.
    void OpenSession()
    {
        StartPeer({{"session", {{"pid", "player-7"}}}});
        StartBridge();
        ASSERT_TRUE(PumpUntilOpened());
        ASSERT_TRUE(PumpUntil([&] { return !Session().GetRequestSender()->IsBusy(); }));
        Events().Clear();
    }

    Nimbrel::Utils::RequestChannel& Events()
    {
        return Session().GetRequestSender()->GetChannels().GetEvents();
    }
    // The events of that name waiting to be sent, in order.
    std::vector<json> Telemetry(const char* name)
    {
        std::vector<json> events;
        for (const json& item : Events().GetPending()) {
            const json fields = json::parse(item.at("val").get<std::string>());
            if (fields.size() == 3 && fields[2].is_object() && fields[2].value("event_name", "") == name)
                events.push_back(fields[2]);
        }
        return events;
    }

    // A request of the bridge's commands, sent at the time given.
    std::unique_ptr<Nimbrel::Utils::RequestData>
    MakeRequest(const std::vector<std::string>& names, uint64_t sentMs, const json& payload = json::object())
    {
        auto request = std::make_unique<Nimbrel::Utils::RequestData>();
        for (const std::string& name : names)
            request->AddCommand(bridge->GetCommand(name), &payload, nullptr);
        request->SetSendTime(sentMs);
        return request;
    }
    // The request's failure or success as the sender reports it: each reply needs its builder.
    struct Reply
    {
        Reply(Nimbrel::Utils::RequestData& request, bool ok, const json& root = json::object(),
              bool retried = false)
            : builder(nullptr, nullptr)
        {
            builder.SetRetryScheduled(retried);
            response =
                std::make_unique<Nimbrel::Utils::ResponseData>(&builder, ok ? "ok" : "fail", root, request);
        }
        Nimbrel::Utils::ResponseBuilder builder;
        std::unique_ptr<Nimbrel::Utils::ResponseData> response;
    };
    void FailThroughTheBridge(Nimbrel::Utils::RequestData& request, int32_t code, bool retried = false)
    {
        Reply reply(request, false, json::object(), retried);
        Nimbrel::Context::Error error(nullptr, "server", code, "message of " + std::to_string(code), "stack");
        bridge->OnFailure(reply.response.get(), &error);
    }

    static std::vector<std::string> KeysUpTo(const CrashReportJournalRig::Record& record,
                                             const std::string& last)
    {
        std::vector<std::string> keys;
        for (const std::string& key : record.KeyNames()) {
            keys.push_back(key);
            if (key == last)
                break;
        }
        return keys;
    }
};

// "True" and "False" switch; anything else leaves the switch (measuring off, sending on).
TEST_F(RequestTimingTest, TheCachedSwitchesDecideCrashRecordsAndTelemetry)
{
    const struct
    {
        const char* measure;
        const char* send;
        size_t records;
        size_t events;
    } cases[] = {
        {"True", "False", 1, 0}, {"True", "True", 1, 1}, {"True", "maybe", 1, 1},
        {"False", "True", 0, 0}, {"yes", "False", 0, 0},
    };
    StartPeer();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.measure) + " " + c.send);
        RequestTiming::Reset();
        StartQuiet({{"MCP", c.measure}, {"SENDMCP", c.send}});
        CrashReportJournalRig crash;
        const auto request = MakeRequest({"upd-achv"}, 1000);
        bridge->OnRequestSent(request.get());
        FailThroughTheBridge(*request, 777);
        size_t measured = 0;
        for (const CrashReportJournalRig::Record& record : crash.Records())
            measured += record.name == "MEASURE_1_Nimbrel_Error_777" ? 1 : 0;
        EXPECT_EQ(measured, c.records);
        EXPECT_EQ(Telemetry("request_send_failure").size(), c.events);
        EXPECT_TRUE(Telemetry("request_send_success").empty());
    }
}

// Each outcome takes the first record, whichever request it answers; a measurement switched off
// records and takes nothing, and what is queued waits for it.
TEST_F(RequestTimingTest, OutcomesTakeTheRecordsInOrder)
{
    StartPeer();
    StartQuiet();
    CrashReportJournalRig crash;
    RequestTiming::SetMeasureEnabled(true);
    const auto one = MakeRequest({"upd-achv"}, 1000);
    const auto two = MakeRequest({"upd-achv", "claim-achv"}, 2000);
    const auto three = MakeRequest({"upd-achv", "claim-achv", "buy-loc"}, 3000);
    Nimbrel::Utils::RequestSender* sender = Session().GetRequestSender();
    const auto pending = static_cast<int32_t>(sender->GetQueue().size());
    RequestTiming::RecordRequestSent(2, one.get(), sender);
    RequestTiming::RecordRequestSent(1, two.get(), nullptr);
    RequestTiming::MarkAppPaused();
    RequestTiming::SetMeasureEnabled(false);
    RequestTiming::RecordRequestSent(2, three.get(), sender);
    RequestTiming::ReportRequestSuccess(2, Reply(*three, true).response.get(), 3500);
    ASSERT_EQ(RequestTiming::GetQueuedRecords().size(), 2u) << "off: nothing recorded, nothing taken";
    RequestTiming::SetMeasureEnabled(true);
    RequestTiming::RecordRequestSent(2, three.get(), sender);

    // The third reply answers the first record: the pairing is by order only.
    RequestTiming::ReportRequestSuccess(1, Reply(*three, true).response.get(), 3250);
    Nimbrel::Context::Error error(nullptr, "server", 4000, "declined", "");
    RequestTiming::ReportRequestFailure(2, Reply(*two, false).response.get(), 2100, &error, 1);
    RequestTiming::ReportRequestSuccess(2, nullptr, 3100);
    RequestTiming::ReportRequestSuccess(2, nullptr, 3200);

    const std::vector<json> successes = Telemetry("request_send_success");
    ASSERT_EQ(successes.size(), 2u);
    EXPECT_EQ(successes[0], json({{"event_name", "request_send_success"},
                                  {"event_type", "test"},
                                  {"network_state_on_send", 2},
                                  {"network_state_on_finish", 1},
                                  {"network_speed_on_send", 0},
                                  {"commands_count", 1},
                                  {"duration_ms", 250},
                                  {"app_was_paused", 1},
                                  {"pending_requests", pending},
                                  {"times_failed", 0}}));
    EXPECT_EQ(successes[1].at("commands_count"), 3) << successes[1];
    EXPECT_EQ(successes[1].at("duration_ms"), 100) << "without a reply, the record's send time";
    EXPECT_EQ(successes[1].at("app_was_paused"), 0) << "only the first record saw the pause";
    const std::vector<json> failures = Telemetry("request_send_failure");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].at("commands_count"), 2);
    EXPECT_EQ(failures[0].at("network_state_on_send"), 1);
    EXPECT_EQ(failures[0].at("pending_requests"), 0);
    EXPECT_EQ(failures[0].at("commands_list"), "upd-achv|claim-achv|");
    EXPECT_EQ(failures[0].at("error_code"), 4000);
    EXPECT_EQ(failures[0].at("error_domain"), "server");
    EXPECT_EQ(failures[0].at("duration_ms"), 100);
    ASSERT_EQ(crash.Records().size(), 1u);
    EXPECT_EQ(crash.Records()[0].name, "MEASURE_1_Nimbrel_Error_4000");
    EXPECT_EQ(crash.Records()[0].message, "declined");
    EXPECT_TRUE(RequestTiming::GetQueuedRecords().empty());
}

// The retries count on the record that is first; the failure after them reports them.
TEST_F(RequestTimingTest, TwoRetriesBeforeAFailureReportTimesFailedTwo)
{
    StartPeer();
    StartQuiet();
    CrashReportJournalRig crash;
    RequestTiming::SetMeasureEnabled(true);
    const auto failing = MakeRequest({"upd-achv"}, 1000);
    const auto next = MakeRequest({"claim-achv"}, 1000);
    bridge->OnRequestSent(failing.get());
    bridge->OnRequestSent(next.get());
    FailThroughTheBridge(*failing, 777, true);
    FailThroughTheBridge(*failing, 777, true);
    EXPECT_TRUE(crash.Records().empty()) << "a retried failure is not reported";
    FailThroughTheBridge(*failing, 777);
    ASSERT_EQ(crash.Records().size(), 1u);
    EXPECT_EQ(crash.Records()[0].Value("times_failed"), 2);
    EXPECT_EQ(crash.Records()[0].Value("all_error_stack"), "|777-server|777-server|777-server");
    ASSERT_EQ(Telemetry("request_send_failure").size(), 1u);
    EXPECT_EQ(Telemetry("request_send_failure")[0].at("times_failed"), 2);
    bridge->OnSuccess(Reply(*next, true).response.get());
    ASSERT_EQ(Telemetry("request_send_success").size(), 1u);
    EXPECT_EQ(Telemetry("request_send_success")[0].at("times_failed"), 0);
}

TEST_F(RequestTimingTest, EmptyDomainAndStackWriteNeitherKey)
{
    const struct
    {
        const char* domain;
        const char* stack;
        std::vector<std::string> leading;
    } cases[] = {
        {"", "", {}},
        {"game", "", {"domain"}},
        {"", "at handler", {"stack"}},
        {"game", "at handler", {"stack", "domain"}},
    };
    StartPeer();
    StartQuiet();
    RequestTiming::SetMeasureEnabled(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.domain) + "/" + c.stack);
        CrashReportJournalRig crash;
        const auto request = MakeRequest({"upd-achv"}, 1000);
        RequestTiming::RecordRequestSent(2, request.get(), nullptr);
        Nimbrel::Context::Error error(nullptr, c.domain, 5, "m", c.stack);
        RequestTiming::ReportRequestFailure(2, Reply(*request, false).response.get(), 1000, &error, 0);
        ASSERT_EQ(crash.Records().size(), 1u);
        std::vector<std::string> keys = KeysUpTo(crash.Records()[0], "network_state_on_send");
        keys.pop_back();
        EXPECT_EQ(keys, c.leading) << "no player id was recorded either";
        EXPECT_EQ(crash.Records()[0].Value("domain"), *c.domain ? json(c.domain) : json());
        EXPECT_EQ(crash.Records()[0].Value("stack"), *c.stack ? json(c.stack) : json());
    }
}

TEST_F(RequestTimingTest, TheCloseLocationIsNamedAndAnyOtherValueIsUnknown)
{
    const struct
    {
        int32_t location;
        const char* name;
    } cases[] = {{0, "None"},
                 {1, "SendWithoutConnection"},
                 {2, "CloseWithPendingRequests"},
                 {3, "FailWithPendingRequests"},
                 {7, "unknown, not set"},
                 {-1, "unknown, not set"}};
    for (const auto& c : cases)
        EXPECT_STREQ(Skyhaul::RequestTimingReport::CloseLocationName(c.location), c.name) << c.location;
}

// The failure record, the internal handlers' error and both data-update records, each key in its
// place; the probes' connect times follow the failure record's keys.
TEST_F(RequestTimingTest, EachRecordHasItsKeysInOrder)
{
    const std::vector<std::string> network = {"websocket_connected", "lastUnderlyingError", "onOpenSession",
                                              "open_session_failures", "EUnexpectedCloseLocation"};
    std::vector<std::string> dataUpdate = {"pid",
                                           "stack",
                                           "domain",
                                           "network_state_on_send",
                                           "network_state_on_finish",
                                           "network_speed_on_send",
                                           "network_speed_on_finish",
                                           "commands_count",
                                           "commands_list",
                                           "duration_ms",
                                           "app_was_paused",
                                           "pending_request_count",
                                           "times_failed",
                                           "all_error_stack",
                                           "after_retry_error_stack"};
    dataUpdate.insert(dataUpdate.end(), network.begin(), network.end());
    dataUpdate.push_back("ffData");

    StartPeer({{"session", {{"pid", "player-7"}}}});
    StartBridge();
    {
        CrashReportJournalRig crash;
        bridge->ReportDataUpdateDiagnostics(true);
        ASSERT_EQ(crash.Records().size(), 1u);
        EXPECT_EQ(crash.Records()[0].Value("pid"), "unknown") << "before the session opened";
        EXPECT_EQ(crash.Records()[0].Value("onOpenSession"), "True");
    }
    ASSERT_TRUE(PumpUntilOpened());
    ASSERT_TRUE(PumpUntil([&] { return !Session().GetRequestSender()->IsBusy(); }));
    Skyhaul::NimbrelHelperState::Get().recoveredErrors = {{9, "internal", "lost", "s"},
                                                          {12, "internal", "", ""}};

    CrashReportJournalRig crash;
    RequestTiming::Reset();
    RequestTiming::SetMeasureEnabled(true);
    const auto request = MakeRequest({"upd-achv", "claim-achv"}, 1000);
    RequestTiming::RecordRequestSent(2, request.get(), nullptr);
    const json root = {{"ccrd",
                        {{{"error", {{"code", 1}, {"ffData", {{"first", 1}}}}}},
                         {{"error", {{"code", 2}, {"ffData", {{"last", {1, 2}}}}}}},
                         {{"error", {{"code", 3}, {"ffData", nullptr}}}},
                         "not an object"}}};
    Nimbrel::Context::Error failure(nullptr, "server", 1029, "maintenance", "at handler");
    RequestTiming::ReportRequestFailure(1, Reply(*request, false, root).response.get(), 1400, &failure, 1);
    bridge->ReportError({10, "internal", "no answer", "at sender"});
    bridge->ReportDataUpdateDiagnostics(true);
    bridge->ReportDataUpdateDiagnostics(false);

    const std::vector<CrashReportJournalRig::Record> records = crash.Records();
    ASSERT_EQ(records.size(), 4u);
    const CrashReportJournalRig::Record& measured = records[0];
    EXPECT_EQ(measured.name, "MEASURE_1_Nimbrel_Error_1029");
    EXPECT_EQ(measured.message, "maintenance");
    EXPECT_EQ(KeysUpTo(measured, "ffData"),
              (std::vector<std::string>{"stack", "domain", "pid", "network_state_on_send",
                                        "network_state_on_finish", "commands_count", "commands_list",
                                        "duration_ms", "app_was_paused", "pending_requests", "times_failed",
                                        "all_error_stack", "after_retry_error_stack", "websocket_connected",
                                        "open_session_failures", "lastUnderlyingError", "onOpenSession",
                                        "EUnexpectedCloseLocation", "ffData"}));
    const std::vector<std::string> names = measured.KeyNames();
    for (size_t i = KeysUpTo(measured, "ffData").size(); i < names.size(); ++i)
        EXPECT_EQ(names[i].rfind("ping_", 0), 0u) << names[i];
    EXPECT_EQ(measured.Value("pid"), "player-7");
    EXPECT_EQ(measured.Value("commands_list"), "upd-achv|claim-achv|");
    EXPECT_EQ(measured.Value("duration_ms"), 400);
    EXPECT_EQ(measured.Value("ffData"), R"({"last":[1,2]})");
    EXPECT_EQ(measured.Value("onOpenSession"), "False");
    EXPECT_EQ(measured.Value("open_session_failures"), -1.0);

    EXPECT_EQ(records[1].name, "Nimbrel_Error_10");
    EXPECT_EQ(records[1].message, "no answer");
    EXPECT_EQ(records[1].keys, (std::vector<std::pair<std::string, json>>{
                                   {"stack", "at sender"}, {"domain", "internal"}, {"pid", "player-7"}}));

    const struct
    {
        const char* name;
        const char* message;
    } updates[] = {{"OnDataUpdate_Skip", "Player data update skipped"},
                   {"OnDataUpdate_AfterError", "Player data updated after errors"}};
    for (size_t i = 0; i < 2; ++i) {
        const CrashReportJournalRig::Record& record = records[2 + i];
        SCOPED_TRACE(record.name);
        EXPECT_EQ(record.name, updates[i].name);
        EXPECT_EQ(record.message, updates[i].message);
        EXPECT_EQ(record.KeyNames(), dataUpdate);
        EXPECT_EQ(record.Value("pid"), "player-7");
        EXPECT_EQ(record.Value("stack"), "Code/Src/Network/sh_Nimbrel_Helper.cpp(5413)");
        EXPECT_EQ(record.Value("domain"), "local");
        EXPECT_EQ(record.Value("network_speed_on_finish"), -1);
        EXPECT_EQ(record.Value("commands_list"), "");
        EXPECT_EQ(record.Value("all_error_stack"), "|9-internal|12-internal");
        EXPECT_EQ(record.Value("ffData"), "empty");
    }
}

// Everything the reports write, telemetry and crash records alike, is scanned for the content-hash
// key, the tokens and a request body's text.
TEST_F(RequestTimingTest, NoReportCarriesTheKeyATokenOrARequestBody)
{
    OpenSession();
    Client().GetSettings()->SetHarbrookIdToken(kAccountToken, false);
    Client().GetSettings()->SetAppCheckToken(kAttestationToken);
    CrashReportJournalRig crash;
    RequestTiming::Reset();
    RequestTiming::SetMeasureEnabled(true);
    const json body = {{"id", 3}, {"pr", 5}, {"note", "body-secret-text"}};
    const auto succeeding = MakeRequest({"upd-achv"}, 1000, body);
    const auto failing = MakeRequest({"upd-achv"}, 1000, body);
    bridge->OnRequestSent(succeeding.get());
    bridge->OnRequestSent(failing.get());
    bridge->OnSuccess(Reply(*succeeding, true).response.get());
    const json root = {{"ccrd", {{{"error", {{"code", 4000}, {"ffData", {{"offer", 9}}}}}}}}};
    Reply failed(*failing, false, root);
    Nimbrel::Context::Error error(nullptr, "game", 4000, "declined", "at game");
    bridge->OnFailure(failed.response.get(), &error);
    bridge->ReportError({10, "internal", "no answer", "at sender"});
    bridge->ReportDataUpdateDiagnostics(true);
    bridge->ReportDataUpdateDiagnostics(false);

    const std::string written = crash.Text() + Events().GetPending().dump();
    for (const char* reported :
         {"request_send_success", "request_send_failure", "MEASURE_1_Nimbrel_Error_4000", "Nimbrel_Error_10",
          "OnDataUpdate_Skip", "OnDataUpdate_AfterError"})
        EXPECT_NE(written.find(reported), std::string::npos) << reported << " was not written";
    for (const char* secret : {kKey, kAccountToken, kAttestationToken, "body-secret-text"})
        EXPECT_EQ(written.find(secret), std::string::npos) << secret;
}

// The client's background loop records while the main thread reports: every record is reported once,
// in the order sent.
TEST_F(RequestTimingTest, TheQueueTakesRecordsFromAnotherThreadWhileTheMainThreadReports)
{
    constexpr int32_t kRecords = 64;
    StartPeer();
    StartQuiet();
    RequestTiming::SetMeasureEnabled(true);
    const auto request = MakeRequest({"upd-achv"}, 1000);
    Nimbrel::Utils::RequestSender* sender = Session().GetRequestSender();
    TestSupport::Latch half;
    std::thread background([&] {
        for (int32_t i = 0; i < kRecords; ++i) {
            RequestTiming::RecordRequestSent(i, request.get(), sender);
            if (i == kRecords / 2)
                half.Open();
        }
    });
    ASSERT_TRUE(half.Wait());
    for (int32_t i = 0; i < kRecords; ++i) {
        RequestTiming::CountFailedAttempt(nullptr);
        RequestTiming::ReportRequestSuccess(1, nullptr, 2000);
    }
    background.join();
    while (!RequestTiming::GetQueuedRecords().empty())
        RequestTiming::ReportRequestSuccess(1, nullptr, 2000);
    const std::vector<json> events = Telemetry("request_send_success");
    ASSERT_EQ(events.size(), static_cast<size_t>(kRecords));
    for (int32_t i = 0; i < kRecords; ++i)
        EXPECT_EQ(events[static_cast<size_t>(i)].at("network_state_on_send"), i);
}

// The sample scenario's player data switches both on; the first success is then reported to the peer
// with the next request.
TEST_F(RequestTimingTest, TheSampleScenariosPlayerDataSendsSuccessEventsToThePeer)
{
    const json sample = json::parse(TestSupport::ReadFile(SKYHAUL_SERVICES_DATA "sample.json"));
    ASSERT_TRUE(sample.at("session").at("ud").at("mcp").get<bool>());
    StartPeer({{"session", sample.at("session")}});
    StartBridge();
    ASSERT_TRUE(PumpUntilOpened());
    ASSERT_TRUE(PumpUntil([&] { return RequestTiming::IsMeasureEnabled(); }));
    EXPECT_TRUE(RequestTiming::IsSendEnabled());
    EXPECT_EQ(Skyhaul::SavesHelper::GetCacheString("MCP"), "True");
    const auto reported = [&] {
        for (const ServicesPeer::RequestRecord& record : peer.GetJournal().requests)
            if (record.events.find("request_send_success") != std::string::npos)
                return true;
        return false;
    };
    for (int attempt = 0; attempt < 4 && !reported(); ++attempt) {
        const size_t sent = peer.GetJournal().requests.size();
        bridge->SendRefresh(true);
        ASSERT_TRUE(PumpUntilRequests(sent + 1));
    }
    EXPECT_TRUE(reported()) << "no request carried a success event";
}
}

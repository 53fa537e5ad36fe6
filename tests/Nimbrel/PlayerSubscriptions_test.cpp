// The session's player subscriptions: replacing them with the listeners' reports, records that do
// not parse, the "get-subscriptions" reply and the expiry check; then against the local peer, the
// records of replies, of "get-subscriptions" and of the store, and the check on the wire.
#include "support/ClientFixture.h"
#include "Nimbrel/Commands/GetSubscriptions.h"
#include "Nimbrel/Commands/Refresh.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/Subscription.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/RequestBuilder.h"
#include "Nimbrel/Utils/RequestBuildersHolder.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/ResponseBuilder.h"
#include "support/PeerFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using Nimbrel::Context::Session;
using Nimbrel::Context::Subscription;
using nlohmann::json;

namespace
{
// What the session's two subscription lists heard, as "+name" (with "*" when from storage) and
// "-name".
class SubscriptionReports
{
public:
    explicit SubscriptionReports(Session& session)
    {
        session.GetSubscriptionAddedListeners().Add(
            [this](Subscription* s, bool fromStorage) {
                reports.push_back("+" + s->GetName() + (fromStorage ? "*" : ""));
            },
            false);
        session.GetSubscriptionRemovedListeners().Add(
            [this](Subscription* s) { reports.push_back("-" + s->GetName()); }, false);
    }
    std::vector<std::string> Take() { return std::exchange(reports, {}); }

    std::vector<std::string> reports;
};

std::vector<std::string> Names(const Session& session)
{
    std::vector<std::string> names;
    for (const auto& entry : session.GetPlayerSubscriptions())
        names.push_back(entry.first);
    return names;
}

class PlayerSubscriptionsTest : public TestSupport::ClientFixture
{
protected:
    Session& S() { return *Client().GetSession(); }
    std::vector<std::string> Warnings() const { return m_Warnings; }
    void CaptureWarnings()
    {
        Client().GetConsole()->SetLogLevel(2);
        Client().GetConsole()->SetLogCallback([this](int level, const std::string& line) {
            if (level == Nimbrel::Utils::BaseConsole::Warning)
                m_Warnings.push_back(line);
            return true;
        });
    }
    // The "get-subscriptions" commands waiting for the session; each batch is emptied after counting.
    int TakeWaitingChecks()
    {
        int count = 0;
        for (auto* builder : Client().GetRequestBuildersHolder().GetBuilders(true)) {
            for (auto* command : builder->GetRequestData().GetCommands())
                count += command->GetName() == "get-subscriptions" ? 1 : 0;
            builder->Clear();
        }
        return count;
    }
    void Advance(uint64_t ms)
    {
        platform.wallClockMs += ms;
        platform.uptimeMs += ms;
    }

private:
    std::vector<std::string> m_Warnings;
};

TEST_F(PlayerSubscriptionsTest, ReplacingReportsTheNamesThatWentAndEveryRecordMade)
{
    SubscriptionReports heard(S());
    S().SetPlayerSubscriptions({{"c", {{"valid", 1}}}, {"a", {{"valid", 2}}}}, true);
    EXPECT_EQ(heard.Take(), (std::vector<std::string>{"+a*", "+c*"}));
    const Subscription* before = S().GetPlayerSubscriptions().at("a").get();

    S().SetPlayerSubscriptions({{"a", {{"valid", 3}}}, {"b", {{"valid", 4}, {"code", 9}}}}, false);
    EXPECT_EQ(heard.Take(), (std::vector<std::string>{"-c", "+a", "+b"}));
    EXPECT_EQ(Names(S()), (std::vector<std::string>{"a", "b"}));
    EXPECT_NE(S().GetPlayerSubscriptions().at("a").get(), before);
    EXPECT_EQ(S().GetPlayerSubscriptions().at("a")->GetValid(), 3u);
    EXPECT_EQ(S().GetPlayerSubscriptions().at("b")->GetCode(), 9u);
    EXPECT_EQ(S().GetPlayerSubscriptions().at("b")->GetOwner(), &S());
    EXPECT_EQ(platform.GetStoredString(Session::kSubscriptionsKey),
              R"({"a":{"valid":3},"b":{"code":9,"valid":4}})");
}

TEST_F(PlayerSubscriptionsTest, ARecordThatDoesNotParseIsLeftOutWithAWarningAndTheOthersKept)
{
    CaptureWarnings();
    S().SetPlayerSubscriptions({{"gold", {{"valid", 1}}}, {"vip", {{"valid", 1}}}}, false);
    SubscriptionReports heard(S());
    const json update = {
        {"gold", {{"valid", 9}}}, {"vip", {{"valid", "soon"}}}, {"zeta", 5}, {"yearly", {{"valid", 8}}}};
    S().SetPlayerSubscriptions(update, false);
    EXPECT_EQ(Names(S()), (std::vector<std::string>{"gold", "yearly"}));
    // The refused record is gone as far as the listeners know.
    EXPECT_EQ(heard.Take(), (std::vector<std::string>{"-vip", "+gold", "+yearly"}));
    ASSERT_EQ(Warnings().size(), 2u);
    EXPECT_NE(Warnings()[0].find(
                  "SetPlayerSubscriptions('vip', '[json.exception.type_error.302] type must be number, "
                  "but is string')"),
              std::string::npos)
        << Warnings()[0];
    EXPECT_NE(Warnings()[1].find("SetPlayerSubscriptions('zeta'"), std::string::npos) << Warnings()[1];
    // Stored as received: the next start parses it again.
    EXPECT_EQ(json::parse(platform.GetStoredString(Session::kSubscriptionsKey)), update);
}

TEST_F(PlayerSubscriptionsTest, AValueThatIsNotAnObjectHoldsNoRecords)
{
    CaptureWarnings();
    S().SetPlayerSubscriptions({{"gold", {{"valid", 1}}}}, false);
    SubscriptionReports heard(S());
    S().SetPlayerSubscriptions(json::array({{{"valid", 1}}}), false);
    EXPECT_TRUE(S().GetPlayerSubscriptions().empty());
    EXPECT_EQ(heard.Take(), std::vector<std::string>{"-gold"});
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("not an object"), std::string::npos) << Warnings()[0];
}

TEST_F(PlayerSubscriptionsTest, TheGetSubscriptionsReplyReplacesTheRecords)
{
    const std::pair<json, std::vector<std::string>> cases[] = {
        {{{"subscriptions", {{"gold", {{"valid", 5}}}}}}, {"gold"}},
        {{{"subscriptions", json::object()}}, {}},
        {json::object(), {}},
        {json::array(), {}},
    };
    auto* command = Client().GetCommand<Nimbrel::Commands::GetSubscriptions>();
    ASSERT_NE(command, nullptr);
    for (const auto& [result, names] : cases) {
        SCOPED_TRACE(result.dump());
        S().SetPlayerSubscriptions({{"old", {{"valid", 1}}}}, false);
        Nimbrel::Utils::RequestData request;
        request.AddCommand(command, nullptr, nullptr);
        const json reply = {{"status", "ok"}, {"data", {{"ccrd", json::array({result})}}}};
        // No reply targets: only the command's own callback can change the records.
        Nimbrel::Utils::ResponseBuilder builder(&Client(), nullptr);
        builder.BuildFromReply(request, reply);
        builder.Process();
        EXPECT_EQ(Names(S()), names);
    }
}

TEST_F(PlayerSubscriptionsTest, TheExpiryCheckRunsAtMostOnceAMinuteAndOnlyForAnExpiredRecord)
{
    const uint64_t start = platform.wallClockMs;
    S().SetPlayerSubscriptions({{"gold", {{"valid", start + 30000}}}}, false);
    S().SendNow(true);
    EXPECT_EQ(TakeWaitingChecks(), 0) << "nothing had expired";
    Advance(59999);
    S().SendNow(true);
    EXPECT_EQ(TakeWaitingChecks(), 0) << "expired, but within the minute";
    Advance(1);
    S().SendNow(true);
    S().SendNow(true);
    EXPECT_EQ(TakeWaitingChecks(), 1);
    Advance(59999);
    S().SendNow(true);
    EXPECT_EQ(TakeWaitingChecks(), 0);
    Advance(1);
    S().SendNow(true);
    EXPECT_EQ(TakeWaitingChecks(), 1);
}

class PlayerSubscriptionsPeerTest : public TestSupport::PeerFixture
{
protected:
    void Configure(const json& scenario)
    {
        std::string error;
        ASSERT_TRUE(peer.Configure(scenario.dump(), &error)) << error;
    }
    int Requests(const std::string& command) const
    {
        int count = 0;
        for (const auto& request : Journal().requests) {
            for (const auto& sent : request.commands)
                count += sent.name == command ? 1 : 0;
        }
        return count;
    }
    // Sends the command and runs frames until the peer has answered it the given number of times.
    [[nodiscard]] bool SendAndAwait(Nimbrel::Commands::BaseCommand& command, int answered)
    {
        command.Send(true);
        return PumpUntil([&] { return Requests(command.GetName()) >= answered && !Sender().IsBusy(); });
    }
};

TEST_F(PlayerSubscriptionsPeerTest, RepliesAndGetSubscriptionsCarryTheRecords)
{
    Configure({{"subscriptions", {{"gold", {{"valid", 1900000000000u}, {"state", "trial"}, {"code", 3}}}}}});
    StartClient();
    SubscriptionReports heard(Session());
    ASSERT_TRUE(PumpUntilOpened());
    ASSERT_EQ(Names(Session()), std::vector<std::string>{"gold"});
    const Subscription& gold = *Session().GetPlayerSubscriptions().at("gold");
    EXPECT_EQ(gold.GetState(), "trial");
    EXPECT_EQ(gold.GetCode(), 3u);
    EXPECT_TRUE(gold.IsValid());
    EXPECT_EQ(heard.Take(), std::vector<std::string>{"+gold"});

    // Without the list in the replies, only the command's result speaks.
    Configure({{"subscriptions", nullptr}});
    auto& command = *Client().GetCommand<Nimbrel::Commands::GetSubscriptions>();
    ASSERT_TRUE(peer.ScriptResult("get-subscriptions", R"({"subscriptions":{"vip":{"valid":5}}})", 1));
    ASSERT_TRUE(SendAndAwait(command, 1));
    ASSERT_TRUE(PumpUntil([&] { return Names(Session()) == std::vector<std::string>{"vip"}; }));
    EXPECT_FALSE(Session().GetPlayerSubscriptions().at("vip")->IsValid());
    // The peer's own answer then holds an empty list, and a scripted {} none at all: both drop it.
    ASSERT_TRUE(SendAndAwait(command, 2));
    ASSERT_TRUE(PumpUntil([&] { return Session().GetPlayerSubscriptions().empty(); }));
    Session().SetPlayerSubscriptions({{"vip", {{"valid", 5}}}}, false);
    ASSERT_TRUE(peer.ScriptResult("get-subscriptions", "{}", 1));
    ASSERT_TRUE(SendAndAwait(command, 3));
    ASSERT_TRUE(PumpUntil([&] { return Session().GetPlayerSubscriptions().empty(); }));
    EXPECT_EQ(Journal().DescribeProtocolFaults(), "");
}

TEST_F(PlayerSubscriptionsPeerTest, StartRestoresTheStoredRecords)
{
    platform.stored[Session::kSubscriptionsKey] = R"({"season":{"valid":1900000000000}})";
    Prepare();
    SubscriptionReports heard(Session());
    StartClient();
    ASSERT_TRUE(PumpUntilOpened());
    EXPECT_EQ(heard.Take(), std::vector<std::string>{"+season*"});
    EXPECT_EQ(Names(Session()), std::vector<std::string>{"season"});
}

TEST_F(PlayerSubscriptionsPeerTest, AnExpiredRecordFetchesTheListAgainOnceAMinute)
{
    const uint64_t start = platform.wallClockMs;
    Configure({{"clock", start}, {"subscriptions", {{"gold", {{"valid", start + 30000}}}}}});
    StartClient();
    ASSERT_TRUE(PumpUntilOpened());
    ASSERT_EQ(Names(Session()), std::vector<std::string>{"gold"});
    auto& refresh = *Client().GetCommand<Nimbrel::Commands::Refresh>();
    const int refreshes = Requests("refresh");

    // The first check ran as the session opened; the next one waits a minute.
    AdvanceClock(59999);
    peer.AdvanceClock(59999);
    ASSERT_TRUE(SendAndAwait(refresh, refreshes + 1));
    EXPECT_EQ(Requests("get-subscriptions"), 0);
    AdvanceClock(1);
    peer.AdvanceClock(1);
    ASSERT_TRUE(SendAndAwait(refresh, refreshes + 2));
    EXPECT_EQ(Requests("get-subscriptions"), 1);
    AdvanceClock(59999);
    peer.AdvanceClock(59999);
    ASSERT_TRUE(SendAndAwait(refresh, refreshes + 3));
    EXPECT_EQ(Requests("get-subscriptions"), 1);
}
}

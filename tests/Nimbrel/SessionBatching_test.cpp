// How commands become requests against the peer: the pre-open batches, the batch limit, sending now
// and later, the one-request-at-a-time order, the manager's send paths while the session is open,
// closed, reopening or cleared, and what the session carries across pauses and reopens.
#include "Nimbrel/Commands/BaseCommand.h"
#include "Nimbrel/Commands/CloseSession.h"
#include "Nimbrel/Commands/Refresh.h"
#include "Nimbrel/Context/Blob.h"
#include "Nimbrel/Context/Error.h"
#include "Nimbrel/Context/SessionData.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/RequestBuilder.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/StateSaver.h"
#include "support/PeerFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using Nimbrel::Commands::BaseCommand;
using Nimbrel::Context::SessionState;
using Nimbrel::Context::Settings;
using nlohmann::json;

namespace
{
using Names = std::vector<std::string>;

Names NamesOf(const ServicesPeer::RequestRecord& request)
{
    Names names;
    for (const ServicesPeer::CommandRecord& command : request.commands)
        names.push_back(command.name);
    return names;
}

Names Without(Names names, const std::string& name)
{
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
    return names;
}

class SessionBatchingTest : public TestSupport::PeerFixture
{
protected:
    // A plain command of the current client; it lives until the fixture ends, after the client.
    BaseCommand& Command(const char* name, int restorable = 0)
    {
        m_Commands.push_back(std::make_unique<BaseCommand>(nullptr, name, 1, restorable));
        m_Commands.back()->Setup(&Client());
        return *m_Commands.back();
    }

    // Nothing is queued, in flight or waiting to be processed.
    bool Settled()
    {
        Nimbrel::Utils::RequestSender* sender = Session().GetRequestSender();
        return sender != nullptr && !sender->IsBusy() && !sender->HasQueuedRequests() &&
               !Session().HasQueuedResponses() && Session().GetSendTimer() <= 0.0f;
    }

    size_t CountCarrying(const std::string& name, size_t from = 0) const
    {
        const ServicesPeer::Journal journal = Journal();
        size_t count = 0;
        for (size_t i = from; i < journal.requests.size(); ++i) {
            const Names names = NamesOf(journal.requests[i]);
            count += std::count(names.begin(), names.end(), name) != 0 ? 1 : 0;
        }
        return count;
    }

    // The peer has seen `count` requests in all and the client has dealt with every reply.
    [[nodiscard]] bool PumpUntilRequests(size_t count, float dt = 0.016f)
    {
        return PumpUntil([&] { return Journal().requests.size() >= count && Settled(); }, dt);
    }

    // The session is open `opens` times over and everything is answered.
    [[nodiscard]] bool PumpUntilOpens(size_t opens, float dt = 0.016f)
    {
        return PumpUntil(
            [&] {
                return Session().GetState() == SessionState::Opened &&
                       CountCarrying("open-session") >= opens && Settled();
            },
            dt);
    }

    // Started, open, and the start-up's attribution refresh answered.
    [[nodiscard]] bool OpenAndSettle()
    {
        const size_t from = Journal().requests.size();
        StartClient();
        return PumpUntil([&] {
            return Session().GetState() == SessionState::Opened && CountCarrying("refresh", from) != 0 &&
                   Settled();
        });
    }

    // A new client on an empty store, for the next case of a table.
    void Relaunch()
    {
        ResetClient();
        platform.stored.clear();
    }

    // Error lines of the client console.
    void CaptureErrors()
    {
        auto lines = std::make_shared<std::vector<std::string>>();
        Client().GetConsole()->SetLogCallback([lines](int level, const std::string& line) {
            if (level == Nimbrel::Utils::BaseConsole::Error)
                lines->push_back(line);
            return true;
        });
        m_Errors = lines;
    }
    std::vector<std::string> Errors() const { return m_Errors ? *m_Errors : std::vector<std::string>(); }

    json Body(size_t request) const { return json::parse(Journal().requests.at(request).body); }

private:
    std::vector<std::unique_ptr<BaseCommand>> m_Commands;
    std::shared_ptr<std::vector<std::string>> m_Errors;
};

// What a command's lists heard: "ok", or the failure's code and domain.
struct Outcomes
{
    void Listen(BaseCommand& command)
    {
        command.GetSuccessCallbacks().Add([this](Nimbrel::Utils::ResponseData*) { heard.push_back("ok"); },
                                          false);
        command.GetFailCallbacks().Add(
            [this](Nimbrel::Utils::ResponseData*, Nimbrel::Context::Error* error) {
                heard.push_back(std::to_string(error->GetCodeValue()) + " " + error->GetDomain());
            },
            false);
    }
    std::vector<std::string> heard;
};

TEST_F(SessionBatchingTest, CommandsBeforeTheOpenGoOutAfterItInBatchesOfTheLimit)
{
    struct Case
    {
        int limit;
        std::vector<Names> batches;
    };
    const std::vector<Case> cases = {
        {0, {{"a", "b", "c"}}},
        {1, {{"a"}, {"b"}, {"c"}}},
        {2, {{"a", "b"}, {"c"}}},
        {20, {{"a", "b", "c"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("limit " + std::to_string(c.limit));
        Relaunch();
        Prepare().GetSettings()->SetMaxCommandsPerBatch(c.limit);
        const size_t from = Journal().requests.size();
        // One before the start, two while the session restores and connects: never open, so none
        // goes out yet, even with now set.
        EXPECT_EQ(Command("a").Send(true), 0);
        StartClient();
        EXPECT_EQ(Command("b").Send(false), 0);
        EXPECT_EQ(Command("c").Send(true), 0);

        // The start-up's attribution refresh may join the last pre-open batch.
        std::vector<Names> queuedAtOpen;
        Session().GetStateListeners().Add(
            [&](SessionState state) {
                if (state != SessionState::Opened)
                    return;
                for (Nimbrel::Utils::RequestBuilder* builder : Sender().GetQueue()) {
                    Names names;
                    for (const BaseCommand* command : builder->GetRequestData().GetCommands())
                        names.push_back(command->GetName());
                    names = Without(names, "refresh");
                    if (!names.empty())
                        queuedAtOpen.push_back(names);
                }
            },
            true);
        ASSERT_TRUE(PumpUntilRequests(from + 1 + c.batches.size()));
        EXPECT_EQ(queuedAtOpen, c.batches);

        const ServicesPeer::Journal journal = Journal();
        EXPECT_TRUE(journal.protocolFaults.empty()) << journal.DescribeProtocolFaults();
        ASSERT_EQ(NamesOf(journal.requests[from]), Names{"open-session"});
        const std::string sid = Session().GetSessionData()->GetSid();
        std::vector<Names> sent;
        for (size_t i = from + 1; i < journal.requests.size(); ++i) {
            const Names names = Without(NamesOf(journal.requests[i]), "refresh");
            if (!names.empty())
                sent.push_back(names);
            EXPECT_EQ(journal.requests[i].sid, sid);
        }
        EXPECT_EQ(sent, c.batches);
    }
}

TEST_F(SessionBatchingTest, ABatchHoldsTwentyCommandsAndTheTwentyFirstStartsTheNextRequest)
{
    ASSERT_TRUE(OpenAndSettle());
    const size_t from = Journal().requests.size();
    BaseCommand& command = Command("a");
    for (int i = 1; i < 20; ++i)
        EXPECT_EQ(command.Send(json{{"n", i}}, false), 0);
    EXPECT_FALSE(Sender().HasQueuedRequests());
    // The twentieth fills the batch, which goes at once; the next one starts a new batch that waits.
    EXPECT_EQ(command.Send(json{{"n", 20}}, false), 1);
    EXPECT_TRUE(Sender().HasQueuedRequests());
    EXPECT_EQ(command.Send(json{{"n", 21}}, false), 0);
    ASSERT_NE(Session().GetCurrentRequestBuilder(), nullptr);
    EXPECT_EQ(Session().GetCurrentRequestBuilder()->GetCommandCount(), 1u);

    ASSERT_TRUE(PumpUntilRequests(from + 1));
    EXPECT_TRUE(Session().Send(0));
    ASSERT_TRUE(PumpUntilRequests(from + 2));
    const ServicesPeer::Journal journal = Journal();
    ASSERT_EQ(journal.requests.size(), from + 2);
    EXPECT_EQ(NamesOf(journal.requests[from]), Names(20, "a"));
    EXPECT_EQ(Body(from)["data"]["ccd"][19], (json{{"n", 20}}));
    EXPECT_EQ(Body(from + 1)["data"]["ccd"], json::array({json{{"n", 21}}}));
}

TEST_F(SessionBatchingTest, FullBatchesAndCloseSessionGoAtOnceWhileNowWaitsForTheSendDelay)
{
    ASSERT_TRUE(OpenAndSettle());
    Client().GetSettings()->SetSendDelay(500);
    struct Send
    {
        const char* name;
        bool now;
    };
    struct Case
    {
        const char* label;
        std::vector<Send> sends;
        int lastResult;
        bool atOnce;
        float timer;
        size_t commands;
    };
    const std::vector<Case> cases = {
        {"one without now waits", {{"a", false}}, 0, false, 0.0f, 1},
        {"one with now waits for the delay", {{"a", true}}, 1, false, 0.5f, 1},
        {"the twentieth without now goes at once", std::vector<Send>(20, {"a", false}), 1, true, 0.0f, 20},
        {"the twentieth with now waits for the delay",
         [] {
             std::vector<Send> sends(19, {"a", false});
             sends.push_back({"a", true});
             return sends;
         }(),
         1, false, 0.5f, 20},
        {"close-session goes at once", {{"a", false}, {"close-session", false}}, 1, true, 0.0f, 2},
    };
    BaseCommand& plain = Command("a");
    BaseCommand* close = Client().GetCommand<Nimbrel::Commands::CloseSession>();
    ASSERT_NE(close, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const size_t from = Journal().requests.size();
        int result = -1;
        for (const Send& send : c.sends)
            result = (std::string(send.name) == "a" ? plain : *close).Send(send.now);
        EXPECT_EQ(result, c.lastResult);
        EXPECT_EQ(Sender().HasQueuedRequests(), c.atOnce);
        EXPECT_FLOAT_EQ(Session().GetSendTimer(), c.timer);
        if (!c.atOnce && c.timer == 0.0f) {
            EXPECT_TRUE(Session().Send(0));
        }
        ASSERT_TRUE(PumpUntilRequests(from + 1, 0.125f));
        const Names sent = NamesOf(Journal().requests.at(from));
        EXPECT_EQ(sent.size(), c.commands);
        EXPECT_EQ(sent.back(), c.sends.back().name);
    }
}

TEST_F(SessionBatchingTest, ADelayedSendRunsOutThroughTheFrameTimeAndTheEarliestDeadlineWins)
{
    ASSERT_TRUE(OpenAndSettle());
    const size_t from = Journal().requests.size();
    auto nothingLeft = [&] { return !Sender().HasQueuedRequests() && !Sender().IsBusy(); };

    // Through the manager: now with a send delay of 500 ms.
    Client().GetSettings()->SetSendDelay(500);
    EXPECT_EQ(Command("a").Send(true), 1);
    Client().Update(0.25f);
    Client().Update(0.125f);
    EXPECT_TRUE(nothingLeft());
    Client().Update(0.125f);
    // Released at 0.5 s: queued or in flight, unless the sender's thread already took it to the peer.
    EXPECT_TRUE(!nothingLeft() || Journal().requests.size() > from);
    ASSERT_TRUE(PumpUntilRequests(from + 1, 0.0f));

    // Straight at the session: 500, 500, then 200 ends at 0.2 s; nothing goes without an update.
    EXPECT_EQ(Command("b").Send(false), 0);
    EXPECT_TRUE(Session().Send(500));
    EXPECT_TRUE(Session().Send(500));
    EXPECT_TRUE(Session().Send(200));
    EXPECT_FLOAT_EQ(Session().GetSendTimer(), 0.2f);
    EXPECT_TRUE(nothingLeft());
    Client().Update(0.125f);
    EXPECT_TRUE(nothingLeft());
    Client().Update(0.125f);
    EXPECT_FALSE(nothingLeft());
    ASSERT_TRUE(PumpUntilRequests(from + 2, 0.0f));
    const ServicesPeer::Journal journal = Journal();
    ASSERT_EQ(journal.requests.size(), from + 2);
    EXPECT_EQ(NamesOf(journal.requests[from]), Names{"a"});
    EXPECT_EQ(NamesOf(journal.requests[from + 1]), Names{"b"});
}

TEST_F(SessionBatchingTest, RefreshSentTwiceIsCarriedOncePerRequest)
{
    // Twice before the open (with the start-up's own), then twice into an open session's batch.
    Prepare();
    Nimbrel::Commands::Refresh* refresh = Client().GetCommand<Nimbrel::Commands::Refresh>();
    ASSERT_NE(refresh, nullptr);
    refresh->Send(false);
    refresh->Send(false);
    ASSERT_TRUE(OpenAndSettle());
    const size_t from = Journal().requests.size();
    refresh->Send(json{{"n", 1}}, false);
    Command("a").Send(false);
    refresh->Send(json{{"n", 2}}, false);
    EXPECT_TRUE(Session().Send(0));
    ASSERT_TRUE(PumpUntilRequests(from + 1));

    const ServicesPeer::Journal journal = Journal();
    // The later add replaces the earlier one.
    EXPECT_EQ(NamesOf(journal.requests[from]), (Names{"a", "refresh"}));
    EXPECT_EQ(Body(from)["data"]["ccd"][1], (json{{"n", 2}}));
    for (const ServicesPeer::RequestRecord& request : journal.requests) {
        const Names names = NamesOf(request);
        EXPECT_LE(std::count(names.begin(), names.end(), "refresh"), 1) << request.body;
    }
}

TEST_F(SessionBatchingTest, TheNextBatchGoesOnlyAfterTheSessionProcessedTheReplyBefore)
{
    ASSERT_TRUE(OpenAndSettle());
    const size_t from = Journal().requests.size();
    ASSERT_TRUE(peer.ScriptFault(ServicesPeer::Fault::OnCommand("x", ServicesPeer::FaultKind::Hold)));
    BaseCommand& first = Command("x");
    BaseCommand& second = Command("y");
    // Once per command of the batch.
    std::vector<size_t> journaledAtFirstReply;
    first.GetSuccessCallbacks().Add(
        [&](Nimbrel::Utils::ResponseData*) { journaledAtFirstReply.push_back(Journal().requests.size()); },
        false);
    for (int i = 0; i < 20; ++i)
        first.Send(false);
    second.Send(false);
    EXPECT_TRUE(Session().Send(0));
    EXPECT_EQ(Sender().GetQueue().size(), 2u);
    Client().Update(0.016f);
    ASSERT_TRUE(peer.WaitFor([&](const ServicesPeer::Journal& j) { return j.requests.size() == from + 1; },
                             std::chrono::seconds(30)));

    // The reply is in, not yet processed: the sender's own step does not send the next batch.
    peer.Release();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return Session().HasQueuedResponses() && !Sender().IsBusy(); }));
    Sender().Update(0.016f);
    EXPECT_FALSE(Sender().IsBusy());
    EXPECT_EQ(Sender().GetQueue().size(), 1u);
    EXPECT_TRUE(journaledAtFirstReply.empty());

    // The frame processes the reply first, then the next batch goes.
    Client().Update(0.016f);
    EXPECT_EQ(journaledAtFirstReply, std::vector<size_t>(20, from + 1));
    EXPECT_TRUE(Sender().GetQueue().empty());
    ASSERT_TRUE(PumpUntilRequests(from + 2));
    EXPECT_EQ(NamesOf(Journal().requests[from + 1]), Names{"y"});
}

TEST_F(SessionBatchingTest, ASessionErrorClosesAndReopensAndWhatWasSentMeanwhileGoesOutAfter)
{
    ASSERT_TRUE(OpenAndSettle());
    const std::string firstSid = Session().GetSessionData()->GetSid();
    Outcomes whileClearing;
    Outcomes whileClosed;
    std::vector<SessionState> states;
    BaseCommand& clearing = Command("while-clearing");
    BaseCommand& closed = Command("while-closed");
    whileClearing.Listen(clearing);
    whileClosed.Listen(closed);
    Session().GetStateListeners().Add(
        [&](SessionState state) {
            states.push_back(state);
            if (state == SessionState::Clearing)
                clearing.Send(true);
            if (state == SessionState::Closed && std::count(states.begin(), states.end(), state) == 1)
                closed.Send(true);
        },
        false);
    ASSERT_TRUE(peer.ScriptError(ServicesPeer::BatchError::OnCommand("refresh", 1000, "basic")));
    Client().GetCommand<Nimbrel::Commands::Refresh>()->Send(true);
    ASSERT_TRUE(PumpUntil([&] { return CountCarrying("while-closed") != 0 && Settled(); }));

    EXPECT_EQ(states, (std::vector<SessionState>{SessionState::Clearing, SessionState::PlayerChanged,
                                                 SessionState::Closed, SessionState::Connecting,
                                                 SessionState::Opened}));
    const ServicesPeer::Journal journal = Journal();
    EXPECT_TRUE(journal.protocolFaults.empty()) << journal.DescribeProtocolFaults();
    EXPECT_EQ(CountCarrying("open-session"), 2u);
    EXPECT_EQ(CountCarrying("while-clearing"), 0u);
    // Held while closed and connecting, sent in the reopened session.
    const ServicesPeer::RequestRecord& held = journal.requests.back();
    EXPECT_EQ(NamesOf(held), Names{"while-closed"});
    EXPECT_NE(held.sid, firstSid);
    EXPECT_EQ(held.sid, Session().GetSessionData()->GetSid());
    EXPECT_EQ(whileClosed.heard, std::vector<std::string>{"ok"});
    // Sent while the session was being cleared of its player: failed, never sent.
    EXPECT_EQ(whileClearing.heard, std::vector<std::string>{"12 internal"});
}

TEST_F(SessionBatchingTest, AReopenPendingRefusesCommands)
{
    ASSERT_TRUE(OpenAndSettle());
    CaptureErrors();
    Outcomes outcomes;
    BaseCommand& refused = Command("refused");
    outcomes.Listen(refused);
    ASSERT_TRUE(Session().Reopen(false));
    ASSERT_TRUE(Session().IsReopenPending());
    EXPECT_EQ(refused.Send(true), 0);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("Manager::Send('Cannot send, reopen pending..')"), std::string::npos)
        << Errors()[0];

    ASSERT_TRUE(PumpUntilOpens(2));
    EXPECT_EQ(CountCarrying("refused"), 0u);
    EXPECT_TRUE(outcomes.heard.empty());
}

TEST_F(SessionBatchingTest, DataThatIsNotUtf8FailsItsCommandWithTheLibrarysErrorAndNeverGoesOut)
{
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "with the session open" : "before the first open");
        Relaunch();
        if (open) {
            ASSERT_TRUE(OpenAndSettle());
        }
        Outcomes refused;
        Outcomes accepted;
        BaseCommand& bad = Command("bad-text");
        BaseCommand& good = Command("good-text");
        refused.Listen(bad);
        accepted.Listen(good);
        std::string message;
        auto said = bad.GetFailCallbacks().AddWeak(
            [&](Nimbrel::Utils::ResponseData*, Nimbrel::Context::Error* error) { message = error->GetMessage(); },
            false);
        EXPECT_EQ(bad.Send(json{{"name", "Ann\xc3"}}, true), 0);
        good.Send(json{{"name", "Ann"}}, true);
        if (!open)
            StartClient();
        ASSERT_TRUE(PumpUntil([&] { return CountCarrying("good-text") != 0 && Settled(); }));
        EXPECT_EQ(refused.heard, std::vector<std::string>{"7 internal"});
        EXPECT_NE(message.find("type_error.316"), std::string::npos) << message;
        EXPECT_EQ(accepted.heard, std::vector<std::string>{"ok"});
        EXPECT_EQ(CountCarrying("bad-text"), 0u);
    }
}

TEST_F(SessionBatchingTest, AClearForAnotherPlayerFailsHeldCommandsAndKeepsLaterOnes)
{
    ASSERT_TRUE(OpenAndSettle());
    Outcomes cleared;
    Outcomes later;
    BaseCommand& duringClear = Command("during-clear");
    BaseCommand& afterClear = Command("after-clear");
    cleared.Listen(duringClear);
    later.Listen(afterClear);

    Session().Clear();
    ASSERT_EQ(Session().GetState(), SessionState::Clearing);
    EXPECT_EQ(duringClear.Send(true), 0);
    ASSERT_TRUE(PumpUntil([&] { return Session().GetState() == SessionState::PlayerChanged && Settled(); }));
    EXPECT_EQ(cleared.heard, std::vector<std::string>{"12 internal"});

    // Sent after the player was forgotten: kept for the next open.
    EXPECT_EQ(afterClear.Send(true), 0);
    ASSERT_TRUE(Session().Reopen(false));
    ASSERT_TRUE(PumpUntil([&] { return CountCarrying("after-clear") != 0 && Settled(); }));
    EXPECT_EQ(CountCarrying("open-session"), 2u);
    EXPECT_EQ(CountCarrying("during-clear"), 0u);
    EXPECT_EQ(cleared.heard, std::vector<std::string>{"12 internal"});
    EXPECT_EQ(later.heard, std::vector<std::string>{"ok"});
}

TEST_F(SessionBatchingTest, IdentitySettersReopenAStartedSessionUnlessAnotherIdentityRules)
{
    // Before the start there is no session to reopen; the open carries the id anyway.
    Prepare();
    EXPECT_FALSE(Client().GetSettings()->SetFacebookId("fb", true));
    EXPECT_FALSE(Session().IsReopenPending());
    ASSERT_TRUE(OpenAndSettle());
    EXPECT_EQ(CountCarrying("open-session"), 1u);
    EXPECT_EQ(Body(0)["data"]["ccd"][0]["fbid"], "fb");

    struct Case
    {
        const char* label;
        std::function<void(Settings&)> before;
        std::function<bool(Settings&)> set;
        const char* key; // the open's member for the id; null when there is no reopen
        const char* value;
    };
    auto none = [](Settings&) {};
    const std::vector<Case> cases = {
        {"facebook", none, [](Settings& s) { return s.SetFacebookId("fb", true); }, "fbid", "fb"},
        {"game center", none, [](Settings& s) { return s.SetGameCenterId("gc", true); }, "aid", "gc"},
        {"game center with facebook", [](Settings& s) { s.SetFacebookId("fb", false); },
         [](Settings& s) { return s.SetGameCenterId("gc", true); }, nullptr, nullptr},
        {"game center with apple", [](Settings& s) { s.SetAppleId("ap", false); },
         [](Settings& s) { return s.SetGameCenterId("gc", true); }, nullptr, nullptr},
        {"apple", none, [](Settings& s) { return s.SetAppleId("ap", true); }, "apid", "ap"},
        {"apple with facebook", [](Settings& s) { s.SetFacebookId("fb", false); },
         [](Settings& s) { return s.SetAppleId("ap", true); }, nullptr, nullptr},
        {"apple with game center", [](Settings& s) { s.SetGameCenterId("gc", false); },
         [](Settings& s) { return s.SetAppleId("ap", true); }, "apid", "ap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Relaunch();
        const size_t from = Journal().requests.size();
        ASSERT_TRUE(OpenAndSettle());
        Settings& settings = *Client().GetSettings();
        c.before(settings);
        EXPECT_FALSE(Session().IsReopenPending());
        const bool reopens = c.key != nullptr;
        EXPECT_EQ(c.set(settings), reopens);
        EXPECT_EQ(Session().IsReopenPending(), reopens);
        if (!reopens)
            continue;
        ASSERT_TRUE(PumpUntil([&] { return CountCarrying("open-session", from) == 2 && Settled(); }));
        const ServicesPeer::Journal journal = Journal();
        const ServicesPeer::RequestRecord* reopen = nullptr;
        for (size_t i = from + 1; i < journal.requests.size(); ++i) {
            if (NamesOf(journal.requests[i]).front() == "open-session")
                reopen = &journal.requests[i];
        }
        ASSERT_NE(reopen, nullptr);
        EXPECT_EQ(json::parse(reopen->body)["data"]["ccd"][0][c.key], c.value);
    }
}

TEST_F(SessionBatchingTest, AnInternalFailureIsRetryableOnlyWhileTheSessionIsOpen)
{
    const std::vector<std::pair<int, bool>> codes = {{0, true},  {8, true},  {9, true},   {10, true},
                                                     {11, true}, {13, true}, {12, false}, {1, false}};
    auto retryable = [&](int code) {
        return Nimbrel::Context::Error(&Client(), "internal", code, "", "").IsRetryable();
    };
    Prepare();
    EXPECT_FALSE(retryable(8));
    StartClient();
    ASSERT_EQ(Session().GetState(), SessionState::Connecting);
    EXPECT_FALSE(retryable(8));
    ASSERT_TRUE(PumpUntilOpened());
    for (const auto& [code, expected] : codes)
        EXPECT_EQ(retryable(code), expected) << code;
}

TEST_F(SessionBatchingTest, SessionFiguresCountOnlyWhileOpenAndANewSidClearsThem)
{
    // The last run left a session with 5 s of play and 3 pauses.
    platform.SetStoredString("Nimbrel::SESSION::ID", "S0");
    platform.SetStoredString("Nimbrel::SESSION::ACTIVE_TIME", "5000");
    platform.SetStoredString("Nimbrel::SESSION::PAUSES", "3");
    ASSERT_TRUE(
        peer.ScriptFault(ServicesPeer::Fault::OnCommand("open-session", ServicesPeer::FaultKind::Hold)));
    StartClient();
    Client().Update(0.0f);
    ASSERT_TRUE(peer.WaitFor([](const ServicesPeer::Journal& j) { return j.requests.size() == 1; },
                             std::chrono::seconds(30)));
    EXPECT_EQ(Body(0)["data"]["sess"], (json{{"sid", "S0"}, {"t", 5000}, {"p", 3}}));

    // While the open is under way neither frames nor pauses count.
    Nimbrel::Context::SessionData& data = *Session().GetSessionData();
    for (int i = 0; i < 4; ++i)
        Client().Update(0.25f);
    Client().OnPause();
    Client().OnResume();
    EXPECT_EQ(data.GetActiveTime(false), 5000u);
    EXPECT_EQ(data.GetPauseCount(), 3);

    // The new sid forgets them before the session counts as open.
    std::vector<std::pair<uint64_t, int32_t>> atOpen;
    Session().GetStateListeners().Add(
        [&](SessionState state) {
            if (state == SessionState::Opened)
                atOpen.emplace_back(data.GetActiveTime(false), data.GetPauseCount());
        },
        false);
    peer.Release();
    ASSERT_TRUE(PumpUntil([&] { return CountCarrying("refresh") != 0 && Settled(); }));
    EXPECT_EQ(atOpen, (std::vector<std::pair<uint64_t, int32_t>>{{0, 0}}));
    const std::string sid = data.GetSid();
    EXPECT_NE(sid, "S0");

    // From here on frames run without time, but for the ones that count.
    BaseCommand& command = Command("a");
    auto sendAndRead = [&] {
        const size_t at = Journal().requests.size();
        command.Send(true);
        EXPECT_TRUE(PumpUntilRequests(at + 1, 0.0f));
        return Body(at)["data"]["sess"];
    };
    const uint64_t before = data.GetActiveTime(false);
    for (int i = 0; i < 4; ++i)
        Client().Update(0.25f);
    Client().OnPause();
    Client().Update(0.5f); // paused: no play time
    Client().OnResume();
    const json sess = sendAndRead();
    EXPECT_EQ(sess["sid"], sid);
    EXPECT_NEAR(sess["t"].get<double>(), static_cast<double>(before + 1000), 1.0);
    EXPECT_EQ(sess["p"], 1);

    ASSERT_TRUE(Session().Reopen(false));
    ASSERT_TRUE(PumpUntilOpens(2, 0.0f));
    const std::string reopenedSid = data.GetSid();
    EXPECT_NE(reopenedSid, sid);
    EXPECT_EQ(sendAndRead(), (json{{"sid", reopenedSid}}));
}

TEST_F(SessionBatchingTest, ABlobAddedOnceTheSessionStartedIsSavedWithTheState)
{
    auto storedState = [&]() -> json {
        const std::string text = platform.GetStoredString(Nimbrel::Utils::StateSaver::kStateKey);
        std::string decoded;
        if (text.empty() || !Nimbrel::Utils::DecodeBase64(text, decoded))
            return json();
        return json::parse(decoded, nullptr, false);
    };
    Prepare();
    Nimbrel::Context::Blob blob(&Client(), "prog", false, false);
    const std::string bytes = "level 7";
    ASSERT_TRUE(blob.Update(bytes.data(), bytes.size()));
    Client().GetCurrentRequestBuilder()->AddBlob(&blob, 0);
    EXPECT_TRUE(storedState().is_null());

    ASSERT_TRUE(OpenAndSettle());
    const size_t from = Journal().requests.size();
    // Saved now (mode 0), or at the sender's next step (mode 1, as a registered blob's update asks).
    Client().GetCurrentRequestBuilder()->AddBlob(&blob, 0);
    EXPECT_EQ(storedState()["blobs"], (json{{"prog", blob.GetDataText()}}));
    EXPECT_EQ(storedState()["pid"], Session().GetPlayerId(false));

    Command("a").Send(true);
    ASSERT_TRUE(PumpUntilRequests(from + 1));
    EXPECT_EQ(Body(from)["data"]["blobs"], (json{{"prog", blob.GetDataText()}}));
    // Confirmed: once its reply is processed and the save it asked for has landed, nothing stays.
    EXPECT_TRUE(PumpUntil([&] { return storedState().is_null(); }));

    Client().GetSettings()->AddBlob(&blob);
    const std::string more = "level 8";
    ASSERT_TRUE(blob.Update(more.data(), more.size()));
    EXPECT_TRUE(storedState().is_null());
    Client().Update(0.0f);
    EXPECT_EQ(storedState()["blobs"], (json{{"prog", blob.GetDataText()}}));
    // The settings hold the blob, not own it: the client goes first.
    ResetClient();
}

TEST_F(SessionBatchingTest, OnlyAPauseAsLongAsTheIdleTimeoutReopensOnResume)
{
    ASSERT_TRUE(OpenAndSettle());
    struct Case
    {
        const char* label;
        int32_t timeout;
        uint64_t wallMs;
        uint64_t otherClocksMs;
        bool reopens;
    };
    const std::vector<Case> cases = {
        {"1 ms short", 1000, 999, 999, false},
        {"as long", 1000, 1000, 1000, true},
        // A device asleep: its wall clock runs on, its uptime may not.
        {"as long on the wall clock only", 1000, 1000, 0, true},
        {"never with -1", -1, 1000, 1000, false},
    };
    size_t opens = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Client().GetSettings()->SetIdleTimeout(c.timeout);
        Client().OnPause();
        platform.wallClockMs += c.wallMs;
        platform.uptimeMs += c.otherClocksMs;
        platform.AdvanceMonotonic(c.otherClocksMs);
        Client().OnResume();
        EXPECT_EQ(Session().IsReopenPending(), c.reopens);
        if (c.reopens)
            ++opens;
        ASSERT_TRUE(PumpUntilOpens(opens));
        EXPECT_EQ(CountCarrying("open-session"), opens);
    }
}
}

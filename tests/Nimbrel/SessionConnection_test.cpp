#include "Nimbrel/Commands/CloseSession.h"
#include "Nimbrel/Commands/OpenSession.h"
#include "Nimbrel/Commands/Refresh.h"
#include "Nimbrel/Context/Server.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/SessionConnection.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/BackgroundTask.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/RequestBuilder.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/RequestSender.h"
#include "Nimbrel/Utils/ResponseBuilder.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "support/MemoryPlatform.h"
#include "support/NullManagerListener.h"
#include "support/Wait.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using Nimbrel::Commands::BaseCommand;
using Nimbrel::Context::Session;
using Nimbrel::Context::SessionConnection;
using Nimbrel::Context::SessionState;
using Nimbrel::Context::Settings;
using nlohmann::json;

namespace
{
constexpr const char* kExecuteWarning = "SessionConnection::OnExecute. Too many iterations. Interrupting.";

class EndingListener : public TestSupport::NullManagerListener
{
public:
    void OnSessionEnded() override { ++ended; }
    int ended = 0;
};

// Tells the test each time the watched thread is about to wait on the monotonic clock, so that the
// test moves the clock exactly once per wait of a background loop, and when a platform task ended.
class PacedPlatform : public TestSupport::MemoryPlatform
{
public:
    float SecondsUntilMonotonic(uint64_t dueNs) override
    {
        if (std::this_thread::get_id() == watched.load()) {
            ++waits;
            TestSupport::Announce();
        }
        return MemoryPlatform::SecondsUntilMonotonic(dueNs);
    }
    void EndBackgroundTask(uint64_t task) override
    {
        MemoryPlatform::EndBackgroundTask(task);
        TestSupport::Announce();
    }

    std::atomic<std::thread::id> watched{};
    std::atomic<int> waits{0};
};

class SessionConnectionTest : public ::testing::Test
{
protected:
    SessionConnectionTest() { Nimbrel::Object::SetFeatures(""); }
    ~SessionConnectionTest() override { m_Manager.reset(); }

    // Made on first use, so that a test can fill the platform's store first.
    Nimbrel::Manager& Client()
    {
        if (!m_Manager) {
            m_Manager = std::make_unique<Nimbrel::Manager>(&listener, platform);
            // Warnings too, which the client's default verbosity leaves out.
            m_Manager->GetConsole()->SetLogLevel(2);
            m_Manager->GetConsole()->SetLogCallback([this](int, const std::string& line) {
                std::lock_guard<std::mutex> lock(m_LinesMutex);
                m_Lines.push_back(line);
                return true;
            });
        }
        return *m_Manager;
    }
    void ResetClient()
    {
        m_Manager.reset();
        std::lock_guard<std::mutex> lock(m_LinesMutex);
        m_Lines.clear();
    }

    // Starts the session. Nothing goes out: the sender sends only in the manager's update, which the
    // tests never run; they call the connection's own update and run the dispatched tasks instead.
    void Start()
    {
        m_Server = std::make_unique<Nimbrel::Context::Server>("127.0.0.1", 9, 3);
        ASSERT_TRUE(Client().Start(m_Server.get()));
        ASSERT_NE(TheSession().GetRequestSender(), nullptr);
    }

    Session& TheSession() { return *Client().GetSession(); }
    SessionConnection& Connection() { return *TheSession().GetSessionConnection(); }
    Nimbrel::Utils::RequestSender& Sender() { return *TheSession().GetRequestSender(); }
    Settings& TheSettings() { return *Client().GetSettings(); }
    Nimbrel::Utils::UtilsHelper& Network() { return *Client().GetUtils()->GetHelper(); }
    template <typename T> T& Command() { return *Client().GetCommand<T>(); }

    // A reply to a batch of the one command, processed as the session processes its replies.
    void Reply(BaseCommand& command, const json& reply, bool apply = true, bool retry = false)
    {
        Nimbrel::Utils::RequestData request;
        request.AddCommand(&command, nullptr, nullptr);
        Nimbrel::Utils::ResponseBuilder builder(&Client(), &Sender());
        builder.SetApplyServerFields(apply);
        builder.SetRetryScheduled(retry);
        builder.BuildFromReply(request, reply);
        builder.Process();
    }
    void Open(const json& result, json data = json::object(), bool apply = true)
    {
        data["ccrd"] = json::array({result});
        Reply(Command<Nimbrel::Commands::OpenSession>(), {{"status", "ok"}, {"data", data}}, apply);
    }
    void Fail(BaseCommand& command, const json& error, bool apply = true, bool retry = false)
    {
        Reply(command, {{"status", "fail"}, {"data", {{"error", error}}}}, apply, retry);
    }
    void FailRefresh(const json& error) { Fail(Command<Nimbrel::Commands::Refresh>(), error); }
    void FailOpen(const json& error) { Fail(Command<Nimbrel::Commands::OpenSession>(), error); }
    // What the manager's next update would run after its update listeners.
    void RunDispatched() { Client().GetDispatchQueue().Fire(&Client()); }
    void UpdateTimes(int count, float dt)
    {
        for (int i = 0; i < count; ++i)
            Connection().Update(dt);
    }
    // The wire names of the commands that the sender holds, in order.
    std::vector<std::string> Queued()
    {
        std::vector<std::string> names;
        for (Nimbrel::Utils::RequestBuilder* builder : Sender().GetQueue())
            for (BaseCommand* command : builder->GetRequestData().GetCommands())
                names.push_back(command->GetName());
        return names;
    }
    int LinesWith(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(m_LinesMutex);
        int count = 0;
        for (const std::string& line : m_Lines)
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
    void RecordStates()
    {
        m_States = std::make_shared<std::vector<SessionState>>();
        auto states = m_States;
        TheSession().GetStateListeners().Add([states](SessionState state) { states->push_back(state); },
                                             false);
    }
    std::vector<SessionState> States() const { return m_States ? *m_States : std::vector<SessionState>{}; }
    using Heard = std::vector<std::pair<Session::PlayerIdentifierState, std::string>>;
    std::shared_ptr<Heard> RecordPlayerIds()
    {
        auto heard = std::make_shared<Heard>();
        TheSession().GetPlayerIdentifierListeners().Add(
            [heard](Session::PlayerIdentifierState kind, const std::string& id) {
                heard->emplace_back(kind, id);
            },
            false);
        return heard;
    }
    // The network as the platform reports it: lost, or back again.
    void SetNetwork(bool connected)
    {
        platform.reachability = connected ? Nimbrel::Platform::IPlatform::kReachable : 0u;
        if (connected)
            Network().SetConnected();
        else
            Network().SetDisconnected();
    }

    PacedPlatform platform;
    EndingListener listener;

private:
    std::unique_ptr<Nimbrel::Context::Server> m_Server;
    std::unique_ptr<Nimbrel::Manager> m_Manager;
    std::mutex m_LinesMutex;
    std::vector<std::string> m_Lines;
    std::shared_ptr<std::vector<SessionState>> m_States;
};

const json kOpened = {{"sid", "S-1"}, {"pid", "P-1"}};

TEST_F(SessionConnectionTest, TheKindOfANewPlayerIdFollowsThePreviousIdOfEarlierRuns)
{
    struct Case
    {
        const char* name;
        const char* storedOld;
        Session::PlayerIdentifierState kind;
    };
    const Case cases[] = {
        {"a fresh installation", "", Session::PlayerIdentifierState::New},
        {"the same player", "P-1", Session::PlayerIdentifierState::Same},
        {"another player", "P-0", Session::PlayerIdentifierState::Changed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetClient();
        platform.stored.clear();
        if (*c.storedOld != '\0')
            platform.stored[SessionConnection::kOldPlayerIdKey] = c.storedOld;
        Start();
        EXPECT_EQ(Connection().GetOldPlayerId(), c.storedOld);
        auto heard = RecordPlayerIds();
        Open(kOpened);

        EXPECT_EQ(*heard, (Heard{{c.kind, "P-1"}}));
        EXPECT_EQ(TheSession().GetState(), SessionState::Opened);
        EXPECT_EQ(platform.GetStoredString("Nimbrel::SESSION::PID"), "P-1");
        EXPECT_EQ(platform.GetStoredString("Nimbrel::SESSION::OLD_PID"), "P-1");
        EXPECT_EQ(Connection().GetPlayerId(), "P-1");
        EXPECT_EQ(Connection().GetSessionPlayerId(), "P-1");
        EXPECT_EQ(Connection().GetOldPlayerId(), "P-1");
        EXPECT_EQ(TheSession().GetPlayerId(false), "P-1");
    }
}

TEST_F(SessionConnectionTest, ASecondOpenWithAnotherPlayerPassesThroughPlayerChanged)
{
    Start();
    Open(kOpened);
    RecordStates();
    auto heard = RecordPlayerIds();

    Open({{"sid", "S-2"}, {"pid", "P-1"}});
    EXPECT_EQ(States(), std::vector<SessionState>{});
    Open({{"sid", "S-3"}, {"pid", "P-2"}});
    EXPECT_EQ(States(), (std::vector<SessionState>{SessionState::PlayerChanged, SessionState::Opened}));
    EXPECT_EQ(*heard, (Heard{{Session::PlayerIdentifierState::Same, "P-1"},
                             {Session::PlayerIdentifierState::Changed, "P-2"}}));
    EXPECT_EQ(Connection().GetSessionPlayerId(), "P-2");
}

TEST_F(SessionConnectionTest, TheAnswerSetsOptionsNickCdnsIdsAndFeatures)
{
    Start();
    TheSettings().SetIdState(Settings::APID, false);
    Open({{"sid", "S-1"},
          {"pid", "P-1"},
          {"co", {5}},
          {"nick", "Ann"},
          {"cdns", {{"img", "http://cdn/img"}, {"odd", 5}}},
          {"fbid", "F-1"},
          {"aid", "A-1"},
          {"apid", "AP-1"},
          {"feat", "f1,f2"}},
         {{"sandbox", false}});

    EXPECT_TRUE(TheSettings().GetClientOption(0));
    EXPECT_TRUE(TheSettings().GetClientOption(2));
    EXPECT_EQ(TheSettings().GetNick(), "Ann");
    EXPECT_EQ(TheSettings().GetCdnAddress("img"), "http://cdn/img");
    EXPECT_EQ(TheSettings().GetCdnAddress("odd"), "");
    EXPECT_EQ(TheSettings().GetFacebookId(), "F-1");
    EXPECT_EQ(TheSettings().GetGameCenterId(), "A-1");
    // The player unlinked that identity: the server's copy does not bring it back.
    EXPECT_EQ(TheSettings().GetAppleId(), "");
    // The key alone marks a sandbox player, whatever its value.
    EXPECT_TRUE(TheSettings().IsSandbox());
    EXPECT_EQ(Nimbrel::Object::GetFeatures(), "f1,f2");
    EXPECT_EQ(platform.GetStoredString(SessionConnection::kFeaturesKey), "f1,f2");

    Open({{"sid", "S-1"}, {"pid", "P-1"}, {"nick", nullptr}});
    EXPECT_EQ(TheSettings().GetNick(), "");
    EXPECT_TRUE(TheSettings().GetClientOption(0));
    EXPECT_EQ(Nimbrel::Object::GetFeatures(), "f1,f2");
}

TEST_F(SessionConnectionTest, MembersOfTheWrongTypeChangeNothing)
{
    Start();
    const json valid = {{"sid", "S-1"},
                        {"pid", "P-1"},
                        {"co", {5}},
                        {"nick", "Ann"},
                        {"fbid", "F-1"},
                        {"feat", "f1,f2"},
                        {"cdns", {{"img", "http://cdn/img"}}}};
    Open(valid);
    const std::pair<const char*, json> wrong[] = {
        {"nick", 5},
        {"nick", json::array({"Bob"})},
        {"cdns", {{"img", 5}}},
        {"cdns", "http://x"},
        {"co", {{"a", 1}}},
        {"co", 7},
        {"feat", 5},
        {"feat", {{"a", 1}}},
        {"fbid", 5},
        {"pid", json::object()},
    };
    for (const auto& [key, value] : wrong) {
        SCOPED_TRACE(std::string(key) + " = " + value.dump());
        json result = valid;
        result[key] = value;
        EXPECT_NO_THROW(Open(result));
        EXPECT_EQ(TheSettings().GetNick(), "Ann");
        EXPECT_EQ(TheSettings().GetCdnAddress("img"), "http://cdn/img");
        EXPECT_TRUE(TheSettings().GetClientOption(0));
        EXPECT_EQ(TheSettings().GetFacebookId(), "F-1");
        EXPECT_EQ(Nimbrel::Object::GetFeatures(), "f1,f2");
    }
    // Only a player id that is no text closes the session.
    EXPECT_EQ(TheSession().GetState(), SessionState::Closed);
}

TEST_F(SessionConnectionTest, AnAnswerWithoutUsableSessionAndPlayerIdsClosesAndReopensAfterTheDelay)
{
    const std::pair<const char*, json> answers[] = {
        {"no session id", {{"pid", "P-1"}}},
        {"a null session id", {{"sid", nullptr}, {"pid", "P-1"}}},
        {"no player id", {{"sid", "S-1"}}},
        {"a null player id", {{"sid", "S-1"}, {"pid", nullptr}}},
        {"a number as player id", {{"sid", "S-1"}, {"pid", 17}}},
    };
    for (const auto& [name, answer] : answers) {
        SCOPED_TRACE(name);
        ResetClient();
        Start();
        Connection().SetReopenDelay(5000);
        auto heard = RecordPlayerIds();
        EXPECT_NO_THROW(Open(answer));

        EXPECT_EQ(TheSession().GetState(), SessionState::Closed);
        EXPECT_TRUE(heard->empty());
        EXPECT_EQ(Connection().GetPlayerId(), "");
        EXPECT_FLOAT_EQ(Connection().GetReopenCountdown(), 5.0f);
        UpdateTimes(5, 1.0f);
        EXPECT_FALSE(TheSession().IsReopenPending());
        Connection().Update(1.0f);
        EXPECT_TRUE(TheSession().IsReopenPending());
        RunDispatched();
        EXPECT_EQ(TheSession().GetState(), SessionState::Connecting);
    }
}

TEST_F(SessionConnectionTest, RepliesFlushedByTheSessionAndFailuresRetriedByTheSenderAreIgnored)
{
    Start();
    Connection().SetReopenDelay(5000);
    Open(kOpened, json::object(), false);
    EXPECT_EQ(TheSession().GetState(), SessionState::Connecting);
    EXPECT_EQ(Connection().GetPlayerId(), "");

    Open(kOpened);
    const json ended = {{"code", 1011}, {"domain", "basic"}};
    Fail(Command<Nimbrel::Commands::Refresh>(), ended, false);
    Fail(Command<Nimbrel::Commands::Refresh>(), ended, true, true);
    Fail(Command<Nimbrel::Commands::Refresh>(), {{"code", 1000}, {"domain", "basic"}}, true, true);
    RunDispatched();
    EXPECT_EQ(TheSession().GetState(), SessionState::Opened);
    EXPECT_EQ(Connection().GetLastError(), 0);
    EXPECT_EQ(Connection().GetPlayerId(), "P-1");
    EXPECT_EQ(listener.ended, 0);
}

TEST_F(SessionConnectionTest, ASessionEndedByTheServerReopensAfterSessEndsInWhateverTheNetworkDoes)
{
    Start();
    Connection().SetReopenDelay(5000);
    Open(kOpened);
    FailRefresh({{"code", 1011}, {"domain", "basic"}, {"sessEndsIn", 30000}});

    EXPECT_EQ(TheSession().GetState(), SessionState::Closed);
    EXPECT_EQ(Connection().GetLastError(), 1011);
    EXPECT_FLOAT_EQ(Connection().GetReopenCountdown(), 30.0f);
    EXPECT_EQ(listener.ended, 1);
    SetNetwork(false);
    SetNetwork(true);
    UpdateTimes(30, 1.0f);
    EXPECT_FALSE(TheSession().IsReopenPending());
    Connection().Update(1.0f);
    EXPECT_TRUE(TheSession().IsReopenPending());
    // A session the server ended is cleared before it opens again.
    EXPECT_EQ(TheSession().GetState(), SessionState::Clearing);
}

TEST_F(SessionConnectionTest, OnlyAReadableSessEndsInMovesTheCountdown)
{
    const std::pair<json, float> cases[] = {
        {30000, 30.0f},   {2500.0, 2.5f}, {nullptr, 120.0f},
        {"soon", 120.0f}, {-5, 120.0f},   {json::array(), 120.0f},
    };
    for (const auto& [endsIn, countdown] : cases) {
        SCOPED_TRACE(endsIn.dump());
        ResetClient();
        Start();
        Open(kOpened);
        EXPECT_NO_THROW(FailRefresh({{"code", 1011}, {"domain", "basic"}, {"sessEndsIn", endsIn}}));
        EXPECT_EQ(TheSession().GetState(), SessionState::Closed);
        EXPECT_FLOAT_EQ(Connection().GetReopenCountdown(), countdown);
    }
}

TEST_F(SessionConnectionTest, SessionErrorsThatAskForANewSessionReopenAtTheNextUpdate)
{
    for (int code : {1000, 1003, 1012, 1013}) {
        SCOPED_TRACE(code);
        ResetClient();
        Start();
        Connection().SetReopenDelay(5000);
        Open(kOpened);
        RecordStates();
        FailRefresh({{"code", code}, {"domain", "basic"}});

        EXPECT_EQ(TheSession().GetState(), SessionState::Clearing);
        EXPECT_EQ(Connection().GetLastError(), code);
        EXPECT_EQ(Connection().GetPlayerId(), "");
        EXPECT_EQ(Connection().GetSessionPlayerId(), "");
        EXPECT_FLOAT_EQ(Connection().GetReopenCountdown(), 5.0f);
        RunDispatched();
        EXPECT_EQ(States(), (std::vector<SessionState>{SessionState::Clearing, SessionState::PlayerChanged,
                                                       SessionState::Closed}));
        EXPECT_FALSE(TheSession().IsReopenPending());
        Connection().Update(0.016f);
        EXPECT_TRUE(TheSession().IsReopenPending());
    }
}

TEST_F(SessionConnectionTest, OtherFailuresCloseTheSessionForTheReopenDelay)
{
    struct Case
    {
        const char* name;
        bool opened;
        json error;
        int32_t lastError;
    };
    const Case cases[] = {
        {"a basic session error", true, {{"code", 1029}, {"domain", "basic"}}, 1029},
        {"a player session error", true, {{"code", 5006}, {"domain", "player"}}, 0},
        {"code 0 of another domain", true, {{"code", 0}, {"domain", "shop"}}, 0},
        {"a basic error of the open", false, {{"code", 1005}, {"domain", "basic"}}, 1005},
        {"a transport error of the open", false, {{"code", 10}, {"domain", "internal"}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetClient();
        Start();
        Connection().SetReopenDelay(5000);
        if (c.opened)
            Open(kOpened);
        FailOpen(c.error);
        RunDispatched();

        EXPECT_EQ(TheSession().GetState(), SessionState::Closed);
        EXPECT_EQ(Connection().GetLastError(), c.lastError);
        EXPECT_EQ(Connection().GetPlayerId(), "");
        UpdateTimes(5, 1.0f);
        EXPECT_FALSE(TheSession().IsReopenPending());
        Connection().Update(1.0f);
        EXPECT_TRUE(TheSession().IsReopenPending());
        EXPECT_EQ(TheSession().GetState(), SessionState::Closed);
    }
}

TEST_F(SessionConnectionTest, FailuresThatAreNoSessionErrorsLeaveAnOpenedSessionAlone)
{
    const json errors[] = {
        {{"code", 1005}, {"domain", "basic"}},  {{"code", 1009}, {"domain", "basic"}},
        {{"code", 12}, {"domain", "internal"}}, {{"code", 0}, {"domain", "internal"}},
        {{"code", 3}, {"domain", "player"}},
    };
    Start();
    Open(kOpened);
    for (const json& error : errors) {
        SCOPED_TRACE(error.dump());
        FailRefresh(error);
        RunDispatched();
        EXPECT_EQ(TheSession().GetState(), SessionState::Opened);
        EXPECT_EQ(Connection().GetPlayerId(), "P-1");
        EXPECT_FLOAT_EQ(Connection().GetReopenCountdown(), 120.0f);
    }
}

TEST_F(SessionConnectionTest, ARefreshGoesOutAfterTheServerWasSilentForTheRefreshInterval)
{
    Start();
    Connection().SetRefreshInterval(2000);
    Open(kOpened);
    // The open itself waits in the sender until the manager's update, which these tests never run.
    Sender().CancelQueuedRequests();
    EXPECT_FLOAT_EQ(Connection().GetRefreshLeft(), 2.0f);

    Connection().Update(1.5f);
    EXPECT_FLOAT_EQ(Connection().GetRefreshLeft(), 0.5f);
    EXPECT_TRUE(Queued().empty());
    Connection().Update(1.0f);
    EXPECT_EQ(Queued(), std::vector<std::string>{"refresh"});
    EXPECT_FLOAT_EQ(Connection().GetRefreshLeft(), -1.0f);
    Connection().Update(1000.0f);
    EXPECT_EQ(Queued(), std::vector<std::string>{"refresh"});

    // Back on the network the next update refreshes, but not while something still waits to go.
    SetNetwork(false);
    SetNetwork(true);
    EXPECT_FLOAT_EQ(Connection().GetRefreshLeft(), 0.0f);
    Connection().Update(0.1f);
    EXPECT_FLOAT_EQ(Connection().GetRefreshLeft(), -1.0f);
    EXPECT_EQ(Queued(), std::vector<std::string>{"refresh"});
}

TEST_F(SessionConnectionTest, AnUpdateAfterTheSessionWasSuspendedResumesItAndSendsWhatWaits)
{
    Start();
    Open(kOpened);
    Sender().CancelQueuedRequests();
    Command<Nimbrel::Commands::Refresh>().Send(false);
    TheSession().Suspend();
    EXPECT_TRUE(Queued().empty());

    Connection().Update(0.016f);
    EXPECT_FALSE(TheSession().IsSuspended());
    EXPECT_EQ(Queued(), std::vector<std::string>{"refresh"});
    EXPECT_FLOAT_EQ(Connection().GetRefreshLeft(), -1.0f);
}

TEST_F(SessionConnectionTest, TheNetworkComingBackReopensAClosedSessionUnlessTheServerHoldsItOff)
{
    struct Case
    {
        const char* name;
        bool opened;
        json error;
        bool reopens;
    };
    const Case cases[] = {
        {"after another error", false, {{"code", 1005}, {"domain", "basic"}}, true},
        {"after 1009", false, {{"code", 1009}, {"domain", "basic"}}, false},
        {"after 1011", true, {{"code", 1011}, {"domain", "basic"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetClient();
        Start();
        if (c.opened)
            Open(kOpened);
        FailOpen(c.error);
        RunDispatched();
        ASSERT_EQ(TheSession().GetState(), SessionState::Closed);

        SetNetwork(false);
        EXPECT_FALSE(TheSession().IsReopenPending());
        SetNetwork(true);
        EXPECT_EQ(TheSession().IsReopenPending(), c.reopens);
        EXPECT_EQ(TheSession().GetState(), c.reopens ? SessionState::Clearing : SessionState::Closed);
    }
}

TEST_F(SessionConnectionTest, GoingToTheBackgroundWaitsOutTheRestOfFiveSecondsAfterTheLastReply)
{
    struct Case
    {
        const char* name;
        uint64_t sinceReply;
        bool queued;
        int64_t delay;
    };
    const Case cases[] = {
        {"2 s after the last reply", 2000, false, 3000},
        {"at once after it", 0, false, 5000},
        {"long after it", 7000, false, 0},
        {"with a command queued", 2000, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetClient();
        Start();
        Open(kOpened);
        Sender().CancelQueuedRequests();
        // Offline, a background run that starts at once ends at once.
        SetNetwork(false);
        if (c.queued)
            Command<Nimbrel::Commands::Refresh>().Send(false);
        platform.wallClockMs += c.sinceReply;
        const uint64_t tasks = platform.lastTask;
        Client().OnPause();

        EXPECT_EQ(platform.lastTask, tasks + 1);
        EXPECT_EQ(TheSession().GetBackgroundTask()->GetDelay(), c.delay);
        // A run due at once goes by itself, and ends its platform task.
        if (TheSession().GetBackgroundTask()->GetDelay() == 0) {
            const uint64_t task = platform.lastTask;
            ASSERT_TRUE(TestSupport::WaitFor([&] {
                const std::vector<uint64_t> ended = platform.EndedTasks();
                return std::find(ended.begin(), ended.end(), task) != ended.end();
            }));
        }
    }
}

TEST_F(SessionConnectionTest, TheBackgroundTaskStartsOnlyForAnOpenedSessionAndEndsOnResume)
{
    Start();
    const uint64_t tasks = platform.lastTask;
    Client().OnPause();
    Client().OnResume();
    EXPECT_EQ(platform.lastTask, tasks);

    Open(kOpened);
    // With the open still waiting in the sender the run would start at once.
    Sender().CancelQueuedRequests();
    Client().OnPause();
    EXPECT_EQ(TheSession().GetBackgroundTask()->GetDelay(), 5000);
    const uint64_t handle = TheSession().GetBackgroundTask()->GetTaskHandle();
    ASSERT_NE(handle, Nimbrel::Platform::IPlatform::kInvalidTask);
    Client().OnResume();
    EXPECT_EQ(platform.EndedTasks(), std::vector<uint64_t>{handle});
}

TEST_F(SessionConnectionTest, ResumingAClosedSessionShortensTheWaitForTheReopen)
{
    struct Case
    {
        const char* name;
        uint64_t reopenDelay;
        bool opened;
        json error;
        float before;
        uint64_t sinceFailure;
        float countdown;
    };
    const json other = {{"code", 1005}, {"domain", "basic"}};
    const json ended = {{"code", 1011}, {"domain", "basic"}};
    const json held = {{"code", 1009}, {"domain", "basic"}};
    const Case cases[] = {
        {"another error, 117.5 s left", 120000, false, other, 2.5f, 0, 5.0f},
        {"another error, 3 s left", 3000, false, other, 0.0f, 0, 3.0f},
        {"another error, 2.5 s left", 3000, false, other, 0.5f, 0, 2.0f},
        {"1011, 2 s after the last response", 120000, true, ended, 0.0f, 2000, 3.0f},
        {"1011, 0.5 s after", 120000, true, ended, 0.0f, 500, 4.0f},
        {"1011, 6 s after", 120000, true, ended, 0.0f, 6000, 0.0f},
        {"1009, 2 s after", 120000, false, held, 0.0f, 2000, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetClient();
        Start();
        Connection().SetReopenDelay(c.reopenDelay);
        if (c.opened)
            Open(kOpened);
        FailOpen(c.error);
        RunDispatched();
        ASSERT_EQ(TheSession().GetState(), SessionState::Closed);
        if (c.before > 0.0f)
            Connection().Update(c.before);
        platform.wallClockMs += c.sinceFailure;
        Client().OnPause();
        Client().OnResume();
        EXPECT_FLOAT_EQ(Connection().GetReopenCountdown(), c.countdown);
    }
}

TEST_F(SessionConnectionTest, TheInfoReportsDelayRefreshIdsAndLastError)
{
    Start();
    Connection().SetRequestDelay(250);
    Connection().SetRefreshInterval(60000);
    Open(kOpened);
    EXPECT_EQ(Connection().GetInfo(), (json{{"delay", 250},
                                            {"refr", 60000},
                                            {"refrLeft", 60.0},
                                            {"pid", "P-1"},
                                            {"opid", "P-1"},
                                            {"lerrc", 0}}));
}

TEST_F(SessionConnectionTest, StoredFeaturesAndThePreviousPlayerComeBackAtConstruction)
{
    platform.stored = {{SessionConnection::kFeaturesKey, "a,b"}, {SessionConnection::kOldPlayerIdKey, "P-9"}};
    Client();
    EXPECT_EQ(Nimbrel::Object::GetFeatures(), "a,b");
    EXPECT_EQ(Connection().GetOldPlayerId(), "P-9");
    EXPECT_EQ(Connection().GetPlayerId(), "");
}

// A background run on a thread of its own, with the monotonic clock moved 50 ms for each wait.
class BackgroundRunTest : public SessionConnectionTest
{
protected:
    struct Run
    {
        int passes = 0;
        uint64_t elapsedMs = 0;
        bool completed = false;
        // Every background task list call got the sender.
        bool listGotSender = true;
    };

    // Opened while paused, so that no run of the pause's own comes in between, with the batches held
    // back far longer than a run lasts.
    void Prepare(bool webSocket)
    {
        Connection().SetRequestDelay(100000);
        Start();
        Client().OnPause();
        Open(kOpened);
        TheSettings().SetWebSocketEnabled(webSocket);
    }

    // suspendAt: the pass after which the session is suspended, as a close-session reply does; 0
    // for never.
    Run Execute(int suspendAt = 0)
    {
        auto passes = std::make_shared<std::atomic<int>>(0);
        auto listGotSender = std::make_shared<std::atomic<bool>>(true);
        Session* session = &TheSession();
        Nimbrel::Object* sender = &Sender();
        auto updateToken = Client().GetBackgroundUpdateListeners().AddWeak(
            [passes, session, suspendAt](float dt) {
                EXPECT_FLOAT_EQ(dt, 0.05f);
                if (++*passes == suspendAt)
                    session->Suspend();
            },
            false);
        auto listToken = Client().GetBackgroundDispatchQueue().AddWeak(
            [listGotSender, sender](Nimbrel::Object* runner) {
                if (runner != sender)
                    *listGotSender = false;
            },
            false);

        const uint64_t start = Client().GetUtils()->GetMonotonicMs();
        std::atomic<bool> completed{false};
        TestSupport::Latch returned;
        // Counted before the run starts, so that its first wait cannot pass for an old one.
        int served = platform.waits.load();
        std::thread runner([&] {
            platform.watched = std::this_thread::get_id();
            Connection().OnExecute([&] { completed = true; });
            returned.Open();
        });
        while (TestSupport::WaitFor([&] { return platform.waits.load() > served || returned.IsOpen(); })) {
            if (platform.waits.load() == served)
                break;
            ++served;
            platform.AdvanceMonotonic(SessionConnection::kBackgroundStepMs);
        }
        TestSupport::ReturnsWithin([&] { runner.join(); });
        platform.watched = std::thread::id();
        return {passes->load(), Client().GetUtils()->GetMonotonicMs() - start, completed.load(),
                listGotSender->load()};
    }
};

TEST_F(BackgroundRunTest, ARunThatStillHasRequestsAtTheLimitWarnsOnceAndStops)
{
    struct Case
    {
        const char* name;
        bool webSocket;
        int passes;
        uint64_t elapsedMs;
    };
    const Case cases[] = {
        {"over the WebSocket", true, 79, 3950},
        {"over HTTP", false, 99, 4950},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetClient();
        Prepare(c.webSocket);
        const Run run = Execute();

        EXPECT_EQ(run.passes, c.passes);
        EXPECT_EQ(run.elapsedMs, c.elapsedMs);
        EXPECT_TRUE(run.completed);
        EXPECT_TRUE(run.listGotSender);
        EXPECT_EQ(LinesWith(kExecuteWarning), 1);
        EXPECT_EQ(Queued(), (std::vector<std::string>{"open-session", "close-session"}));
        EXPECT_FLOAT_EQ(Connection().GetRefreshLeft(), 0.0f);
    }
}

TEST_F(BackgroundRunTest, ARunStopsOnceTheCloseSessionReplySuspendedTheSession)
{
    Prepare(false);
    const Run run = Execute(3);
    EXPECT_EQ(run.passes, 3);
    EXPECT_EQ(run.elapsedMs, 150u);
    EXPECT_TRUE(run.completed);
    EXPECT_EQ(LinesWith(kExecuteWarning), 0);
}

TEST_F(BackgroundRunTest, NothingIsSentWhenOfflineClosedOrAboutToReopen)
{
    enum Setting
    {
        Offline,
        NotOpened,
        ReopenPending,
    };
    const std::pair<const char*, Setting> cases[] = {
        {"offline", Offline}, {"not opened", NotOpened}, {"a reopen pending", ReopenPending}};
    for (const auto& [name, setting] : cases) {
        SCOPED_TRACE(name);
        ResetClient();
        Connection().SetRequestDelay(100000);
        Start();
        if (setting == Offline)
            SetNetwork(false);
        Client().OnPause();
        if (setting != NotOpened)
            Open(kOpened);
        if (setting == ReopenPending) {
            ASSERT_TRUE(TheSession().Reopen(false));
        }
        const float refreshLeft = Connection().GetRefreshLeft();
        const Run run = Execute();

        EXPECT_EQ(run.passes, 0);
        EXPECT_TRUE(run.completed);
        EXPECT_EQ(Queued(), std::vector<std::string>{"open-session"});
        EXPECT_FLOAT_EQ(Connection().GetRefreshLeft(), refreshLeft);
    }
}
}

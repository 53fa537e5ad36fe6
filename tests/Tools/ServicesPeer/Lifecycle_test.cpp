// Starting and stopping peers, scenario documents, and the executable that serves a scenario file.
#include "PeerClient.h"

#include "support/JsonLines.h"
#include "support/TempDir.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Runs peers inside the test process and as a spawned executable, and checks that stopping one
// leaves nothing behind. The in-process tests drive a Peer with the client helpers and then read
// its journal. The executable tests go through ChildProcess, which joins both output streams of
// the child in one pipe, takes the address or the error from the first line, and later signals the
// child and collects its exit status. The child gets its journal path from the environment, so
// that variable has to be set before the spawn and the file read after the exit.
extern char** environ;

namespace
{
using nlohmann::json;
using ServicesPeer::Fault;
using ServicesPeer::FaultKind;
using namespace PeerTest;

const json kRefresh = Body({{"refresh", json::object()}});

// While it walks /proc/self/fd the iterator holds a descriptor of its own, which is counted too.
// Both measurements include it, so comparing them stays exact.
std::size_t Entries(const char* folder)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

TEST(ServicesPeerLifecycle, ManyPeersStartAndStopWithConnectionsOpen)
{
    // The client's libraries set themselves up once, on first use.
    StartPeer()->Stop();
    const std::size_t files = Entries("/proc/self/fd");
    const std::size_t threads = Entries("/proc/self/task");
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        auto peer = StartPeer();
        EXPECT_EQ(Reply(Send(*peer, kRefresh))["status"], "ok");
        // The held request is the second one of the round: the refresh before it was answered,
        // this one stays open until Stop.
        ASSERT_TRUE(peer->ScriptFault(Fault::Next(FaultKind::Hold)));
        HttpReply held;
        // Send blocks until the peer drops the connection, so it needs its own thread. That thread
        // writes held, which is read here only after the join.
        std::thread client([&] { held = Send(*peer, kRefresh); });
        // Without this wait Stop could run before the request arrived, and curl would report a
        // refused connection instead of a dropped one.
        ASSERT_TRUE(peer->WaitFor(
            [](const ServicesPeer::Journal& journal) { return journal.requests.size() == 2; }, kLimit));
        WsClient socket;
        ASSERT_TRUE(socket.Connect(peer->WebSocketUrl()));
        // Stop has to come before the join, because the held request ends only when the peer
        // closes its connection.
        TestSupport::ReturnsWithin([&] { peer->Stop(); });
        client.join();
        // The connection closed before a single byte of a reply came.
        EXPECT_EQ(held.code, CURLE_GOT_NOTHING);
        EXPECT_TRUE(socket.WaitClosed());
        const ServicesPeer::Journal journal = peer->GetJournal();
        // Adds up comparisons, each 0 or 1. The answered refresh and the WebSocket connection must
        // not count, so the sum is exactly 1.
        int heldAtStop = 0;
        for (const ServicesPeer::ConnectionEvent& event : journal.connections)
            heldAtStop += event.kind == ServicesPeer::ConnectionEvent::Kind::Closed && event.unanswered == 1;
        EXPECT_EQ(heldAtStop, 1);
        // Stopped is stopped: nothing listens on the port any more.
        EXPECT_EQ(Send(*peer, kRefresh).code, CURLE_COULDNT_CONNECT);
    }
    // One descriptor or thread left behind per round would show here as 12 too many.
    EXPECT_EQ(Entries("/proc/self/fd"), files);
    EXPECT_EQ(Entries("/proc/self/task"), threads);
}

TEST(ServicesPeerLifecycle, PeerStartsOnceAndListensOnLoopback)
{
    // Built directly and not with StartPeer, so that the port can be seen as 0 before the start.
    ServicesPeer::Peer peer;
    EXPECT_EQ(peer.Port(), 0);
    std::string error;
    ASSERT_TRUE(peer.Start(&error)) << error;
    EXPECT_NE(peer.Port(), 0);
    EXPECT_EQ(peer.Origin(), "http://127.0.0.1:" + std::to_string(peer.Port()));
    EXPECT_EQ(peer.WebSocketUrl(), "ws://127.0.0.1:" + std::to_string(peer.Port()) + "/ws");
    // A second start of a running peer is refused with a reason, and the port taken by the first
    // start stays in use until Stop.
    EXPECT_FALSE(peer.Start(&error));
    EXPECT_FALSE(error.empty());
    peer.Stop();
    peer.Stop();
}

TEST(ServicesPeerLifecycle, BadScenariosAreRefusedWholeWithTheirReason)
{
    // The reason is a fragment looked for inside the error text, so the wording around it may
    // change without touching the table.
    struct Case
    {
        const char* scenario;
        const char* reason;
    };
    // Some rows put a valid new key beside the bad member. If a document were applied piece by
    // piece, that key would stick and the refresh after the loop, hashed with the test key, would
    // fail.
    const Case cases[] = {
        {"{\"key\": ", "not JSON"},
        {"[]", "a JSON object"},
        {R"({"key": "other-key-12", "colour": 1})", "\"colour\""},
        {R"({"key": "other-key-12", "faults": [{"kind": "explode"}]})", "fault kind"},
        {R"({"faults": [{"kind": "status"}]})", "HTTP status"},
        {R"({"faults": [{"kind": "hold", "times": 0}]})", "times"},
        {R"({"errors": [{"code": 1011, "at": "middle"}]})", "\"at\""},
        {R"({"offers": {"list": []}})", "ocid"},
        {R"({"path": "api"})", "\"path\""},
        {R"({"content": {"path": "/"}})", "below the root"},
        {R"({"cdn": {"/cdn/x": {"maxAge": 5}}})", "\"document\" or \"body\""},
        {R"({"results": [{"command": "buy"}]})", "\"result\""},
        {R"({"pushes": [{"push": {}}]})", "\"channel\""},
        {R"({"pushes": [{"channel": "c", "push": {}, "times": 0}]})", "times"},
        {R"({"session": {"ud": [1]}})", "\"ud\""},
        {R"({"levelStars": [100, 200, 300]})", "\"levelStars\" is not an object"},
        {R"({"levelStars": {"01": {}}})", "location number"},
        {R"({"levelStars": {"1": {"x": [1, 2, 3]}}})", "level number"},
        {R"({"levelStars": {"1": {"1": [100, 200]}}})", "three stars"},
        {R"({"levelStars": {"1": {"1": [100, -1, 300]}}})", "three stars"},
        {R"({"key": "other-key-12", "levelStars": {"1": []}})", "object of level numbers"},
    };
    // One peer takes all the documents in turn, so a trace left by one of them reaches the request
    // at the end.
    const auto peer = StartPeer();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.scenario);
        std::string error;
        EXPECT_FALSE(peer->Configure(test.scenario, &error));
        EXPECT_NE(error.find(test.reason), std::string::npos) << error;
    }
    // None of the refused documents changed the key, nor scripted a fault.
    EXPECT_EQ(Reply(Send(*peer, kRefresh))["status"], "ok");
    EXPECT_EQ(peer->GetJournal().DescribeProtocolFaults(), "");
}

class ChildProcess
{
public:
    // The first argument is the path to run, as posix_spawn does not search PATH. The child gets
    // the environment as it stands at this call.
    explicit ChildProcess(const std::vector<std::string>& arguments)
    {
        int pipe[2];
        EXPECT_EQ(::pipe(pipe), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Both streams share the pipe, so FirstLine sees a start message or an error message,
        // whichever is written first.
        posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipe[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipe[0]);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        // The argument array has to end with a null pointer. Its other entries point into the
        // caller's strings, which outlive the spawn.
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&m_Pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe[1]);
        // Only the read end is kept. Had the parent held on to the write end, reads would never
        // meet the end of the child's output.
        m_Output = pipe[0];
    }

    // Ends a child that a failed check left running. After StopWith has reaped it the id is -1,
    // and the test for a positive id matters: kill with -1 would signal every process the user may
    // signal.
    ~ChildProcess()
    {
        if (m_Pid > 0) {
            ::kill(m_Pid, SIGKILL);
            ::waitpid(m_Pid, nullptr, 0);
        }
        ::close(m_Output);
    }

    // The first line of its output (standard output and error), waiting at most the limit for it.
    std::string FirstLine()
    {
        std::string line;
        char c = 0;
        // Reads single bytes so that nothing past the newline is taken from the pipe. The limit
        // applies to each byte. The newline stays in the result; without one the text is what came
        // before the output ended or the wait ran out.
        while (line.find('\n') == std::string::npos && Readable() && ::read(m_Output, &c, 1) == 1)
            line.push_back(c);
        return line;
    }

    // Sends the signal; the exit status once standard output closed within the limit, else -1. A process
    // closes its output as it exits, so the wait after that is short.
    int StopWith(int signal)
    {
        ::kill(m_Pid, signal);
        char c = 0;
        // Throws away the remaining output up to its end, which also keeps a child with a full
        // pipe from blocking on its way out.
        for (;;) {
            // The id is left set here, so the destructor still kills and reaps the child.
            if (!Readable())
                return -1;
            if (::read(m_Output, &c, 1) != 1)
                break;
        }
        int status = 0;
        if (::waitpid(m_Pid, &status, 0) != m_Pid)
            return -1;
        // The child is reaped and its id may be given to another process, so it must not be
        // signalled again.
        m_Pid = -1;
        // Death by a signal is reported the way shells do: SIGTERM, 15, gives 143. An expected 0
        // therefore proves that the child handled the signal and left by itself.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    bool Readable()
    {
        // poll also reports a closed pipe, without being asked for it. The end of output thus
        // counts as readable, and the read that follows returns 0.
        pollfd ready{m_Output, POLLIN, 0};
        return ::poll(&ready, 1, static_cast<int>(kLimit.count())) == 1;
    }

    pid_t m_Pid = -1;
    int m_Output = -1;
};

TEST(ServicesPeerLifecycle, ExecutableServesAScenarioFileUntilTerminated)
{
    TestSupport::TempDir folder;
    const json scenario = {{"key", kKey},
                           {"path", "/nimbrel"},
                           {"session", {{"nick", "From a file"}, {"ud", {{"stars", 0}}}}},
                           {"levelStars", {{"1", {{"1", {100, 200, 300}}}}}}};
    const std::string file = folder.WriteFile("scenario.json", scenario.dump());
    const std::string journalFile = folder.Path() + "journal.jsonl";
    ::setenv("SKYHAUL_PEER_JOURNAL", journalFile.c_str(), 1);
    // The child copies the environment while it is spawned, so the variable can be removed right
    // after and does not reach the children of other tests.
    ChildProcess child({SKYHAUL_SERVICES_PEER, file});
    ::unsetenv("SKYHAUL_PEER_JOURNAL");
    const std::string line = child.FirstLine();
    const std::string prefix = "services-peer listening on ";
    ASSERT_EQ(line.compare(0, prefix.size(), prefix), 0) << line;
    // Cuts off the prefix in front and the newline at the end.
    const std::string url = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    EXPECT_EQ(url.compare(0, 17, "http://127.0.0.1:"), 0) << url;

    // There is no Peer object for a child process, so Send cannot be used. This posts to the
    // printed address with options 0, plain JSON, and takes the answer to the first command.
    const auto exchange = [&url](const json& request) {
        const std::string body = Encode(request, 0);
        return Reply(Post(url, body, {"CO: 0", "CH: " + Hash(body)}))["data"]["ccrd"][0];
    };
    const json session = exchange(Body({{"open-session", {{"did", "d"}}}}));
    EXPECT_EQ(session["nick"], "From a file");
    // A score of 120 reaches 100 but not 200, which earns one star and lifts the total from 0 to
    // 1.
    exchange(Body({{"lvl-end", {{"code", 2}, {"loc", 1}, {"lvl", 1}, {"score", 120}}}},
                  {{"sess", {{"sid", session["sid"]}}}}));
    EXPECT_EQ(child.StopWith(SIGTERM), 0);

    // Every command, then the data kept for each player.
    const std::vector<json> journal = TestSupport::ReadJsonLines(journalFile);
    // Two lines for the two commands and one for the single player.
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[1]["command"], "lvl-end");
    EXPECT_EQ(journal[2], json::parse(R"({"player": ")" + session["pid"].get<std::string>() + R"(", "ud":
        {"stars": 1, "locStars": {"1": {"1": 1}}, "locScore": {"1": {"1": 120, "2": -1}}}})"));
}

TEST(ServicesPeerLifecycle, ExecutableRefusesABadScenarioFile)
{
    TestSupport::TempDir folder;
    const std::string file = folder.WriteFile("scenario.json", R"({"faults": [{"kind": "explode"}]})");
    ChildProcess child({SKYHAUL_SERVICES_PEER, file});
    const std::string line = child.FirstLine();
    EXPECT_NE(line.find("scenario.json: \"faults\"[0]: \"kind\" is not a fault kind"), std::string::npos)
        << line;
    // The status 1 is the child's own; a child ended by the signal would give 143.
    EXPECT_EQ(child.StopWith(SIGTERM), 1);
}
}

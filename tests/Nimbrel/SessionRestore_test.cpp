// A restart sends what the last run left unconfirmed: commands that the peer refused, or that it
// applied without the client hearing back, reach it once, whether the client was destroyed in this
// process or killed with SIGKILL in a child process.
#include "Nimbrel/Commands/BaseCommand.h"
#include "Nimbrel/Context/Server.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Platform/LinuxPlatform.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/RequestSender.h"
#include "Nimbrel/Utils/StateSaver.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "support/PeerFixture.h"
#include "support/MemoryPlatform.h"
#include "support/NullManagerListener.h"
#include "support/TempDir.h"
#include "support/Wait.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <poll.h>
#include <random>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <ostream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using Nimbrel::Commands::BaseCommand;
using Nimbrel::Utils::RequestSender;
using Nimbrel::Utils::StateSaver;
using nlohmann::json;

namespace
{
// Restorable, as the game's task and purchase commands are; unknown to the peer, which applies it.
constexpr const char* kCommand = "grant-coins";
// Not restorable: a given-up batch loses it.
constexpr const char* kPlainCommand = "log-visit";

// The "n" of each payload of the command that the peer applied, in order. Refused requests and
// resends of an answered request apply nothing.
std::vector<int> Applied(const ServicesPeer::Journal& journal, const std::string& name)
{
    std::vector<int> numbers;
    for (const ServicesPeer::RequestRecord& request : journal.requests) {
        for (const ServicesPeer::CommandRecord& command : request.commands) {
            if (command.name == name && command.applied)
                numbers.push_back(json::parse(command.payload).value("n", -1));
        }
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

std::vector<int> Range(int first, int count)
{
    std::vector<int> numbers;
    for (int n = first; n < first + count; ++n)
        numbers.push_back(n);
    return numbers;
}

bool HoldsCommand(const ServicesPeer::RequestRecord& request, const std::string& name)
{
    return std::any_of(request.commands.begin(), request.commands.end(),
                       [&](const ServicesPeer::CommandRecord& command) { return command.name == name; });
}

// Number of the last open-session request; 0 when none.
int LastOpen(const ServicesPeer::Journal& journal)
{
    int number = 0;
    for (const ServicesPeer::RequestRecord& request : journal.requests) {
        if (HoldsCommand(request, "open-session"))
            number = request.number;
    }
    return number;
}

// The start-up's attribution refresh goes out after the open, at a time of its own: a settled
// client has sent it.
bool RefreshAnsweredAfterOpen(const ServicesPeer::Journal& journal)
{
    const int open = LastOpen(journal);
    return std::any_of(journal.requests.begin(), journal.requests.end(),
                       [&](const ServicesPeer::RequestRecord& r) {
                           return r.number > open && r.status == 200 && HoldsCommand(r, "refresh");
                       });
}

int Repeats(const ServicesPeer::Journal& journal)
{
    return static_cast<int>(std::count_if(journal.requests.begin(), journal.requests.end(),
                                          [](const ServicesPeer::RequestRecord& r) { return r.repeat; }));
}

// The open goes without an index; every request of a session after it carries one, counted from
// 1, or the server could take it for the resend of an answered one.
void ExpectIndexed(const ServicesPeer::Journal& journal)
{
    for (const ServicesPeer::RequestRecord& request : journal.requests) {
        if (!request.sid.empty() && !HoldsCommand(request, "open-session")) {
            EXPECT_GE(request.ri, 1) << request.body;
        }
    }
}

bool NothingStored(Nimbrel::Platform::IPlatform& platform)
{
    return platform.GetStoredString(StateSaver::kStateKey).empty() &&
           platform.GetStoredString(StateSaver::ChunkKey(0)).empty();
}

// Sends commands n = first .. first + count - 1; with flush, the batch goes out with the last one.
void SendNumbered(BaseCommand& command, int first, int count, bool flush = true)
{
    for (int n = first; n < first + count; ++n)
        command.Send(json{{"n", n}}, flush && n == first + count - 1);
}

// ---- A restart in this process, on the same in-memory store ----

struct RefusedCase
{
    const char* name;
    int restorable;         // restorable commands queued while the peer refuses them
    int plain;              // plain commands in the same batch
    int retryCount;         // the settings' "rc": 0 gives the refused batch up at once
    bool plainRestored;     // a batch still queued for a retry keeps its plain commands too
    int sentWhileRestoring; // restorable commands the game sends at the restart, before the open
};

void PrintTo(const RefusedCase& c, std::ostream* out)
{
    *out << c.name;
}

class SessionRestoreFixture : public TestSupport::PeerFixture
{
protected:
    void TearDown() override
    {
        Restart();
        PeerFixture::TearDown();
    }

    // Commands belong to one client: they go with it.
    void Restart()
    {
        ResetClient();
        m_Commands.clear();
    }

    BaseCommand& MakeCommand(const char* name, int restorable)
    {
        m_Commands.push_back(std::make_unique<BaseCommand>(nullptr, name, 1, restorable));
        m_Commands.back()->Setup(&Client());
        return *m_Commands.back();
    }

    [[nodiscard]] bool PumpUntilSettled()
    {
        return PumpUntil([&] {
            return Sender().GetState() == RequestSender::Idle && !Session().HasQueuedResponses() &&
                   RefreshAnsweredAfterOpen(Journal());
        });
    }

private:
    std::vector<std::unique_ptr<BaseCommand>> m_Commands;
};

class SessionRestoreRefusedTest : public SessionRestoreFixture,
                                  public ::testing::WithParamInterface<RefusedCase>
{
};

class SessionGivenUpTest : public SessionRestoreFixture
{
};

TEST_F(SessionGivenUpTest, RestorableCommandsOfAGivenUpBatchGoOutOnceInTheNextSession)
{
    Prepare().GetSettings()->SetRetryCount(0);
    StartClient();
    ASSERT_TRUE(PumpUntilOpened());
    ASSERT_TRUE(PumpUntilSettled());
    const int firstOpen = LastOpen(Journal());
    ASSERT_TRUE(peer.ScriptFault(
        ServicesPeer::Fault::OnCommand(kCommand, ServicesPeer::FaultKind::Status).WithStatus(503)));
    SendNumbered(MakeCommand(kPlainCommand, 0), 0, 1, false);
    SendNumbered(MakeCommand(kCommand, 1), 0, 3);

    // The client runs on: the refused batch is given up, the session reopens with a new player
    // state, and the kept commands go out in it.
    ASSERT_TRUE(PumpUntil([&] {
        return Applied(Journal(), kCommand).size() == 3 && Sender().GetState() == RequestSender::Idle &&
               !Session().HasQueuedResponses();
    }));
    ServicesPeer::Journal journal = Journal();
    EXPECT_GT(LastOpen(journal), firstOpen);
    EXPECT_EQ(Applied(journal, kCommand), Range(0, 3));
    EXPECT_EQ(Applied(journal, kPlainCommand), std::vector<int>());
    // A save asked for on the reply's thread lands at the next frame.
    EXPECT_TRUE(PumpUntil([&] { return NothingStored(platform); }));

    // Confirmed: a restart sends none of them again.
    Restart();
    StartClient();
    ASSERT_TRUE(PumpUntilOpened());
    ASSERT_TRUE(PumpUntilSettled());
    journal = Journal();
    EXPECT_EQ(Applied(journal, kCommand), Range(0, 3));
    EXPECT_EQ(Repeats(journal), 0);
}

TEST_P(SessionRestoreRefusedTest, ARestartSendsWhatThePeerRefusedOnce)
{
    const RefusedCase& c = GetParam();
    Prepare().GetSettings()->SetRetryCount(c.retryCount);
    StartClient();
    ASSERT_TRUE(PumpUntilOpened());
    ASSERT_TRUE(PumpUntilSettled());

    // The first batch is refused by the gateway, never reaching the backend.
    std::string error;
    ASSERT_TRUE(peer.ScriptFault(
        ServicesPeer::Fault::OnCommand(kCommand, ServicesPeer::FaultKind::Status).WithStatus(503), &error))
        << error;
    BaseCommand& plain = MakeCommand(kPlainCommand, 0);
    SendNumbered(plain, 0, c.plain, false);
    SendNumbered(MakeCommand(kCommand, 1), 0, c.restorable);
    ASSERT_TRUE(PumpUntil([&] { return Sender().GetState() == RequestSender::Sending; }));
    // The refusal is handled on the transport's thread; no frame runs after it, so what it left
    // stored is what the restart finds.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return Sender().GetState() != RequestSender::Sending; }));
    ASSERT_EQ(Applied(Journal(), kCommand), std::vector<int>());
    ASSERT_EQ(Journal().requests.back().status, 503);
    const int refused = Journal().requests.back().number;

    ASSERT_FALSE(NothingStored(platform)) << "the refused commands were not kept";
    Restart();
    Prepare().GetSettings()->SetRetryCount(c.retryCount);
    StartClient();
    ASSERT_EQ(Session().GetState(), Nimbrel::Context::SessionState::Restoring);
    SendNumbered(MakeCommand(kCommand, 1), c.restorable, c.sentWhileRestoring);
    ASSERT_TRUE(PumpUntilOpened());
    ASSERT_TRUE(PumpUntilSettled());

    const ServicesPeer::Journal journal = Journal();
    EXPECT_TRUE(journal.protocolFaults.empty()) << journal.DescribeProtocolFaults();
    EXPECT_EQ(Applied(journal, kCommand), Range(0, c.restorable + c.sentWhileRestoring));
    EXPECT_EQ(Applied(journal, kPlainCommand), c.plainRestored ? Range(0, c.plain) : std::vector<int>());
    EXPECT_EQ(Repeats(journal), 0);
    ExpectIndexed(journal);
    // The saved commands went out while restoring, before the new session's open, one stored
    // chunk of at most 20 per request.
    ASSERT_EQ(Client().GetSettings()->GetMaxSavedCommands(), 20);
    std::vector<int> restored;
    const int open = LastOpen(journal);
    for (const ServicesPeer::RequestRecord& request : journal.requests) {
        if (request.number <= refused)
            continue;
        const int saved = static_cast<int>(std::count_if(
            request.commands.begin(), request.commands.end(), [&](const ServicesPeer::CommandRecord& r) {
                return r.name == kCommand && json::parse(r.payload)["n"] < c.restorable;
            }));
        if (saved != 0) {
            restored.push_back(saved);
            EXPECT_LT(request.number, open);
        }
    }
    std::vector<int> chunks;
    for (int left = c.restorable; left > 0; left -= 20)
        chunks.push_back(std::min(left, 20));
    EXPECT_EQ(restored, chunks);
    // A save asked for on the reply's thread lands at the next frame.
    EXPECT_TRUE(PumpUntil([&] { return NothingStored(platform); }));
}

INSTANTIATE_TEST_SUITE_P(
    SessionRestore, SessionRestoreRefusedTest,
    ::testing::Values(RefusedCase{"RetryWaiting", 3, 1, -1, true, 0},
                      RefusedCase{"GivenUp", 3, 1, 0, false, 0},
                      // More than the state's chunk size (20): two chunks, restored one after the other.
                      RefusedCase{"TwoChunks", 25, 0, -1, false, 0},
                      RefusedCase{"SentWhileRestoring", 25, 0, -1, false, 2}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// ---- A client killed in a child process, on a save folder on disk ----

// The in-memory platform with its two stores in the Linux platform's files, so that they outlive
// the process; the clocks stay the test's.
class DiskPlatform : public TestSupport::MemoryPlatform
{
public:
    explicit DiskPlatform(const std::string& folder) : m_Disk(ConfigFor(folder)) {}

    void SetStoredString(const std::string& key, const std::string& value) override
    {
        m_Disk.SetStoredString(key, value);
        Written();
    }
    std::string GetStoredString(const std::string& key) override { return m_Disk.GetStoredString(key); }
    void RemoveStoredString(const std::string& key) override
    {
        m_Disk.RemoveStoredString(key);
        Written();
    }
    void SetStoredStrings(const std::map<std::string, std::string>& values) override
    {
        m_Disk.SetStoredStrings(values);
        Written();
    }

    // From now on, the process kills itself right after the given write of the stored strings (1
    // for the next one).
    void KillAtWrite(int write)
    {
        m_Writes = 0;
        m_KillAtWrite = write;
    }
    void SetProtectedString(const std::string& key, const std::string& value) override
    {
        m_Disk.SetProtectedString(key, value);
    }
    std::string GetProtectedString(const std::string& key) override { return m_Disk.GetProtectedString(key); }
    void RemoveProtectedString(const std::string& key) override { m_Disk.RemoveProtectedString(key); }

private:
    void Written()
    {
        if (++m_Writes == m_KillAtWrite)
            raise(SIGKILL);
    }

    static Nimbrel::Platform::LinuxPlatform::Config ConfigFor(const std::string& folder)
    {
        Nimbrel::Platform::LinuxPlatform::Config config;
        config.saveFolder = folder + "save/";
        config.cachesFolder = folder + "cache/";
        config.gameVersion = "1.4.2";
        return config;
    }

    Nimbrel::Platform::LinuxPlatform m_Disk;
    std::atomic<int> m_Writes{0};
    std::atomic<int> m_KillAtWrite{0};
};

// Notes each command the client sent.
class SentListener : public TestSupport::NullManagerListener
{
public:
    void OnRequestSent(Nimbrel::Utils::RequestData* data) override
    {
        for (const BaseCommand* command : data->GetCommands())
            sent.push_back(command->GetName());
    }
    std::vector<std::string> sent;
};

// One run of the client on the save folder against the peer's port.
class DiskClient
{
public:
    DiskClient(const std::string& folder, uint16_t port, const std::string& key)
        : platform(folder), m_Server(std::make_unique<Nimbrel::Context::Server>("127.0.0.1", port, 3))
    {
        m_Manager = std::make_unique<Nimbrel::Manager>(&m_Listener, platform);
        m_Manager->GetSettings()->SetKey(key);
        m_Manager->GetUtils()->GetHelper()->SetConnected();
        m_Command = std::make_unique<BaseCommand>(nullptr, kCommand, 1, 1);
        m_Command->Setup(m_Manager.get());
    }
    ~DiskClient()
    {
        m_Manager.reset();
        m_Command.reset();
    }

    bool Start() { return m_Manager->Start(m_Server.get()); }
    BaseCommand& Command() { return *m_Command; }
    Nimbrel::Context::Session& Session() { return *m_Manager->GetSession(); }

    // As the fixture's pump: a frame, then, while a request is in flight, a wait for its outcome.
    // With no limit it runs until the process is killed.
    bool PumpUntil(const std::function<bool()>& done, int frames = kPumpFrames)
    {
        for (int frame = 0; frames < 0 || frame < frames; ++frame) {
            m_Manager->Update(0.016f);
            if (done())
                return true;
            RequestSender* sender = Session().GetRequestSender();
            if (sender != nullptr && sender->IsBusy()) {
                Plinth::WaitUntil(
                    [&] { return !sender->IsBusy() || Session().HasQueuedResponses() || done(); },
                    TestSupport::kWaitLimit);
            }
        }
        return false;
    }
    bool PumpUntilOpened()
    {
        return PumpUntil([&] { return Session().GetState() == Nimbrel::Context::SessionState::Opened; });
    }
    // Frames that do not wait for a request in flight.
    void Frames(int count)
    {
        for (int frame = 0; frame < count; ++frame)
            m_Manager->Update(0.016f);
    }
    RequestSender& Sender() { return *Session().GetRequestSender(); }
    bool PumpUntilIdle()
    {
        return PumpUntil([&] {
            return Session().GetRequestSender()->GetState() == RequestSender::Idle &&
                   !Session().HasQueuedResponses();
        });
    }
    // The start-up's attribution refresh answered, after the open.
    bool PumpUntilSettled()
    {
        return PumpUntil([&] {
            return std::count(m_Listener.sent.begin(), m_Listener.sent.end(), "refresh") != 0 &&
                   Session().GetRequestSender()->GetState() == RequestSender::Idle &&
                   !Session().HasQueuedResponses();
        });
    }

    DiskPlatform platform;

private:
    static constexpr int kPumpFrames = 20000;
    SentListener m_Listener;
    std::unique_ptr<Nimbrel::Context::Server> m_Server;
    std::unique_ptr<Nimbrel::Manager> m_Manager;
    std::unique_ptr<BaseCommand> m_Command;
};

// What the child is told, through its environment.
constexpr const char* kChildFolder = "SKYHAUL_RESTORE_CHILD_FOLDER";
constexpr const char* kChildPort = "SKYHAUL_RESTORE_CHILD_PORT";
constexpr const char* kChildMode = "SKYHAUL_RESTORE_CHILD_MODE";
constexpr const char* kChildCount = "SKYHAUL_RESTORE_CHILD_COUNT";
constexpr const char* kChildKey = "SKYHAUL_RESTORE_CHILD_KEY";
// The child writes one byte here when it reached the point its mode names.
constexpr int kChildMarkerFd = 3;
// A child that is never killed ends itself after this.
constexpr unsigned kChildLimitSeconds = 60;

// Child modes: "queue" opens a session, queues the commands and then blocks ("queue"), keeps
// running ("queue-run"), runs until their reply was processed and then blocks ("queue-answer"), or
// queues as many again behind the first batch once it is in flight and then blocks
// ("queue-behind"); "restore" starts on what is stored and keeps running.
[[noreturn]] void BlockUntilKilled()
{
    for (;;)
        pause();
}

void WriteMarker(char marker)
{
    if (write(kChildMarkerFd, &marker, 1) != 1)
        _exit(3);
}

TEST(SessionRestoreChild, RunsTheClientUntilKilled)
{
    const char* folder = std::getenv(kChildFolder);
    if (folder == nullptr)
        GTEST_SKIP() << "the client run of SessionRestoreKilledTest's child processes";
    alarm(kChildLimitSeconds);
    const std::string mode = std::getenv(kChildMode);
    const int count = std::atoi(std::getenv(kChildCount));
    DiskClient client(folder, static_cast<uint16_t>(std::atoi(std::getenv(kChildPort))),
                      std::getenv(kChildKey));
    ASSERT_TRUE(client.Start());
    if (mode == "restore") {
        client.PumpUntil([] { return false; }, -1);
        BlockUntilKilled();
    }
    ASSERT_TRUE(client.PumpUntilOpened());
    ASSERT_TRUE(client.PumpUntilSettled());
    SendNumbered(client.Command(), 0, count);
    WriteMarker('q');
    if (mode == "queue")
        BlockUntilKilled();
    if (mode == "queue-behind") {
        // The first batch goes out and is held by the peer; a second is queued behind it.
        ASSERT_TRUE(client.PumpUntil([&] { return client.Sender().IsBusy(); }));
        SendNumbered(client.Command(), count, count);
        client.Frames(5);
        WriteMarker('b');
        BlockUntilKilled();
    }
    if (mode == "queue-answer") {
        ASSERT_TRUE(client.PumpUntilIdle());
        WriteMarker('a');
        BlockUntilKilled();
    }
    client.PumpUntil([] { return false; }, -1);
    BlockUntilKilled();
}

// The test binary again, running only the tests the filter names, with the variables added to the
// environment (the parent's gtest settings stay its own); its fd 3 is the write end of the pipe
// whose read end *readFd gets, its output goes to the log.
pid_t SpawnSelf(const std::string& tests, const std::map<std::string, std::string>& added,
                const std::string& log, int* readFd)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "GTEST_", 6) != 0)
            variables.emplace_back(*entry);
    }
    for (const auto& [name, value] : added)
        variables.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string exe = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + tests;
    char* argv[] = {exe.data(), filter.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], kChildMarkerFd);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    *readFd = fds[0];
    return pid;
}

struct ChildRun
{
    const char* mode;
    // The child is killed once it wrote this marker; with none, once the peer took in the held
    // request: the first holding the command, or when given, the one this many requests on.
    char marker;
    int heldRequest;
};

struct KilledCase
{
    const char* name;
    int commands;
    std::vector<ChildRun> runs;
    // Restored requests that the peer had answered before, answered again and not applied.
    int repeats;
    // Commands the runs queued in all; 0 for commands.
    int queued = 0;
    // The gateway refuses the first restored request once with a 503.
    bool refuseRestored = false;
};

void PrintTo(const KilledCase& c, std::ostream* out)
{
    *out << c.name;
}

class SessionRestoreKilledTest : public TestSupport::PeerFixture,
                                 public ::testing::WithParamInterface<KilledCase>
{
protected:
    pid_t Spawn(const ChildRun& run, int count, int* markerFd)
    {
        return SpawnSelf("SessionRestoreChild.*",
                         {{kChildFolder, m_Dir.Path()},
                          {kChildPort, std::to_string(peer.Port())},
                          {kChildMode, run.mode},
                          {kChildCount, std::to_string(count)},
                          {kChildKey, kHashKey}},
                         ChildLog(), markerFd);
    }

    // Until the child writes the marker; false when it ended first (its time limit included).
    static bool ReadMarker(int fd, char wanted)
    {
        for (;;) {
            char marker = 0;
            const ssize_t got = read(fd, &marker, 1);
            if (got == 1 && marker == wanted)
                return true;
            if (got == 0 || (got < 0 && errno != EINTR))
                return false;
        }
    }

    void KillAndReap(pid_t pid)
    {
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended on its own; its output:\n"
            << TestSupport::ReadFile(ChildLog());
    }

    std::string ChildLog() const { return m_Dir.Path() + "child.log"; }

    static int HeldCount(const ServicesPeer::Journal& journal)
    {
        return static_cast<int>(std::count_if(
            journal.requests.begin(), journal.requests.end(),
            [](const ServicesPeer::RequestRecord& request) { return request.fault == "hold"; }));
    }

    const TestSupport::TempDir m_Dir;
};

TEST_P(SessionRestoreKilledTest, EveryCommandReachesThePeerOnceAfterTheRestart)
{
    const KilledCase& c = GetParam();
    for (const ChildRun& run : c.runs) {
        SCOPED_TRACE(run.mode);
        const int heldBefore = HeldCount(Journal());
        if (run.marker == 0 || std::string(run.mode) == "queue-behind") {
            const int number = static_cast<int>(Journal().requests.size()) + run.heldRequest;
            ASSERT_TRUE(peer.ScriptFault(
                run.heldRequest != 0
                    ? ServicesPeer::Fault::OnRequest(number, ServicesPeer::FaultKind::Hold)
                    : ServicesPeer::Fault::OnCommand(kCommand, ServicesPeer::FaultKind::Hold)));
        }
        int markerFd = -1;
        const pid_t pid = Spawn(run, c.commands, &markerFd);
        ASSERT_GT(pid, 0);
        bool reached = false;
        if (run.marker == 0) {
            reached = peer.WaitFor(
                [&](const ServicesPeer::Journal& journal) { return HeldCount(journal) > heldBefore; },
                std::chrono::seconds(static_cast<int>(TestSupport::kWaitLimit)));
        } else {
            reached = ReadMarker(markerFd, run.marker);
        }
        close(markerFd);
        KillAndReap(pid);
        ASSERT_TRUE(reached) << "the child did not reach its kill point; its output:\n"
                             << TestSupport::ReadFile(ChildLog());
    }

    const size_t before = Journal().requests.size();
    if (c.refuseRestored) {
        ASSERT_TRUE(peer.ScriptFault(
            ServicesPeer::Fault::OnCommand(kCommand, ServicesPeer::FaultKind::Status).WithStatus(503)));
    }
    DiskClient client(m_Dir.Path(), peer.Port(), kHashKey);
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.PumpUntilOpened());
    ASSERT_TRUE(client.PumpUntilSettled());
    const ServicesPeer::Journal journal = Journal();
    EXPECT_TRUE(journal.protocolFaults.empty()) << journal.DescribeProtocolFaults();
    EXPECT_EQ(Applied(journal, kCommand), Range(0, c.queued != 0 ? c.queued : c.commands));
    EXPECT_EQ(Repeats(journal), c.repeats);
    if (c.refuseRestored) {
        ASSERT_GT(journal.requests.size(), before);
        EXPECT_EQ(journal.requests[before].status, 503);
    }
    ExpectIndexed(journal);
    EXPECT_TRUE(client.PumpUntil([&] { return NothingStored(client.platform); }));
}

INSTANTIATE_TEST_SUITE_P(
    SessionRestore, SessionRestoreKilledTest,
    ::testing::Values(KilledCase{"QueuedNotSent", 3, {{"queue", 'q', 0}}, 0},
                      KilledCase{"AppliedReplyHeld", 3, {{"queue-run", 0, 0}}, 1},
                      KilledCase{"ReplyProcessed", 3, {{"queue-answer", 'a', 0}}, 0},
                      // The restored request is the first of its run.
                      KilledCase{"AppliedWhileRestoring", 3, {{"queue", 'q', 0}, {"restore", 0, 1}}, 1},
                      // The first chunk is confirmed while restoring, the second applied unanswered.
                      KilledCase{"SecondChunkWhileRestoring", 25, {{"queue", 'q', 0}, {"restore", 0, 2}}, 2},
                      // Applied with its reply held while the next batch was queued: each goes
                      // again under its own index, the first as the repeat it is.
                      KilledCase{"InFlightWhileTheNextIsQueued", 3, {{"queue-behind", 'b', 0}}, 1, 6},
                      // The restored request meets a refusal and goes again until it is confirmed.
                      KilledCase{"RestoredRequestRefusedOnce", 3, {{"queue", 'q', 0}}, 0, 0, true}),
    [](const ::testing::TestParamInfo<KilledCase>& info) { return std::string(info.param.name); });
}

namespace
{
// ---- Kills at every write and at random moments, in children made by fork ----

// The rounds run in a process of their own that starts no thread: it forks a child for every client
// run, which a fork from the test process with its peer's threads running could deadlock, and forks
// stay cheap where hundreds of runs of a new program would not be. Each client run reports every
// number whose Send returned, a byte each; the rounds process reports each round as a line "first
// killed numbers..." on its fd 3.
constexpr const char* kRoundsMode = "SKYHAUL_KILL_ROUNDS_MODE";
constexpr const char* kRoundsFolder = "SKYHAUL_KILL_ROUNDS_FOLDER";
constexpr const char* kRoundsPort = "SKYHAUL_KILL_ROUNDS_PORT";
constexpr const char* kRoundsKey = "SKYHAUL_KILL_ROUNDS_KEY";
constexpr int kRoundCommands = 6;
constexpr int kRandomRounds = 200;
// The longest wait before a random kill, ms after the round's first command: its requests go out
// and are answered within it.
constexpr int kLatestKillMs = 40;
constexpr unsigned kRoundsLimitSeconds = 600;

struct Round
{
    int first = 0;
    bool killed = false;
    std::vector<int> reported;
};

class KillRounds
{
public:
    KillRounds(uint16_t port, std::string key) : m_Port(port), m_Key(std::move(key)) {}

    // A client on the folder opens a session, queues the numbered commands from first in two
    // batches and runs until idle; after the open it kills itself at the given write, if any, and
    // its parent kills it once waitMs have passed since its first command was queued, if given.
    Round Run(const std::string& folder, int first, int killAtWrite, int waitMs = -1)
    {
        Round round;
        round.first = first;
        int fds[2];
        if (pipe(fds) != 0)
            _exit(4);
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            DiskClient client(folder, m_Port, m_Key);
            if (!client.Start() || !client.PumpUntilOpened())
                _exit(1);
            client.platform.KillAtWrite(killAtWrite);
            for (int n = first; n < first + kRoundCommands; ++n) {
                const bool last = n == first + kRoundCommands / 2 - 1 || n == first + kRoundCommands - 1;
                client.Command().Send(json{{"n", n}}, last);
                const unsigned char offset = static_cast<unsigned char>(n - first);
                if (write(fds[1], &offset, 1) != 1)
                    _exit(3);
            }
            _exit(client.PumpUntilIdle() ? 0 : 1);
        }
        close(fds[1]);
        auto deadline = std::chrono::steady_clock::time_point::max();
        for (;;) {
            int timeout = -1;
            if (deadline != std::chrono::steady_clock::time_point::max()) {
                timeout = static_cast<int>(
                    std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                        .count());
                if (timeout <= 0)
                    break;
            }
            pollfd event{fds[0], POLLIN, 0};
            const int ready = poll(&event, 1, timeout);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                break;
            unsigned char offset = 0;
            const ssize_t got = read(fds[0], &offset, 1);
            if (got < 0 && errno == EINTR)
                continue;
            if (got != 1)
                break;
            if (round.reported.empty() && waitMs >= 0)
                deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
            round.reported.push_back(first + offset);
        }
        kill(pid, SIGKILL);
        const int status = Reap(pid);
        unsigned char offset = 0;
        while (read(fds[0], &offset, 1) == 1)
            round.reported.push_back(first + offset);
        close(fds[0]);
        round.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        if (!round.killed && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            _exit(5);
        return round;
    }

    // A new client over the folder sends what was left and ends once nothing is stored.
    void Restart(const std::string& folder)
    {
        const pid_t pid = fork();
        if (pid == 0) {
            DiskClient client(folder, m_Port, m_Key);
            _exit(client.Start() && client.PumpUntilOpened() && client.PumpUntilSettled() &&
                          client.PumpUntil([&] { return NothingStored(client.platform); })
                      ? 0
                      : 1);
        }
        const int status = Reap(pid);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            _exit(6);
    }

    static void Report(const Round& round)
    {
        std::string line = std::to_string(round.first) + (round.killed ? " 1" : " 0");
        for (int n : round.reported)
            line += " " + std::to_string(n);
        line += "\n";
        if (write(kChildMarkerFd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            _exit(3);
    }

private:
    static int Reap(pid_t pid)
    {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR)
                _exit(7);
        }
        return status;
    }

    uint16_t m_Port;
    std::string m_Key;
};

TEST(QueuedCommandsKillRounds, RunsTheRounds)
{
    const char* mode = std::getenv(kRoundsMode);
    if (mode == nullptr)
        GTEST_SKIP() << "the rounds of QueuedCommandsKillTest";
    alarm(kRoundsLimitSeconds);
    const std::string folder = std::getenv(kRoundsFolder);
    KillRounds rounds(static_cast<uint16_t>(std::atoi(std::getenv(kRoundsPort))), std::getenv(kRoundsKey));
    if (std::string(mode) == "writes") {
        // A new folder each round, killed after one more write than the last, until a run ends
        // without reaching its write.
        for (int write = 1; write < 400; ++write) {
            const std::string own = folder + "w" + std::to_string(write) + "/";
            ASSERT_EQ(mkdir(own.c_str(), 0700), 0);
            const Round round = rounds.Run(own, write * 10, write);
            KillRounds::Report(round);
            rounds.Restart(own);
            if (!round.killed)
                return;
        }
        FAIL() << "every run met its write";
    }
    // One folder: each round starts on what the last one left and is killed at a random moment of its
    // sending.
    std::mt19937 random(44);
    std::uniform_int_distribution<int> moment(0, kLatestKillMs);
    for (int round = 0; round < kRandomRounds; ++round)
        KillRounds::Report(rounds.Run(folder, round * 10, 0, moment(random)));
    rounds.Restart(folder);
}

class QueuedCommandsKillTest : public TestSupport::PeerFixture
{
protected:
    // Runs the rounds in their own process; the rounds it reported.
    std::vector<Round> RunRounds(const char* mode)
    {
        int fd = -1;
        const std::string log = m_Dir.Path() + "rounds.log";
        const pid_t pid = SpawnSelf("QueuedCommandsKillRounds.*",
                                    {{kRoundsMode, mode},
                                     {kRoundsFolder, m_Dir.Path()},
                                     {kRoundsPort, std::to_string(peer.Port())},
                                     {kRoundsKey, kHashKey}},
                                    log, &fd);
        std::vector<Round> rounds;
        if (pid < 0) {
            ADD_FAILURE() << "no rounds process";
            return rounds;
        }
        std::string text;
        char buffer[4096];
        for (;;) {
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            text.append(buffer, static_cast<size_t>(got));
        }
        close(fd);
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "status " << status << "; its output:\n"
            << TestSupport::ReadFile(log);
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            Round round;
            int killed = 0;
            fields >> round.first >> killed;
            round.killed = killed != 0;
            for (int n = 0; fields >> n;)
                round.reported.push_back(n);
            rounds.push_back(std::move(round));
        }
        return rounds;
    }

    // Every reported number applied once; one more, whose Send was under way at a kill, may be.
    static void ExpectAppliedOnce(const std::vector<int>& applied, const std::vector<Round>& rounds)
    {
        std::vector<int> expected;
        std::vector<int> maybe;
        std::string summary;
        for (const Round& round : rounds) {
            expected.insert(expected.end(), round.reported.begin(), round.reported.end());
            if (round.killed)
                maybe.push_back(round.reported.empty() ? round.first : round.reported.back() + 1);
            summary += std::to_string(round.first) + (round.killed ? " killed: " : " ended: ") +
                       testing::PrintToString(round.reported) + "\n";
        }
        SCOPED_TRACE("applied: " + testing::PrintToString(applied) + "\nrounds:\n" + summary);
        std::sort(expected.begin(), expected.end());
        std::vector<int> extra;
        std::set_difference(applied.begin(), applied.end(), expected.begin(), expected.end(),
                            std::back_inserter(extra));
        std::vector<int> missing;
        std::set_difference(expected.begin(), expected.end(), applied.begin(), applied.end(),
                            std::back_inserter(missing));
        EXPECT_TRUE(std::adjacent_find(applied.begin(), applied.end()) == applied.end()) << "applied twice";
        EXPECT_TRUE(missing.empty()) << "lost: " << testing::PrintToString(missing);
        for (int n : extra)
            EXPECT_NE(std::find(maybe.begin(), maybe.end(), n), maybe.end()) << "never queued: " << n;
    }

    const TestSupport::TempDir m_Dir;
};

TEST_F(QueuedCommandsKillTest, AKillAfterAnyWriteLosesNothingAndAppliesNothingTwice)
{
    const std::vector<Round> rounds = RunRounds("writes");
    ASSERT_FALSE(rounds.empty());
    EXPECT_FALSE(rounds.back().killed) << "every run met its write";
    EXPECT_GT(rounds.size(), 2u);
    const ServicesPeer::Journal journal = Journal();
    EXPECT_TRUE(journal.protocolFaults.empty()) << journal.DescribeProtocolFaults();
    ExpectAppliedOnce(Applied(journal, kCommand), rounds);
}

TEST_F(QueuedCommandsKillTest, TwoHundredRandomKillsLoseNothingAndApplyNothingTwice)
{
    const std::vector<Round> rounds = RunRounds("random");
    ASSERT_EQ(rounds.size(), static_cast<size_t>(kRandomRounds));
    const ServicesPeer::Journal journal = Journal();
    EXPECT_TRUE(journal.protocolFaults.empty()) << journal.DescribeProtocolFaults();
    ExpectAppliedOnce(Applied(journal, kCommand), rounds);
}
}

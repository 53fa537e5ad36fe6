// The whole program, headless, against the local services peer on loopback, with settings that name
// the peer as its game services: the session opens for the peer's player, and the bridge's first
// requests follow it.
#include "services-peer/Peer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr const char* kOnlineKey = "0nl1n3k3y123";

bool HasCommand(const ServicesPeer::Journal& journal, const std::string& name)
{
    for (const ServicesPeer::RequestRecord& request : journal.requests)
        for (const ServicesPeer::CommandRecord& command : request.commands)
            if (command.name == name)
                return true;
    return false;
}

TEST(ProgramOnline, TheSessionOpensForThePeersPlayerAndTheBridgesFirstRequestsFollow)
{
    ServicesPeer::Peer peer;
    std::string error;
    ASSERT_TRUE(peer.Configure(
        nlohmann::json{{"key", kOnlineKey}, {"session", {{"pid", "sample-player"}}}}.dump(), &error))
        << error;
    ASSERT_TRUE(peer.Start(&error)) << error;
    const int port = peer.Port();

    TestSupport::TempDir data;
    TestSupport::TempDir home;
    std::filesystem::create_directory_symlink(
        std::filesystem::absolute(std::string(SKYHAUL_TEST_RESOURCE_DIR) + "VFS"), data.Path() + "VFS");
    const nlohmann::json settings = {
        {"ServicesMainHost", "127.0.0.1"},
        {"ServicesMainPort", port},
        {"ServicesMainSecure", false},
        {"ServicesKey", kOnlineKey},
        {"ServicesProbeHosts", {{{"host", "127.0.0.1"}, {"port", port}}}},
        {"ServicesPingUrls", {"http://127.0.0.1:" + std::to_string(port) + "/"}},
    };
    data.WriteFile("Settings.json", settings.dump());
    const std::string log = home.Path() + "log.txt";
    const std::string command = "exec " + std::string(SKYHAUL_PROGRAM) +
                                " --headless --fixed-step 0.02 --data " + data.Path() + " > " + log + " 2>&1";

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const bool followed = peer.WaitFor(
        [](const ServicesPeer::Journal& journal) { return HasCommand(journal, "ad-remote-config"); },
        std::chrono::seconds(60));
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const std::string output = TestSupport::ReadFile(log);
    ASSERT_TRUE(followed) << output;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("Nimbrel_Helper: the session is open for player sample-player"), std::string::npos)
        << output;

    const ServicesPeer::Journal journal = peer.GetJournal();
    EXPECT_EQ(journal.DescribeProtocolFaults(), "");
    std::vector<std::string> names;
    for (const ServicesPeer::RequestRecord& request : journal.requests)
        for (const ServicesPeer::CommandRecord& command : request.commands)
            names.push_back(command.name);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "open-session");
    const auto experiment = std::find(names.begin(), names.end(), "get-experiment-data");
    EXPECT_LT(experiment, std::find(names.begin(), names.end(), "ad-remote-config"));
    // The probes and pings reached the peer alone.
    EXPECT_EQ(output.find("harbrook.example"), std::string::npos) << output;
    peer.Stop();
}
}

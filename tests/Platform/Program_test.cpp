// The whole program, run headless as a person without a display would run it.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace
{
struct Result
{
    int status;
    std::string output;
};

Result RunProgram(const std::string& args)
{
    TestSupport::TempDir dir;
    const std::string log = dir.Path() + "log.txt";
    const std::string command = std::string(SKYHAUL_PROGRAM) + " --headless " + args + " > " + log + " 2>&1";
    const int raw = std::system(command.c_str());
    return Result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, TestSupport::ReadFile(log)};
}
}

TEST(Program, RunsHeadlessForTheRequestedFramesAndWritesTheLastOne)
{
    TestSupport::TempDir dir;
    const std::string png = dir.Path() + "out.png";
    const Result r = RunProgram("--frames 3 --fixed-step 0.02 --screenshot " + png);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Render buffer 1280 x 720"), std::string::npos) << r.output;
    const std::string bytes = TestSupport::ReadFile(png);
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
}

TEST(Program, AFatalErrorEndsTheRunWithAFailureStatus)
{
    TestSupport::TempDir dir;
    // No system volume in an empty data folder.
    const Result r = RunProgram("--frames 3 --data " + dir.Path());
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("VFS/SystemData"), std::string::npos) << r.output;
}

TEST(Program, MalformedOptionsAreRefusedBeforeLaunch)
{
    const Result r = RunProgram("--frames many");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("--frames takes a whole number of frames"), std::string::npos) << r.output;
}

// The engine's log sink, and the program's own lines that belong on standard output.
#include "Plinth/Log.h"

#include "Plinth/PlinthPlatform.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

TEST(Log, AnInstalledSinkTakesLogAndPrintLinesWithoutTheirNewlines)
{
    TestSupport::LogCapture log;
    Plinth::Log("a %d\n\n", 1);
    Plinth::Print("b %s", "x");
    Plinth::Platform::ShowFatalError("f.cpp", 7, "broken");
    EXPECT_EQ(log.Text(), "a 1\nb x\nf.cpp:7 broken\n");
}

// Without a sink every line still reaches the user: the log on stderr, the program's own lines (the
// platform's fatal report among them) on stdout.
TEST(Log, WithoutASinkLogGoesToStderrAndPrintToStdout)
{
    Plinth::LogSink previous = nullptr;
    void* previousUser = nullptr;
    Plinth::SetLogSink(nullptr, nullptr, &previous, &previousUser);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Plinth::Log("to stderr\n");
    Plinth::Print("to stdout\n");
    Plinth::Platform::ShowFatalError("f.cpp", 7, "broken");
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    Plinth::SetLogSink(previous, previousUser);
    EXPECT_EQ(err, "to stderr\n");
    EXPECT_EQ(out, "to stdout\nf.cpp:7 broken\n");
}

// An observer sees each line as delivered while the sink's routing stays as it was.
TEST(Log, AnObserverSeesEveryLineAndTheOutputStaysWhereItGoes)
{
    Plinth::LogSink previous = nullptr;
    void* previousUser = nullptr;
    Plinth::SetLogSink(nullptr, nullptr, &previous, &previousUser);
    std::string seen;
    Plinth::SetLogObserver(
        [](const char* line, void* user) { *static_cast<std::string*>(user) += std::string(line) + "|"; },
        &seen);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Plinth::Log("to stderr\n");
    Plinth::Print("to stdout");
    Plinth::SetLogObserver(nullptr, nullptr);
    Plinth::Log("unseen");
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    Plinth::SetLogSink(previous, previousUser);
    EXPECT_EQ(seen, "to stderr|to stdout|");
    EXPECT_EQ(err, "to stderr\nunseen\n");
    EXPECT_EQ(out, "to stdout\n");
}

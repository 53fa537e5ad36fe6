// The crash-report bridge over the cloud kit's stand-in: each call reaching the reporter, the build
// label and message of recorded errors, and a fatal report recorded before the program ends.
#include "Src/Analytics/sh_CrashReport.h"

#include "Framework/Core/Application/ovApplication.h"
#include "Plinth/Plinth.h"
#include "Sdk/Firebase/Firebase.h"
#include "support/JsonLines.h"
#include "support/ScriptedPlatform.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace CrashReport = Skyhaul::CrashReport;
using nlohmann::json;

// Each test gets a journal in a scratch folder of its own and starts from a reset kit, so
// Journal() returns just the calls that test made, in the order they reached the reporter. The
// tests compare the whole list, so a missing, extra or reordered call fails them.
class CrashReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        firebase::Reset();
        firebase::SetJournalPath(m_Journal);
    }
    void TearDown() override { firebase::Reset(); }

    std::vector<json> Journal() const { return TestSupport::ReadJsonLines(m_Journal); }

    TestSupport::TempDir m_Dir;
    // Initialised from m_Dir, so it must stay declared after it: members are built in declaration
    // order.
    const std::string m_Journal = m_Dir.Path() + "journal.jsonl";
};

json CustomValue(const char* key, const char* type, json value)
{
    return {{"call", "CrashReports.SetCustomValue"}, {"key", key}, {"type", type}, {"value", value}};
}

json RecordedError(const char* domain, int code, const char* message)
{
    return {{"call", "CrashReports.RecordError"},
            {"domain", domain},
            {"code", code},
            {"userInfo", {{"Message", message}}}};
}

TEST_F(CrashReportTest, EachCallReachesTheReporter)
{
    CrashReport::Init();
    CrashReport::SetUserId("player-1234");
    CrashReport::SetCustomValue("state", -3);
    CrashReport::SetCustomValue("hash", "9f2c");
    // 0.5 is exact in binary, so the float equals the double in the expected line without a
    // tolerance.
    CrashReport::SetCustomValue("ratio", 0.5f);
    // The largest 64-bit unsigned value: a detour through a signed integer or a double would
    // change it.
    CrashReport::SetCustomValue("bytes", UINT64_C(18446744073709551615));
    // The first two lines come from Init alone; the setters then add one line each, with the type
    // named after the overload chosen.
    const std::vector<json> expected = {
        {{"call", "CrashReports.SetCollectionEnabled"}, {"enabled", true}},
        {{"call", "CrashReports.SendUnsentReports"}},
        {{"call", "CrashReports.SetUserId"}, {"id", "player-1234"}},
        CustomValue("state", "int", -3),
        CustomValue("hash", "string", "9f2c"),
        CustomValue("ratio", "float", 0.5),
        CustomValue("bytes", "uint64", UINT64_C(18446744073709551615)),
    };
    EXPECT_EQ(Journal(), expected);
}

TEST_F(CrashReportTest, ARecordedErrorIsLabelledPublicAndCarriesItsMessage)
{
    // The overload without a code records code 0. Each error writes its own label line first, so
    // three errors make six lines.
    CrashReport::RecordError("Game_config_json_exception", "unexpected end of input");
    CrashReport::RecordError("DLC_Error_7", "Location_Sydney.pk2");
    CrashReport::RecordError("flag_sale_code_3", 42, "");
    const json label = CustomValue("BUILD_TYPE", "string", "Public");
    const std::vector<json> expected = {
        label, RecordedError("Game_config_json_exception", 0, "unexpected end of input"),
        label, RecordedError("DLC_Error_7", 0, "Location_Sydney.pk2"),
        label, RecordedError("flag_sale_code_3", 42, ""),
    };
    EXPECT_EQ(Journal(), expected);
}

// In the death test's child, whose process is its own: a fixed name in the scratch folder, which a
// threadsafe child shares with its parent.
std::string FatalJournalPath()
{
    return (std::filesystem::temp_directory_path() / "crash-report-fatal.jsonl").string();
}

// Serves twice: as the pattern the child's error output must match, and as the exact text in the
// journal. It must equal ReportFatal's format with 7 filled in and stay free of regular expression
// characters. The line constant below counts from its own position, so nothing may be inserted
// between it and the PLINTH_FATAL call without changing the offset.
constexpr const char* kFatalMessage = "the fuel tank cracked at 7 bar";
// The line of the report in ReportFatal.
constexpr int kFatalLine = __LINE__ + 3;
[[noreturn]] void ReportFatal()
{
    PLINTH_FATAL("the fuel tank cracked at %d bar", 7);
}

// The application's fatal callback runs the hook, as in the game.
void FailWithTheHookInstalled()
{
    // Replaces the path SetUp chose, which lies in a folder the parent does not know.
    firebase::SetJournalPath(FatalJournalPath());
    TestSupport::ScriptedPlatform platform(0, 0.01f, false);
    static char arg0[] = "test";
    static char* argv[] = {arg0, nullptr};
    new Orvane::CApplication(1, argv);
    // Has to precede the report: the parent expects an exit with the fatal status, not a return or
    // a signal.
    Plinth::SetExitOnFatalError(true);
    CrashReport::InstallFatalHook();
    ReportFatal();
}

using CrashReportDeathTest = CrashReportTest;

TEST_F(CrashReportDeathTest, AFatalReportLeavesARecordedErrorBeforeTheProgramEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Clears what an earlier run may have left, so that the lines read below come from this child.
    std::remove(FatalJournalPath().c_str());
    EXPECT_EXIT(FailWithTheHookInstalled(), testing::ExitedWithCode(Plinth::kFatalExitStatus), kFatalMessage);
    const std::vector<json> journal = TestSupport::ReadJsonLines(FatalJournalPath());
    // Guards the size() - 2 index below, which would wrap round on a shorter journal. Only the
    // last two lines are checked, as start-up may write others before them.
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal[journal.size() - 2], CustomValue("BUILD_TYPE", "string", "Public"));
    // A fatal report uses the source path as the error's domain and the source line as its code.
    EXPECT_EQ(journal.back(), RecordedError(Plinth::SourcePath(__FILE__), kFatalLine, kFatalMessage));
    std::remove(FatalJournalPath().c_str());
}
}

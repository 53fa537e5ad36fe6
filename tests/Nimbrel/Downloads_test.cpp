// Both content downloaders against a content server on loopback: a cut transfer resumes with a range
// and 206, a server that ignores the range still gives a correct file, a 404 reports Other and drops
// the partial file; then what only one of them does.
#include "Nimbrel/Utils/Utils.h"
#include "support/DownloadFixture.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace
{
using Error = Nimbrel::Utils::DownloadListener::Error;
using ServicesPeer::Fault;
using ServicesPeer::FaultKind;

// Bytes that differ along the file, so a piece in the wrong place shows.
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return bytes;
}

bool Exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

struct Downloader
{
    const char* name;
    bool resumable; // the URL session's kind: bytes gather in a ".tmp" file
};

// One package of `size` bytes on the first content host, and a client opened against the peer.
class ServedPackFixture : public TestSupport::DownloadFixture
{
protected:
    static constexpr const char* kTarget = "/DLC/pack.bin";

    explicit ServedPackFixture(size_t size) : content(Pattern(size)) {}

    void SetUp() override
    {
        DownloadFixture::SetUp();
        AddHost();
        Serve(0, "pack.bin", content);
        StartClient();
        ASSERT_TRUE(PumpUntilOpened());
    }

    std::string Url() const { return "http://" + HostName(0) + "/content/pack.bin"; }
    std::string FinalPath() const { return storage.Path() + "DLC/pack.bin"; }

    const std::string content;
    TestSupport::RecordingDownloads recording;
};

class DownloadsTest : public ServedPackFixture, public ::testing::WithParamInterface<Downloader>
{
protected:
    static constexpr size_t kSize = 256 * 1024;

    DownloadsTest() : ServedPackFixture(kSize) {}

    // Where the bytes of an unfinished download wait.
    std::string PartialPath() const { return FinalPath() + (GetParam().resumable ? ".tmp" : ""); }

    int Start(Nimbrel::Utils::DownloadListenerI* listener, uint64_t size = kSize)
    {
        Nimbrel::Utils::Utils& utils = *Client().GetUtils();
        return GetParam().resumable ? utils.DownloadFile(listener, Url(), kTarget, size)
                                    : utils.DownloadFileCurl(listener, Url(), kTarget, size);
    }
    // Runs until the listener has heard of `count` downloads in all.
    [[nodiscard]] bool AwaitOutcomes(size_t count)
    {
        return PumpFrames([&] { return recording.Count() >= count; });
    }
    void Fail(FaultKind kind, int status = 0)
    {
        Fault fault = Fault::OnPath("/content/pack.bin", kind);
        if (status != 0)
            fault.WithStatus(status);
        ASSERT_TRUE(Host(0).ScriptFault(fault));
    }
};

TEST_P(DownloadsTest, CutTransferResumesWithARange)
{
    Fail(FaultKind::ClosePartway);
    if (GetParam().resumable) {
        Start(&recording);
        ASSERT_TRUE(AwaitOutcomes(1));
        EXPECT_FALSE(recording.Outcomes()[0].finished);
        EXPECT_EQ(recording.Outcomes()[0].error, Error::ConnectionFailed);
    } else {
        // With a listener the curl download deletes what failed; without one the bytes stay.
        Start(nullptr);
        ASSERT_TRUE(
            TestSupport::WaitFor([&] { return Client().GetUtils()->GetRunningTransferCount() == 0; }));
    }
    const uint64_t cut = std::filesystem::file_size(PartialPath());
    ASSERT_GT(cut, 0u);
    ASSERT_LT(cut, kSize);
    EXPECT_TRUE(TestSupport::ReadFile(PartialPath()) == content.substr(0, cut));

    const int id = Start(&recording);
    const size_t expected = GetParam().resumable ? 2 : 1;
    ASSERT_TRUE(AwaitOutcomes(expected));
    EXPECT_TRUE(recording.Outcomes().back().finished);
    EXPECT_EQ(recording.Outcomes().back().id, id);
    const ServicesPeer::Journal journal = Host(0).GetJournal();
    ASSERT_EQ(journal.downloads.size(), 2u);
    EXPECT_EQ(journal.downloads[1].rangeStart, static_cast<int64_t>(cut));
    EXPECT_EQ(journal.downloads[1].status, 206);
    EXPECT_TRUE(TestSupport::ReadFile(FinalPath()) == content);
    EXPECT_FALSE(Exists(FinalPath() + ".tmp"));
}

TEST_P(DownloadsTest, ServerIgnoringTheRangeStillGivesTheFile)
{
    storage.WriteFile(PartialPath().substr(storage.Path().size()), std::string(1000, 'X'));
    Fail(FaultKind::IgnoreRange);
    Start(&recording);
    ASSERT_TRUE(AwaitOutcomes(1));
    EXPECT_TRUE(recording.Outcomes()[0].finished);
    const ServicesPeer::Journal journal = Host(0).GetJournal();
    ASSERT_EQ(journal.downloads.size(), 1u);
    EXPECT_EQ(journal.downloads[0].rangeStart, 1000);
    EXPECT_EQ(journal.downloads[0].status, 200);
    EXPECT_TRUE(TestSupport::ReadFile(FinalPath()) == content);
}

TEST_P(DownloadsTest, NotFoundReportsOtherAndDropsThePartialFile)
{
    storage.WriteFile(PartialPath().substr(storage.Path().size()), content.substr(0, 1000));
    Fail(FaultKind::Status, 404);
    Start(&recording);
    ASSERT_TRUE(AwaitOutcomes(1));
    Nimbrel::Utils::Utils::CancelAllTransfers();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return Client().GetUtils()->GetRunningTransferCount() == 0; }));
    ASSERT_EQ(recording.Count(), 1u);
    EXPECT_FALSE(recording.Outcomes()[0].finished);
    EXPECT_EQ(recording.Outcomes()[0].error, Error::Other);
    EXPECT_FALSE(Exists(PartialPath()));
    EXPECT_FALSE(Exists(FinalPath()));
}

TEST_P(DownloadsTest, DestroyingTheClientMidDownloadEndsItBeforeTheListenerGoes)
{
    Fail(FaultKind::Hold);
    // Goes with this body: a thread that called it after the shutdown would touch freed memory.
    TestSupport::RecordingDownloads listener;
    Start(&listener);
    ASSERT_TRUE(
        Host(0).WaitFor([](const ServicesPeer::Journal& journal) { return journal.downloads.size() == 1; },
                        std::chrono::seconds(30)));
    TestSupport::ReturnsWithin([this] { ResetClient(); });
    // The URL session reports its cancel before the shutdown returns; the curl download's abort at
    // the shutdown is silent.
    const std::vector<TestSupport::RecordingDownloads::Outcome> outcomes = listener.Outcomes();
    ASSERT_EQ(outcomes.size(), GetParam().resumable ? 1u : 0u);
    if (!outcomes.empty()) {
        EXPECT_FALSE(outcomes[0].finished);
        EXPECT_EQ(outcomes[0].error, Error::Other);
    }
    Host(0).Release();
}

INSTANTIATE_TEST_SUITE_P(Both, DownloadsTest,
                         ::testing::Values(Downloader{"UrlSession", true}, Downloader{"Curl", false}),
                         [](const ::testing::TestParamInfo<Downloader>& info) { return info.param.name; });

class UrlSessionDownload : public ServedPackFixture
{
protected:
    UrlSessionDownload() : ServedPackFixture(4096) {}

    int Start(uint64_t size) { return Client().GetUtils()->DownloadFile(&recording, Url(), kTarget, size); }
};

TEST_F(UrlSessionDownload, EndingShortOfTheTargetFailsAndKeepsTheBytes)
{
    Start(2 * content.size());
    ASSERT_TRUE(PumpFrames([&] { return recording.Count() >= 1; }));
    EXPECT_FALSE(recording.Outcomes()[0].finished);
    EXPECT_EQ(recording.Outcomes()[0].error, Error::Other);
    EXPECT_EQ(TestSupport::ReadFile(storage.Path() + "DLC/pack.bin.tmp"), content);
    const ServicesPeer::Journal journal = Host(0).GetJournal();
    ASSERT_EQ(journal.downloads.size(), 1u);
    EXPECT_EQ(journal.downloads[0].rangeStart, 0);
    EXPECT_EQ(journal.downloads[0].player, Session().GetPlayerId(true));
}

TEST_F(UrlSessionDownload, AReplyLongerThanTheTargetIsTakenWhole)
{
    // Long enough to arrive in many writes: the reply's length raises the target, so the file does
    // not end at the first write past the size the caller expected.
    const std::string big = Pattern(1 << 20);
    Serve(0, "big.bin", big);
    Client().GetUtils()->DownloadFile(&recording, "http://" + HostName(0) + "/content/big.bin",
                                      "/DLC/big.bin", 1024);
    ASSERT_TRUE(PumpFrames([&] { return recording.Count() >= 1; }));
    EXPECT_TRUE(recording.Outcomes()[0].finished);
    EXPECT_TRUE(TestSupport::ReadFile(storage.Path() + "DLC/big.bin") == big);
}

TEST_F(UrlSessionDownload, CancelAllEndsHeldDownloadsAtOnce)
{
    ASSERT_TRUE(Host(0).ScriptFault(Fault::OnPath("/content/pack.bin", FaultKind::Hold).Times(2)));
    Start(content.size());
    Start(content.size());
    ASSERT_TRUE(
        Host(0).WaitFor([](const ServicesPeer::Journal& journal) { return journal.downloads.size() == 2; },
                        std::chrono::seconds(30)));
    TestSupport::ReturnsWithin([] { Nimbrel::Utils::Utils::CancelAllTransfers(); });
    ASSERT_EQ(recording.Count(), 2u);
    for (const TestSupport::RecordingDownloads::Outcome& outcome : recording.Outcomes()) {
        EXPECT_FALSE(outcome.finished);
        EXPECT_EQ(outcome.error, Error::Other);
    }
    Host(0).Release();
}

TEST_F(UrlSessionDownload, ADownloadWhoseThreadCannotStartIsRefusedAndTheNextStartsAsUsual)
{
    Nimbrel::Utils::Utils::SetDownloadThreadStart([](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    });
    const int refused = Start(content.size());
    Nimbrel::Utils::Utils::SetDownloadThreadStart(nullptr);
    EXPECT_EQ(refused, -1);
    TestSupport::ReturnsWithin([] { Nimbrel::Utils::Utils::CancelAllTransfers(); });
    EXPECT_EQ(recording.Count(), 0u);

    EXPECT_GT(Start(content.size()), 0);
    ASSERT_TRUE(PumpFrames([&] { return recording.Count() >= 1; }));
    ASSERT_EQ(recording.Count(), 1u);
    EXPECT_TRUE(recording.Outcomes()[0].finished);
    EXPECT_EQ(TestSupport::ReadFile(FinalPath()), content);
}

TEST(UrlSessionDownloadIdle, CancelAllWithoutDownloadsReturnsAtOnce)
{
    TestSupport::ReturnsWithin([] { Nimbrel::Utils::Utils::CancelAllTransfers(); }, 5.0f);
}

class CurlDownload : public UrlSessionDownload
{
};

TEST_F(CurlDownload, CompleteFileOnDiskFinishesWithoutATransfer)
{
    storage.WriteFile("DLC/pack.bin", content);
    const int first = Client().GetUtils()->DownloadFileCurl(
        &recording, "http://" + HostName(0) + "/content/pack.bin", "/DLC/pack.bin", content.size());
    const int second = Client().GetUtils()->DownloadFile(
        &recording, "http://" + HostName(0) + "/content/none", "/DLC/none", 1);
    EXPECT_EQ(second, first + 1);
    ASSERT_TRUE(PumpFrames([&] { return recording.Count() >= 2; }));
    for (const TestSupport::RecordingDownloads::Outcome& outcome : recording.Outcomes()) {
        if (outcome.id == first) {
            EXPECT_TRUE(outcome.finished);
        }
    }
    for (const ServicesPeer::DownloadRecord& record : Host(0).GetJournal().downloads)
        EXPECT_NE(record.path, "/content/pack.bin");
}
}
